#pragma once
// The one name the game calls for its services. AppManager is a thin front: each concern is a
// class of its own that keeps its state, and the front only owns them and forwards the game's
// calls. A concern reaches another one through the front.
//
//   GameServerClient  core/app_manager_server.h    server actions, replies, profile save/upload
//   RemoteConfig      core/remote_config.h         configuration rows, scheduler, stored SQL
//   AppLifecycle      core/app_manager_startup.h   start-up sequence, sessions, scene tag
//   PlayerEconomy     core/app_manager_economy.h   balance, power-ups, rewards, daily offers
//   Engagement        core/app_manager_engagement.h  analytics events and their queue, pop-ups,
//                                                     video quota, push routing, privacy actions
//   SocialLogin       core/app_manager_social.h    social login and logout, profile look-ups
//   LeaderBoardRequests core/app_manager_leaderboard.h  score tables and the player's own row
//
// A new concern gets its own class in
// core/app_manager_<concern>.{h,cpp}, constructed with the front; the front gains a member,
// an accessor and one-line forwarders for the calls the game makes. Engagement services go
// into Engagement. No concern adds state or logic to the front itself.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/app_manager_economy.h"
#include "core/app_manager_engagement.h"
#include "core/app_manager_leaderboard.h"
#include "core/app_manager_server.h"
#include "core/app_manager_social.h"
#include "core/app_manager_startup.h"
#include "core/callbacks.h"
#include "core/data/records.h"
#include "core/net/request_form.h"
#include "core/remote_config.h"
#include "core/reward_def.h"

namespace tf {

struct FeaturesConfig;
struct UserProfile;

class AppManager {
  // The concerns come first: the references below are bound to their members.
  GameServerClient server_{*this};
  RemoteConfig config_{*this};
  AppLifecycle lifecycle_{*this};
  PlayerEconomy economy_{*this};
  Engagement engagement_{*this};
  SocialLogin social_{*this};
  LeaderBoardRequests leaderBoards_{*this};

 public:
  // Created on first use; wires the game-server client to the settings and the database.
  static AppManager& instance();
  // Forgets the instance and the request environment (tests).
  static void resetInstance();

  GameServerClient& server() { return server_; }
  RemoteConfig& config() { return config_; }
  AppLifecycle& lifecycle() { return lifecycle_; }
  PlayerEconomy& economy() { return economy_; }
  Engagement& engagement() { return engagement_; }
  SocialLogin& social() { return social_; }
  LeaderBoardRequests& leaderBoards() { return leaderBoards_; }

  // A callback that ignores both arguments (the fire-and-forget actions).
  static void EmptyMethod(int status, const std::any& response);

  // ---- Game-server client ----
  void updateUserProfile(UserProfile& p, bool doUpdate, CallBackDelegate uploaded = {}) {
    server_.updateUserProfile(p, doUpdate, std::move(uploaded));
  }
  void updateUserProfileToCloud(CallBackDelegate done = {}) { server_.updateUserProfileToCloud(std::move(done)); }
  void uploadImageToCloud(const std::string& imgPath, const std::string& fileName, CallBackDelegate cb) {
    server_.uploadImageToCloud(imgPath, fileName, std::move(cb));
  }
  // Sends one action by code: name and area come from the action table, the body is written
  // indented with its keys in order (none: an empty data field). The callback gets 100 with the
  // action's result, or -100: a std::shared_ptr<UserProfile> for 1061, 1062 and 1008 (empty for
  // an empty list), a std::vector<LeaderBoard> for 1058 and a LeaderBoard (the list's last entry;
  // nothing for an empty list) for 1059, an int for 1200 and
  // 1210, the ZELKResponse for 1081, the JSON payload for 1060, nothing for the others.
  void sendServerAction(int code, const std::optional<nlohmann::ordered_json>& body, CallBackDelegate cb) {
    server_.sendServerAction(code, body, std::move(cb));
  }
  // The social network's session while the player is logged in there.
  std::function<std::optional<SocialSession>()>& socialSession = server_.socialSession;

