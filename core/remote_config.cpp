/*
 * Decides from stored configuration rows which features are open and which server calls are due,
 * and takes in new rows from the server. APIScheduler is the periodic entry: it asks doCallAPI,
 * which finds the row and lets stampIfDue apply the time rule and record the run, and only then
 * sends the request. ingestConfigs stores the rows of a reply and passes the server clock and the
 * daily-reward months on to their users. The database holds the shared state, so a stamp written
 * in one call limits the next.
 */
#include "core/remote_config.h"

#include <cctype>
#include <charconv>
#include <limits>

#include <stdexcept>

#include "core/app_manager.h"
#include "core/app_manager_detail.h"
#include "core/constants.h"
#include "core/data/database_manager.h"
#include "core/data/features_config_json.h"
#include "core/globals.h"
#include "platform/prefs.h"
#include "platform/log.h"

namespace tf {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using app_detail::database;
using app_detail::internetUp;

FeaturesConfig toRow(const FeaturesConfigJson& c) {
  FeaturesConfig row;
  row.type = c.type;
  row.title = c.title.value_or("");
  row.status = c.status;
  row.tag1 = c.tag1;
  row.tag2 = c.tag2;
  row.tag3 = c.tag3;
  row.tag4 = c.tag4;
  row.tag5 = c.tag5;
  row.dt = c.dt;
  row.isDel = c.isDel;
  row.updatedAt = c.updatedAt.value_or("");
  row.createdAt = c.createdAt.value_or("");
  row.ts = c.ts;
  row.actDt = c.actDt;
  row.minVersion = c.minVersion;
  row.os = c.os.value_or("");
  return row;
}

}  // namespace

// Works on a shrinking view of the text: " -42 " is trimmed to "-42", the sign is noted and
// removed, and 42 is parsed and negated.
std::optional<int> parseTagInteger(std::string_view text) {
  auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isBlank(text.back())) {
    text.remove_suffix(1);
  }
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars accepts a minus sign itself, so without this check "--5" would pass as a number.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) {
    return std::nullopt;
  }
  // Wider than int so that the sign can be applied before the range check: "-2147483648" is
  // accepted and "2147483648" is not. The end comparison refuses trailing text such as "12a".
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  value = negative ? -value : value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

int tagInt(const std::optional<std::string>& tag) { return tag ? parseTagInteger(*tag).value_or(0) : 0; }

bool scheduledCallDue(int status, const std::optional<std::string>& tag1, std::string_view lastRun, DateTime now) {
  if (status != Constants::Success) {
    return false;
  }
  auto last = DateTime::parse(lastRun);
  if (!last) {
    log::error("Configuration row has a last-run time that is no date-time; treated as due");
    return true;
  }
  // Strictly later: with tag1 "30" and a last run at 10:00:00, the call is due after 10:30:00, not
  // at it. A missing or unreadable tag1 counts as 0 minutes.
  return now > last->addMinutes(tagInt(tag1));
}

std::shared_ptr<FeaturesConfig> RemoteConfig::GetFeaturesConfig(int type) {
  DatabaseManager* db = DatabaseManager::instance();
  return db ? db->GetFeaturesConfig(type) : nullptr;
}

bool RemoteConfig::isFeatureAvailable(int type) {
  auto row = GetFeaturesConfig(type);
  if (!row || row->status <= 0) {
    return false;
  }
  // Unlike the scheduled-call rule, an unreadable date here keeps the feature closed.
  auto actDt = DateTime::parse(row->actDt);
  if (!actDt) {
    log::error("Configuration row " + std::to_string(type) + " has an actDt that is no date-time");
    return false;
  }
  return DateTime::now() > *actDt;
}

bool RemoteConfig::stampIfDue(FeaturesConfig& row) {
  const DateTime now = DateTime::now();
  // The connection is tested before stamping, so a due row stays due while offline. The stamp is
  // written before the caller sends anything, so a request that fails later still waits out the
  // interval.
  if (!scheduledCallDue(row.status, row.tag1, row.dt, now) || !internetUp()) {
    return false;
  }
  row.dt = now.toString();
  database().SaveFeaturesConfig(row);
  return true;
}

