#pragma once
// The game's one facade over its services. Each section below is one concern; a later concern
// adds its own section (and its members) to this one class.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/callbacks.h"
#include "core/data/records.h"
#include "core/net/request_form.h"
#include "core/reward_def.h"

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

  // Set by the owner of that rule: the geolocation request of the scheduler.
  std::function<void()> onIPLocationRetry;

  // ==== Start-up, lifecycle and sessions ================================================

  // Services of the layers above that start-up starts and the lifecycle tells; each layer
  // installs its own. One that is not installed yet is skipped with a log line.
  struct StartupHooks {
    std::function<void()> initPush;         // the push service
    std::function<void()> initAds;          // the ad rules and the ad-mediation kit
    std::function<void()> initAttribution;  // the attribution kit
    std::function<void()> resetInterstitialOnBG;
    std::function<void(const std::string& placement)> showInterstitial;
    std::function<void()> onSocialInit;              // the social kit finished its init
    std::function<void(bool shown)> onSocialHideGame;  // the social kit's screens cover the game
  };
  StartupHooks startupHooks;

  // The start-up callback the social-login chain keeps while it runs.
  StatusCallBackDelegate statusCallBack;

  // The start-up sequence; reports 100, or -100 when a step threw, before it returns. Safe to
  // run again (after a login or logout): the services it starts start once per run.
  void appStartUp(StatusCallBackDelegate statusCallBack);
  void CreatePreferenceKeys();
  void setupUserProfile();
  void setupLocalConfigs();
  void RegisterForPushNotifications();
  void setupRemoteConfigs();
  // Sends the device facts (action 1071).
  void syncSystemInfoToCloud();

  void userSessionStarts();
  void syncUserSession();
  void syncUserSessionOnLevelComplete();

  // Asks the address of configuration row 70 for the player's country.
  void getIPLocation();
  void getIPLocationCallback(const HttpResponse& response);

  bool isDeveloper();
  void currentScene(const std::string& sceneName);

  // What the first use of the facade does: engine logging off, the database upgraded, the
  // scheduler's geolocation retry and the game end's session restart pointed here. Runs once
  // per instance.
  void onFirstUse();

 private:
  bool firstUseDone_ = false;
  bool pushStarted_ = false;
  bool adsStarted_ = false;
  bool attributionStarted_ = false;

 public:
  // ==== End of start-up, lifecycle and sessions =========================================

  // ---- Player economy ------------------------------------------------------------------
  // Every change of the diamond balance (the profile's stars) and of the power-up counters
  // goes through these and ends in updateUserProfile. Debits never take the balance below
  // zero: they refuse and answer false.

  static constexpr int PowerUpHammer = 100;
  static constexpr int PowerUpSwap = 200;
  static constexpr int PowerUpUndo = 300;

  // Base price plus the increment per exponent above 10, capped at 5000; 100 for other types.
  int getPowerUpCost(int maxExp, int powerUpType);
  // Pays for a power-up: counter, spend events, debit, throttled save. A cost of 0 or less
  // changes nothing; false when the balance is below the cost or there is no profile.
  bool PowerUpUsed(int cost, int powerUpType, bool atGameEnd);
  // Pays for a head-start block of exponent exp and counts that exponent's first milestone
  // offer as made; false as PowerUpUsed.
  bool StartUpPowerUpUsed(int cost, int exp);

  // The configured reward of a type (row 105) with hints raised by the current exponent above
  // 8 and the message rewritten; nullopt when none is configured.
  std::optional<RewardDef> getReward(int type);
  // getReward, then credits hints.
  std::optional<RewardDef> giveReward(int type);

  // The active milestone of the exponent when it may be offered now.
  std::optional<MilestoneDef> getMileStoneDef(int exp);
  // Books an offered milestone: the reward of a first offer, the debit of a later one taken.
  // false (nothing booked) when a later offer taken costs more than the balance.
  bool MileStoneOffered(MilestoneDef msd, bool isAvailed);

  // A new highest exponent in the current game; the caller saves the profile.
  void NewBlockUnlocked(int newExp);
  // Ends a game: save and upload, milestones reset, session counted, game-end event.
  void GameOver(int playTime, bool isGameReset);
  void deleteSavedGame();
  // The base parameters of attribution events; empty (logged) when there is no profile.
  std::map<std::string, std::string> createAFEvent();

  // Daily reward.
  bool isNewDailyRewardAvailable(bool forPopup);
  bool doShowDRFromBG();
  void drAvail();
  void giveCurrency(int qty);

  // Daily gifts.
  std::vector<DailyGift> getDailyGifts();
  bool isDailyGiftsAvailable();
  bool doShowDailyGiftsFromBG();
  void availDailyGift(const DailyGift& dailyGift);

  // Fortune wheel.
  bool isWheelAvailable();
  void availWheelReward(int rewardQty);

  // Server gift: the callbacks get (100, int) or (-100, nothing); a negative pending quantity
  // is logged and reported as 0.
  void getGiftFromCloud(CallBackDelegate callBackMethod);
  void AvailGift(CallBackDelegate callBackMethod);
  // 1 makes the player ad-free, a positive quantity adds diamonds; a negative one is refused.
  void giveGift(int giftQty);

  // Stores the daily-reward month of a configuration row (type 201600 and up); never throws.
  void HandleDailyRewardResponseFromCloud(const FeaturesConfig& fc);

  // The draw of the daily-gift amounts (a randomly seeded one unless a test installs its own).
  std::shared_ptr<GiftDraw> giftDraw;
  // Installed by the ad rules: whether a rewarded video may be offered now. Until then the ad
  // kit's own answer.
  std::function<bool()> rewardedVideoCheck;
  // Installed by the session rules: closes and restarts the session at a game end.
  std::function<void()> onLevelComplete;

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
