/*
 * Answers the game screen's and flow screens' questions by forwarding them to the AppManager
 * singleton, the live GameCore or the platform. Little is decided here: the code mainly covers
 * what happens when a board, profile, reward or ad hook is absent. Saving and play time go to
 * GameCore::Instance() and ignore the board passed in, while power-up clicks act on that board.
 */
#include "session/session_services.h"

#include "board/game_core.h"
#include "board/rules/game_core_rules.h"
#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace tf {

namespace {

// Does nothing when no profile is loaded.
void storeProfile(bool upload) {
  if (auto p = Globals::userProfile) AppManager::instance().updateUserProfile(*p, upload);
}

}  // namespace

int GameSessionServices::getPowerUpCost(int maxExp, int powerUpType) {
  return AppManager::instance().getPowerUpCost(maxExp, powerUpType);
}

bool GameSessionServices::PowerUpUsed(int cost, int powerUpType, bool atGameEnd) {
  return AppManager::instance().PowerUpUsed(cost, powerUpType, atGameEnd);
}

std::optional<MilestoneDef> GameSessionServices::getMileStoneDef(int exp) {
  return AppManager::instance().getMileStoneDef(exp);
}

bool GameSessionServices::MileStoneOffered(const MilestoneDef& msd, bool isAvailed) {
  return AppManager::instance().MileStoneOffered(msd, isAvailed);
}

void GameSessionServices::NewBlockUnlocked(int newExp) { AppManager::instance().NewBlockUnlocked(newExp); }

// No value means there is no such reward, which callers can tell apart from a reward with 0 hints.
std::optional<int> GameSessionServices::rewardHints(int type) {
  auto reward = AppManager::instance().getReward(type);
  return reward ? std::optional<int>(reward->hints) : std::nullopt;
}

// The reward is credited by this call, so it must not be used just to read the message.
std::optional<std::string> GameSessionServices::giveReward(int type) {
  auto reward = AppManager::instance().giveReward(type);
  return reward ? std::optional<std::string>(reward->msg) : std::nullopt;
}

bool GameSessionServices::isNewDailyRewardAvailable(bool forPopup) {
  return AppManager::instance().isNewDailyRewardAvailable(forPopup);
}

bool GameSessionServices::doShowDRFromBG() { return AppManager::instance().doShowDRFromBG(); }

bool GameSessionServices::doShowRVInGame() { return AppManager::instance().doShowRVInGame(); }

bool GameSessionServices::doShowFreeOnShop() { return AppManager::instance().doShowFreeOnShop(); }

bool GameSessionServices::isVideoAvailable() { return AppManager::instance().isRewardedVideoAvailable(); }

PopUp GameSessionServices::getPopUp() { return AppManager::instance().getPopUp(); }

bool GameSessionServices::isDeveloper() { return AppManager::instance().isDeveloper(); }

std::string GameSessionServices::deviceModel() { return Device::facts(Files::dataDir()).deviceModel; }

// With a live core, the core does the saving. Without one only the profile is stored, and onServer
// then decides whether it is uploaded.
void GameSessionServices::saveGame(GameCoreRules*, bool onServer) {
  if (GameCore* core = GameCore::Instance()) {
    core->saveGame(onServer);
  } else {
    storeProfile(onServer);
  }
}

// Gives 0 when no core is alive.
double GameSessionServices::playTime(GameCoreRules*) {
  GameCore* core = GameCore::Instance();
  return core ? core->time : 0;
}

// A null board is ignored, and an unknown code is logged without touching the board. The case
// labels need powerUpCode to stay usable in constant expressions.
void GameSessionServices::onPowerUpClick(GameCoreRules* board, int powerUpType) {
  if (!board) return;
  switch (powerUpType) {
    case powerUpCode(PowerUpType::Destroy): board->onPowerUpDestroyClick(); break;
    case powerUpCode(PowerUpType::Swap): board->onPowerUpSwapClick(); break;
    case powerUpCode(PowerUpType::Undo): board->onPowerUpUndoClick(); break;
    default: log::error("Unknown power-up " + std::to_string(powerUpType));
  }
}

void GameFlowServices::showInterstitial(const std::string& placement) {
  // The hook can be unset, so it is tested before the call; the request is then only logged and no
  // ad is shown.
  auto& show = AppManager::instance().startupHooks.showInterstitial;
  if (show) {
    show(placement);
  } else {
    log::info("Interstitial asked at " + placement + ": the ad rules are not installed");
  }
}

// Without an installed rule the answer is false, so no ad break is offered.
bool GameFlowServices::doShowIntersialForGame(const std::string& placement) {
  return GameFlow::adBreakRule ? GameFlow::adBreakRule(placement) : false;
}

// Same source as GameSessionServices::isVideoAvailable, so both interfaces agree on whether a
// video is ready.
bool GameFlowServices::isVideoAdAvailable() { return AppManager::instance().isRewardedVideoAvailable(); }

void GameFlowServices::currentScene(const std::string& name) { AppManager::instance().currentScene(name); }

void GameFlowServices::loadScene(const std::string& name) { World::loadScene(name); }

std::string GameFlowServices::deviceModel() { return Device::facts(Files::dataDir()).deviceModel; }

}  // namespace tf
