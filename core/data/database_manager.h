#pragma once
// The one gateway to the local database: the player's file "db.sqlite" in the data folder,
// copied from the shipped asset on first use, and a pristine copy per application version
// that the upgrade check takes new milestone and configuration rows from. Every query binds
// its values; nothing from outside is ever pasted into SQL text.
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
  // Closes the connections, forgets the gateway and its configuration cache (part of
  // Globals::resetAll).
  static void resetInstance();

  // The upgrade check: brings an older player's database to Constants::DatabaseVersion.
  void UpgradeDB();

  std::shared_ptr<UserProfile> GetUserProfile();
  // Adds the ad counters, stores the profile and replaces Globals::userProfile by a fresh read.
  bool SaveUserProfile(UserProfile& userProfile);
  // Stores nothing: Globals::userProfile becomes a fresh copy of the stored row.
  void UpdateUserProfile(const UserProfile& userProfile);
  // Replaces the stored profile by the given one (a profile from the server).
  bool SyncUserDetailAsPerCloudProfile(UserProfile userProfile);

  // The cached configuration row of a type (the cached object itself), or null.
  std::shared_ptr<FeaturesConfig> GetFeaturesConfig(int type);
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
};

}  // namespace tf
