/*
 * Runs the start-up steps in a fixed order and answers the callback with 100, or with -100 once a
 * step throws. Preferences come first, because the install version and date are copied from them
 * into the profile, and the profile comes before the push, country and developer steps that read
 * it. The sequence can run again, so private flags keep the first-use work, the ads and the push
 * service from starting twice. The session restart and the geolocation request can also be
 * triggered later, through the two callbacks set in onFirstUse. currentScene reports scenes and
 * wakes the social kit.
 */
#include "core/app_manager_startup.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <typeinfo>

#include "core/app_manager.h"
#include "core/app_manager_detail.h"
#include "core/constants.h"
#include "core/data/database_manager.h"
#include "core/globals.h"
#include "core/net/zelk_http_request.h"
#include "core/remote_config.h"
#include "core/scene_types.h"
#include "core/ui_globals.h"
#include "core/utils/date_time.h"
#include "core/utils/utillites.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services/services.h"

namespace tf {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A geolocation answer is a small object; anything longer is not one.
constexpr size_t kMaxGeolocationReply = 16 * 1024;
// Used for both the connect limit and the whole request, so a slow connect eats into the same 20.
constexpr double kGeolocationTimeout = 20;

using app_detail::database;
using app_detail::internetUp;

// Runs an optional hook, or says that its owner has not installed it yet.
template <class Fn, class... A>
void runHook(const Fn& hook, const char* what, A&&... args) {
  // Calling an empty std::function throws, which inside appStartUp would turn a layer that is not
  // installed into a failed start-up.
  if (hook) {
    hook(std::forward<A>(args)...);
  } else {
    log::info(std::string(what) + " is not installed yet");
  }
}

// The host part of an address, for the log (never the path or the query).
std::string hostOf(const std::string& url) {
  auto start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  auto end = url.find_first_of("/?#", start);
  std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // Drops a user name or password written before the host, so neither reaches the log; a port
  // stays.
  if (auto at = host.rfind('@'); at != std::string::npos) {
    host = host.substr(at + 1);
  }
  return host;
}

// A profile for a player who has none yet.
UserProfile newGuestProfile() {
  // Builds the profile without storing it: setupUserProfile saves it, while the failure path of
  // appStartUp keeps it in memory.
  UserProfile p;
  p.userId = Device::newUuid();
  p.firstName = "Guest " + std::to_string(Utillites::GetUnixTimestamp());
  p.currentOS = Globals::os;
  p.deviceUID = Device::uniqueId(Files::dataDir());
  p.appVersion = Globals::AppVersionNumeric;
  p.installVersion = Globals::AppVersionNumeric;
  return p;
}

// The reference points into object, so it is valid only as long as the caller keeps that object. A
// missing key throws, and getIPLocationCallback catches it.
const json& member(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) {
    throw std::runtime_error(std::string("the answer has no ") + key);
  }
  return *it;
}

// Checks the type first, so the log names the key that had the wrong type.
std::string textMember(const json& object, const char* key) {
  const json& v = member(object, key);
  if (!v.is_string()) {
    throw std::runtime_error(std::string(key) + " is not a text");
  }
  return v.get<std::string>();
}

}  // namespace

// The flag goes up before the work, so later calls return at once even if the database could not
// be opened the first time.
void AppLifecycle::onFirstUse() {
  if (firstUseDone_) {
    return;
  }
  firstUseDone_ = true;
  log::setEnabled(false);
  if (DatabaseManager* db = DatabaseManager::instance()) {
    db->UpgradeDB();
  }
  // Both callbacks look AppManager up when they run instead of capturing this, so they hold no
  // pointer to this object.
  app_.config().onIPLocationRetry = [] { AppManager::instance().lifecycle().getIPLocation(); };
  app_.economy().onLevelComplete = [] { AppManager::instance().lifecycle().syncUserSessionOnLevelComplete(); };
}

// ---- Start-up sequence ------------------------------------------------------------------

