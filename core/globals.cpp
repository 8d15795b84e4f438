/*
 * Defines the storage for the shared game state and gives it its starting values in one function,
 * which runs during static initialisation and again from resetAll(). That function also hands the
 * database gateway the version values and two callbacks, and gives the settings helper the address
 * of the settings record, so that both can reach the fields kept here. The field definitions must
 * stay above g_initialised: objects in one source file are initialised from top to bottom, and the
 * strings must exist before they are assigned.
 */
#include "core/globals.h"

#include <chrono>

#include "core/constants.h"
#include "core/data/database_manager.h"
#include "core/event_bus_manager.h"
#include "core/scheduler_manager.h"
#include "core/ui_globals.h"
#include "core/utils/utillites.h"

namespace tf {
namespace {

constexpr bool isDigitsAndDots(std::string_view v) {
  // Without this test an empty version would pass, because the loop finds no character to refuse.
  if (v.empty()) {
    return false;
  }
  for (char c : v) {
    if (c != '.' && (c < '0' || c > '9')) {
      return false;
    }
  }
  return true;
}
// rebuildVersion() subtracts '0' from each character that is not a dot without testing it, so a
// version such as "1.2b" has to stop the build here.
static_assert(isDigitsAndDots(TF_VERSION), "the application version must hold digits and dots only");

}  // namespace

// Initial values are set by resetGlobalFields() below.
std::string Globals::AppVersion;
int Globals::AppVersionNumeric;
bool Globals::firstTimeSession;
std::shared_ptr<UserProfile> Globals::userProfile;
int Globals::IsForceUpdateRequired;
std::shared_ptr<AppVersions> Globals::NewAppVersion;
GameSettings Globals::gameSettings;
Globals::Date Globals::lastAPISchRunDT;
int Globals::rewardMulti;
bool Globals::isISInit;
Globals::Date Globals::lastIntShownDT;
Globals::Date Globals::appBGDT;
bool Globals::IS_INT_REQUESTED;
Globals::Date Globals::INT_REQUEST_DT;
bool Globals::isBannerLoaded;
std::optional<std::string> Globals::PushDeviceToken;
std::string Globals::FBUserName;
int Globals::fbLoginProgressPercentage;
std::optional<std::string> Globals::targetScene;
std::optional<std::string> Globals::targetPanel;
Globals::Date Globals::ServerDateTime;
UserSession Globals::userSession;
std::string Globals::os;
int Globals::bnr;
int Globals::ints;
int Globals::rv;
bool Globals::blockInterstitialAds;
int Globals::minMergeCount;
bool Globals::isSwapFeatureActive;
bool Globals::isUndoFeatureActive;
int Globals::openSwapXMinsAfterInstall;
int Globals::openUndoXMinsAfterInstall;
bool Globals::isStartupMergesTrackerOn;
int Globals::startupMergesCount;
int Globals::startupMergesMaxLimit;
int Globals::adbreakRewardQty;
int Globals::hammerBasePrice;
int Globals::swapBasePrice;
int Globals::undoBasePrice;
int Globals::hammerCostInc;
int Globals::swapCostInc;
int Globals::undoCostInc;

Globals::VersionText Globals::rebuildVersion(std::string_view version) {
  // Collecting the digits first tells the second loop which one is last, so "1.2." becomes "1.2"
  // with no dot left at the end.
  std::string digits;
  for (char c : version) {
    if (c != '.') {
      digits += c;
    }
  }
  VersionText out;
  for (size_t i = 0; i < digits.size(); ++i) {
    out.text += digits[i];
    if (i + 1 < digits.size()) {
      out.text += '.';
    }
    // For "1.10.0" the value runs 1, 11, 110, 1100. A leading zero stays in the text but vanishes
    // here: "0.9.1" gives 91.
    out.numeric = out.numeric * 10 + (digits[i] - '0');
  }
  return out;
}

namespace {

// The fields of this holder only: safe while the program is starting.
void resetGlobalFields() {
  using G = Globals;
  using namespace std::chrono;
  // One clock reading serves all the dates below, so their distances from each other are exact.
  const auto now = Clock::wallNow();
  const auto day = hours(24);

  auto version = G::rebuildVersion(TF_VERSION);
  G::AppVersion = version.text;
  G::AppVersionNumeric = version.numeric;
  // The gateway and the settings helper below keep what they read in this holder.
  DatabaseManager::SharedState shared;
  shared.appVersion = version.text;
  shared.appVersionNumeric = version.numeric;
  // The counters are read when the gateway calls this, not when it is installed. Their order must
  // match the members of AdCounters.
  shared.unsavedAdCounters = [] { return DatabaseManager::AdCounters{G::bnr, G::ints, G::rv}; };
  // Once a profile is stored, counting restarts from zero and the stored object replaces the
  // shared one.
  shared.profileSaved = [](std::shared_ptr<UserProfile> stored) {
    G::bnr = G::ints = G::rv = 0;
    G::userProfile = std::move(stored);
  };
  DatabaseManager::setSharedState(std::move(shared));
  Utillites::bindSettings(&G::gameSettings);
  G::firstTimeSession = true;
  G::userProfile.reset();
  G::IsForceUpdateRequired = -100;
  G::NewAppVersion.reset();
  G::gameSettings = GameSettings{};
  G::lastAPISchRunDT = now - 30 * day;
  G::rewardMulti = 3;
  G::isISInit = false;
  // This date starts at the present, so the time elapsed since it begins near zero, while the
  // dates set 30 days back begin with a long gap.
  G::lastIntShownDT = now;
  G::appBGDT = now - 30 * day;
  G::IS_INT_REQUESTED = false;
  G::INT_REQUEST_DT = now - 30 * day;
  G::isBannerLoaded = false;
  G::PushDeviceToken.reset();
  G::FBUserName = "";
  G::fbLoginProgressPercentage = 0;
  G::targetScene.reset();
  G::targetPanel.reset();
  G::ServerDateTime = now - day;
  G::userSession = UserSession{};
  G::os = "android";
  G::bnr = G::ints = G::rv = 0;
  G::blockInterstitialAds = false;
  G::minMergeCount = 0;
  G::isSwapFeatureActive = G::isUndoFeatureActive = true;
  G::openSwapXMinsAfterInstall = G::openUndoXMinsAfterInstall = 1;
  G::isStartupMergesTrackerOn = false;
  G::startupMergesCount = 0;
  G::startupMergesMaxLimit = 5;
  G::adbreakRewardQty = 5;
  G::hammerBasePrice = 150;
  G::swapBasePrice = 175;
  G::undoBasePrice = 50;
  G::hammerCostInc = 10;
  G::swapCostInc = 10;
  G::undoCostInc = 5;
}

// The holder takes its initial values when the program starts.
const bool g_initialised = (resetGlobalFields(), true);

}  // namespace

// The gateway's instance is dropped last, after resetGlobalFields() has installed its shared state
// again.
void Globals::resetAll() {
  resetGlobalFields();
  UIGlobals::reset();
  Constants::reset();
  EventBusManager::forgetInstance();
  SchedulerManager::clear();
  DatabaseManager::resetInstance();
}

}  // namespace tf