  // ---- Remote configuration and stored SQL ----
  std::shared_ptr<FeaturesConfig> GetFeaturesConfig(int type) { return config_.GetFeaturesConfig(type); }
  bool isFeatureAvailable(int type) { return config_.isFeatureAvailable(type); }
  bool doCallAPI(int type) { return config_.doCallAPI(type); }
  void APIScheduler() { config_.APIScheduler(); }
  void getFeaturesConfigFromCloud(bool onlyDR) { config_.getFeaturesConfigFromCloud(onlyDR); }
  void runSqls() { config_.runSqls(); }
  std::function<void()>& onIPLocationRetry = config_.onIPLocationRetry;

  // ---- Start-up, lifecycle and sessions ----
  using StartupHooks = AppLifecycle::Hooks;
  StartupHooks& startupHooks = lifecycle_.hooks;
  StatusCallBackDelegate& statusCallBack = lifecycle_.statusCallBack;
  // Reports 100, or -100 when a step threw, before it returns. Safe to run again.
  void appStartUp(StatusCallBackDelegate cb) { lifecycle_.appStartUp(std::move(cb)); }
  void CreatePreferenceKeys() { lifecycle_.CreatePreferenceKeys(); }
  void setupUserProfile() { lifecycle_.setupUserProfile(); }
  void setupLocalConfigs() { lifecycle_.setupLocalConfigs(); }
  void RegisterForPushNotifications() { lifecycle_.RegisterForPushNotifications(); }
  void setupRemoteConfigs() { lifecycle_.setupRemoteConfigs(); }
  void syncSystemInfoToCloud() { lifecycle_.syncSystemInfoToCloud(); }
  void userSessionStarts() { lifecycle_.userSessionStarts(); }
  void syncUserSession() { lifecycle_.syncUserSession(); }
  void syncUserSessionOnLevelComplete() { lifecycle_.syncUserSessionOnLevelComplete(); }
  void getIPLocation() { lifecycle_.getIPLocation(); }
  void getIPLocationCallback(const HttpResponse& r) { lifecycle_.getIPLocationCallback(r); }
  bool isDeveloper() { return lifecycle_.isDeveloper(); }
  void currentScene(const std::string& sceneName) { lifecycle_.currentScene(sceneName); }
  void onFirstUse() { lifecycle_.onFirstUse(); }

  // ---- Player economy ----
  // Base price plus the increment per exponent above 10, capped at 5000; 100 for other types.
  int getPowerUpCost(int maxExp, int type) { return economy_.getPowerUpCost(maxExp, type); }
  // Counter, spend events, debit, throttled save; a cost of 0 or less changes nothing; false
  // when the balance is below the cost or there is no profile.
  bool PowerUpUsed(int cost, int type, bool atGameEnd) { return economy_.PowerUpUsed(cost, type, atGameEnd); }
  bool StartUpPowerUpUsed(int cost, int exp) { return economy_.StartUpPowerUpUsed(cost, exp); }
  std::optional<RewardDef> getReward(int type) { return economy_.getReward(type); }
  std::optional<RewardDef> giveReward(int type) { return economy_.giveReward(type); }
  std::optional<MilestoneDef> getMileStoneDef(int exp) { return economy_.getMileStoneDef(exp); }
  bool MileStoneOffered(MilestoneDef msd, bool isAvailed) { return economy_.MileStoneOffered(msd, isAvailed); }
  void NewBlockUnlocked(int newExp) { economy_.NewBlockUnlocked(newExp); }
  void GameOver(int playTime, bool isGameReset) { economy_.GameOver(playTime, isGameReset); }
  void deleteSavedGame() { economy_.deleteSavedGame(); }
  // The base parameters of attribution events, in their order; empty (logged) without a profile.
  EventParams createAFEvent() { return economy_.createAFEvent(); }
  // The one answer to "is a rewarded video available now".
  bool isRewardedVideoAvailable() const { return economy_.isRewardedVideoAvailable(); }
  bool isNewDailyRewardAvailable(bool forPopup) { return economy_.isNewDailyRewardAvailable(forPopup); }
  bool doShowDRFromBG() { return economy_.doShowDRFromBG(); }
  void drAvail() { economy_.drAvail(); }
  void giveCurrency(int qty) { economy_.giveCurrency(qty); }
  std::vector<DailyGift> getDailyGifts() { return economy_.getDailyGifts(); }
  bool isDailyGiftsAvailable() { return economy_.isDailyGiftsAvailable(); }
  bool doShowDailyGiftsFromBG() { return economy_.doShowDailyGiftsFromBG(); }
  void availDailyGift(const DailyGift& gift) { economy_.availDailyGift(gift); }
  bool isWheelAvailable() { return economy_.isWheelAvailable(); }
  void availWheelReward(int qty) { economy_.availWheelReward(qty); }
  // The callbacks get (100, int) or (-100, nothing); a negative pending quantity is logged and
  // reported as 0.
  void getGiftFromCloud(CallBackDelegate cb) { economy_.getGiftFromCloud(std::move(cb)); }
  void AvailGift(CallBackDelegate cb) { economy_.AvailGift(std::move(cb)); }
  // 1 makes the player ad-free, a positive quantity adds diamonds; a negative one is refused.
  void giveGift(int qty) { economy_.giveGift(qty); }
  void HandleDailyRewardResponseFromCloud(const FeaturesConfig& fc) { economy_.HandleDailyRewardResponseFromCloud(fc); }
  std::shared_ptr<GiftDraw>& giftDraw = economy_.giftDraw;
  std::function<bool()>& rewardedVideoCheck = economy_.rewardedVideoCheck;
  std::function<void()>& onLevelComplete = economy_.onLevelComplete;