void AppLifecycle::appStartUp(StatusCallBackDelegate callback) {
  // Runs before the try block: the database upgrade has to be over before setupUserProfile reads
  // the profile. From here on, step names the running step for the error log.
  onFirstUse();
  const char* step = "CreatePreferenceKeys";
  try {
    CreatePreferenceKeys();
    step = "setupUserProfile";
    setupUserProfile();
    step = "setupLocalConfigs";
    setupLocalConfigs();
    step = "RegisterForPushNotifications";
    RegisterForPushNotifications();
    step = "sessions";
    // In the first run no session has started and syncUserSession does nothing; if the flag is
    // raised again later, it closes the old record before a new one starts. The flag drops last,
    // so an exception leaves the work for the next run.
    if (Globals::firstTimeSession) {
      syncUserSession();
      userSessionStarts();
      Globals::firstTimeSession = false;
    }
    step = "syncSystemInfoToCloud";
    // Only the presence of the key counts, whatever its value.
    if (internetUp() && !Prefs::hasKey("isDeviceInfoSynced")) {
      syncSystemInfoToCloud();
    }
    step = "ad and attribution start";
    if (!adsStarted_) {
      adsStarted_ = true;
      runHook(hooks.initAds, "The ad manager");
    }
    // Every run: after a social logout the attribution goes to the new profile.
    runHook(hooks.initAttribution, "The attribution start");
    step = "getIPLocation";
    // An exact comparison, odd capital included. Once a country is known, later runs send no
    // request from here.
    if (Globals::userProfile && Globals::userProfile->country == "UnKnown" && internetUp()) {
      getIPLocation();
    }
    step = "setupRemoteConfigs";
    setupRemoteConfigs();
    step = "isDeveloper";
    // Needs the profile loaded above, and may switch logging back on.
    UIGlobals::isDeveloperUser = isDeveloper();
  } catch (const std::exception& e) {
    log::error(std::string("Exception in appStartUp = ") + typeid(e).name() + ": " + e.what() + "\n" + e.what() + "\n" +
               "AppLifecycle::appStartUp, step " + step + "\n" + "(no stack trace)");
    // The country wait and the screens after it read the profile: a guest in memory only.
    if (!Globals::userProfile) {
      Globals::userProfile = std::make_shared<UserProfile>(newGuestProfile());
    }
    if (callback) {
      callback(Constants::Failure);
    }
    return;
  }
  // Outside the try block, so an exception thrown by the callback itself does not lead to a second
  // call with -100.
  if (callback) {
    callback(Constants::Success);
  }
}

// Writes only the keys that are missing, so a repeated start-up keeps the player's values. All
// dates derive from one now: on the 10th, lastPushPopUpDt is seeded with the 7th.
void AppLifecycle::CreatePreferenceKeys() {
  const DateTime now = DateTime::now();
  auto date = [](const char* key, DateTime value) {
    if (!Prefs::hasKey(key)) {
      DateTime::writePref(key, value);
    }
  };
  auto integer = [](const char* key, int value) {
    if (!Prefs::hasKey(key)) {
      Prefs::setInt(key, value);
    }
  };
  auto text = [](const char* key, const char* value) {
    if (!Prefs::hasKey(key)) {
      Prefs::setString(key, value);
    }
  };
  text("isAPNSRegistered", "no");
  date("lastPushPopUpDt", now.addDays(-3));
  date("SHARE_DT", now.addDays(-3));
  integer("RewardShareDone", 0);
  for (const char* key : {"levelSinceLastInvite", "timeSinceLastInvite", "levelSinceLastLike", "timeSinceLastLike",
                          "levelSinceLastAd", "timeSinceLastAd", "levelSinceLastRV", "todayRvCount"}) {
    integer(key, 0);
  }
  date("lastTimeRVShown", now.addSeconds(-1000));
  for (const char* key : {"levelSinceLastFBLoginCheck", "timeSinceLastIFBLoginCheck", "levelSinceLastReviewCheck",
                          "timeSinceLastReviewCheck", "levelSinceLastInfoCheck", "timeSinceLastInfoCheck",
                          "levelSinceLastActionCheck", "timeSinceLastActionCheck", "isReview"}) {
    integer(key, 0);
  }
  date("lastPopUpDt", now.addDays(-3));
  text("lastPopUpType", "POPUP_SHARE");
  // A missing installDt marks a new player. The logout reset writes installDt and installVersion
  // back, so someone who logged out does not count as new here.
  if (!Prefs::hasKey("installDt")) {
    DateTime::writePref("installDt", now);
    Prefs::setInt("installVersion", Globals::AppVersionNumeric);
    log::info("New User");
  }
  date("lastINTDt", now);
  Prefs::save();
}

// A new guest is saved and then read back, so the global profile is the row as stored. Either
// failure throws and ends the start-up with -100.
void AppLifecycle::setupUserProfile() {
  DatabaseManager& db = database();
  auto stored = db.GetUserProfile();
  if (!stored) {
    UserProfile p = newGuestProfile();
    if (!db.SaveUserProfile(p)) {
      throw std::runtime_error("the new profile was not stored");
    }
    stored = db.GetUserProfile();
    if (!stored) {
      throw std::runtime_error("the new profile does not read back");
    }
  }
  Globals::userProfile = stored;
}

