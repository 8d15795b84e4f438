#pragma once
// Where an ad is asked for: part of the analytics event names and the key of the
// interstitial rule.
namespace tf {

struct AdPlacements {
  static constexpr const char* HomeScreen = "Home";
  static constexpr const char* PausedScreen = "PausedScreen";
  static constexpr const char* OnAdBreak = "AdBreak";
  static constexpr const char* ReturnFromBG = "BG";
  static constexpr const char* OnGameOver = "GameOver";
  static constexpr const char* NewBlockOpen = "NewBlockOpen";
  static constexpr const char* GameScreen = "GameScreen";
  static constexpr const char* Shop = "Shop";
  static constexpr const char* BlockSelection = "BlockSelection";
  static constexpr const char* Wheel = "Wheel";
  static constexpr const char* DailyReward = "DR";
};

}  // namespace tf
