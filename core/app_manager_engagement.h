#pragma once
// The engagement services behind AppManager: the analytics events (engine, analytics service
// with its waiting queue, attribution), the rewarded-video quota and the video switches.
#include <string>

namespace tf {

class AppManager;
struct FeaturesConfig;

class Engagement {
 public:
  explicit Engagement(AppManager& app) : app_(app) {}

  // The engine's analytics always; the analytics service once it is ready (queued until
  // then); the attribution service, with no parameters, when attribution is set.
  void logAnalyticsEvents(const std::string& evt, bool attribution);

  // A rewarded video may be offered now: under today's count of row 0 tag1 (5 without the
  // row) and later than "lastTimeRVShown" plus tag2 seconds (1).
  bool isRVQuotaAvailable();
  // Row 0 tag4 > 0: the in-game video button; tag5 > 0: the free badge on the shop button.
  bool doShowRVInGame();
  bool doShowFreeOnShop();
  // Type 1 (an interstitial was shown) zeroes "levelSinceLastAd" and "timeSinceLastAd".
  void SetLevelCompleteAdvertStatus(int type);

 private:
  // A numeric tag of row 0, or the default when the row is missing.
  int rewardedAdsTag(std::string FeaturesConfig::*tag, int missing);

  AppManager& app_;
};

}  // namespace tf
