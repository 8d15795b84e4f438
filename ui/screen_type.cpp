#include "ui/screen_type.h"

namespace tf {

std::string screenTypeName(ScreenType type) {
  switch (type) {
    case ScreenType::Settings: return "Settings";
    case ScreenType::LeaderBoard: return "LeaderBoard";
    case ScreenType::GameOverScreen: return "GameOverScreen";
    case ScreenType::Loader: return "Loader";
    case ScreenType::InfoDialog: return "InfoDialog";
    case ScreenType::FBScreen: return "FBScreen";
    case ScreenType::Profile: return "Profile";
    case ScreenType::PublicPolicy: return "PublicPolicy";
    case ScreenType::ChoiceDialogSmallTwoBtns: return "ChoiceDialogSmallTwoBtns";
    case ScreenType::InputDialogSmall: return "InputDialogSmall";
    case ScreenType::ThemeEditor: return "ThemeEditor";
    case ScreenType::DeveloperScreen: return "DeveloperScreen";
    case ScreenType::ChoiceDialog: return "ChoiceDialog";
    case ScreenType::DeveloperInputDialog: return "DeveloperInputDialog";
    case ScreenType::ShopManager: return "ShopManager";
    case ScreenType::VideoAd: return "VideoAd";
    case ScreenType::GameOver8xScreen: return "GameOver8xScreen";
    case ScreenType::NewLifeScreen: return "NewLifeScreen";
    case ScreenType::DailyRewardManager: return "DailyRewardManager";
    case ScreenType::ChoiceDialogSmallSingleBtn: return "ChoiceDialogSmallSingleBtn";
    case ScreenType::InfoDialogSmall: return "InfoDialogSmall";
    case ScreenType::AdBreakScreen: return "AdBreakScreen";
    case ScreenType::AdsPopup: return "AdsPopup";
    case ScreenType::ChoiceDialogVariHeight: return "ChoiceDialogVariHeight";
    case ScreenType::GDPRScreen: return "GDPRScreen";
    case ScreenType::NextGoalScreen: return "NextGoalScreen";
    case ScreenType::TileEliminationScreen: return "TileEliminationScreen";
    case ScreenType::DeveloperOptionScreen: return "DeveloperOptionScreen";
    case ScreenType::DeveloperSoundScreen: return "DeveloperSoundScreen";
    case ScreenType::DeveloperVibrationScreen: return "DeveloperVibrationScreen";
    case ScreenType::MiniMilestoneScreen: return "MiniMilestoneScreen";
    case ScreenType::DiamondsColletionScreen: return "DiamondsColletionScreen";
    case ScreenType::BlockSelectionScreen: return "BlockSelectionScreen";
    case ScreenType::GameShareDialog: return "GameShareDialog";
    case ScreenType::PowerUpDestroyDialog: return "PowerUpDestroyDialog";
    case ScreenType::ThemeSelector: return "ThemeSelector";
    case ScreenType::BackgroundSelectorScreen: return "BackgroundSelectorScreen";
    case ScreenType::HelpScreen: return "HelpScreen";
    case ScreenType::PlayHelpScreen: return "PlayHelpScreen";
    case ScreenType::PowerupsHelpScreen: return "PowerupsHelpScreen";
    case ScreenType::ScoringHelpScreen: return "ScoringHelpScreen";
    case ScreenType::PauseScreen: return "PauseScreen";
    case ScreenType::DevDialogsTestScreen: return "DevDialogsTestScreen";
    case ScreenType::DailyGiftScreen: return "DailyGiftScreen";
    case ScreenType::NewBlockUnlockScreen: return "NewBlockUnlockScreen";
    case ScreenType::NewMileStoneAchievedScreen: return "NewMileStoneAchievedScreen";
    case ScreenType::DiamondsAnimScreen: return "DiamondsAnimScreen";
    case ScreenType::FortuneWheelScreen: return "FortuneWheelScreen";
    case ScreenType::DevDBScreen: return "DevDBScreen";
  }
  return std::to_string(static_cast<int32_t>(type));
}

const std::map<ScreenType, std::string>& screenClassNames() {
  static const std::map<ScreenType, std::string> names = [] {
    std::map<ScreenType, std::string> m;
    for (int v = 0; v <= 49; ++v) {
      auto type = static_cast<ScreenType>(v);
      if (v == 35 || type == ScreenType::DeveloperVibrationScreen || type == ScreenType::ThemeSelector) continue;
      m[type] = screenTypeName(type);
    }
    return m;
  }();
  return names;
}

}  // namespace tf
