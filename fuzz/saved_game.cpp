// The saved-game reader on any text: what it accepts is a record the rules can hold, and it
// reads back unchanged from its own text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/rules/saved_game.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (tf::fuzz::quietLogs(), true);
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto game = tf::SavedGame::fromText(text, error);
  if (!game) {
    if (error.empty()) {
      tf::fuzz::broken("a rejected saved game gives no reason");
    }
    return 0;
  }
  if (game->blocksList.size() != tf::SavedGame::cellCount) {
    tf::fuzz::broken("an accepted saved game has " + std::to_string(game->blocksList.size()) + " cells");
  }
  if (game->winMax - game->winMin != 5) {
    tf::fuzz::broken("an accepted saved game has a window that is not 6 wide");
  }
  for (int cell : game->blocksList) {
    if (cell < 0) {
      tf::fuzz::broken("an accepted cell is out of range: " + std::to_string(cell));
    }
  }
  const std::string again = game->toText();
  auto reread = tf::SavedGame::fromText(again, error);
  if (!reread || reread->toText() != again) {
    tf::fuzz::broken("an accepted saved game does not read back from its own text: " + again);
  }
  return 0;
}