void AppLifecycle::setupLocalConfigs() {
  if (!Globals::userProfile) {
    throw std::runtime_error("no profile to configure");
  }
  // Changes a copy and hands it to updateUserProfile. The two install values come from the keys
  // that CreatePreferenceKeys has just ensured, which is why that step runs earlier.
  UserProfile p = *Globals::userProfile;
  p.appVersion = Globals::AppVersionNumeric;
  p.installVersion = Prefs::getInt("installVersion", 0);
  p.installDt = DateTime::readPref("installDt", DateTime::now()).toString();
  app_.updateUserProfile(p, false);
}

void AppLifecycle::RegisterForPushNotifications() {
  // Without a token the push service is started once and the method returns. A later run that
  // finds the token puts it into the profile in memory and sets the key to "yes".
  if (!Globals::PushDeviceToken) {
    if (!pushStarted_) {
      pushStarted_ = true;
      runHook(hooks.initPush, "The push manager");
    }
    return;
  }
  if (Globals::userProfile) {
    Globals::userProfile->pushDeviceToken = Globals::PushDeviceToken;
  }
  Prefs::setString("isAPNSRegistered", "yes");
}

void AppLifecycle::setupRemoteConfigs() {
  // Without this row minMergeCount keeps its value here and the configs are requested from the
  // cloud.
  if (auto row = app_.GetFeaturesConfig(FeaturesTypes::INTERSTITIAL_ADS)) {
    Globals::minMergeCount = tagInt(row->tag5);
  } else {
    app_.getFeaturesConfigFromCloud(false);
  }
  // The defaults keep both features on when there is no POWER_UPS row. With a row, a tag4 read as
  // 0 turns swap off and a tag5 read as 1 leaves undo on.
  int swap = 100;
  int undo = 100;
  if (auto row = app_.GetFeaturesConfig(FeaturesTypes::POWER_UPS)) {
    Globals::openSwapXMinsAfterInstall = tagInt(row->tag2);
    Globals::openUndoXMinsAfterInstall = tagInt(row->tag3);
    swap = tagInt(row->tag4);
    undo = tagInt(row->tag5);
  }
  Globals::isSwapFeatureActive = swap > 0;
  Globals::isUndoFeatureActive = undo > 0;
}

void AppLifecycle::syncSystemInfoToCloud() {
  // The ordered variant keeps the facts in the order fields() lists them; plain json would sort
  // them by name.
  ordered_json body = ordered_json::object();
  for (const auto& [name, value] : Device::facts(Files::dataDir()).fields()) {
    body[name] = value;
  }
  app_.sendServerAction(Constants::updateUserDeviceInfo, body, AppManager::EmptyMethod);
}

// ---- Sessions ---------------------------------------------------------------------------

void AppLifecycle::userSessionStarts() {
  // From now on syncUserSession may close a record. The old record is replaced as a whole, so call
  // syncUserSession first if its times still matter.
  sessionStarted_ = true;
  Globals::userSession = UserSession{};
  Globals::userSession.sDt = Clock::wallNow();
  app_.APIScheduler();
}

void AppLifecycle::syncUserSession() {
  if (!sessionStarted_ || !app_.isFeatureAvailable(FeaturesTypes::UserSession)) {
    return;
  }
  UserSession& s = Globals::userSession;
  const auto now = Clock::wallNow();
  // A start time still at the clock's zero would give a length of decades; taking now makes it 0
  // instead.
  if (s.sDt == Clock::WallTime{}) {
    s.sDt = now;
  }
  // Closing the same record again just moves its end. A span of 12.5 seconds is stored as 12, one
  // of 13.5 as 14.
  s.eDt = now;
  // Halves go to the even neighbour (the default rounding mode).
  s.time = std::nearbyint(std::chrono::duration<double>(s.eDt - s.sDt).count());
}

void AppLifecycle::syncUserSessionOnLevelComplete() {
  // Offline the running session simply goes on, so the next level finished online closes a longer
  // one.
  if (!internetUp()) {
    return;
  }
  // A row with tag1 at 0 or below stops both the closing and the restart. Without a row the method
  // goes on, and isFeatureAvailable decides whether the record is closed.
  if (auto row = app_.GetFeaturesConfig(FeaturesTypes::UserSession); row && tagInt(row->tag1) <= 0) {
    return;
  }
  syncUserSession();
  userSessionStarts();
}

