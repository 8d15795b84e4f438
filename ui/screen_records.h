#pragma once
// The records of screens that this layer's screens open or are opened with (one per screen
// type); each screen's Init takes exactly its own record. The game screen's own records are
// in session/.
#include <functional>
#include <string>

namespace tf {

struct SettingsData {
  int playTime = 0;  // whole seconds of the game in play, 0 from the home screen
  std::function<void()> onPop;
};

struct GDPRScreenData {
  std::function<void()> acceptBtnCallback;
};

struct VideoAdData {
  std::function<void(bool isGiveReward)> onPop;
  std::string adPlacement;
};

struct ShopData {
  std::function<void()> onPop;
  bool isFromLevelEnd = false;
};

struct DailyRewardData {
  std::function<void()> onPop;
};

struct FortuneWheelScreenData {
  std::function<void(int rewardQty)> onPop;  // the diamonds granted in this opening, 0 when none
};

struct ThemeSelectorData {
  int winMin = 1;
  std::function<void()> onPop;
};

struct BackgroundSelectorData {
  std::function<void()> onPop;
};

struct ProfileData {
  std::string userId;
  std::function<void()> onPop;
};

struct LeaderboardData {
  int leaderboardType = 50;  // WEEKLY
  std::function<void()> onPop;
};

// The developer screens: onPop may be empty.
struct DeveloperOptionScreenData {
  std::function<void()> onPop;
};

struct DevDialogsTestScreenData {
  std::function<void()> onPop;
};

struct DeveloperSoundScreenData {
  std::function<void()> onPop;
};

struct DeveloperVibrationScreenData {
  std::function<void()> onPop;
};

struct DevDBScreenData {
  std::function<void()> onPop;
};

// The help screens: onPop may be empty.
struct PlayHelpScreenData {
  std::function<void()> onPop;
};

struct PlowerupsHelpScreenData {
  std::function<void()> onPop;
};

struct ScoringHelpScreenData {
  std::function<void()> onPop;
};

}  // namespace tf
