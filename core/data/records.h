#pragma once
// The configuration and definition rows of the database, one struct per table.
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/record_fields.h"

namespace tf {

// One remote configuration row per type code (table FeaturesConfig, key type).
struct FeaturesConfig {
  int type = 0;
  std::string title;
  int status = 0;
  std::string tag1;
  std::string tag2;
  std::string tag3;
  std::string tag4;
  std::string tag5;
  std::string dt = "0001-01-01 00:00:00";
  int isDel = 0;
  std::string updatedAt;
  std::string createdAt;
  int64_t ts = 0;
  std::string actDt = "2001-01-01 00:00:00";
  int minVersion = 0;
  std::string os;

  static constexpr const char* tableName = "FeaturesConfig";
  static const std::vector<Field<FeaturesConfig>>& fields();
};

// One milestone per block exponent (table MilestoneDef, key blockExp; ships with the database).
struct MilestoneDef {
  int blockExp = 0;
  int offers = 0;
  int availed = 0;
  int reward = 0;
  int duCost = 0;
  std::string offerMsg;
  int status = 0;

  static constexpr const char* tableName = "MilestoneDef";
  static const std::vector<Field<MilestoneDef>>& fields();
};

// One step of a daily-reward month (table DailyRewardDef, key id).
struct DailyRewardDef {
  int id = 0;
  int monthNo = 0;
  std::string monthText;
  int year = 0;
  int itemOrder = 0;
  int itemQty = 0;
  std::string itemDesc = "Hints";
  std::string confMsg;
  int isActive = -100;
  int isAvailed = -100;
  std::string availedDt;

  static constexpr const char* tableName = "DailyRewardDef";
  static const std::vector<Field<DailyRewardDef>>& fields();
};

// A released application version (table AppVersions, key ver), read by the forced update.
struct AppVersions {
  std::string ver;
  std::string title;
  std::string desc;
  std::string url;
  std::string msgText;
  std::string os;
  int isFUReq = 0;

  static constexpr const char* tableName = "AppVersions";
  static const std::vector<Field<AppVersions>>& fields();
};

// A shipped SQL statement run at each game end (table SqlsDef, key id).
struct SqlsDef {
  std::string id;
  std::string title;
  std::string sqlOrder;
  std::string sqlText;
  int status = 0;
  std::string updatedAt;

  static constexpr const char* tableName = "SqlsDef";
  static const std::vector<Field<SqlsDef>>& fields();
};

// Level score bands (table UserLevelDef, key id); created with the others, otherwise unused.
struct UserLevelDef {
  int id = 0;
  int startScore = 0;
  int endScore = 0;

  static constexpr const char* tableName = "UserLevelDef";
  static const std::vector<Field<UserLevelDef>>& fields();
};

// The answer of "PRAGMA user_version".
struct DatabaseVersion {
  int user_version = 0;

  static constexpr const char* tableName = "DatabaseVersion";
  static const std::vector<Field<DatabaseVersion>>& fields();
};

}  // namespace tf
