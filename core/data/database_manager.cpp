/*
 * Keeps the player's data in a SQLite file copied from the shipped asset, beside a second,
 * pristine copy named after the app version. instance() opens both, creates missing tables and
 * repairs the profile row. UpgradeDB then brings an older file to the target version, taking
 * milestones and feature configs from the pristine copy, and closes that copy. Feature rows are
 * served from a cache filtered by app version. Saving a profile adds ad counters supplied by the
 * shared state, which has to be set before the first instance() because it also names the pristine
 * file.
 */
#include "core/data/database_manager.h"

#include <filesystem>
#include <string_view>

#include "core/constants.h"
#include "core/utils/date_time.h"
#include "core/utils/utillites.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace fs = std::filesystem;

namespace tf {
namespace {

// Stays empty until open() has succeeded, so a failed opening is tried again at the next
// instance() call.
std::unique_ptr<DatabaseManager> g_instance;

// Built at first use, so it can be set before a manager exists, and it outlives resetInstance().
DatabaseManager::SharedState& sharedState() {
  static DatabaseManager::SharedState state;
  return state;
}

std::string q(const char* name) { return sql::quoteIdent(name); }

// Kept as text because ResetMilestones runs it alone, while the logout reset runs it inside its
// own transaction and needs the error.
std::string resetMilestonesSql() {
  return "update " + q("MilestoneDef") + " set " + q("offers") + " =0, " + q("availed") + "=0";
}

// Does nothing without an error, so callers can pass a result straight in.
void logError(const std::string& what, const sql::MaybeError& e) {
  if (e) {
    log::error(what + e->message);
  }
}

// Moves a broken database (and any journal beside it) aside under one new name; never deletes.
void moveAside(const fs::path& path) {
  // The empty suffix is the database file itself. The side files must go with it, or SQLite could
  // apply an old journal to the fresh copy.
  if (auto aside = Files::moveAside(path, {"", "-journal", "-wal", "-shm"})) {
    log::error("Unusable database moved aside to " + aside->string());
  }
}

// Writes the shipped database to path unless it exists.
bool ensureCopied(const fs::path& path, bool isPlayerFile) {
  // The error_code form reports a failed check as "not there" instead of throwing. A file that
  // exists is left as it is, so the player's data is not overwritten.
  std::error_code ec;
  if (fs::exists(path, ec)) {
    return true;
  }
  log::info("File Path: " + path.string());
  log::info("Database not in Persistent path");
  auto bytes = Files::readAsset(Constants::DatabaseName);
  if (!bytes) {
    log::error(std::string("The shipped database asset is missing: ") + Constants::DatabaseName);
    return false;
  }
  // The player's copy starts in write-ahead-log mode (see open()): the header's two format
  // version bytes say so, which spares the syncs of switching a new file over on first start.
  static constexpr std::string_view kHeader{"SQLite format 3\0", 16};
  // Only data with SQLite's 16-byte signature and a full 100-byte header is changed. Offsets 18
  // and 19 are the write and read versions, where 2 stands for write-ahead logging.
  if (isPlayerFile && bytes->size() >= 100 && std::string_view(*bytes).substr(0, 16) == kHeader) {
    (*bytes)[18] = 2;
    (*bytes)[19] = 2;
  }
  if (!Files::writeFileAtomic(path, *bytes)) {
    return false;
  }
  log::info(isPlayerFile ? "Database written" : "New File Path: " + path.string());
  return true;
}

// Opens a database file that passes SQLite's quick check and holds the shipped tables; a file
// that does not is moved aside and replaced by a fresh copy of the shipped one.
std::unique_ptr<sql::Database> openChecked(const fs::path& path, bool isPlayerFile) {
  // The first pass may meet a damaged file and move it aside, the second then works on a fresh
  // copy. If that one fails too, the caller gets null.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!ensureCopied(path, isPlayerFile)) {
      return nullptr;
    }
    sql::Error error;
    auto db = sql::Database::open(path.string(), sql::Database::Mode::ReadWrite, &error);
    std::string detail = error.message;
    if (db && db->quickCheck(&detail)) {
      // SQLite opens an empty file as a valid database without tables, and the quick check passes
      // it; this test is what rejects it.
      if (db->hasTable(MilestoneDef::tableName)) {
        return db;
      }
      detail = "the MilestoneDef table is missing";
    }
    log::error("Database " + path.string() + " cannot be used: " + detail);
    // The handle is closed before the file is renamed, so nothing still writes to it or its
    // journals.
    db.reset();
    moveAside(path);
  }
  return nullptr;
}

}  // namespace

