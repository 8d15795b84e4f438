/*
 * Ties each column name and its SQL type to the struct member that holds the value, so a row can
 * be handled column by column from a list. Every fields() builds a function-local static list on
 * its first call and returns a reference to that same list afterwards, valid until the program
 * exits. The flag true marks the key column; other entries leave it out.
 */
#include "core/data/records.h"

namespace tf {

const std::vector<Field<FeaturesConfig>>& FeaturesConfig::fields() {
  using R = FeaturesConfig;
  // The dt and actDt columns are typed datetime while their members are strings. SQLite gives such
  // a column numeric affinity, but a value like 2001-01-01 00:00:00 does not read as a number and
  // stays text.
  static const std::vector<Field<R>> list = {
      {"type", "integer", &R::type, true},
      {"title", "varchar", &R::title},
      {"status", "integer", &R::status},
      {"tag1", "varchar", &R::tag1},
      {"tag2", "varchar", &R::tag2},
      {"tag3", "varchar", &R::tag3},
      {"tag4", "varchar", &R::tag4},
      {"tag5", "varchar", &R::tag5},
      {"dt", "datetime", &R::dt},
      {"isDel", "integer", &R::isDel},
      {"updatedAt", "varchar", &R::updatedAt},
      {"createdAt", "varchar", &R::createdAt},
      {"ts", "bigint", &R::ts},
      {"actDt", "datetime", &R::actDt},
      {"minVersion", "integer", &R::minVersion},
      {"os", "varchar", &R::os},
  };
  return list;
}

const std::vector<Field<MilestoneDef>>& MilestoneDef::fields() {
  using R = MilestoneDef;
  static const std::vector<Field<R>> list = {
      {"blockExp", "integer", &R::blockExp, true}, {"offers", "integer", &R::offers},
      {"availed", "integer", &R::availed},         {"reward", "integer", &R::reward},
      {"duCost", "integer", &R::duCost},           {"offerMsg", "varchar", &R::offerMsg},
      {"status", "integer", &R::status},
  };
  return list;
}

const std::vector<Field<DailyRewardDef>>& DailyRewardDef::fields() {
  using R = DailyRewardDef;
  static const std::vector<Field<R>> list = {
      {"id", "integer", &R::id, true},          {"monthNo", "integer", &R::monthNo},
      {"monthText", "varchar", &R::monthText},  {"year", "integer", &R::year},
      {"itemOrder", "integer", &R::itemOrder},  {"itemQty", "integer", &R::itemQty},
      {"itemDesc", "varchar", &R::itemDesc},    {"confMsg", "varchar", &R::confMsg},
      {"isActive", "integer", &R::isActive},    {"isAvailed", "integer", &R::isAvailed},
      {"availedDt", "datetime", &R::availedDt},
  };
  return list;
}

const std::vector<Field<AppVersions>>& AppVersions::fields() {
  using R = AppVersions;
  // desc is also an SQL keyword; written as a quoted identifier, the way quoteIdent does it, it
  // can only mean the column.
  static const std::vector<Field<R>> list = {
      {"ver", "varchar", &R::ver, true},   {"title", "varchar", &R::title},     {"desc", "varchar", &R::desc},
      {"url", "varchar", &R::url},         {"msgText", "varchar", &R::msgText}, {"os", "varchar", &R::os},
      {"isFUReq", "integer", &R::isFUReq},
  };
  return list;
}

const std::vector<Field<SqlsDef>>& SqlsDef::fields() {
  using R = SqlsDef;
  // sqlOrder is text, so a plain text comparison puts "10" before "2".
  static const std::vector<Field<R>> list = {
      {"id", "varchar", &R::id, true},     {"title", "varchar", &R::title},   {"sqlOrder", "varchar", &R::sqlOrder},
      {"sqlText", "varchar", &R::sqlText}, {"status", "integer", &R::status}, {"updatedAt", "varchar", &R::updatedAt},
  };
  return list;
}

const std::vector<Field<UserLevelDef>>& UserLevelDef::fields() {
  using R = UserLevelDef;
  static const std::vector<Field<R>> list = {
      {"id", "integer", &R::id, true},
      {"startScore", "integer", &R::startScore},
      {"endScore", "integer", &R::endScore},
  };
  return list;
}

const std::vector<Field<DatabaseVersion>>& DatabaseVersion::fields() {
  using R = DatabaseVersion;
  static const std::vector<Field<R>> list = {{"user_version", "integer", &R::user_version}};
  return list;
}

}  // namespace tf
