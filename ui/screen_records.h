#pragma once
// The records of screens that this layer's screens open or are opened with (one per screen
// type); each screen's Init takes exactly its own record.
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

struct ProfileData {
  std::string userId;
  std::function<void()> onPop;
};

struct PlayHelpScreenData {};
struct ScoringHelpScreenData {};
struct PlowerupsHelpScreenData {};

}  // namespace tf
