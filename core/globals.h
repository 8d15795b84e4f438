#pragma once
// Shared game state: static fields only, never instantiated. resetAll() puts every shared
// holder (Globals, UIGlobals, the settings cache, the bus and the scheduler) back to its
// initial values; the test harness calls it between tests.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/user_session.h"
#include "core/game_settings.h"
#include "platform/time.h"

namespace tf {

struct UserProfile;
struct AppVersions;

struct Globals {
  using Date = Clock::WallTime;

  static std::string AppVersion;
  static int AppVersionNumeric;
  static bool firstTimeSession;
  static std::shared_ptr<UserProfile> userProfile;  // null = none
  static int IsForceUpdateRequired;
  static std::shared_ptr<AppVersions> NewAppVersion;  // null = none
  static GameSettings gameSettings;
  static Date lastAPISchRunDT;
  static int rewardMulti;
  static bool isISInit;
  static Date lastIntShownDT;
  static Date appBGDT;
  static bool IS_INT_REQUESTED;
  static Date INT_REQUEST_DT;
  static bool isBannerLoaded;
  static std::optional<std::string> PushDeviceToken;
  static std::string FBUserName;
  static int fbLoginProgressPercentage;
  static std::optional<std::string> targetScene;
  static std::optional<std::string> targetPanel;
  static Date ServerDateTime;
  static UserSession userSession;
  static std::string os;
  static int bnr;
  static int ints;
  static int rv;
  static bool blockInterstitialAds;
  static int minMergeCount;
  static bool isSwapFeatureActive;
  static bool isUndoFeatureActive;
  static int openSwapXMinsAfterInstall;
  static int openUndoXMinsAfterInstall;
  static bool isStartupMergesTrackerOn;
  static int startupMergesCount;
  static int startupMergesMaxLimit;
  static int adbreakRewardQty;
  static int hammerBasePrice;
  static int swapBasePrice;
  static int undoBasePrice;
  static int hammerCostInc;
  static int swapCostInc;
  static int undoCostInc;

  // The version rule: dots removed, then a dot after every character but the last
  // ("1.10.0" gives "1.1.0.0"); the numeric form is that text without dots.
  struct VersionText {
    std::string text;
    int numeric = 0;
  };
  static VersionText rebuildVersion(std::string_view version);

  // Every holder back to its initial values, "now" read afresh from the wall clock.
  static void resetAll();
};

}  // namespace tf