// ---- Geolocation ------------------------------------------------------------------------

void AppLifecycle::getIPLocation() {
  // The address comes from tag1 of the config row, so without that row there is no request.
  auto row = app_.GetFeaturesConfig(FeaturesTypes::IPBasedLocation);
  if (!row) {
    return;
  }
  const std::string url = row->tag1;
  // Only over https (or to a test server on this machine): the answer decides about consent.
  if (!addressMayCarryTokens(url)) {
    log::error("The geolocation address is not https; no request sent to " + hostOf(url));
    return;
  }
  log::info("URL: " + hostOf(url));
  HttpOptions options;
  options.connectTimeout = kGeolocationTimeout;
  options.totalTimeout = kGeolocationTimeout;
  auto& env = ZELKHttpRequest::environment();
  // A client set in the environment takes precedence over the shared one.
  HttpClient& client = env.client ? *env.client : HttpClient::shared();
  client.get(url, options,
             [](const HttpResponse& response) { AppManager::instance().lifecycle().getIPLocationCallback(response); });
}

void AppLifecycle::getIPLocationCallback(const HttpResponse& response) {
  // The country stays as it was, so a later start-up that still finds "UnKnown" asks again.
  if (!response.ok()) {
    log::info("Ip Response is NULL ");
    return;
  }
  try {
    // Checked before parsing, so an oversized answer does not reach the parser.
    if (response.body.size() > kMaxGeolocationReply) {
      throw std::runtime_error("the answer is longer than " + std::to_string(kMaxGeolocationReply) + " bytes");
    }
    // With exceptions off, broken JSON comes back as a discarded value and ends quietly below; a
    // missing or mistyped member throws instead.
    const json j = json::parse(response.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      log::info("J is NULL ");
      return;
    }
    const json& data = member(j, "geolocation_data");
    if (!data.is_object()) {
      throw std::runtime_error("geolocation_data is not an object");
    }
    const std::string country = textMember(data, "country_name");
    log::info("Country: " + country);

    // Falls back to the stored row when no profile is loaded yet.
    std::shared_ptr<UserProfile> profile = Globals::userProfile;
    if (!profile) {
      profile = database().GetUserProfile();
    }
    if (!profile) {
      throw std::runtime_error("there is no profile to take the country");
    }
    UserProfile p = *profile;
    p.country = country;
    app_.updateUserProfile(p, true);

    // The region is read for these two countries only, so other answers may lack region_name. The
    // country has been handed on by then, and a missing region does not undo it.
    if (country == "United States" || country == "Pakistan") {
      const std::string region = textMember(data, "region_name");
      if (region == "California" || region == "Islamabad" || region == "Rawalpindi") {
        Prefs::setInt("CCPA", 100);
        Prefs::save();
      }
      log::info("State: " + region);
    }
  } catch (const std::exception& e) {
    log::error(std::string("Catched Exception:") + e.what() + "\n" + "(no stack trace)");
  }
}

// ---- Developer decision and scene tag ---------------------------------------------------

bool AppLifecycle::isDeveloper() {
  // Compares the user id, and the social id if there is one, with the developer list. A match also
  // turns on the logging that onFirstUse switched off; no match leaves logging as it is.
  const auto& p = Globals::userProfile;
  if (!p) {
    return false;
  }
  auto listed = [](const std::string& id) {
    for (const auto& dev : UIGlobals::developerIds) {
      if (dev == id) {
        return true;
      }
    }
    return false;
  };
  if (listed(p->userId) || (p->facebookId && listed(*p->facebookId))) {
    log::setEnabled(true);
    return true;
  }
  return false;
}

void AppLifecycle::currentScene(const std::string& sceneName) {
  // A scene may be reported before appStartUp has run, so the first-use work is ensured here too.
  onFirstUse();
  Services::analytics().logEvent("Current Scene", sceneName, 1);
  if (sceneName == SceneTypes::SPLASH || sceneName == SceneTypes::GAME_END) {
    SocialNetwork& social = Services::social();
    // An initialized kit is only told that the app is active; otherwise it is initialized now, so
    // the game end makes up for a splash where that did not succeed.
    if (social.isInitialized()) {
      social.activateApp();
    } else {
      social.init([] { AppManager::instance().social().InitCallback(); },
                  [](bool shown) { AppManager::instance().social().OnHideGame(shown); });
    }
  }
  if (sceneName == SceneTypes::GAME_END) {
    app_.runSqls();
    app_.APIScheduler();
  }
}

}  // namespace tf
