/*
 * Prices and charges power-ups, credits rewards and gifts, and decides when daily offers are due.
 * Operations that move the balance change the shared profile in Globals::userProfile and then hand
 * it to the front's updateUserProfile, so the change must come before that call. Once-a-day limits
 * live in Prefs as stored dates: the availability checks read them and the matching avail methods
 * write them. Milestones and daily-reward months go through the database instead. A missing
 * profile or database is logged and ends the operation or skips the step that needs it.
 */
#include "core/app_manager_economy.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <random>
#include <stdexcept>

#include "core/app_manager.h"
#include "core/constants.h"
#include "core/data/database_manager.h"
#include "core/data/user_profile.h"
#include "platform/services/services.h"
#include "core/globals.h"
#include "core/remote_config.h"
#include "core/ui_globals.h"
#include "core/utils/abbreviation_utility.h"
#include "core/utils/date_time.h"
#include "platform/game_random.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace tf {
namespace {

constexpr int kMaxPowerUpCost = 5000;
constexpr const char* kDailyGiftDt = "DailyGiftDt";
constexpr const char* kDailyGiftFromBG = "DailyGiftFromBG";
constexpr const char* kDailyWheelDt = "DailyWheelDt";
constexpr const char* kDRPopUp = "DRPopUp";
constexpr const char* kNoOfDRAvail = "NoOfDRAvail";
constexpr const char* kInstallDt = "installDt";

// The loaded profile; every operation here needs one.
std::shared_ptr<UserProfile> currentProfile(const char* operation) {
  // The local shared_ptr keeps this profile alive for the caller even if the global is replaced
  // meanwhile. Callers must test the result, since null is logged here but still returned.
  auto profile = Globals::userProfile;
  if (!profile) {
    log::error(std::string(operation) + ": no profile is loaded");
  }
  return profile;
}

DatabaseManager* databaseFor(const char* operation) {
  DatabaseManager* db = DatabaseManager::instance();
  if (!db) {
    log::error(std::string(operation) + ": the database is not available");
  }
  return db;
}

// The parts come from an existing date, so they always form a valid one and the result can be
// dereferenced without a check.
DateTime midnight(DateTime t) { return *DateTime::fromParts(t.year(), t.month(), t.day()); }

// Today's date is later than the date of the stored key.
bool dayAfter(DateTime stored) { return DateTime::now().dayNumber() > stored.dayNumber(); }

// A reported exponent: one of the listed ones or a multiple of 10.
bool isReportedExp(int exp) {
  const auto& listed = UIGlobals::evt_blocksExp_Attr;
  return exp % 10 == 0 || std::find(listed.begin(), listed.end(), exp) != listed.end();
}

// The event names the block by its value, not its exponent: 10 becomes 2^10 = 1024 before it is
// abbreviated.
void logBlockOpen(int exp) {
  AppManager::instance().logAnalyticsEvents(
      "Block_Open_" + AbbreviationUtility::AbbreviateNumberForEvents(std::pow(2.0, exp)), true);
}

}  // namespace

// ---- Power-ups -----------------------------------------------------------------------------

int PlayerEconomy::getPowerUpCost(int maxExp, int powerUpType) {
  int base = 0;
  int inc = 0;
  switch (powerUpType) {
    case powerUpCode(PowerUpType::Destroy):
      base = Globals::hammerBasePrice;
      inc = Globals::hammerCostInc;
      break;
    case powerUpCode(PowerUpType::Swap):
      base = Globals::swapBasePrice;
      inc = Globals::swapCostInc;
      break;
    case powerUpCode(PowerUpType::Undo):
      base = Globals::undoBasePrice;
      inc = Globals::undoCostInc;
      break;
    default: return 100;
  }
  // Below exponent 10 the formula further down would subtract increments from the base, so the
  // base price applies unchanged.
  if (maxExp < 10) {
    return std::min(base, kMaxPowerUpCost);
  }
  // With a base of 100 and an increment of 20, exponent 14 costs 100 + 20 * 4 = 180. The sum is
  // done in 64 bits so that a large configured increment cannot overflow before the cap is
  // applied.
  const int64_t price = int64_t{base} + int64_t{inc} * (int64_t{maxExp} - 10);
  return static_cast<int>(std::min<int64_t>(price, kMaxPowerUpCost));
}