  // ---- Engagement ----
  void logAnalyticsEvents(const std::string& evt, bool attribution) {
    engagement_.logAnalyticsEvents(evt, attribution);
  }
  void saveFirebaseEvents(const std::string& evt) { engagement_.saveFirebaseEvents(evt); }
  void logFirebasePendingEvents() { engagement_.logFirebasePendingEvents(); }
  PopUp getPopUp() { return engagement_.getPopUp(); }
  PopUp GetPopUpByType(const std::string& popUptype) { return engagement_.GetPopUpByType(popUptype); }
  void performActionOnPopUp(const PopUp& popUp) { engagement_.performActionOnPopUp(popUp); }
  bool isRVQuotaAvailable() { return engagement_.isRVQuotaAvailable(); }
  bool doShowRVInGame() { return engagement_.doShowRVInGame(); }
  bool doShowFreeOnShop() { return engagement_.doShowFreeOnShop(); }
  bool doShowRVInShop() { return engagement_.doShowRVInShop(); }
  void SetLevelCompleteAdvertStatus(int type) { engagement_.SetLevelCompleteAdvertStatus(type); }
  void NotificationReceived(int id, const std::string& Title, const std::string& message,
                            const std::optional<pushUserData>& data) {
    engagement_.NotificationReceived(id, Title, message, data);
  }
  // The callback gets 100 and the reply envelope only when the server confirmed the removal.
  void removeMyData(CallBackDelegate callBackMethod) { engagement_.removeMyData(std::move(callBackMethod)); }
  // done, when given, hears 100 once the server took the upload, else -100.
  void updateHideMeStatus(int status, StatusCallBackDelegate done = {}) {
    engagement_.updateHideMeStatus(status, std::move(done));
  }
  void updateConsentStatus(int status, StatusCallBackDelegate done = {}) {
    engagement_.updateConsentStatus(status, std::move(done));
  }
  bool isEUCountry() { return engagement_.isEUCountry(); }

  // ---- Social login and player look-ups ----
  void linkFacebookUser(StatusCallBackDelegate cb) { social_.linkFacebookUser(std::move(cb)); }
  void FacebookLogout(StatusCallBackDelegate cb) { social_.FacebookLogout(std::move(cb)); }
  void syncUserProgressWithServer() { social_.syncUserProgressWithServer(); }
  void getPlayerProfile(const std::string& userId, CallBackDelegate cb) {
    social_.getPlayerProfile(userId, std::move(cb));
  }

  // ---- Leaderboards ----
  void getLeaderBoard(const std::optional<std::string>& gameId, int type, CallBackDelegate cb) {
    leaderBoards_.getLeaderBoard(gameId, type, std::move(cb));
  }
  void getOwnLeaderBoard(const std::optional<std::string>& gameId, int type, CallBackDelegate cb) {
    leaderBoards_.getOwnLeaderBoard(gameId, type, std::move(cb));
  }

 private:
  AppManager();
};

}  // namespace tf
