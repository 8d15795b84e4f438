#pragma once
// The themed sounds: each kind has one clip per theme.
#include <string_view>

namespace tf {

enum class Sound_Type : int {
  Music = 0,
  Click = 1,
  Block_Merge = 2,
  Block_Placed = 3,
  Block_Slide = 4,
  Game_Over = 5,
  Game_Open = 6,
  Powerup_Click = 7,
  Smash = 8,
};

inline constexpr Sound_Type kAllSoundTypes[] = {
    Sound_Type::Music,        Sound_Type::Click,         Sound_Type::Block_Merge,
    Sound_Type::Block_Placed, Sound_Type::Block_Slide,   Sound_Type::Game_Over,
    Sound_Type::Game_Open,    Sound_Type::Powerup_Click, Sound_Type::Smash,
};

// The kind's name as written above ("Block_Merge"); the file name of its clips.
std::string_view soundTypeName(Sound_Type type);

}  // namespace tf