bool PlayerEconomy::PowerUpUsed(int cost, int powerUpType, bool atGameEnd) {
  if (cost <= 0) {
    return true;
  }
  auto profile = currentProfile("PowerUpUsed");
  if (!profile) {
    return false;
  }
  // The balance is tested before any counter, event or debit, so a refused use leaves the profile
  // as it was.
  if (profile->stars < cost) {
    log::error("PowerUpUsed: a cost of " + std::to_string(cost) + " is above the balance " +
               std::to_string(profile->stars) + "; refused");
    return false;
  }
  const char* name = nullptr;
  int* counter = nullptr;
  switch (powerUpType) {
    case powerUpCode(PowerUpType::Destroy):
      name = "Hammer";
      counter = &profile->hammer;
      break;
    case powerUpCode(PowerUpType::Swap):
      name = "Swap";
      counter = &profile->swap;
      break;
    case powerUpCode(PowerUpType::Undo):
      name = "Undo";
      counter = &profile->undo;
      break;
    default: break;
  }
  // An unknown type has no counter and sends no events, but its cost is still debited below.
  if (name) {
    ++*counter;
    Services::analytics().logStandardEvent(StandardEvent::SpendVirtualCurrency, name, cost);
    // Taken after the counter went up and before the debit, so the event's power-up count includes
    // this use while its "cih" value is the balance before paying.
    auto values = createAFEvent();
    values["dis"] = powerUpType == powerUpCode(PowerUpType::Destroy) && atGameEnd ? "game end" : "game play";
    values["val"] = std::to_string(cost);
    Services::attribution().logEvent(name, {values.begin(), values.end()});
  }
  profile->stars -= cost;
  app_.updateUserProfile(*profile, false);
  return true;
}

bool PlayerEconomy::StartUpPowerUpUsed(int cost, int exp) {
  if (cost <= 0) {
    return true;
  }
  auto profile = currentProfile("StartUpPowerUpUsed");
  if (!profile) {
    return false;
  }
  if (profile->stars < cost) {
    log::error("StartUpPowerUpUsed: a cost of " + std::to_string(cost) + " is above the balance " +
               std::to_string(profile->stars) + "; refused");
    return false;
  }
  auto values = createAFEvent();
  values["dis"] = "game Play";
  values["val"] = std::to_string(cost);
  Services::attribution().logEvent("Head Start", {values.begin(), values.end()});
  profile->stars -= cost;
  app_.updateUserProfile(*profile, false);
  // The player has already paid at this point. A missing database or milestone only skips the
  // offer count, and the call still returns true.
  if (DatabaseManager* db = databaseFor("StartUpPowerUpUsed")) {
    if (auto milestone = db->GetMileStoneDefById(exp)) {
      // A head start uses up one of the milestone's offers; getMileStoneDef stops returning the
      // milestone once the count is above 1.
      ++milestone->offers;
      db->SaveMileStone(*milestone);
    }
  }
  Services::analytics().logStandardEvent(StandardEvent::SpendVirtualCurrency, "Head Start", cost);
  return true;
}

// ---- Configured rewards --------------------------------------------------------------------

std::optional<RewardDef> PlayerEconomy::getReward(int type) {
  auto row = app_.GetFeaturesConfig(FeaturesTypes::RewardDef);
  if (!row) {
    return std::nullopt;
  }
  auto list = RewardDef::parseList(row->tag1);
  if (!list) {
    return std::nullopt;
  }
  // The first entry of the type wins if the configuration lists it twice.
  auto found = std::find_if(list->begin(), list->end(), [type](const RewardDef& r) { return r.type == type; });
  if (found == list->end()) {
    return std::nullopt;
  }
  RewardDef reward = *found;
  const int exp = Globals::userProfile ? Globals::userProfile->exp : 0;
  // The bonus equals the player's exponent and starts at 9: 20 hints become 32 at exponent 12 but
  // stay 20 at exponent 8. Without a profile the exponent counts as 0, so there is no bonus.
  if (exp > 8) {
    reward.hints += exp;
  }
  // The text is rewritten from the raised amount so that the message shows what giveReward
  // credits. A message that cannot be rewritten voids the whole reward.
  auto msg = rewriteRewardAmount(reward.msg, reward.hints);
  if (!msg) {
    log::error("Reward " + std::to_string(type) + " has no amount after its \"+\": " + reward.msg);
    return std::nullopt;
  }
  reward.msg = *msg;
  return reward;
}

