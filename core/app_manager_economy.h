#pragma once
// The player economy behind AppManager: power-up prices and payments, configured rewards,
// milestones, progress and game end, the daily offers and the server gift. Every change of
// the diamond balance (the profile's stars) and of the power-up counters goes through here and
// ends in the profile save. Debits never take the balance below zero: they refuse and answer
// false.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/rules/power_up_type.h"

#include "core/callbacks.h"
#include "core/data/records.h"
#include "core/reward_def.h"

namespace tf {

class AppManager;
struct FeaturesConfig;

// The base parameters of an attribution event, in the order they are made.
using EventParams = nlohmann::ordered_map<std::string, std::string>;

class PlayerEconomy {
 public:
  explicit PlayerEconomy(AppManager& app) : app_(app) {}

  int getPowerUpCost(int maxExp, int powerUpType);
  bool PowerUpUsed(int cost, int powerUpType, bool atGameEnd);
  bool StartUpPowerUpUsed(int cost, int exp);

  std::optional<RewardDef> getReward(int type);
  std::optional<RewardDef> giveReward(int type);

  std::optional<MilestoneDef> getMileStoneDef(int exp);
  bool MileStoneOffered(MilestoneDef msd, bool isAvailed);

  void NewBlockUnlocked(int newExp);
  void GameOver(int playTime, bool isGameReset);
  void deleteSavedGame();
  EventParams createAFEvent();

  // Whether a rewarded video may be offered now: the ad rules' answer once installed, until
  // then the ad kit's own.
  bool isRewardedVideoAvailable() const;

  // Today is later than the date of the last claim, or the claim is stored in the future (the
  // clock was set back); the pop-up form also snoozes and stops after the ninth claim.
  bool isNewDailyRewardAvailable(bool forPopup);
  bool doShowDRFromBG();
  void drAvail();
  void giveCurrency(int qty);

  std::vector<DailyGift> getDailyGifts();
  bool isDailyGiftsAvailable();
  bool doShowDailyGiftsFromBG();
  void availDailyGift(const DailyGift& dailyGift);

  bool isWheelAvailable();
  void availWheelReward(int rewardQty);

  void getGiftFromCloud(CallBackDelegate callBackMethod);
  void AvailGift(CallBackDelegate callBackMethod);
  void giveGift(int giftQty);

  void HandleDailyRewardResponseFromCloud(const FeaturesConfig& fc);

  // The draw of the daily-gift amounts (a randomly seeded one unless a test installs its own).
  std::shared_ptr<GiftDraw> giftDraw;
  // Installed by the ad rules: whether a rewarded video may be offered now; false until then.
  std::function<bool()> rewardedVideoCheck;
  // Installed by the session rules: closes and restarts the session at a game end.
  std::function<void()> onLevelComplete;

 private:
  AppManager& app_;
};

}  // namespace tf