bool RemoteConfig::doCallAPI(int type) {
  auto row = GetFeaturesConfig(type);
  if (!row) {
    // With no rows stored yet, only the configuration download may run; it is what brings the
    // other rows in.
    return type == FeaturesTypes::FeaturesConfig;
  }
  return stampIfDue(*row);
}

void RemoteConfig::APIScheduler() {
  const auto now = Clock::wallNow();
  if (now - Globals::lastAPISchRunDT < std::chrono::seconds(60)) {
    return;
  }
  Globals::lastAPISchRunDT = now;
  if (doCallAPI(FeaturesTypes::FeaturesConfig)) {
    getFeaturesConfigFromCloud(false);
  }
  // Both doCallAPI calls stamp their row when due, so their order matters: the second is not asked
  // unless the first is due, and the stamps stay even when the country is already known.
  if (doCallAPI(FeaturesTypes::SqlsDef) && doCallAPI(FeaturesTypes::UserProgress) && Globals::userProfile &&
      Globals::userProfile->country == "UnKnown" && internetUp() && onIPLocationRetry) {
    onIPLocationRetry();
  }
  Prefs::save();
}

void RemoteConfig::getFeaturesConfigFromCloud(bool onlyFetchDailyRewards) {
  std::string since = Constants::DefaultDateTime;
  if (DatabaseManager* db = DatabaseManager::instance()) {
    // Without a stored change time the request falls back to the default date.
    if (auto newest = db->GetFeaturesConfigMaxTs(); newest && !newest->updatedAt.empty()) {
      since = newest->updatedAt;
    }
  }
  ordered_json body;
  body["updatedAt"] = since;
  body["onlyDR"] = onlyFetchDailyRewards ? "True" : "False";
  app_.server().sendServerAction(Constants::GetConfigs, body, AppManager::EmptyMethod);
}

void RemoteConfig::ingestConfigs(const json& payload) {
  log::debug("Features Configs Are: " + std::to_string(payload.is_array() ? payload.size() : 0) + " items");
  DatabaseManager& db = database();
  for (const auto& item : FeaturesConfigJson::asList(payload)) {
    const FeaturesConfig row = toRow(FeaturesConfigJson::fromJson(item));
    // A throw here ends the loop, but the rows saved before it stay stored.
    if (!db.SaveFeaturesConfig(row)) {
      throw std::runtime_error("configuration row " + std::to_string(row.type) + " was not stored");
    }
    // With the device at 12:00:00 and the row at 15:00:00, the difference is 10800 seconds, so the
    // instant kept in Globals lies three hours after wallNow.
    if (row.type == kServerClockType) {
      // The server writes its clock with a "T" between date and time, as every other date.
      const auto clockText = serverDateTimeText(row.tag1);
      auto serverNow = clockText ? DateTime::parse(*clockText) : std::nullopt;
      if (!serverNow) {
        throw std::runtime_error("the server clock row holds no date-time");
      }
      DateTime::writePref("ServerDateTime", *serverNow);
      // The same moment as an instant: as far from now as the server's local time is.
      Globals::ServerDateTime =
          Clock::wallNow() + std::chrono::duration_cast<Clock::WallTime::duration>(
                                 std::chrono::duration<double>(serverNow->secondsSince(DateTime::now())));
    }
    if (row.type >= kDailyRewardMonthFloor) {
      app_.economy().HandleDailyRewardResponseFromCloud(row);
    }
  }
}

void RemoteConfig::runSqls() {
  DatabaseManager* db = DatabaseManager::instance();
  if (!db) {
    log::error("runSqls: the database is not available");
    return;
  }
  for (const auto& row : db->GetSqlsDef()) {
    db->ExecuteSql(row.sqlText);
  }
}

}  // namespace tf