std::optional<RewardDef> PlayerEconomy::giveReward(int type) {
  auto reward = getReward(type);
  if (!reward) {
    return std::nullopt;
  }
  auto profile = currentProfile("giveReward");
  if (!profile) {
    return std::nullopt;
  }
  profile->stars += reward->hints;
  app_.updateUserProfile(*profile, false);
  if (type == RewardTypes::SHARE || type == RewardTypes::VIDEOAD) {
    Services::analytics().logStandardEvent(StandardEvent::EarnVirtualCurrency,
                                           type == RewardTypes::SHARE ? "Share" : "Rewarded_Video", reward->hints);
  }
  return reward;
}

// ---- Milestones ----------------------------------------------------------------------------

std::optional<MilestoneDef> PlayerEconomy::getMileStoneDef(int exp) {
  DatabaseManager* db = databaseFor("getMileStoneDef");
  if (!db) {
    return std::nullopt;
  }
  auto milestone = db->GetMileStoneDefById(exp);
  // A milestone can be presented while its count is 0 or 1, that is, at most twice. The next test
  // narrows this for high exponents: 608 only while the count is 0, and anything above it not at
  // all.
  if (!milestone || milestone->offers > 1) {
    return std::nullopt;
  }
  if (exp > 608 || (exp == 608 && milestone->offers != 0)) {
    return std::nullopt;
  }
  Services::analytics().logStandardEvent(StandardEvent::PresentOffer, "MileStone", milestone->blockExp);
  return milestone;
}

bool PlayerEconomy::MileStoneOffered(MilestoneDef msd, bool isAvailed) {
  auto profile = currentProfile("MileStoneOffered");
  DatabaseManager* db = databaseFor("MileStoneOffered");
  if (!profile || !db) {
    return false;
  }
  // The first offer pays out even when the player declines, and availing it multiplies the reward.
  // Later offers work the other way round: availing one costs duCost and unlocks the next
  // milestone, and declining one leaves the balance alone.
  if (msd.offers == 0) {
    profile->stars += isAvailed ? msd.reward * Globals::rewardMulti : msd.reward;
  } else if (isAvailed) {
    // Returning here skips the counters and the save below, so an offer the player cannot afford
    // is not used up.
    if (profile->stars < msd.duCost) {
      log::error("MileStoneOffered: a cost of " + std::to_string(msd.duCost) + " is above the balance " +
                 std::to_string(profile->stars) + "; refused");
      return false;
    }
    profile->stars -= msd.duCost;
    db->UnlockNextMileStone(msd.blockExp);
  }
  if (isAvailed) {
    ++msd.availed;
  }
  ++msd.offers;
  db->SaveMileStone(msd);
  app_.updateUserProfile(*profile, false);
  // The count was raised above, so it is already 1 for the first offer and indexes the names from
  // 0: availing the second offer gives 2 and logs "OfferAvail2". From the fourth offer on nothing
  // is logged.
  if (isAvailed && msd.offers >= 1 && msd.offers <= 3) {
    static const char* const names[] = {"OfferAvail1", "OfferAvail2", "OfferAvail"};
    Services::analytics().logStandardEvent(StandardEvent::PresentOffer, names[msd.offers - 1], 1);
  }
  return true;
}

// ---- Progress and game end -----------------------------------------------------------------

