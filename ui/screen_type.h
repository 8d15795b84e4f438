#pragma once
// Every screen of the game is named by one of these values.
#include <cstdint>
#include <map>
#include <string>

namespace tf {

enum class ScreenType : int32_t {
  Settings = 0,
  LeaderBoard = 1,
  GameOverScreen = 2,
  Loader = 3,
  InfoDialog = 4,
  FBScreen = 5,
  Profile = 6,
  PublicPolicy = 7,
  ChoiceDialogSmallTwoBtns = 8,
  InputDialogSmall = 9,
  ThemeEditor = 10,
  DeveloperScreen = 11,
  ChoiceDialog = 12,
  DeveloperInputDialog = 13,
  ShopManager = 14,
  VideoAd = 15,
  GameOver8xScreen = 16,
  NewLifeScreen = 17,
  DailyRewardManager = 18,
  ChoiceDialogSmallSingleBtn = 19,
  InfoDialogSmall = 20,
  AdBreakScreen = 21,
  AdsPopup = 22,
  ChoiceDialogVariHeight = 23,
  GDPRScreen = 24,
  NextGoalScreen = 25,
  TileEliminationScreen = 26,
  DeveloperOptionScreen = 27,
  DeveloperSoundScreen = 28,
  DeveloperVibrationScreen = 29,
  MiniMilestoneScreen = 30,
  DiamondsColletionScreen = 31,
  BlockSelectionScreen = 32,
  GameShareDialog = 33,
  PowerUpDestroyDialog = 34,
  ThemeSelector = 36,
  BackgroundSelectorScreen = 37,
  HelpScreen = 38,
  PlayHelpScreen = 39,
  PowerupsHelpScreen = 40,
  ScoringHelpScreen = 41,
  PauseScreen = 42,
  DevDialogsTestScreen = 43,
  DailyGiftScreen = 44,
  NewBlockUnlockScreen = 45,
  NewMileStoneAchievedScreen = 46,
  DiamondsAnimScreen = 47,
  FortuneWheelScreen = 48,
  DevDBScreen = 49,
};

// The value's own name ("Settings", ..., "DevDBScreen"); the number for a value outside the list.
std::string screenTypeName(ScreenType type);

// The names by which screens already placed in a scene are recognised: every type's own
// name, except DeveloperVibrationScreen and ThemeSelector, which have none.
const std::map<ScreenType, std::string>& screenClassNames();

}  // namespace tf
