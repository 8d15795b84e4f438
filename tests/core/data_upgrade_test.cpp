/*
 * Upgrades databases of older versions to version 21 and checks what is kept, filled in or
 * replaced. A test first writes the old file, then DatabaseManager::instance() opens it, and only
 * UpgradeDB() changes the schema. Profile values and milestone state come from the player's file,
 * configuration rows from the pristine copy, and a failure on the way must leave the old state
 * whole. The last test covers files that cannot be used as a database, which are dealt with at
 * opening already.
 */
#include <random>

#include "data_fixture.h"

namespace tf::test {
namespace {

// 128 characters. The leading zeros would be lost if the score were turned into a number anywhere
// on the way.
const std::string kLongScore = std::string(120, '0') + "12345678";

class UpgradeTest : public DataTest {
 protected:
  // Turns whole rows into JSON so that two tables can be compared with ==. The fixed order by type
  // makes positions match.
  std::vector<nlohmann::ordered_json> configRows(sql::Database& db) {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& r : records::query<FeaturesConfig>(db, "SELECT * FROM FeaturesConfig ORDER BY type")) {
      out.push_back(records::toJson(r));
    }
    return out;
  }

  UserProfile upgradedProfile(int version) {
    // Must come before instance(), which would otherwise put a copy of the shipped file in this
    // place. The preference below supplies exp and maxExp where the old table lacks these columns.
    writeOldDatabase(version, kLongScore);
    Prefs::setInt("maxExpVal", 12);
    auto* dbm = DatabaseManager::instance();
    EXPECT_TRUE(dbm);
    dbm->UpgradeDB();
    EXPECT_EQ(dbm->database().userVersion(), 21);
    auto p = dbm->GetUserProfile();
    EXPECT_TRUE(p);
    return p ? *p : UserProfile{};
  }
};

TEST_F(UpgradeTest, ColumnChainByStartingVersion) {
  // Version 5 lacks all the added columns and gets the fill-in values, such as loginType FB and an
  // exp of 12 from the preference. Version 13 keeps its own loginType and blocks. Version 19 also
  // keeps network, abTest, adRev, exp and maxExp, so its 7 and 9 are not overwritten with 12.
  struct Case {
    int from;
    const char* loginType;
    const char* blocks;
    const char* network;
    const char* abTest;
    const char* adRev;
    int exp;
    int maxExp;
  } cases[] = {
      {5, "FB", "", "", "default", "0", 12, 12},
      {13, "NA", "b1", "", "default", "0", 12, 12},
      {19, "NA", "b1", "adnet", "B", "1.5", 7, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    // The file of the previous case has to go, or creating the old tables in it again would fail.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    Globals::resetAll();
    auto p = upgradedProfile(c.from);
    EXPECT_EQ(p.userId, "p1");
    EXPECT_EQ(p.firstName, "Ann");
    EXPECT_EQ(p.stars, 321);
    EXPECT_EQ(p.score, kLongScore);
    EXPECT_EQ(p.loginType, c.loginType);
    EXPECT_EQ(p.blocks, c.blocks);
    EXPECT_EQ(p.network, c.network);
    EXPECT_EQ(p.campaign, "");
    EXPECT_EQ(p.siteId, "");
    EXPECT_EQ(p.abTest, c.abTest);
    EXPECT_EQ(p.adRev, c.adRev);
    EXPECT_EQ(p.exp, c.exp);
    EXPECT_EQ(p.maxExp, c.maxExp);
    EXPECT_EQ(p.hammer + p.swap + p.undo, 0);
    EXPECT_EQ(p.installVersion, 0);
    EXPECT_EQ(p.installDt, "2001-01-01");
    EXPECT_EQ(p.afId, "");
    EXPECT_TRUE(logged("ExistingDatabaseVersion:" + std::to_string(c.from) + ", NewDatabaseVersion:21"));
  }
}

TEST_F(UpgradeTest, TakesOverMilestonesAndReplacesConfiguration) {
  upgradedProfile(13);
  auto& db = DatabaseManager::instance()->database();
  auto shipped = openFile(shippedPath());
  // Equal lists mean that the player's type 5000 is gone and type 0 has the shipped tag1 instead
  // of 9.
  EXPECT_EQ(configRows(db), configRows(*shipped));

  auto rows = records::query<MilestoneDef>(db, "SELECT * FROM MilestoneDef ORDER BY blockExp");
  auto shippedRows = records::query<MilestoneDef>(*shipped, "SELECT * FROM MilestoneDef ORDER BY blockExp");
  ASSERT_EQ(rows.size(), shippedRows.size());
  // The active row takes the new reward and message and keeps the player's state.
  EXPECT_EQ(rows[0].blockExp, 9);
  EXPECT_EQ(rows[0].reward, shippedRows[0].reward);
  EXPECT_EQ(rows[0].offerMsg, shippedRows[0].offerMsg);
  EXPECT_EQ(rows[0].offers, 2);
  EXPECT_EQ(rows[0].duCost, 77);
  // The inactive row stays, and the rows after it are still taken over.
  EXPECT_EQ(rows[2].blockExp, 11);
  // Still the value that writeOldDatabase() stored: an inactive row does not take over the shipped
  // reward.
  EXPECT_EQ(rows[2].reward, 1);
  EXPECT_EQ(rows[2].status, 0);
  for (size_t i = 3; i < rows.size(); ++i) {
    EXPECT_EQ(records::toJson(rows[i]), records::toJson(shippedRows[i]));
  }
  EXPECT_FALSE(logged("Copy Content Issue"));
  EXPECT_TRUE(logged("Copying new configs done "));
}

TEST_F(UpgradeTest, EmptyPristineConfigurationKeepsThePlayersRows) {
  // Placed before the first start, so that the emptied copy is the one the upgrade reads. With
  // nothing to copy from, the upgrade must not wipe the player's two rows.
  writeBytes(pristinePath(), readBytes(shippedPath()));
  ASSERT_FALSE(openFile(pristinePath())->exec("DELETE FROM FeaturesConfig"));
  upgradedProfile(13);
  auto& db = DatabaseManager::instance()->database();
  auto rows = records::query<FeaturesConfig>(db, "SELECT * FROM FeaturesConfig ORDER BY type");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].tag1, "9");
  EXPECT_EQ(rows[1].type, 5000);
}