void PlayerEconomy::NewBlockUnlocked(int newExp) {
  // Keeps a failure in reporting from reaching the game. Whatever was written to the profile and
  // session before the exception stays, and no save is requested here.
  try {
    auto profile = Globals::userProfile;
    if (!profile) {
      throw std::runtime_error("no profile is loaded");
    }
    const int oldMax = profile->maxExp;
    profile->exp = newExp;
    Globals::userSession.minLvl = newExp;
    // A block that is no new record changes only the current exponent and the session's minLvl;
    // the events below are for records.
    if (newExp <= oldMax) {
      return;
    }
    profile->maxExp = newExp;
    Globals::userSession.maxLvl = newExp;
    // A jump of exactly two also reports the level passed over: from 11 to 13 sends level 12, then
    // 13. A larger jump reports only the new level.
    const bool skippedOne = newExp == oldMax + 2;
    if (skippedOne && isReportedExp(newExp - 1)) {
      logBlockOpen(newExp - 1);
    }
    if (isReportedExp(newExp)) {
      logBlockOpen(newExp);
    }
    // The profile already holds the new exponents here, so the event for a skipped level carries
    // the new "lvl" and "maxExp" and differs only in af_level.
    auto levelAchieved = [&](int level) {
      auto values = createAFEvent();
      values["af_level"] = std::to_string(level);
      values["af_score"] = profile->score;
      Services::attribution().logEvent("af_level_achieved", {values.begin(), values.end()});
    };
    if (skippedOne) {
      levelAchieved(newExp - 1);
    }
    levelAchieved(newExp);
  } catch (const std::exception& e) {
    log::error("Excep: New Block open: " + std::to_string(newExp) + "\n" + e.what());
  }
}

void PlayerEconomy::GameOver(int playTime, bool isGameReset) {
  if (auto profile = currentProfile("GameOver")) {
    app_.updateUserProfile(*profile, true);
  }
  if (DatabaseManager* db = databaseFor("GameOver")) {
    db->ResetMilestones();
  }
  Globals::userSession.level += 1;
  Globals::userSession.playTime += playTime;
  // The hook runs after the session totals are updated, so it sees this game already counted.
  if (onLevelComplete) {
    onLevelComplete();
  }
  app_.logAnalyticsEvents(isGameReset ? "Game_Reset" : "Game_Over", true);
}

void PlayerEconomy::deleteSavedGame() {
  log::warning("Deleting Game");
  auto profile = currentProfile("deleteSavedGame");
  if (!profile) {
    return;
  }
  // The score is text, so it is reset to 64 zero digits instead of a number. The balance and
  // maxExp are left alone: only the running game is dropped, not the player's record.
  profile->score = std::string(64, '0');
  profile->savedGame.clear();
  profile->exp = 1;
  app_.updateUserProfile(*profile, true);
}

bool PlayerEconomy::isRewardedVideoAvailable() const { return rewardedVideoCheck && rewardedVideoCheck(); }

EventParams PlayerEconomy::createAFEvent() {
  EventParams values;
  const auto profile = Globals::userProfile;
  if (!profile) {
    log::error("Exception in logAnalyticsEvents = no profile is loaded\nthe attribution parameters are left empty");
    // Besides returning an empty set, a missing profile is reported as a failure to the start-up
    // status callback, if one is set. Callers still add their own values to the empty set.
    if (app_.statusCallBack) {
      app_.statusCallBack(Constants::Failure);
    }
    return values;
  }
  const auto& p = *profile;
  values["lvl"] = std::to_string(p.exp);
  values["cih"] = std::to_string(p.stars);
  values["abTest"] = p.abTest;
  values["abTestId"] = p.abTestId;
  values["adRev"] = p.adRev;
  values["drCount"] = std::to_string(p.drCount);
  values["hammer"] = std::to_string(p.hammer);
  values["installVersion"] = std::to_string(p.installVersion);
  values["ints"] = std::to_string(p.ints);
  values["isAddFree"] = std::to_string(p.isAddFree);
  values["maxExp"] = std::to_string(p.maxExp);
  values["rv"] = std::to_string(p.rv);
  values["swap"] = std::to_string(p.swap);
  values["undo"] = std::to_string(p.undo);
  return values;
}

// ---- Daily reward --------------------------------------------------------------------------

