#pragma once
// The player's settings record, loaded from the preferences at start-up.

namespace tf {

struct GameSettings {
  bool sounds = false;
  bool music = false;
  bool vibrate = false;
  int selectedThemeId = 0;
};

}  // namespace tf
