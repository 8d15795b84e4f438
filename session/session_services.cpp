#include "session/session_services.h"

#include <algorithm>

#include "core/app_manager.h"
#include "core/data/database_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/ui_globals.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"

namespace tf {

namespace {

std::shared_ptr<UserProfile> profile() { return Globals::userProfile; }

void storeProfile(bool upload) {
  if (auto p = profile()) AppManager::instance().updateUserProfile(*p, upload);
}

}  // namespace

// Base price, plus the increment for every exponent above 10, at most 5000.
int LocalSessionServices::getPowerUpCost(int maxExp, int powerUpType) {
  int base = 0;
  int inc = 0;
  switch (powerUpType) {
    case PowerUpHammer:
      base = Globals::hammerBasePrice;
      inc = Globals::hammerCostInc;
      break;
    case PowerUpSwap:
      base = Globals::swapBasePrice;
      inc = Globals::swapCostInc;
      break;
    case PowerUpUndo:
      base = Globals::undoBasePrice;
      inc = Globals::undoCostInc;
      break;
    default:
      return 100;
  }
  return std::min(base + inc * std::max(0, maxExp - 10), 5000);
}

bool LocalSessionServices::PowerUpUsed(int cost, int, bool) {
  auto p = profile();
  if (cost <= 0) return true;
  if (!p || p->stars < cost) return false;
  p->stars -= cost;
  storeProfile(false);
  return true;
}

std::optional<MilestoneDef> LocalSessionServices::getMileStoneDef(int exp) {
  DatabaseManager* db = DatabaseManager::instance();
  auto row = db ? db->GetMileStoneDefById(exp) : std::nullopt;
  if (!row || row->offers > 1) return std::nullopt;
  return row;
}

bool LocalSessionServices::MileStoneOffered(const MilestoneDef& msd, bool isAvailed) {
  DatabaseManager* db = DatabaseManager::instance();
  auto p = profile();
  if (!db || !p) return false;
  MilestoneDef row = msd;
  if (row.offers == 0) {
    p->stars += row.reward * (isAvailed ? std::max(1, Globals::rewardMulti) : 1);
  } else if (isAvailed) {
    if (p->stars < row.duCost) return false;
    p->stars -= row.duCost;
    row.availed += 1;
  }
  row.offers += 1;
  db->SaveMileStone(row);
  storeProfile(false);
  return true;
}

void LocalSessionServices::NewBlockUnlocked(int newExp) {
  if (auto p = profile(); p && newExp > p->maxExp) p->maxExp = newExp;
}

std::optional<int> LocalSessionServices::rewardHints(int) { return std::nullopt; }

std::optional<std::string> LocalSessionServices::giveReward(int) { return std::nullopt; }

bool LocalSessionServices::isNewDailyRewardAvailable(bool) { return false; }

bool LocalSessionServices::doShowDRFromBG() { return false; }

bool LocalSessionServices::doShowRVInGame() { return false; }

bool LocalSessionServices::doShowFreeOnShop() { return false; }

bool LocalSessionServices::isVideoAvailable() { return false; }

std::optional<SessionPopUp> LocalSessionServices::getPopUp() { return std::nullopt; }

bool LocalSessionServices::isDeveloper() { return UIGlobals::isDeveloperUser; }

std::string LocalSessionServices::deviceModel() { return Device::facts(Files::dataDir()).deviceModel; }

void LocalSessionServices::saveGame(GameCoreRules*, bool onServer) { storeProfile(onServer); }

double LocalSessionServices::playTime(GameCoreRules*) { return 0; }

void LocalSessionServices::onPowerUpClick(GameCoreRules*, int powerUpType) {
  log::info("The board has no power-up " + std::to_string(powerUpType) + " yet");
}

}  // namespace tf