bool PlayerEconomy::isNewDailyRewardAvailable(bool forPopup) {
  const DateTime now = DateTime::now();
  if (forPopup) {
    // kDRPopUp holds the earliest time for the next pop-up. When it is missing, yesterday is used,
    // so the first pop-up is not held back.
    if (now < DateTime::readPref(kDRPopUp, now.addDays(-1))) {
      return false;
    }
    // A missing install date reads as now, and now is always before now plus five minutes, so no
    // pop-up appears until the date has been stored.
    if (now < DateTime::readPref(kInstallDt, now).addMinutes(5)) {
      return false;
    }
  }
  const DateTime lastTaken = DateTime::readPref(UIGlobals::lastDailyRewardGotDTKey, now.addDays(-1));
  // A stored time in the future means the device clock was moved back; counting that as due keeps
  // the player from being locked out until the clock catches up.
  const bool due = dayAfter(lastTaken) || lastTaken > now;
  if (!due || !forPopup) {
    return due;
  }
  if (Prefs::getInt(kNoOfDRAvail, 0) > 8) {
    return false;
  }
  // Answering yes to a pop-up query also books the next one: a yes at 10:00 blocks further pop-ups
  // until 16:00. Plain queries with forPopup false return earlier and write nothing.
  DateTime::writePref(kDRPopUp, now.addHours(6));
  Prefs::save();
  return true;
}

bool PlayerEconomy::doShowDRFromBG() {
  return isNewDailyRewardAvailable(true) && Clock::wallNow() - Globals::appBGDT > std::chrono::minutes(5) &&
         isRewardedVideoAvailable();
}

void PlayerEconomy::drAvail() {
  Prefs::setInt(kNoOfDRAvail, Prefs::getInt(kNoOfDRAvail, 0) + 1);
  Prefs::save();
}

void PlayerEconomy::giveCurrency(int qty) {
  auto profile = currentProfile("giveCurrency");
  if (!profile) {
    return;
  }
  profile->stars += qty;
  app_.updateUserProfile(*profile, false);
}

// ---- Daily gifts ---------------------------------------------------------------------------

std::vector<DailyGift> PlayerEconomy::getDailyGifts() {
  // A draw set beforehand through the front's giftDraw is kept, which lets a caller control the
  // amounts; otherwise a seeded one is made on first use and then reused.
  if (!giftDraw) {
    giftDraw = std::make_shared<SeededGiftDraw>(GameRandom::seedFor("gift"));
  }
  const bool video = isRewardedVideoAvailable();
  const double low = video ? 160 : 60;
  const double high = video ? 260 : 90;
  std::vector<DailyGift> gifts(3);
  for (auto& gift : gifts) {
    gift.type = 0;
    // Rounding up turns a draw of 60.2 into 61. The range is higher when a rewarded video is
    // available.
    gift.itemQty = static_cast<int>(std::ceil(giftDraw->uniform(low, high)));
  }
  return gifts;
}

bool PlayerEconomy::isDailyGiftsAvailable() {
  // The first check ever stores today's date, so gifts start on the following day and not at once.
  if (!Prefs::hasKey(kDailyGiftDt)) {
    DateTime::writePref(kDailyGiftDt, midnight(DateTime::now()));
    Prefs::save();
  }
  return dayAfter(DateTime::readPref(kDailyGiftDt, midnight(DateTime::now()))) && isRewardedVideoAvailable();
}

bool PlayerEconomy::doShowDailyGiftsFromBG() {
  const DateTime today = midnight(DateTime::now());
  if (!Prefs::hasKey(kDailyGiftFromBG)) {
    DateTime::writePref(kDailyGiftFromBG, today);
    Prefs::save();
  }
  if (!dayAfter(DateTime::readPref(kDailyGiftFromBG, today))) {
    return false;
  }
  // 06:00 is still the same calendar day, and dayAfter compares days only, so this gives at most
  // one yes per day.
  DateTime::writePref(kDailyGiftFromBG, today.addHours(6));
  Prefs::save();
  return true;
}

void PlayerEconomy::availDailyGift(const DailyGift& dailyGift) {
  auto profile = currentProfile("availDailyGift");
  if (!profile) {
    return;
  }
  profile->stars += dailyGift.itemQty;
  app_.updateUserProfile(*profile, false);
  // The date is written only after the credit; with no profile the method has already returned,
  // and the day's gift stays available.
  DateTime::writePref(kDailyGiftDt, midnight(DateTime::now()));
  Prefs::save();
}

// ---- Fortune wheel -------------------------------------------------------------------------

bool PlayerEconomy::isWheelAvailable() {
  const DateTime last = DateTime::readPref(kDailyWheelDt, DateTime::now().addDays(-1));
  log::error("Wheel lastDT: " + last.toString());
  return dayAfter(last);
}

