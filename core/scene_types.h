#pragma once
// Names of the places the player can be in, passed to the application's scene tag.

namespace tf {

struct SceneTypes {
  static constexpr const char* SPLASH = "SPLASH";
  static constexpr const char* SHOP = "SHOP";
  static constexpr const char* GAME_END = "GAME_END";
};

}  // namespace tf
