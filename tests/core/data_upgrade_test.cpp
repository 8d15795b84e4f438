#include <random>
#include <set>

#include "data_fixture.h"

namespace tf::test {
namespace {

// Profile columns that a database of the given schema version lacks (added by the chain).
std::set<std::string> columnsMissingAt(int version) {
  std::set<std::string> missing;
  auto add = [&](bool when, std::initializer_list<const char*> names) {
    if (when) missing.insert(names.begin(), names.end());
  };
  add(version <= 11, {"loginType"});
  add(version <= 12, {"blocks"});
  add(version <= 14, {"network", "campaign", "siteId"});
  add(version <= 16, {"abTestId", "abTest"});
  add(version <= 18, {"adRev", "exp", "maxExp"});
  add(version <= 19, {"hammer", "swap", "undo"});
  add(version <= 20, {"installVersion", "installDt", "afId"});
  return missing;
}

const std::string kLongScore = std::string(120, '0') + "12345678";

class UpgradeTest : public DataTest {
 protected:
  // A player's database as an older version left it: the old profile columns with one row,
  // a few milestone rows (one of them inactive) and configuration rows of the player's.
  void writeOldDatabase(int version) {
    sql::Error error;
    auto db = sql::Database::open(playerPath().string(), sql::Database::Mode::ReadWriteCreate, &error);
    ASSERT_TRUE(db) << error.message;
    const auto missing = columnsMissingAt(version);
    std::string cols;
    for (const auto& f : UserProfile::fields()) {
      if (!missing.count(f.name)) cols += std::string(cols.empty() ? "" : ", ") + f.name + " " + f.sqlType;
    }
    ASSERT_FALSE(db->exec("CREATE TABLE UserProfile (" + cols + ")"));
    ASSERT_FALSE(db->exec("INSERT INTO UserProfile (userId, firstName, stars, facebookId, score) VALUES "
                          "('p1', 'Ann', 321, '100000000000001', ?)",
                          {kLongScore}));
    auto setIfPresent = [&](const char* col, sql::Value v) {
      if (!missing.count(col)) {
        ASSERT_FALSE(db->exec(std::string("UPDATE UserProfile SET ") + col + " = ?", {v}));
      }
    };
    setIfPresent("loginType", std::string("NA"));
    setIfPresent("blocks", std::string("b1"));
    setIfPresent("network", std::string("adnet"));
    setIfPresent("abTest", std::string("B"));
    setIfPresent("adRev", std::string("1.5"));
    setIfPresent("exp", int64_t{7});
    setIfPresent("maxExp", int64_t{9});
    ASSERT_FALSE(db->exec("CREATE TABLE MilestoneDef (blockExp integer primary key, offers integer, availed integer, "
                          "reward integer, duCost integer, offerMsg varchar, status integer)"));
    ASSERT_FALSE(db->exec("INSERT INTO MilestoneDef VALUES (9, 2, 1, 1, 77, 'old', 1), (11, 0, 0, 1, 5, 'off', 0)"));
    ASSERT_FALSE(records::createTable<FeaturesConfig>(*db));
    FeaturesConfig own;
    own.type = 0;
    own.tag1 = "9";
    ASSERT_FALSE(records::save(*db, own));
    own.type = 5000;
    ASSERT_FALSE(records::save(*db, own));
    ASSERT_FALSE(db->setUserVersion(version));
  }

  std::vector<nlohmann::ordered_json> configRows(sql::Database& db) {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& r : records::query<FeaturesConfig>(db, "SELECT * FROM FeaturesConfig ORDER BY type")) {
      out.push_back(records::toJson(r));
    }
    return out;
  }

  UserProfile upgradedProfile(int version) {
    writeOldDatabase(version);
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
  EXPECT_EQ(rows[2].reward, 1);
  EXPECT_EQ(rows[2].status, 0);
  for (size_t i = 3; i < rows.size(); ++i) {
    EXPECT_EQ(records::toJson(rows[i]), records::toJson(shippedRows[i]));
  }
  EXPECT_FALSE(logged("Copy Content Issue"));
  EXPECT_TRUE(logged("Copying new configs done "));
}

TEST_F(UpgradeTest, EmptyPristineConfigurationKeepsThePlayersRows) {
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
  ASSERT_FALSE(openFile(playerPath())->exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON UserProfile BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  auto* dbm = DatabaseManager::instance();
  ASSERT_TRUE(dbm);
  dbm->UpgradeDB();
  EXPECT_EQ(dbm->database().userVersion(), 13);
  EXPECT_TRUE(logged("Database upgrade failed, it stays at version 13: refused"));
  auto rows = records::query<FeaturesConfig>(dbm->database(), "SELECT * FROM FeaturesConfig");
  EXPECT_EQ(rows.size(), 2u);  // the configuration replacement was rolled back with it
  EXPECT_EQ(dbm->GetMileStoneDefById(9)->reward, 1);
}

TEST_F(UpgradeTest, UnusablePlayerFileIsMovedAsideAndAFreshCopyUsed) {
  std::mt19937 rng(42);
  std::string noise(40000, '\0');
  for (auto& c : noise) c = static_cast<char>(rng());
  // A real database with a profile, cut in half.
  ASSERT_TRUE(DatabaseManager::instance());
  UserProfile p;
  p.userId = "gone";
  p.savedGame = std::string(30000, 's');
  ASSERT_TRUE(DatabaseManager::instance()->SaveUserProfile(p));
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
    EXPECT_EQ(dbm->GetUserProfile(), nullptr);
    EXPECT_TRUE(dbm->GetMileStoneDefById(9));
    EXPECT_FALSE(errors.empty());
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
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
