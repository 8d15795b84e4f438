#pragma once
// The one place every random generator of the game takes its seed from. Without a set
// seed each generator gets fresh entropy; with `--seed N` (GameRandom::seed) every
// generator's seed follows from N, the name of its stream and how many generators that
// stream has made, so a run repeats exactly and a new stream never shifts another's draws.
// A feature that draws at random (the board, gift amounts, the wheel, an animation's pick)
// seeds its own generator with seedFor("its-stream"); nothing calls std::random_device
// itself, except the device id, which stays the player's own whatever the seed.
#include <cstdint>
#include <string_view>

namespace tf {

class GameRandom {
 public:
  static void seed(std::uint32_t n);
  static bool seeded();
  // A seed for the next generator of a stream.
  static std::uint32_t seedFor(std::string_view stream);
  // Back to fresh entropy (tests).
  static void reset();
};

}  // namespace tf
