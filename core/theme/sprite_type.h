/*
 * Names the kinds of themed sprite and lists them for loops. A new kind has to be added to the
 * enum, to kAllSpriteTypes and to the switch in core/theme/asset_names.cpp: a loop over the list
 * skips a kind left out of it, and a kind left out of the switch gets an empty name.
 */
#pragma once
// The themed sprites: each kind has one sprite per theme.
#include <string_view>

namespace tf {

enum class Sprite_Type : int {
  GameBG = 0,
  DialogBG = 1,
  BoardBG = 2,
  Btn_Settings = 3,
  Btn_LeaderBoard = 4,
  Btn_Themes = 5,
  Btn_Sound_Off = 6,
  Btn_Music_Off = 7,
  Btn_Vibration_Off = 8,
  // Each On kind is three above its Off kind, for example Btn_Sound_Off 6 and Btn_Sound_On 9.
  Btn_Sound_On = 9,
  Btn_Music_On = 10,
  Btn_Vibration_On = 11,
  Btn_Shop = 12,
  Btn_Pause = 13,
  Btn_Tutorial = 14,
  Btn_Play = 15,
  Block_Merge_Tail = 16,
  Btn_Hammer = 17,
  Btn_TopBanner_Lb = 18,
  Btn_TopBanner_Shop = 19,
  Btn_Zoom = 20,
  Btn_Type_Main = 21,
  Btn_Type_Small = 22,
  Btn_Close = 23,
  TopBanner = 24,
  RowBG = 25,
  TabBG = 26,
  TabBtn = 27,
  LBRow1 = 28,
  LBRow2 = 29,
  BG_Score = 30,
  BG_Coins = 31,
  BG_Dock = 32,
  Btn_BG_Powerups = 33,
  Board = 34,
  Block_Type1 = 35,
  Block_Type2 = 36,
  // Block_Holder sits between Block_Type2 (36) and Block_Type3 (38), so a block type cannot be
  // reached by adding to Block_Type1.
  Block_Holder = 37,
  Block_Type3 = 38,
  Btn_Profile = 39,
  New_Block_Tail = 40,
  // The gap before this value means that counting from 0 to 43 would meet 41, which has no name;
  // loop over kAllSpriteTypes instead.
  Block_Merge = 42,
  // There are 43 kinds but the highest value is 43, so an array indexed by value needs 44
  // elements.
  Docks = 43,
};

// Every kind the game uses, in value order (41 is unused).
inline constexpr Sprite_Type kAllSpriteTypes[] = {
    Sprite_Type::GameBG,          Sprite_Type::DialogBG,         Sprite_Type::BoardBG,
    Sprite_Type::Btn_Settings,    Sprite_Type::Btn_LeaderBoard,  Sprite_Type::Btn_Themes,
    Sprite_Type::Btn_Sound_Off,   Sprite_Type::Btn_Music_Off,    Sprite_Type::Btn_Vibration_Off,
    Sprite_Type::Btn_Sound_On,    Sprite_Type::Btn_Music_On,     Sprite_Type::Btn_Vibration_On,
    Sprite_Type::Btn_Shop,        Sprite_Type::Btn_Pause,        Sprite_Type::Btn_Tutorial,
    Sprite_Type::Btn_Play,        Sprite_Type::Block_Merge_Tail, Sprite_Type::Btn_Hammer,
    Sprite_Type::Btn_TopBanner_Lb, Sprite_Type::Btn_TopBanner_Shop, Sprite_Type::Btn_Zoom,
    Sprite_Type::Btn_Type_Main,   Sprite_Type::Btn_Type_Small,   Sprite_Type::Btn_Close,
    Sprite_Type::TopBanner,       Sprite_Type::RowBG,            Sprite_Type::TabBG,
    Sprite_Type::TabBtn,          Sprite_Type::LBRow1,           Sprite_Type::LBRow2,
    Sprite_Type::BG_Score,        Sprite_Type::BG_Coins,         Sprite_Type::BG_Dock,
    Sprite_Type::Btn_BG_Powerups, Sprite_Type::Board,            Sprite_Type::Block_Type1,
    Sprite_Type::Block_Type2,     Sprite_Type::Block_Holder,     Sprite_Type::Block_Type3,
    Sprite_Type::Btn_Profile,     Sprite_Type::New_Block_Tail,   Sprite_Type::Block_Merge,
    Sprite_Type::Docks,
};

// The kind's name as written above ("Btn_Close"); the file name of its sprites.
std::string_view spriteTypeName(Sprite_Type type);

}  // namespace tf
