#pragma once
// What the game screen asks of the player's economy, the offers and the board's saved game,
// behind one small interface: the game installs the real services, tests a scripted fake.
#include <optional>
#include <string>

#include "board/rules/power_up_type.h"
#include "core/data/records.h"
#include "core/pop_up.h"
#include "session/game_flow_screens.h"

namespace tf {

class GameCoreRules;

class SessionServices {
 public:
  static constexpr int RewardVideo = 40;

  virtual ~SessionServices() = default;

  // Economy.
  virtual int getPowerUpCost(int maxExp, int powerUpType) = 0;
  // Debits a power-up; false (nothing charged) when the balance is below the cost.
  virtual bool PowerUpUsed(int cost, int powerUpType, bool atGameEnd) = 0;
  virtual std::optional<MilestoneDef> getMileStoneDef(int exp) = 0;
  virtual bool MileStoneOffered(const MilestoneDef& msd, bool isAvailed) = 0;
  virtual void NewBlockUnlocked(int newExp) = 0;
  // The hints of the configured reward of a type, none when there is no such reward.
  virtual std::optional<int> rewardHints(int type) = 0;
  // Credits the reward of a type; its message, none when there is no such reward.
  virtual std::optional<std::string> giveReward(int type) = 0;

  // Offers.
  virtual bool isNewDailyRewardAvailable(bool forPopup) = 0;
  virtual bool doShowDRFromBG() = 0;
  virtual bool doShowRVInGame() = 0;
  virtual bool doShowFreeOnShop() = 0;
  // A rewarded video can be shown now.
  virtual bool isVideoAvailable() = 0;
  // The promotional pop-up to offer when the game screen opens (shown only with doShow).
  virtual PopUp getPopUp() = 0;
  virtual bool isDeveloper() = 0;
  virtual std::string deviceModel() = 0;

  // Board.
  virtual void saveGame(GameCoreRules* board, bool onServer) = 0;
  // Seconds of play of the current game.
  virtual double playTime(GameCoreRules* board) = 0;
  virtual void onPowerUpClick(GameCoreRules* board, int powerUpType) = 0;
};

// The game's services: the player economy and offers of AppManager, the ad service's answer
// on videos, the board's saved game.
class GameSessionServices : public SessionServices {
 public:
  int getPowerUpCost(int maxExp, int powerUpType) override;
  bool PowerUpUsed(int cost, int powerUpType, bool atGameEnd) override;
  std::optional<MilestoneDef> getMileStoneDef(int exp) override;
  bool MileStoneOffered(const MilestoneDef& msd, bool isAvailed) override;
  void NewBlockUnlocked(int newExp) override;
  std::optional<int> rewardHints(int type) override;
  std::optional<std::string> giveReward(int type) override;
  bool isNewDailyRewardAvailable(bool forPopup) override;
  bool doShowDRFromBG() override;
  bool doShowRVInGame() override;
  bool doShowFreeOnShop() override;
  bool isVideoAvailable() override;
  PopUp getPopUp() override;
  bool isDeveloper() override;
  std::string deviceModel() override;
  void saveGame(GameCoreRules* board, bool onServer) override;
  double playTime(GameCoreRules* board) override;
  void onPowerUpClick(GameCoreRules* board, int powerUpType) override;
};

// The outside calls of the game-flow screens, answered by the game: interstitials through
// the ad rules' hook, videos from the ad service, the scene tag through AppManager.
class GameFlowServices : public GameFlowHooks {
 public:
  void showInterstitial(const std::string& placement) override;
  bool isVideoAdAvailable() override;
  void currentScene(const std::string& name) override;
  void loadScene(const std::string& name) override;
  std::string deviceModel() override;
  bool doShowIntersialForGame(const std::string& placement) override;
};

}  // namespace tf