// Opens the database at the first call. Callers must expect null when that fails.
DatabaseManager* DatabaseManager::instance() {
  if (!g_instance) {
    std::unique_ptr<DatabaseManager> manager(new DatabaseManager());
    if (!manager->open()) {
      log::error("The local database cannot be opened");
      return nullptr;
    }
    g_instance = std::move(manager);
  }
  return g_instance.get();
}

// Closes both databases. Pointers obtained from instance() are invalid afterwards, and the next
// call opens a new manager.
void DatabaseManager::resetInstance() { g_instance.reset(); }

void DatabaseManager::setSharedState(SharedState state) { sharedState() = std::move(state); }

bool DatabaseManager::open() {
  auto playerPath = Files::dataPath(Constants::DatabaseName);
  // Version "1.2" gives "1.2.sqlite", so a new app version gets a new pristine file from its own
  // asset instead of reusing the old one.
  auto pristinePath = Files::dataPath(sharedState().appVersion + ".sqlite");
  if (!playerPath || !pristinePath) {
    return false;
  }
  // Both files exist before either is opened.
  if (!ensureCopied(*playerPath, true) || !ensureCopied(*pristinePath, false)) {
    return false;
  }
  db_ = openChecked(*playerPath, true);
  if (!db_) {
    return false;
  }
  // Write-ahead logging with syncs at checkpoints only: a commit survives the game being killed
  // (the log is written before it returns) and the file never tears; after a power cut or a
  // crash of the system the last few commits may be lost, which a game can accept. It spares
  // the several syncs that every commit costs otherwise.
  logError("ERROR : BaseDbManager, journal mode = ",
           db_->execScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"));
  // The tables must exist before repairProfile queries UserProfile.
  CreateTables();
  repairProfile();
  // Failing here is not fatal: the game runs on the player's file and UpgradeDB postpones its
  // work.
  pristine_ = openChecked(*pristinePath, false);
  if (!pristine_) {
    log::error("The pristine database cannot be opened; no upgrade this run");
  }
  return true;
}

void DatabaseManager::CreateTables() {
  // One transaction: the tables and added columns appear together, with one sync.
  sql::Transaction tx(*db_);
  // Each link of the chain runs only while e is empty, so the first error skips the remaining
  // tables.
  sql::MaybeError e = tx.beginError();
  e || (e = records::createTable<FeaturesConfig>(*db_)) || (e = records::createTable<UserProfile>(*db_)) ||
      (e = records::createTable<SqlsDef>(*db_)) || (e = records::createTable<AppVersions>(*db_)) ||
      (e = records::createTable<UserLevelDef>(*db_)) || (e = records::createTable<DailyRewardDef>(*db_));
  // The tables made before an error are kept, as they would be one by one.
  if (auto c = tx.commit(); c && !e) {
    e = c;
  }
  logError("ERROR : BaseDbManager, createTables() =", e);
}

// The game keeps one profile row under a non-empty userId. More rows, or a row without a key
// (which every save would copy into a new row), are damage: the newest row is kept, under the
// newest key there is, or a new one when no row has a key.
void DatabaseManager::repairProfile() {
  const std::string table = q("UserProfile");
  const std::string key = q("userId");
  // One query fetches the row count, the number of rows with a null or empty key, and the newest
  // usable key.
  auto stmt = db_->prepare("SELECT count(*), sum(ifnull(" + key + ", '') = ''), (SELECT " + key + " FROM " + table +
                               " WHERE ifnull(" + key + ", '') <> '' ORDER BY rowid DESC LIMIT 1) FROM " + table,
                           nullptr);
  if (!stmt || !stmt->step()) {
    return;
  }
  const int64_t rows = stmt->getInt(0);
  // In an empty table the sum is NULL, not 0. It then counts as no damage, and the method returns
  // below without writing.
  const int64_t unkeyed = stmt->isNull(1) ? 0 : stmt->getInt(1);
  const std::string newestKey = stmt->isNull(2) ? Device::newUuid() : stmt->getText(2);
  stmt.reset();
  // With the keys a, empty, b, empty in row order, rows is 4, unkeyed is 2 and newestKey is b: the
  // fourth row is kept and receives the key b.
  if (rows <= 1 && unkeyed == 0) {
    return;
  }
  sql::Transaction tx(*db_);
  sql::MaybeError e = tx.beginError();
  // The UPDATE has no WHERE clause and relies on the DELETE before it having left a single row.
  e || (e = db_->exec("DELETE FROM " + table + " WHERE rowid <> (SELECT max(rowid) FROM " + table + ")")) ||
      (e = db_->exec("UPDATE " + table + " SET " + key + " = ?", {newestKey})) || (e = tx.commit());
  if (e) {
    tx.rollback();
    log::error("The damaged profile table could not be repaired: " + e->message);
    return;
  }
  log::error("The profile table held " + std::to_string(rows) + " rows, " + std::to_string(unkeyed) +
             " without a userId; repaired to the newest row");
}

void DatabaseManager::UpgradeDB() {
  // A version that cannot be read counts as 0 and so takes the full upgrade.
  const int existing = static_cast<int>(db_->userVersion().value_or(0));
  const int target = Constants::DatabaseVersion;
  log::info("ExistingDatabaseVersion:" + std::to_string(existing) + ", NewDatabaseVersion:" + std::to_string(target));
  if (target > existing) {
    // Returns with the version unchanged, so the next start of the game tries the upgrade again.
    if (!pristine_) {
      log::error("Upgrade postponed: the pristine database is not available");
      return;
    }
    // The whole chain and the new version are one transaction: a crash leaves the old database.
    sql::Transaction tx(*db_);
    sql::MaybeError failure = tx.beginError();
    if (!failure) {
      failure = AlterTables(existing);
    }
    // The two copy steps only log their errors. What undoes the upgrade is a failure of the table
    // changes, the version number or the commit.
    if (!failure) {
      CopyContent();
      CopyConfigs();
      failure = db_->setUserVersion(target);
    }
    if (!failure) {
      failure = tx.commit();
    }
    if (failure) {
      tx.rollback();
      log::error("Database upgrade failed, it stays at version " + std::to_string(existing) + ": " + failure->message);
    }
    // The config rows may have been replaced, so the cache is emptied and the next look-up reads
    // the table again.
    features_.clear();
  }
  // Nothing after the upgrade check reads the pristine copy, so it is closed even when the version
  // was already current.
  pristine_.reset();
}

sql::MaybeError DatabaseManager::AlterTables(int e) {
  log::info("Alter Tables called, upgrade db for new version");
  struct Step {
    bool (*enters)(int);
    std::vector<std::pair<const char*, const char*>> columns;
    std::vector<std::string> updates;
  };
  // The highest value was kept in the preferences before the profile had columns for it; the step
  // for versions up to 18 writes it into both exp and maxExp.
  const int maxExp = Prefs::getInt("maxExpVal", 0);
  const std::string up = "update " + q("UserProfile") + " set ";
  const std::vector<Step> steps = {
      {[](int v) { return v <= 11; },
       {{"loginType", "VARCHAR"}},
       {up + q("loginType") + " = 'NA'", up + q("loginType") + " = 'FB' where " + q("facebookId") + " is not null"}},
      {[](int v) { return v <= 12; }, {{"blocks", "VARCHAR"}}, {up + q("blocks") + " = ''"}},
      {[](int v) { return v <= 14; },
       {{"network", "VARCHAR"}, {"campaign", "VARCHAR"}, {"siteId", "VARCHAR"}},
       {up + q("network") + " = ''," + q("campaign") + " = '', " + q("siteId") + " = ''"}},
      {[](int v) { return v <= 16; },
       {{"abTestId", "VARCHAR"}, {"abTest", "VARCHAR"}},
       {up + q("abTest") + " = 'default', " + q("abTestId") + " = 'default'"}},
      {[](int v) { return v <= 18; },
       {{"adRev", "VARCHAR"}, {"exp", "INT"}, {"maxExp", "INT"}},
       {up + q("adRev") + " = '0'", up + q("maxExp") + " = ?1 ," + q("exp") + "=?1"}},
      {[](int v) { return v == 19; },
       {{"hammer", "INT"}, {"swap", "INT"}, {"undo", "INT"}},
       {up + q("hammer") + " = 0, " + q("swap") + " = 0, " + q("undo") + " = 0"}},
      {[](int v) { return v <= 20; },
       {{"installVersion", "INT"}, {"installDt", "VARCHAR"}, {"afId", "VARCHAR"}},
       {up + q("installVersion") + " = 0, " + q("installDt") + " = '2001-01-01'", up + q("afId") + " = '' "}},
  };
  // The chain is entered at the first step that matches and runs to the end.
  bool entered = false;
  // Order matters, as each step builds on the earlier ones. Version 15 enters at the "<= 16" step
  // and runs every later one, including "== 19", because entered stays true. Version 20 runs only
  // the last step, and 21 runs none.
  for (const auto& step : steps) {
    entered = entered || step.enters(e);
    if (!entered) {
      continue;
    }
    for (const auto& [name, type] : step.columns) {
      // An error is only logged: SQLite refuses a column that already exists, and that must not
      // stop the chain.
      auto error = db_->exec("Alter Table " + q("UserProfile") + " add column " + q(name) + " " + type);
      if (error) {
        log::info("Alter Table UserProfile add column " + std::string(name) + ": " + error->message);
      }
    }
    for (const auto& sqlText : step.updates) {
      // ?1 can stand in a statement twice and is bound once; statements without it get an empty
      // parameter list.
      const bool usesValue = sqlText.find("?1") != std::string::npos;
      // Unlike a refused column, a failed update ends the chain, and UpgradeDB rolls everything
      // back.
      if (auto error = db_->exec(sqlText, usesValue ? sql::Params{int64_t{maxExp}} : sql::Params{})) {
        return error;
      }
    }
  }
  return std::nullopt;
}

void DatabaseManager::CopyContent() {
  sql::MaybeError error;
  auto rows = records::query<MilestoneDef>(
      *pristine_, "SELECT * FROM " + q("MilestoneDef") + " order by " + q("blockExp"), {}, &error);
  for (const auto& row : rows) {
    if (error) {
      break;
    }
    // For an active milestone only the reward and the offer text are refreshed, so the player's
    // offers and availed marks survive the upgrade.
    if (GetMileStoneDefById(row.blockExp)) {
      error = db_->exec("UPDATE " + q("MilestoneDef") + " SET " + q("reward") + "=?, " + q("offerMsg") + "=? WHERE " +
                            q("blockExp") + "=?",
                        {int64_t{row.reward}, row.offerMsg, int64_t{row.blockExp}});
      continue;
    }
    // The look-up above sees active rows only. This one ignores the status, to tell an inactive
    // milestone from one that is really absent and has to be inserted.
    auto present = records::first<MilestoneDef>(
        *db_, "SELECT * FROM " + q("MilestoneDef") + " WHERE " + q("blockExp") + "=?", {int64_t{row.blockExp}});
    if (present) {
      continue;  // an inactive row of the player's stays as it is
    }
    error = records::insert(*db_, row);
  }
  logError("Copy Content Issue: ", error);
}

void DatabaseManager::CopyConfigs() {
  log::info("Copy Configs called ");
  log::info("Getting New Configs from new db");
  sql::MaybeError error;
  auto rows = records::query<FeaturesConfig>(
      *pristine_, "SELECT * FROM " + q("FeaturesConfig") + " order by " + q("type"), {}, &error);
  // Stops before the delete: an unreadable or empty source would otherwise leave the player
  // without any configs.
  if (error || rows.empty()) {
    logError("Exception durring CopyConfigs", error);
    return;
  }
  // Deleting and inserting are one step: on an error the player's rows stay as they were.
  sql::Transaction tx(*db_);
  log::info("Start deleting old configs");
  error = tx.beginError();
  if (!error) {
    // The table is replaced as a whole, so rows the pristine copy does not have disappear.
    error = db_->exec("DELETE FROM " + q("FeaturesConfig"));
  }
  log::info("Old configs Deletion done ");
  log::info("Start Copying new configs");
  for (const auto& row : rows) {
    if (error) {
      break;
    }
    error = records::save(*db_, row);
  }
  if (!error) {
    error = tx.commit();
  }
  if (error) {
    tx.rollback();
    logError("Exception durring CopyConfigs", error);
    return;
  }
  log::info("Copying new configs done ");
}

// The row with the highest rowid, or null when the table is empty. Each call builds a new object,
// so changing it has no effect on the database until it is saved.
std::shared_ptr<UserProfile> DatabaseManager::GetUserProfile() {
  auto row = records::first<UserProfile>(*db_, "SELECT * FROM " + q("UserProfile") + " ORDER BY rowid DESC LIMIT 1");
  return row ? std::make_shared<UserProfile>(std::move(*row)) : nullptr;
}

bool DatabaseManager::writeProfile(UserProfile& userProfile, bool replaceAll) {
  // Works on a copy, so the caller's profile stays unchanged if the save fails.
  UserProfile row = userProfile;
  // Adds counts not stored yet: a bnr of 40 with 3 unsaved is written as 43. Without a supplier
  // the additions are zero.
  const AdCounters unsaved = sharedState().unsavedAdCounters ? sharedState().unsavedAdCounters() : AdCounters{};
  row.bnr += unsaved.bnr;
  row.ints += unsaved.ints;
  row.rv += unsaved.rv;
  // Without a last reward date the daily-reward fields get one common start state; 20010101 is the
  // same day as DefaultDateTime.
  if (!row.lastDRAvailedDT || row.lastDRAvailedDT->empty()) {
    row.drCount = 0;
    row.lastDRAvailedID = 20010101;
    row.lastDRAvailedDT = Constants::DefaultDateTime;
  }
  row.fbAccessToken.reset();  // an access token is never stored
  // An empty key takes over the stored one, so the row is replaced and progress stays under the
  // same id. With replaceAll, or nothing stored, a new key is made.
  if (row.userId.empty()) {
    auto stored = replaceAll ? nullptr : GetUserProfile();
    row.userId = stored && !stored->userId.empty() ? stored->userId : Device::newUuid();
    log::error(std::string("A profile without a userId was saved under ") + (stored ? "the stored key" : "a new key"));
  }

  sql::Transaction tx(*db_);
  sql::MaybeError error = tx.beginError();
  // IS NOT also matches rows whose key is NULL, which <> would leave behind. Delete and save share
  // the transaction, so a failed save keeps the old row.
  if (!error) {
    // One profile row: the row written is the row read back.
    error = replaceAll
                ? db_->exec("DELETE FROM " + q("UserProfile"))
                : db_->exec("DELETE FROM " + q("UserProfile") + " WHERE " + q("userId") + " IS NOT ?", {row.userId});
  }
  if (!error) {
    error = records::save(*db_, row);
  }
  if (!error) {
    error = tx.commit();
  }
  if (error) {
    tx.rollback();
    log::error("Saving the profile failed: " + error->message);
    return false;
  }
  // The token was dropped for storage only, so the caller gets it back along with the adjusted
  // counters and key.
  row.fbAccessToken = userProfile.fbAccessToken;
  userProfile = std::move(row);
  // The counters are cleared only once they are stored.
  if (sharedState().profileSaved) {
    sharedState().profileSaved(GetUserProfile());
  }
  return true;
}

// Takes a reference on purpose: after a successful save the caller holds the adjusted profile,
// including any key assigned here.
bool DatabaseManager::SaveUserProfile(UserProfile& userProfile) { return writeProfile(userProfile, false); }

// Removes every profile row first, and an empty userId gets a new key instead of the stored one.
// The argument is a copy, so the caller does not see the adjustments.
bool DatabaseManager::SyncUserDetailAsPerCloudProfile(UserProfile userProfile) {
  log::warning("Sync User details: tables deleted: Setting levels to default");
  return writeProfile(userProfile, true);
}

// At app version 210, rows with minVersion 200 or NULL are loaded and one with 220 is not. The
// cache therefore hides rows that are still in the table.
void DatabaseManager::loadFeaturesCache() {
  auto rows = records::query<FeaturesConfig>(
      *db_, "SELECT * FROM " + q("FeaturesConfig") + " where ? >= ifnull(" + q("minVersion") + ", 0)",
      {int64_t{sharedState().appVersionNumeric}});
  features_.clear();
  for (auto& row : rows) {
    features_.push_back(std::make_shared<FeaturesConfig>(std::move(row)));
  }
}

// An empty cache means "not loaded", so UpgradeDB only has to clear it. The shared pointer stays
// valid after a reload, but then shows the old values.
std::shared_ptr<FeaturesConfig> DatabaseManager::GetFeaturesConfig(int type) {
  if (features_.empty()) {
    loadFeaturesCache();
  }
  for (const auto& row : features_) {
    if (row->type == type) {
      return row;
    }
  }
  return nullptr;
}

bool DatabaseManager::SaveFeaturesConfig(const FeaturesConfig& obj) {
  auto error = records::save(*db_, obj);
  logError("SaveFeaturesConfig failed: ", error);
  // Reloaded after a failure too, so the cache again matches what the table holds.
  loadFeaturesCache();
  return !error;
}

std::optional<FeaturesConfig> DatabaseManager::GetFeaturesConfigMaxTs() {
  // Rows stamped more than a day ahead are ignored, so a date far in the future cannot pass as the
  // newest. The dates are compared as text.
  const std::string tomorrow = DateTime::now().addDays(1).toString();
  return records::first<FeaturesConfig>(*db_,
                                        "SELECT * FROM " + q("FeaturesConfig") + " where " + q("updatedAt") +
                                            " <= ? order by " + q("updatedAt") + " desc limit 1",
                                        {tomorrow});
}

// An inactive milestone gives the same empty result as a missing one; CopyContent needs a second
// query to tell them apart.
std::optional<MilestoneDef> DatabaseManager::GetMileStoneDefById(int exp) {
  return records::first<MilestoneDef>(
      *db_, "SELECT * FROM " + q("MilestoneDef") + " where " + q("status") + ">0 and " + q("blockExp") + " = ?",
      {int64_t{exp}});
}

bool DatabaseManager::SaveMileStone(const MilestoneDef& obj) {
  auto error = records::save(*db_, obj);
  logError("SaveMileStone failed: ", error);
  return !error;
}

// An exp of 10 unlocks the row with blockExp 11. The value is widened before the addition, so the
// largest int does not overflow. Without such a row nothing changes.
void DatabaseManager::UnlockNextMileStone(int exp) {
  logError("UnlockNextMileStone failed: ", db_->exec("update " + q("MilestoneDef") + " set " + q("offers") + " =1, " +
                                                         q("availed") + "=1 where " + q("blockExp") + "=?",
                                                     {int64_t{exp} + 1}));
}

void DatabaseManager::ResetMilestones() { logError("ResetMilestones failed: ", db_->exec(resetMilestonesSql())); }

std::optional<AppVersions> DatabaseManager::GetAppVersionByVer(const std::string& ver) {
  return records::first<AppVersions>(
      *db_, "SELECT * FROM " + q("AppVersions") + " where " + q("ver") + "=? and " + q("os") + "='android'", {ver});
}

std::optional<AppVersions> DatabaseManager::GetNewAppVersion(const std::string& thisAppVer) {
  // Versions compare without their dots, as text.
  return records::first<AppVersions>(*db_,
                                     "SELECT * FROM " + q("AppVersions") + " where " + q("os") + "='android' and " +
                                         q("isFUReq") + " < 0 and replace(" + q("ver") +
                                         ", '.', '') > replace(?, '.', '') order by " + q("ver") + " desc limit 1",
                                     {thisAppVer});
}

// Returns only rows with a positive status, in the order given by sqlOrder.
std::vector<SqlsDef> DatabaseManager::GetSqlsDef() {
  return records::query<SqlsDef>(
      *db_, "SELECT * FROM " + q("SqlsDef") + " where " + q("status") + " >0 order by " + q("sqlOrder"));
}

// A failure is only logged, so the caller cannot tell whether the statement took effect.
void DatabaseManager::ExecuteSql(const std::string& sqlText) { logError("Execute sql error = ", db_->exec(sqlText)); }

std::optional<DailyRewardDef> DatabaseManager::GetDailyRewardById(int id) {
  return records::first<DailyRewardDef>(*db_, "SELECT * FROM " + q("DailyRewardDef") + " where " + q("id") + " = ?",
                                        {int64_t{id}});
}

std::vector<DailyRewardDef> DatabaseManager::GetDailyRewardForMonth(int year, int monthNo) {
  return records::query<DailyRewardDef>(*db_,
                                        "SELECT * FROM " + q("DailyRewardDef") + " where " + q("year") + " = ? and " +
                                            q("monthNo") + "=? order by " + q("itemOrder") + " asc",
                                        {int64_t{year}, int64_t{monthNo}});
}

// Stops at the first row that fails. No transaction is opened here, so by itself the method does
// not take back the rows saved before it.
sql::MaybeError DatabaseManager::SaveDailyRewardDef(const std::vector<DailyRewardDef>& objList) {
  for (const auto& row : objList) {
    if (auto error = records::save(*db_, row)) {
      return error;
    }
  }
  return std::nullopt;
}

void DatabaseManager::cleanUpDB() {
  const std::string statements[] = {
      "drop table  if Exists " + q("DailyRewardDef"),
      "drop table  if Exists " + q("userProfile"),
      "delete from " + q("FeaturesConfig") + " where " + q("type") + " >= 201600",
      "update " + q("FeaturesConfig") + " set " + q("dt") + " = '0001-01-01 00:00:00'",
      "delete from " + q("FeaturesConfig") + " where " + q("os") + " = 'ios' ",
  };
  // Each statement stands alone: an error is logged and the next one still runs. The second one
  // hits UserProfile despite its small u, as SQLite ignores case in table names.
  for (const auto& sqlText : statements) {
    logError("cleanUpDB: ", db_->exec(sqlText));
  }
  ResetMilestones();
  // The dropped tables come back at once, so the rest of this run can still write.
  CreateTables();
}

void DatabaseManager::CleanLocalDataBaseOnFBLogout() {
  // These values have to be read before deleteAll wipes the preferences. A missing key comes back
  // with the default given here, such as 701 for themeId.
  const int fbRewardReceived = Prefs::getInt("FBRewardReceived", 0);
  const int rewardShareDone = Prefs::getInt("RewardShareDone", 0);
  const std::string apnsRegistered = Prefs::getString("isAPNSRegistered", "");
  const int isReview = Prefs::getInt("isReview", 0);
  const int tutorialState = Prefs::getInt("TutorialState", 0);
  const int themeId = Prefs::getInt("themeId", 701);
  const int rewardOnShare = Prefs::getInt("RewardOnShare", 0);
  const int installVersion = Prefs::getInt("installVersion", 0);
  const DateTime installDt = DateTime::readPref("installDt", DateTime::now());

  // The three sound settings survive: read, everything deleted, written back.
  Utillites::loadSettings();
  Prefs::deleteAll();
  Utillites::saveSettings();

  // Written back only when positive; otherwise the key stays absent.
  if (rewardOnShare > 0) {
    Prefs::setInt("RewardOnShare", rewardOnShare);
  }
  Prefs::setInt("FBRewardReceived", fbRewardReceived);
  // isFirstLaunch and PrivacyDone get fixed values instead of their old ones. Keys not restored
  // here are gone until something writes them again; CreatePreferenceKeys seeds its own at the
  // next start-up.
  Prefs::setString("isFirstLaunch", "No");
  Prefs::setString("isAPNSRegistered", apnsRegistered);
  Prefs::setInt("isReview", isReview);
  Prefs::setInt("TutorialState", tutorialState);
  Prefs::setInt("PrivacyDone", 100);
  Prefs::setInt("RewardShareDone", rewardShareDone);
  Prefs::setInt("themeId", themeId);
  Prefs::setInt("installVersion", installVersion);
  DateTime::writePref("installDt", installDt);
  Prefs::save();

  // The profile, the milestone marks and the daily rewards are reset in one transaction, so no mix
  // of old and new player data is committed.
  sql::Transaction tx(*db_);
  sql::MaybeError error = tx.beginError();
  if (!error) {
    error = db_->exec("DELETE FROM " + q("UserProfile"));
  }
  if (!error) {
    error = db_->exec(resetMilestonesSql());
  }
  if (!error) {
    error = db_->exec("DELETE FROM " + q("DailyRewardDef"));
  }
  if (!error) {
    error = tx.commit();
  }
  logError("Logout reset of the database failed: ", error);
}

// Unlike the logout reset, this leaves the profile, milestones and other preferences alone. It
// sets dt of every feature row to the year 1 and removes a single key.
void DatabaseManager::CleanLocalDataBaseOnFBLogin() {
  logError("Login reset failed: ",
           db_->exec("update " + q("FeaturesConfig") + " set " + q("dt") + " = '0001-01-01 00:00:00'"));
  if (Prefs::hasKey("isUserDailyRewardSyncedToLocalFirstTime")) {
    Prefs::deleteKey("isUserDailyRewardSyncedToLocalFirstTime");
  }
}

}  // namespace tf
