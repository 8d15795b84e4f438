/*
 * Turns screen types into text from a single table. allNames holds the full table, screenTypeName
 * looks up one entry in it, and screenClassNames gives out a reduced copy. Both tables are built
 * on first use and don't change afterwards, so a new screen type needs an entry only in allNames.
 */
#include "ui/screen_type.h"

#include <utility>

namespace tf {
namespace {

// The map is a local static, so it is ready even when another file's static initializer asks for a
// name, and the returned reference stays valid after the call. Each text repeats its enumerator's
// spelling exactly; keep them the same when renaming one.
const std::map<ScreenType, std::string>& allNames() {
  static const std::map<ScreenType, std::string> names = {
      {ScreenType::Settings, "Settings"},
      {ScreenType::LeaderBoard, "LeaderBoard"},
      {ScreenType::GameOverScreen, "GameOverScreen"},
      {ScreenType::Loader, "Loader"},
      {ScreenType::InfoDialog, "InfoDialog"},
      {ScreenType::FBScreen, "FBScreen"},
      {ScreenType::Profile, "Profile"},
      {ScreenType::PublicPolicy, "PublicPolicy"},
      {ScreenType::ChoiceDialogSmallTwoBtns, "ChoiceDialogSmallTwoBtns"},
      {ScreenType::InputDialogSmall, "InputDialogSmall"},
      {ScreenType::ThemeEditor, "ThemeEditor"},
      {ScreenType::DeveloperScreen, "DeveloperScreen"},
      {ScreenType::ChoiceDialog, "ChoiceDialog"},
      {ScreenType::DeveloperInputDialog, "DeveloperInputDialog"},
      {ScreenType::ShopManager, "ShopManager"},
      {ScreenType::VideoAd, "VideoAd"},
      {ScreenType::GameOver8xScreen, "GameOver8xScreen"},
      {ScreenType::NewLifeScreen, "NewLifeScreen"},
      {ScreenType::DailyRewardManager, "DailyRewardManager"},
      {ScreenType::ChoiceDialogSmallSingleBtn, "ChoiceDialogSmallSingleBtn"},
      {ScreenType::InfoDialogSmall, "InfoDialogSmall"},
      {ScreenType::AdBreakScreen, "AdBreakScreen"},
      {ScreenType::AdsPopup, "AdsPopup"},
      {ScreenType::ChoiceDialogVariHeight, "ChoiceDialogVariHeight"},
      {ScreenType::GDPRScreen, "GDPRScreen"},
      {ScreenType::NextGoalScreen, "NextGoalScreen"},
      {ScreenType::TileEliminationScreen, "TileEliminationScreen"},
      {ScreenType::DeveloperOptionScreen, "DeveloperOptionScreen"},
      {ScreenType::DeveloperSoundScreen, "DeveloperSoundScreen"},
      {ScreenType::DeveloperVibrationScreen, "DeveloperVibrationScreen"},
      {ScreenType::MiniMilestoneScreen, "MiniMilestoneScreen"},
      {ScreenType::DiamondsColletionScreen, "DiamondsColletionScreen"},
      {ScreenType::BlockSelectionScreen, "BlockSelectionScreen"},
      {ScreenType::GameShareDialog, "GameShareDialog"},
      {ScreenType::PowerUpDestroyDialog, "PowerUpDestroyDialog"},
      {ScreenType::ThemeSelector, "ThemeSelector"},
      {ScreenType::BackgroundSelectorScreen, "BackgroundSelectorScreen"},
      {ScreenType::HelpScreen, "HelpScreen"},
      {ScreenType::PlayHelpScreen, "PlayHelpScreen"},
      {ScreenType::PowerupsHelpScreen, "PowerupsHelpScreen"},
      {ScreenType::ScoringHelpScreen, "ScoringHelpScreen"},
      {ScreenType::PauseScreen, "PauseScreen"},
      {ScreenType::DevDialogsTestScreen, "DevDialogsTestScreen"},
      {ScreenType::DailyGiftScreen, "DailyGiftScreen"},
      {ScreenType::NewBlockUnlockScreen, "NewBlockUnlockScreen"},
      {ScreenType::NewMileStoneAchievedScreen, "NewMileStoneAchievedScreen"},
      {ScreenType::DiamondsAnimScreen, "DiamondsAnimScreen"},
      {ScreenType::FortuneWheelScreen, "FortuneWheelScreen"},
      {ScreenType::DevDBScreen, "DevDBScreen"},
  };
  return names;
}

}  // namespace

// A type without an entry is returned as its number in decimal, so the result is never empty and a
// log line can still tell which value came in.
std::string screenTypeName(ScreenType type) {
  auto it = allNames().find(type);
  return it == allNames().end() ? std::to_string(static_cast<int32_t>(type)) : it->second;
}

// Gives the same names without DeveloperVibrationScreen and ThemeSelector. screenTypeName still
// knows these two, so a name it returns may be absent here.
const std::map<ScreenType, std::string>& screenClassNames() {
  static const std::map<ScreenType, std::string> names = [] {
    // auto makes a copy of the shared table; erasing through a reference isn't possible, as
    // allNames returns a const one, and the full table has to stay whole for screenTypeName.
    auto m = allNames();
    m.erase(ScreenType::DeveloperVibrationScreen);
    m.erase(ScreenType::ThemeSelector);
    return m;
  }();
  // The lambda ran only on the first call; later calls return the same finished map, so callers
  // may keep the reference.
  return names;
}

}  // namespace tf
