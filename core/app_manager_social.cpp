/*
 * Runs the social login and logout as chains of asynchronous steps. Login asks the network for a
 * session, then for the player's name, then asks the game server for a profile tied to the
 * account; it picks the profile to keep, saves it and restarts the app's start-up. Logout uploads
 * the progress first and clears local data only after the server took it. Each chain takes a new
 * flow number, which late answers are checked against, and both end in finish, which hands the
 * result to the single callback waiting in AppManager.
 */
#include "core/app_manager_social.h"

#include <exception>
#include <stdexcept>

#include "core/app_manager.h"
#include "core/app_manager_detail.h"
#include "core/constants.h"
#include "core/data/database_manager.h"
#include "core/globals.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services/services.h"
#include "platform/time.h"

namespace tf {
namespace {

using app_detail::database;
using app_detail::internetUp;

// The name in the social network's answer to "me?fields=name"; empty when there is none.
std::string reportedName(const std::string& answer) {
  const nlohmann::json j = parseJsonBounded(answer);
  if (j.is_discarded() || !j.is_object()) {
    return "";
  }
  auto name = j.find("name");
  if (name == j.end() || !name->is_string()) {
    return "";
  }
  std::string text = name->get<std::string>();
  // A name made only of white space counts as missing; any other name is returned untrimmed.
  return text.find_first_not_of(" \t\r\n") == std::string::npos ? "" : text;
}

}  // namespace

SocialLogin::SocialLogin(AppManager& app) : app_(app) {
  // Gives the server client access to the login session. The function captures nothing and asks
  // the service on each call, so a logout takes effect at once.
  app_.server().socialSession = [] { return currentSession(); };
}

std::optional<SocialSession> SocialLogin::currentSession() {
  auto token = Services::social().currentAccessToken();
  if (!token || token->token.empty()) {
    return std::nullopt;
  }
  return SocialSession{token->token, token->userId};
}

void SocialLogin::finish(int status) {
  // Taken out and cleared before the call: the callback may start another login or logout, which
  // stores its own callback here, and clearing afterwards would wipe that one. It also means a
  // callback is called once at most.
  StatusCallBackDelegate pending = std::move(app_.statusCallBack);
  app_.statusCallBack = nullptr;
  if (pending) {
    pending(status);
  }
}

void SocialLogin::fail(const std::string& why, bool logOut) {
  log::error("Social login: " + why);
  // Set by the steps from the server look-up onwards. Staying logged in there would leave a
  // network session without a linked profile.
  if (logOut) {
    Services::social().logOut();
  }
  finish(Constants::Failure);
}

// ---- Login chain --------------------------------------------------------------------------

void SocialLogin::linkFacebookUser(StatusCallBackDelegate statusCallBackMethod) {
  // Starting a chain outdates the ones before it: if login 1 is still waiting when login 2 starts,
  // the answer for 1 no longer matches and is dropped. Logout draws from the same counter, so it
  // also stops a login under way.
  const unsigned flow = ++flow_;
  app_.statusCallBack = std::move(statusCallBackMethod);
  Globals::fbLoginProgressPercentage = 0;
  if (!internetUp()) {
    log::info("Social login: no internet");
    finish(Constants::Failure);
    return;
  }
  SocialNetwork& social = Services::social();
  // An existing session skips the login dialog and goes on with a made-up successful result.
  if (social.isLoggedIn()) {
    AuthCallback(LoginResult{true, false, ""});
    return;
  }
  Globals::fbLoginProgressPercentage = 20;
  std::weak_ptr<void> life = life_;
  social.logInWithReadPermissions({"public_profile"}, Callback<LoginResult>(life, [this, flow](LoginResult result) {
                                    if (current(flow)) AuthCallback(result);
                                  }));
}

void SocialLogin::AuthCallback(const LoginResult& result) {
  SocialNetwork& social = Services::social();
  // The result alone is not enough; the service itself must also report a session, since the next
  // request depends on it.
  if (!result.loggedIn || !social.isLoggedIn()) {
    fail(result.cancelled ? "the player cancelled the login"
                          : "the social network did not log the player in" +
                                (result.error.empty() ? std::string() : " (" + result.error + ")"),
         false);
    return;
  }
  const unsigned flow = flow_;
  Globals::fbLoginProgressPercentage = 40;
  std::weak_ptr<void> life = life_;
  social.graphRequest("me?fields=name", Callback<GraphResult>(life, [this, flow](GraphResult answer) {
                        if (current(flow)) UserCallBack(answer);
                      }));
}

void SocialLogin::UserCallBack(const GraphResult& result) {
  Globals::fbLoginProgressPercentage = 60;
  const std::string name = result.ok ? reportedName(result.json) : "";
  if (name.empty()) {
    fail(result.ok ? "the social network reported no name" : "the name request failed: " + result.error, false);
    return;
  }
  Globals::FBUserName = name;
  const unsigned flow = flow_;
  std::weak_ptr<void> life = life_;
  // No body is sent: the account is known from the social session that requestContext adds to the
  // request.
  app_.sendServerAction(Constants::GetUserProfileByFBId, std::nullopt,
                        [this, flow, life](int status, const std::any& response) {
                          if (life.expired() || !current(flow)) return;
                          // An empty response makes the cast null. With a success status that
                          // means the server has no profile for this account, and the local one
                          // gets linked.
                          const auto* profile = std::any_cast<std::shared_ptr<UserProfile>>(&response);
                          checkIfUserAlreadyFBUser(status, profile ? *profile : nullptr);
                        });
  Services::engineAnalytics().customEvent("FB_Login");
  Services::analytics().logStandardEvent(StandardEvent::Login, "Facebook Login", 1);
  Services::attribution().logEvent("af_login", {{"af_login", "Facebook"}});
}

void SocialLogin::checkIfUserAlreadyFBUser(int status, std::shared_ptr<UserProfile> resObj) {
  if (status != Constants::Success) {
    // Only an accepted answer says whether the server knows the account.
    fail("the server's profile look-up failed", true);
    return;
  }
  std::string userId;
  try {
    Globals::fbLoginProgressPercentage = 90;
    DatabaseManager& db = database();
    auto stored = db.GetUserProfile();
    // All checks that can throw on missing data stand before the clean-up, so a failure in them
    // leaves the local database as it was.
    if (!stored) {
      throw std::runtime_error("there is no stored profile to link");
    }
    auto token = Services::social().currentAccessToken();
    if (!token || token->userId.empty()) {
      throw std::runtime_error("the social network has no user id");
    }
    // Copied before the clean-up, so the later steps work on the profile as it was.
    UserProfile local = *stored;
    local.facebookId = token->userId;
    local.firstName = Globals::FBUserName;

    if (resObj && resObj->userId.empty()) {
      throw std::runtime_error("the server's profile has no user id");
    }
    db.CleanLocalDataBaseOnFBLogin();
    // The configuration rows were made due under the cache.
    db.clearFeaturesCache();

    UserProfile toSave = local;
    if (resObj) {
      Prefs::setInt("FBRewardReceived", 100);
      Prefs::save();
      UserProfile server = *resObj;
      // The server's copy may carry another device's push token, so this device's own replaces it.
      server.pushDeviceToken = Globals::PushDeviceToken;
      server.fbAccessToken.reset();
      server.facebookId = local.facebookId;
      server.firstName = local.firstName;
      const std::string inMemory = Globals::userProfile ? Globals::userProfile->userId : stored->userId;
      // The same account: the local copy is newer than the server's (the upload throttle).
      if (server.userId != inMemory) {
        if (!db.SyncUserDetailAsPerCloudProfile(server)) {
          throw std::runtime_error("the server's profile could not be stored");
        }
        toSave = server;
      }
    }
    // The access token is not kept in the stored profile; updateUserProfileToCloud takes it from
    // the live session for each upload.
    toSave.fbAccessToken.reset();
    app_.updateUserProfile(toSave, true);
    userId = toSave.userId;
  } catch (const std::exception& e) {
    fail(std::string("linking failed: ") + e.what(), true);
    return;
  }
  Globals::fbLoginProgressPercentage = 100;
  // The waiting callback hears the status of the start-up, not of the linking, so a login is
  // reported only once the app runs on the chosen profile.
  app_.appStartUp([this](int startUpStatus) { finish(startUpStatus); });
  Services::analytics().setUserId(userId);
  Services::crashReporter().setUserId(userId);
}

// ---- Logout -------------------------------------------------------------------------------

void SocialLogin::FacebookLogout(StatusCallBackDelegate statusCallBackMethod) {
  const unsigned flow = ++flow_;
  app_.statusCallBack = std::move(statusCallBackMethod);
  if (!internetUp()) {
    log::info("Social logout: no internet");
    finish(Constants::Failure);
    return;
  }
  std::weak_ptr<void> life = life_;
  // The upload must come before logOut, because the request body takes its access token from the
  // session that logOut ends.
  syncUserProgressWithServer([this, flow, life](int status, const std::any&) {
    if (life.expired() || !current(flow)) return;
    if (status != Constants::Success) {
      // Clearing now would lose what the server does not have.
      fail("the server did not take the progress; nothing is cleared", false);
      return;
    }
    Services::social().logOut();
    if (DatabaseManager* db = DatabaseManager::instance()) {
      db->CleanLocalDataBaseOnFBLogout();
    }
    // Started after the clean-up, so the start-up finds the cleared database and not the previous
    // player's data.
    app_.appStartUp([this](int s) { FacebookLogout_AppStartUpDoneDelegate(s); });
    app_.deleteSavedGame();
    Services::engineAnalytics().customEvent("FB_Logout");
    Services::analytics().logEvent("FB_Logout", "FB_Logout", 1);
    Services::attribution().logEvent("af_login", {{"FB_Logout", "Facebook"}});
  });
}

void SocialLogin::syncUserProgressWithServer(CallBackDelegate uploaded) {
  DatabaseManager* db = DatabaseManager::instance();
  auto stored = db ? db->GetUserProfile() : nullptr;
  if (!stored) {
    log::error("syncUserProgressWithServer: no stored profile");
    if (uploaded) uploaded(Constants::Failure, {});
    return;
  }
  // Sends the stored row rather than the profile in memory; the forced upload bypasses the
  // throttle and reports its status to the caller.
  app_.updateUserProfile(*stored, true, std::move(uploaded));
}

void SocialLogin::FacebookLogout_AppStartUpDoneDelegate(int status) {
  if (DatabaseManager* db = DatabaseManager::instance()) {
    // The profile in memory is replaced before finish, so the waiting callback already sees the
    // one left after the logout.
    if (auto stored = db->GetUserProfile()) {
      Globals::userProfile = stored;
    }
  }
  finish(status);
}

// ---- Social kit callbacks -------------------------------------------------------------------

void SocialLogin::InitCallback() {
  SocialNetwork& social = Services::social();
  if (social.isInitialized()) {
    social.activateApp();
  } else {
    log::debug("Failed to Initialize the Facebook SDK");
  }
}

// The flag is true when the game is visible, the reverse of what the method's name suggests; false
// sets the time scale to 0 and so halts scaled time.
void SocialLogin::OnHideGame(bool isGameShown) { FrameTime::setTimeScale(isGameShown ? 1 : 0); }

// ---- Another player's profile ---------------------------------------------------------------

void SocialLogin::getPlayerProfile(const std::string& userId, CallBackDelegate callBackMethod) {
  try {
    nlohmann::ordered_json body;
    body["userId"] = userId;
    // The callback is copied so that the handler below can still report Failure if building or
    // sending the request throws.
    app_.sendServerAction(Constants::GetUserProfile, body, callBackMethod);
  } catch (const std::exception& e) {
    log::debug(std::string("getPlayerProfile: ") + e.what());
    if (callBackMethod) callBackMethod(Constants::Failure, {});
  }
}

}  // namespace tf
