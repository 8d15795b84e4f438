#pragma once
// The one gateway to the local database: the player's file "db.sqlite" in the data folder,
// copied from the shipped asset on first use, and a pristine copy per application version
// that the upgrade check takes new milestone and configuration rows from. Every query binds
// its values; nothing from outside is ever pasted into SQL text.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/records.h"
#include "core/data/sqlite_db.h"
#include "core/data/user_profile.h"

namespace tf {

class DatabaseManager {
 public:
  // The gateway, opened on the first read; null (logged) when no usable database can be had,
  // in which case the next read tries again.
  static DatabaseManager* instance();
  // Closes the connections and forgets the gateway with its configuration cache (part of
  // Globals::resetAll).
  static void resetInstance();

  // What the gateway shares with the game state above it, installed by that state when the
  // program starts: the application version (it names the pristine copy, and configuration rows
  // of a later minVersion are left out), the ad counters not yet stored (a saved profile adds
  // them), and where a saved profile goes (the counters are then stored: clear them).
  struct AdCounters {
    int bnr = 0;
    int ints = 0;
    int rv = 0;
  };
  struct SharedState {
    std::string appVersion;
    int appVersionNumeric = 0;
    std::function<AdCounters()> unsavedAdCounters;
    std::function<void(std::shared_ptr<UserProfile> stored)> profileSaved;
  };
  static void setSharedState(SharedState state);

  // The upgrade check: brings an older player's database to Constants::DatabaseVersion.
  void UpgradeDB();

  std::shared_ptr<UserProfile> GetUserProfile();
  // Adds the ad counters, stores the profile and hands a fresh read of it to profileSaved.
  bool SaveUserProfile(UserProfile& userProfile);
  // Replaces the stored profile by the given one (a profile from the server).
  bool SyncUserDetailAsPerCloudProfile(UserProfile userProfile);

  // The cached configuration row of a type (the cached object itself), or null.
  std::shared_ptr<FeaturesConfig> GetFeaturesConfig(int type);
  // The next look-up reads the rows again (after statements that went round the cache).
  void clearFeaturesCache() { features_.clear(); }
  bool SaveFeaturesConfig(const FeaturesConfig& obj);
  std::optional<FeaturesConfig> GetFeaturesConfigMaxTs();

  std::optional<MilestoneDef> GetMileStoneDefById(int exp);
  bool SaveMileStone(const MilestoneDef& obj);
  void UnlockNextMileStone(int exp);
  void ResetMilestones();

  std::optional<AppVersions> GetAppVersionByVer(const std::string& ver);
  std::optional<AppVersions> GetNewAppVersion(const std::string& thisAppVer);

  std::vector<SqlsDef> GetSqlsDef();
  void ExecuteSql(const std::string& sqlText);

  std::optional<DailyRewardDef> GetDailyRewardById(int id);
  std::vector<DailyRewardDef> GetDailyRewardForMonth(int year, int monthNo);
  // Stops at the first error and returns it.
  sql::MaybeError SaveDailyRewardDef(const std::vector<DailyRewardDef>& objList);

  void cleanUpDB();
  void CleanLocalDataBaseOnFBLogout();
  void CleanLocalDataBaseOnFBLogin();

  // The player's connection (tests and the developer screens read it).
  sql::Database& database() { return *db_; }

 private:
  DatabaseManager() = default;
  bool open();
  void CreateTables();
  void repairProfile();
  sql::MaybeError AlterTables(int existingVersion);
  void CopyContent();
  void CopyConfigs();
  void loadFeaturesCache();
  bool writeProfile(UserProfile& userProfile, bool replaceAll);

  std::unique_ptr<sql::Database> db_;
  std::unique_ptr<sql::Database> pristine_;
  // The configuration rows of this version, read at the first look-up.
  std::vector<std::shared_ptr<FeaturesConfig>> features_;
};

}  // namespace tf
