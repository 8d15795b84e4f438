#pragma once
// The game's one facade over its services. Each section below is one concern; a later concern
// adds its own section (and its members) to this one class.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/callbacks.h"
#include "core/net/request_form.h"

namespace tf {

struct FeaturesConfig;
struct UserProfile;
class ZELKHttpRequest;
struct ZELKResponse;

class AppManager {
 public:
  // Created on first use; wires the game-server client to the settings and the database.
  static AppManager& instance();
  // Forgets the instance and the request environment (tests).
  static void resetInstance();

  // ---- Game-server client --------------------------------------------------------------

  // A callback that ignores both arguments (the fire-and-forget actions).
  static void EmptyMethod(int status, const std::any& response);

  // Saves the profile, then uploads it at once (doUpdate) or when row 201 allows.
  void updateUserProfile(UserProfile& userProfile, bool doUpdate);
  // Sends the stored profile (action 1061); the reply only refreshes the in-memory profile.
  void updateUserProfileToCloud();
  // Uploads the picture as "<fileName>.png" (action 1060).
  void uploadImageToCloud(const std::string& imgPath, const std::string& fileName,
                          CallBackDelegate callBackMethod);

  // Sends one action by code: name and area come from the action table, the body is written
  // indented with its keys in order (none: an empty data field). The callback gets 100 with the
  // action's result, or -100: a std::shared_ptr<UserProfile> for 1061, 1062 and 1008 (empty for
  // an empty list), the JSON list for 1058 and its last entry for 1059, an int for 1200 and
  // 1210, the ZELKResponse for 1081, the JSON payload for 1060, nothing for the others.
  void sendServerAction(int code, const std::optional<nlohmann::ordered_json>& body,
                        CallBackDelegate callBackMethod);
  // The effect of an accepted reply, by the request's action code; sets resObj, may throw.
  void applyReply(ZELKHttpRequest& request, const ZELKResponse& reply);

  // The social network's session while the player is logged in there (none until the social
  // kit installs its answer).
  std::function<std::optional<SocialSession>()> socialSession;

  // ---- Remote configuration and stored SQL ---------------------------------------------

  std::shared_ptr<FeaturesConfig> GetFeaturesConfig(int type);
  // The row exists, its status is above 0 and now is later than its actDt.
  bool isFeatureAvailable(int type);
  // The scheduled-call rule; on true the row's dt becomes now and is saved.
  bool doCallAPI(int type);
  // At most once a minute: the configuration download and the geolocation retry when due.
  void APIScheduler();
  // Sends "GetConfigs" with the newest stored change time.
  void getFeaturesConfigFromCloud(bool onlyFetchDailyRewards);
  // Runs the active shipped statements in sqlOrder (as text); a failing one is logged.
  void runSqls();

  // Set by the owners of those rules: the daily-reward month rows of a download, and the
  // geolocation request of the scheduler.
  std::function<void(const FeaturesConfig& monthRow)> onDailyRewardMonthRow;
  std::function<void()> onIPLocationRetry;

 private:
  AppManager();
  void installServerEnvironment();
  RequestContext requestContext() const;
  bool tokensAllowed() const;
  // Stamps the row with now and saves it when the scheduled-call rule lets the call go.
  bool stampIfDue(FeaturesConfig& row);
  void ingestConfigs(const nlohmann::json& payload);
};

}  // namespace tf
