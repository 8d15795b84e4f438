#pragma once
// What the board rules take from the game around them, as one value the scene gives: the
// vibration switch, the developer flag with the developer weights of configuration row 810,
// and the easy phase after the tutorial with its limits.
#include <string>

namespace tf {

struct BoardSettings {
  bool vibrate = false;
  // A developer draws blocks from the developer sequence and, at the start of a board, with
  // the weights of row 810 when they are valid.
  bool developer = false;
  std::string developerWeights;  // tag2 of row 810; empty when the row is missing
  // The easy phase: on, the merge cycles counted so far and the count that ends it.
  bool startupMergesOn = false;
  int startupMergesCount = 0;
  int startupMergesMaxLimit = 5;
};

}  // namespace tf
