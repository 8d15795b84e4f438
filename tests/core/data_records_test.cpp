/*
 * Checks that the record field lists, the shipped database file and the JSON conversion agree with
 * one another. The database tests compare each table's columns with R::fields() and then look at
 * the rows; the JSON tests work on records in memory and need no fixture. Order counts in both
 * parts, because columns and JSON keys are compared position by position, so moving a field in a
 * record means changing the shipped table too.
 */
#include <set>

#include "core/data/records.h"
#include "core/data/user_profile.h"
#include "data_fixture.h"

namespace tf::test {
namespace {

// The shipped file holds every table with exactly the record's columns, types and key.
template <class R>
void expectTableMatches(sql::Database& db) {
  SCOPED_TRACE(R::tableName);
  auto stmt = db.prepare("SELECT name, type, pk FROM pragma_table_info(?)", nullptr);
  ASSERT_TRUE(stmt);
  ASSERT_FALSE(stmt->bind({std::string(R::tableName)}));
  std::vector<std::string> got;
  while (stmt->step()) {
    std::string type = stmt->getText(1);
    // The declared type is compared in lower case, so sqlType must be written that way. The cast
    // is needed because tolower() is undefined for negative char values.
    for (auto& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // pk is 0 for ordinary columns and the position within the key otherwise, so any other number
    // marks a key column.
    got.push_back(stmt->getText(0) + " " + type + (stmt->getInt(2) ? " key" : ""));
  }
  std::vector<std::string> want;
  for (const auto& f : R::fields()) {
    want.push_back(std::string(f.name) + " " + f.sqlType + (f.key ? " key" : ""));
  }
  EXPECT_EQ(got, want);
}

class ShippedDatabaseTest : public DataTest {};

TEST_F(ShippedDatabaseTest, MatchesTheRecordFieldLists) {
  auto db = openFile(shippedPath());
  ASSERT_TRUE(db);
  EXPECT_EQ(db->userVersion(), 21);
  expectTableMatches<FeaturesConfig>(*db);
  expectTableMatches<UserProfile>(*db);
  expectTableMatches<SqlsDef>(*db);
  expectTableMatches<AppVersions>(*db);
  expectTableMatches<UserLevelDef>(*db);
  expectTableMatches<DailyRewardDef>(*db);
  expectTableMatches<MilestoneDef>(*db);
  EXPECT_TRUE(records::query<UserProfile>(*db, "SELECT * FROM UserProfile").empty());
}

TEST_F(ShippedDatabaseTest, HoldsTheRowsTheGameReads) {
  auto db = openFile(shippedPath());
  ASSERT_TRUE(db);
  std::set<int> types;
  for (const auto& row : records::query<FeaturesConfig>(*db, "SELECT * FROM FeaturesConfig")) {
    types.insert(row.type);
    EXPECT_EQ(row.os, "android");
    EXPECT_LE(row.minVersion, Globals::AppVersionNumeric);
  }
  // The list is a minimum: further types in the file do not fail the test.
  for (int type : {0, 19, 40, 43, 50, 70, 105, 109, 113, 117, 201, 600, 610, 810, 1100}) {
    EXPECT_TRUE(types.count(type)) << type;
  }
  auto rewards = records::first<FeaturesConfig>(*db, "SELECT * FROM FeaturesConfig WHERE type = 105");
  ASSERT_TRUE(rewards);
  // With false as the last argument, bad JSON gives a discarded value instead of an exception, and
  // the next check catches it.
  auto list = nlohmann::json::parse(rewards->tag1, nullptr, false);
  ASSERT_TRUE(list.is_array());
  for (const auto& r : list) {
    const auto msg = r.value("msg", "");
    // Counts the characters after the first '+', at least 3: "Win +100" gives 8 - 5 = 3 and
    // passes, "+50" gives 2 and fails. Without a '+', npos + 1 wraps to 0 and the whole length
    // counts.
    EXPECT_GE(msg.size() - std::min(msg.size(), msg.find('+') + 1), 3u) << msg;
  }
  auto milestones = records::query<MilestoneDef>(*db, "SELECT * FROM MilestoneDef ORDER BY blockExp");
  ASSERT_FALSE(milestones.empty());
  EXPECT_LE(milestones.front().blockExp, 10);  // met early in a first game
  EXPECT_EQ(milestones.back().blockExp, 608);
  auto android = records::query<AppVersions>(*db, "SELECT * FROM AppVersions WHERE os = 'android'");
  EXPECT_FALSE(android.empty());
  // Stored statements are single statements that run cleanly on a copy.
  for (const auto& s : records::query<SqlsDef>(*db, "SELECT * FROM SqlsDef")) {
    // The savepoint undoes each statement, so none affects the next one or changes the file.
    // ROLLBACK TO leaves the savepoint open, and RELEASE then ends it.
    EXPECT_FALSE(db->exec("SAVEPOINT t"));
    EXPECT_FALSE(db->exec(s.sqlText)) << s.sqlText;
    EXPECT_FALSE(db->exec("ROLLBACK TO t"));
    EXPECT_FALSE(db->exec("RELEASE t"));
  }
}

TEST(RecordJsonTest, UsesFieldOrderAndNullForMissingText) {
  UserProfile p;
  p.userId = "u1";
  auto json = records::toJson(p);
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  ASSERT_EQ(keys.size(), UserProfile::fields().size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], UserProfile::fields()[i].name);
  EXPECT_TRUE(json["facebookId"].is_null());
  EXPECT_EQ(json["stars"], 200);
  EXPECT_EQ(json["score"], std::string(64, '0'));
  auto back = records::fromJson<UserProfile>(json);
  // Comparing the JSON of both records covers every listed field without an equality operator on
  // the record.
  EXPECT_EQ(records::toJson(back), json);
}

TEST(RecordJsonTest, ReadsLenientlyWithoutTrusting) {
  // One input for each rule: digits in a string become a number, 3.0 is accepted as 3, null text
  // gives the empty default, a number becomes text, and an unknown key is ignored.
  auto p = records::fromJson<UserProfile>(nlohmann::json::parse(
      R"({"userId":"x","stars":"250","hideMe":1e30,"exp":3.0,"firstName":null,"facebookId":123,"unknown":1})"));
  EXPECT_EQ(p.userId, "x");
  EXPECT_EQ(p.stars, 250);
  EXPECT_EQ(p.hideMe, -100);  // out of range: default kept
  EXPECT_EQ(p.exp, 3);
  EXPECT_EQ(p.firstName, "");
  EXPECT_EQ(p.facebookId, "123");
  // Input that is not an object is no error either; stars keeps its default of 200.
  EXPECT_EQ(records::fromJson<UserProfile>(nlohmann::json::array()).stars, 200);
}

}  // namespace
}  // namespace tf::test
