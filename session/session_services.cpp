#include "session/session_services.h"

#include "board/game_core.h"
#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace tf {

namespace {

void storeProfile(bool upload) {
  if (auto p = Globals::userProfile) AppManager::instance().updateUserProfile(*p, upload);
}

}  // namespace

int LocalSessionServices::getPowerUpCost(int maxExp, int powerUpType) {
  return AppManager::instance().getPowerUpCost(maxExp, powerUpType);
}

bool LocalSessionServices::PowerUpUsed(int cost, int powerUpType, bool atGameEnd) {
  return AppManager::instance().PowerUpUsed(cost, powerUpType, atGameEnd);
}

std::optional<MilestoneDef> LocalSessionServices::getMileStoneDef(int exp) {
  return AppManager::instance().getMileStoneDef(exp);
}

bool LocalSessionServices::MileStoneOffered(const MilestoneDef& msd, bool isAvailed) {
  return AppManager::instance().MileStoneOffered(msd, isAvailed);
}

void LocalSessionServices::NewBlockUnlocked(int newExp) { AppManager::instance().NewBlockUnlocked(newExp); }

std::optional<int> LocalSessionServices::rewardHints(int type) {
  auto reward = AppManager::instance().getReward(type);
  return reward ? std::optional<int>(reward->hints) : std::nullopt;
}

std::optional<std::string> LocalSessionServices::giveReward(int type) {
  auto reward = AppManager::instance().giveReward(type);
  return reward ? std::optional<std::string>(reward->msg) : std::nullopt;
}

bool LocalSessionServices::isNewDailyRewardAvailable(bool forPopup) {
  return AppManager::instance().isNewDailyRewardAvailable(forPopup);
}

bool LocalSessionServices::doShowDRFromBG() { return AppManager::instance().doShowDRFromBG(); }

bool LocalSessionServices::doShowRVInGame() { return false; }

bool LocalSessionServices::doShowFreeOnShop() { return false; }

bool LocalSessionServices::isVideoAvailable() { return AppManager::instance().isRewardedVideoAvailable(); }

std::optional<SessionPopUp> LocalSessionServices::getPopUp() { return std::nullopt; }

bool LocalSessionServices::isDeveloper() { return AppManager::instance().isDeveloper(); }

std::string LocalSessionServices::deviceModel() { return Device::facts(Files::dataDir()).deviceModel; }

void LocalSessionServices::saveGame(GameCoreRules*, bool onServer) {
  if (GameCore* core = GameCore::Instance()) {
    core->saveGame(onServer);
  } else {
    storeProfile(onServer);
  }
}

double LocalSessionServices::playTime(GameCoreRules*) {
  GameCore* core = GameCore::Instance();
  return core ? core->time : 0;
}

void LocalSessionServices::onPowerUpClick(GameCoreRules*, int powerUpType) {
  log::info("The board has no power-up " + std::to_string(powerUpType) + " yet");
}

void GameFlowServices::showInterstitial(const std::string& placement) {
  auto& show = AppManager::instance().startupHooks.showInterstitial;
  if (show) {
    show(placement);
  } else {
    log::info("Interstitial asked at " + placement + ": the ad rules are not installed");
  }
}

bool GameFlowServices::isVideoAdAvailable() { return AppManager::instance().isRewardedVideoAvailable(); }

void GameFlowServices::currentScene(const std::string& name) { AppManager::instance().currentScene(name); }

void GameFlowServices::loadScene(const std::string& name) { World::loadScene(name); }

std::string GameFlowServices::deviceModel() { return Device::facts(Files::dataDir()).deviceModel; }

}  // namespace tf
