/*
 * Turns the theme enums into text by returning the enumerator's own spelling. That text is also
 * the file name of the art or clip, so renaming an enumerator means renaming its files. Neither
 * switch has a default, which lets the compiler warn about an enumerator without a case. The
 * returned views point at string literals and stay valid for the whole run.
 */
#include "core/theme/sound_type.h"
#include "core/theme/sprite_type.h"

namespace tf {

std::string_view spriteTypeName(Sprite_Type type) {
  switch (type) {
// clang-format off
#define TF_NAME(n) \
  case Sprite_Type::n: return #n;
    // The # operator makes label and text from one word: TF_NAME(GameBG) becomes a case for
    // Sprite_Type::GameBG that returns "GameBG".
    TF_NAME(GameBG)
    TF_NAME(DialogBG)
    TF_NAME(BoardBG)
    TF_NAME(Btn_Settings)
    TF_NAME(Btn_LeaderBoard)
    TF_NAME(Btn_Themes)
    TF_NAME(Btn_Sound_Off)
    TF_NAME(Btn_Music_Off)
    TF_NAME(Btn_Vibration_Off)
    TF_NAME(Btn_Sound_On)
    TF_NAME(Btn_Music_On)
    TF_NAME(Btn_Vibration_On)
    TF_NAME(Btn_Shop)
    TF_NAME(Btn_Pause)
    TF_NAME(Btn_Tutorial)
    TF_NAME(Btn_Play)
    TF_NAME(Block_Merge_Tail)
    TF_NAME(Btn_Hammer)
    TF_NAME(Btn_TopBanner_Lb)
    TF_NAME(Btn_TopBanner_Shop)
    TF_NAME(Btn_Zoom)
    TF_NAME(Btn_Type_Main)
    TF_NAME(Btn_Type_Small)
    TF_NAME(Btn_Close)
    TF_NAME(TopBanner)
    TF_NAME(RowBG)
    TF_NAME(TabBG)
    TF_NAME(TabBtn)
    TF_NAME(LBRow1)
    TF_NAME(LBRow2)
    TF_NAME(BG_Score)
    TF_NAME(BG_Coins)
    TF_NAME(BG_Dock)
    TF_NAME(Btn_BG_Powerups)
    TF_NAME(Board)
    TF_NAME(Block_Type1)
    TF_NAME(Block_Type2)
    TF_NAME(Block_Holder)
    TF_NAME(Block_Type3)
    TF_NAME(Btn_Profile)
    TF_NAME(New_Block_Tail)
    TF_NAME(Block_Merge)
    TF_NAME(Docks)
#undef TF_NAME
    // clang-format on
  }
  // Reached only by a value without an enumerator, such as 41 cast to Sprite_Type.
  return "";
}

std::string_view soundTypeName(Sound_Type type) {
  switch (type) {
    // These literals are typed by hand, so a renamed enumerator must be changed in both places on
    // its line.
    case Sound_Type::Music: return "Music";
    case Sound_Type::Click: return "Click";
    case Sound_Type::Block_Merge: return "Block_Merge";
    case Sound_Type::Block_Placed: return "Block_Placed";
    case Sound_Type::Block_Slide: return "Block_Slide";
    case Sound_Type::Game_Over: return "Game_Over";
    case Sound_Type::Game_Open: return "Game_Open";
    case Sound_Type::Powerup_Click: return "Powerup_Click";
    case Sound_Type::Smash: return "Smash";
  }
  return "";
}

}  // namespace tf