void PlayerEconomy::availWheelReward(int rewardQty) {
  auto profile = currentProfile("availWheelReward");
  if (!profile) {
    return;
  }
  profile->stars += rewardQty;
  profile->drCount += 1;
  app_.updateUserProfile(*profile, false);
  // Only the day of this time matters to isWheelAvailable: a spin at 23:50 frees the wheel again
  // at midnight, not 24 hours later.
  DateTime::writePref(kDailyWheelDt, DateTime::now());
  Prefs::save();
  Services::attribution().logEvent("LuckyWheel", {});
}

// ---- Server gift ---------------------------------------------------------------------------

void PlayerEconomy::getGiftFromCloud(CallBackDelegate callBackMethod) {
  app_.sendServerAction(
      Constants::GetSysGift, std::nullopt,
      [callBackMethod = std::move(callBackMethod)](int status, const std::any& response) {
        std::any result = response;
        // The pointer form of any_cast yields null for a reply that holds no int instead of
        // throwing, so failures and empty replies reach the callback unchanged. Only an int below
        // zero, such as -3, is replaced by 0.
        if (const int* qty = std::any_cast<int>(&response); qty && *qty < 0) {
          log::error("The server announced a negative gift of " + std::to_string(*qty) + "; taken as none");
          result = 0;
        }
        if (callBackMethod) {
          callBackMethod(status, result);
        }
      });
}

void PlayerEconomy::AvailGift(CallBackDelegate callBackMethod) {
  app_.sendServerAction(Constants::AvailSysGift, std::nullopt, std::move(callBackMethod));
}

void PlayerEconomy::giveGift(int giftQty) {
  if (giftQty < 0) {
    log::error("A gift of " + std::to_string(giftQty) + " is refused");
    return;
  }
  auto profile = currentProfile("giveGift");
  if (!profile) {
    return;
  }
  // A quantity of 1 is a marker, not an amount: it sets the ad-free field and adds no stars. Other
  // quantities are added to the balance, so 5 adds 5 and 0 adds nothing.
  if (giftQty == 1) {
    profile->isAddFree = 100;
  } else {
    profile->stars += giftQty;
  }
  app_.updateUserProfile(*profile, true);
}

// ---- Daily-reward months -------------------------------------------------------------------

void PlayerEconomy::HandleDailyRewardResponseFromCloud(const FeaturesConfig& fc) {
  try {
    DatabaseManager* db = DatabaseManager::instance();
    if (!db) {
      throw std::runtime_error("the database is not available");
    }
    const int year = tagInt(fc.tag3);
    const int monthNo = tagInt(fc.tag4);
    // The month's stored rows come first and the configured ones are appended after them. Nothing
    // is written until the whole payload has been parsed, so malformed JSON throws before the
    // database changes.
    std::vector<DailyRewardDef> rows = db->GetDailyRewardForMonth(year, monthNo);
    const auto json = nlohmann::json::parse(fc.tag1);
    const ListOfDailyReward month = ListOfDailyReward::fromJson(json);
    for (const auto& step : month.DailyReward) {
      DailyRewardDef row;
      row.id = step.id;
      row.itemQty = step.itemQty;
      row.itemOrder = step.itemOrder;
      row.itemDesc = "Hints";
      row.confMsg = fc.tag2;
      row.year = year;
      row.monthNo = monthNo;
      row.monthText = fc.title;
      row.isActive = -100;
      row.isAvailed = -100;
      row.availedDt.clear();
      // A row already stored keeps its availed and active state, so receiving the same month again
      // does not wipe what the player has done; only new rows keep the defaults set above.
      if (auto stored = db->GetDailyRewardById(step.id)) {
        row.isAvailed = stored->isAvailed;
        row.availedDt = stored->availedDt;
        row.isActive = stored->isActive;
      }
      rows.push_back(std::move(row));
    }
    if (auto error = db->SaveDailyRewardDef(rows)) {
      throw std::runtime_error("storing the month failed: " + error->message);
    }
  } catch (const std::exception& e) {
    log::error("Daily-reward month " + std::to_string(fc.type) + " was not stored: " + e.what());
  }
}

}  // namespace tf