TEST_F(UpgradeTest, FailingChainLeavesTheOldDatabaseWhole) {
  writeOldDatabase(13);
  // Makes the first UPDATE of the profile fail in the middle of the upgrade, with a message that
  // the log check can find. The trigger has to come after writeOldDatabase(), which updates that
  // row itself.
  ASSERT_FALSE(
      openFile(playerPath())
          ->exec("CREATE TRIGGER refuse BEFORE UPDATE ON UserProfile BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  auto* dbm = DatabaseManager::instance();
  ASSERT_TRUE(dbm);
  dbm->UpgradeDB();
  EXPECT_EQ(dbm->database().userVersion(), 13);
  EXPECT_TRUE(logged("Database upgrade failed, it stays at version 13: refused"));
  auto rows = records::query<FeaturesConfig>(dbm->database(), "SELECT * FROM FeaturesConfig");
  EXPECT_EQ(rows.size(), 2u);  // the configuration replacement was rolled back with it
  // The old reward of 1 shows that the milestones were not taken over either.
  EXPECT_EQ(dbm->GetMileStoneDefById(9)->reward, 1);
}

TEST_F(UpgradeTest, UnusablePlayerFileIsMovedAsideAndAFreshCopyUsed) {
  // The fixed seed gives the same bytes on each run.
  std::mt19937 rng(42);
  std::string noise(40000, '\0');
  for (auto& c : noise) c = static_cast<char>(rng());
  // A real database with a profile, cut in half.
  ASSERT_TRUE(DatabaseManager::instance());
  UserProfile p;
  p.userId = "gone";
  p.savedGame = std::string(30000, 's');
  ASSERT_TRUE(DatabaseManager::instance()->SaveUserProfile(p));
  // Closes the database before its bytes are read.
  DatabaseManager::resetInstance();
  const std::string whole = readBytes(playerPath());

  const struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"random bytes", noise},
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    Globals::resetAll();
    errors.clear();
    writeBytes(playerPath(), c.bytes);
    auto* dbm = DatabaseManager::instance();
    ASSERT_TRUE(dbm);
    // No profile but a readable milestone means that the database in use is a fresh copy of the
    // shipped one.
    EXPECT_EQ(dbm->GetUserProfile(), nullptr);
    EXPECT_TRUE(dbm->GetMileStoneDefById(9));
    EXPECT_FALSE(errors.empty());
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      // rfind() with position 0 tests for a prefix, so the rest of the name is left open. The
      // bytes must match the input exactly: the unusable file is kept as it was, even when it is
      // empty.
      if (entry.path().filename().string().rfind("db.sqlite.broken-", 0) == 0) {
        ++aside;
        EXPECT_EQ(readBytes(entry.path()), c.bytes);
      }
    }
    EXPECT_EQ(aside, 1);
  }
}

}  // namespace
}  // namespace tf::test
