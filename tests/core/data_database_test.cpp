/*
 * Exercises the database gateway through its own calls: first start, profile saves, configuration
 * rows, app versions, milestones, stored statements, daily rewards and the resets. The first
 * DatabaseManager::instance() call in a test creates the player's file, and results are then
 * checked through the gateway, by raw SQL or in the captured log lines. Tests that imitate a
 * restart call resetInstance() and then instance(), so that later reads come from the file.
 * Profile saves also change shared static state, Globals::userProfile and the ad counters, so the
 * order of saves and checks within a test matters.
 */
#include <set>

#include "core/constants.h"
#include "data_fixture.h"

namespace tf::test {
namespace {

class DatabaseTest : public DataTest {
 protected:
  // Asks for the instance at each call instead of keeping a pointer, so a test can call
  // resetInstance() and go on using dbm() with the newly opened database.
  DatabaseManager& dbm() {
    auto* m = DatabaseManager::instance();
    EXPECT_TRUE(m);
    return *m;
  }
  // Sets only the key and the first name; the other fields keep their record defaults. Each call
  // returns a separate object, so a test can change its copy freely.
  UserProfile guest() {
    UserProfile p;
    p.userId = "0b6f3c52-5a8e-4d3a-9f1e-2c7b8d9e0a11";
    p.firstName = "Guest 1798761600";
    return p;
  }
};

// The player's copy already carries version 21, so UpgradeDB() finds nothing to alter. The profile
// is null because the copied UserProfile table has no row yet.
TEST_F(DatabaseTest, FirstStartCopiesBothFilesAndSecondStartCopiesNothing) {
  ASSERT_TRUE(DatabaseManager::instance());
  EXPECT_TRUE(std::filesystem::exists(playerPath()));
  EXPECT_TRUE(std::filesystem::exists(pristinePath()));
  EXPECT_TRUE(logged("Database written"));
  EXPECT_TRUE(logged("New File Path: " + pristinePath().string()));
  dbm().UpgradeDB();
  EXPECT_FALSE(logged("Alter Tables called"));
  EXPECT_EQ(dbm().database().userVersion(), 21);
  EXPECT_EQ(dbm().GetUserProfile(), nullptr);

  DatabaseManager::resetInstance();
  // Cleared so that a missing "not in Persistent path" line speaks for the second start alone. The
  // errors list is left as it is and therefore covers both starts.
  lines.clear();
  ASSERT_TRUE(DatabaseManager::instance());
  EXPECT_FALSE(logged("Database not in Persistent path"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(DatabaseTest, SaveKeepsLongScoresAndHostileTextAndReplacesTheGlobalProfile) {
  auto p = guest();
  // 128 digits, far beyond any built-in integer type, so the score has to stay text all the way to
  // the table and back.
  p.score = std::string(127, '9') + "7";
  // The quote would end a string literal if the name were pasted into SQL. Reading it back
  // unchanged shows that it was stored as data.
  p.firstName = "x'); DROP TABLE UserProfile; --";
  p.fbAccessToken = "secret-token";
  // The counters hold amounts not yet saved: a successful save adds them to the profile's own
  // numbers and sets them back to 0.
  Globals::bnr = 2;
  Globals::ints = 3;
  Globals::rv = 4;
  ASSERT_TRUE(dbm().SaveUserProfile(p));
  auto first = Globals::userProfile;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->score, p.score);
  EXPECT_EQ(first->firstName, "x'); DROP TABLE UserProfile; --");
  EXPECT_EQ(first->bnr, 2);
  EXPECT_EQ(first->ints, 3);
  EXPECT_EQ(first->rv, 4);
  EXPECT_FALSE(first->fbAccessToken);  // never stored
  EXPECT_EQ(Globals::bnr + Globals::ints + Globals::rv, 0);

  // Added to the 4 stored by the first save, which gives 4 + 1 = 5.
  Globals::rv = 1;
  ASSERT_TRUE(dbm().SaveUserProfile(*first));
  EXPECT_NE(Globals::userProfile, first);  // a fresh object after every save
  EXPECT_EQ(Globals::userProfile->rv, 5);
  EXPECT_EQ(dbm().GetUserProfile()->rv, 5);
}

// The repair runs while the file is being opened, so each case writes its rows into the closed
// file first. Progress comes from the newest row; the key comes from a row that has one, and only
// if there is none is a new key made. With 'k1' followed by NULL the rows have 10 and 11 stars,
// and the surviving row has 11 stars and the key k1.
TEST_F(DatabaseTest, AProfileTableWithoutAKeyOrWithSeveralRowsIsRepairedToOneRowAtOpening) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // "NULL" for a missing key, in insertion order; the last is newest
    bool keptNewKey;                // the kept row gets a fresh key (no row had one)
    const char* keptKey;
  } cases[] = {
      {"one row with a NULL key", {"NULL"}, true, ""},
      {"one row with an empty key", {"''"}, true, ""},
      {"two rows with NULL keys", {"NULL", "NULL"}, true, ""},
      {"a keyed row and a newer NULL row", {"'k1'", "NULL"}, false, "k1"},
      {"two keyed rows", {"'k1'", "'k2'"}, false, "k2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DatabaseManager::resetInstance();
    ASSERT_TRUE(DatabaseManager::instance());
    // Lets go of the file that the line above made sure exists, so that the rows below are written
    // while the gateway is closed.
    DatabaseManager::resetInstance();
    {
      // The inner block closes this connection before the gateway opens the same file again.
      auto raw = openFile(playerPath());
      ASSERT_FALSE(raw->exec("DELETE FROM UserProfile"));
      int stars = 10;
      for (const auto& key : c.keys) {
        // The key is pasted in as SQL text, which is why the case table writes NULL bare and
        // strings with their quotes. The stars count up from 10 in insertion order and so tell the
        // rows apart afterwards.
        ASSERT_FALSE(raw->exec("INSERT INTO UserProfile (userId, firstName, stars) VALUES (" + key + ", 'Ann', " +
                               std::to_string(stars++) + ")"));
      }
    }
    errors.clear();
    ASSERT_TRUE(DatabaseManager::instance());
    EXPECT_TRUE(logged("repaired to the newest row"));
    auto p = dbm().GetUserProfile();
    ASSERT_TRUE(p);
    // The newest of n rows has 10 + (n - 1) stars: 10 for one row, 11 for two.
    EXPECT_EQ(p->stars, 9 + static_cast<int>(c.keys.size())) << "the newest progress is kept";
    if (c.keptNewKey) {
      EXPECT_FALSE(p->userId.empty());
    } else {
      EXPECT_EQ(p->userId, c.keptKey);
    }
    // Progress saved now reads back, run after run.
    for (int run = 0; run < 3; ++run) {
      // Every run adds 100 to what the run before stored and then reopens the file. With two
      // starting rows the values read back are 111, 211 and 311.
      p = dbm().GetUserProfile();
      p->stars += 100;
      ASSERT_TRUE(dbm().SaveUserProfile(*p));
      DatabaseManager::resetInstance();
      ASSERT_TRUE(DatabaseManager::instance());
      EXPECT_EQ(dbm().GetUserProfile()->stars, 109 + static_cast<int>(c.keys.size()) + run * 100);
    }
    // Counted over a separate connection to the file: the three saves must have replaced the row,
    // not added more.
    auto raw = openFile(playerPath());
    auto count = raw->prepare("SELECT count(*) FROM UserProfile", nullptr);
    ASSERT_TRUE(count && count->step());
    EXPECT_EQ(count->getInt(0), 1);
  }
}

TEST_F(DatabaseTest, SavingAProfileWithoutAKeyKeepsTheStoredRow) {
  auto p = guest();
  ASSERT_TRUE(dbm().SaveUserProfile(p));
  const std::string key = dbm().GetUserProfile()->userId;
  // An empty key means "the stored profile": the save has to keep the stored key and update that
  // row. A different key that is not empty takes the row's place instead, as someone-else does
  // below.
  UserProfile unkeyed = p;
  unkeyed.userId.clear();
  unkeyed.stars = 77;
  ASSERT_TRUE(dbm().SaveUserProfile(unkeyed));
  EXPECT_EQ(dbm().GetUserProfile()->userId, key);
  EXPECT_EQ(dbm().GetUserProfile()->stars, 77);
  UserProfile other = p;
  other.userId = "someone-else";
  ASSERT_TRUE(dbm().SaveUserProfile(other));
  auto count = dbm().database().prepare("SELECT count(*) FROM UserProfile", nullptr);
  ASSERT_TRUE(count && count->step());
  EXPECT_EQ(count->getInt(0), 1) << "one profile row, the one written";
  EXPECT_EQ(dbm().GetUserProfile()->userId, "someone-else");
}

TEST_F(DatabaseTest, MissingDailyRewardDateResetsTheDailyRewardFields) {
  // No value and an empty string both count as a missing date. The reset wins over the numbers
  // given here, so the count of 4 becomes 0 and the ID 7 becomes 20010101.
  for (auto dt : {std::optional<std::string>(), std::optional<std::string>("")}) {
    auto p = guest();
    p.drCount = 4;
    p.lastDRAvailedID = 7;
    p.lastDRAvailedDT = dt;
    ASSERT_TRUE(dbm().SaveUserProfile(p));
    EXPECT_EQ(Globals::userProfile->drCount, 0);
    EXPECT_EQ(Globals::userProfile->lastDRAvailedID, 20010101);
    EXPECT_EQ(Globals::userProfile->lastDRAvailedDT, "2001-01-01 00:00:00");
  }
}

TEST_F(DatabaseTest, FailedSaveKeepsTheAdCounters) {
  // Without its table the save must fail while the connection itself stays open.
  ASSERT_FALSE(dbm().database().exec("DROP TABLE UserProfile"));
  Globals::bnr = 3;
  auto p = guest();
  EXPECT_FALSE(dbm().SaveUserProfile(p));
  // The 3 stays pending for a later save. The caller's profile must not have taken it over either,
  // or a retry with the same object would count it twice and store 6.
  EXPECT_EQ(Globals::bnr, 3);
  EXPECT_EQ(p.bnr, 0);
  EXPECT_FALSE(errors.empty());
}

TEST_F(DatabaseTest, CloudSyncReplacesTheRowAndDropsTheToken) {
  auto local = guest();
  ASSERT_TRUE(dbm().SaveUserProfile(local));
  UserProfile cloud = guest();
  // The key differs from the local one, so a plain insert would leave two rows. The check below
  // therefore reads the whole table and not just one profile.
  cloud.userId = "server-id";
  cloud.stars = 999;
  cloud.fbAccessToken = "token";
  ASSERT_TRUE(dbm().SyncUserDetailAsPerCloudProfile(cloud));
  auto rows = records::query<UserProfile>(dbm().database(), "SELECT * FROM UserProfile");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].userId, "server-id");
  EXPECT_EQ(rows[0].stars, 999);
  EXPECT_FALSE(rows[0].fbAccessToken);
  EXPECT_TRUE(logged("Sync User details: tables deleted: Setting levels to default"));
}

// A row is visible when its minVersion is at most the app's version: an equal version still
// passes, one above it is hidden.
TEST_F(DatabaseTest, ConfigurationCacheFiltersByVersionAndSharesRows) {
  auto& db = dbm();
  FeaturesConfig future;
  future.type = 7001;
  future.minVersion = Globals::AppVersionNumeric + 1;
  FeaturesConfig current;
  current.type = 7002;
  current.minVersion = Globals::AppVersionNumeric;
  ASSERT_TRUE(db.SaveFeaturesConfig(future));
  ASSERT_TRUE(db.SaveFeaturesConfig(current));
  // Raw SQL leaves minVersion out of the row. The insert also goes past the gateway, hence the
  // cleared cache before the lookups.
  ASSERT_FALSE(db.database().exec("INSERT INTO FeaturesConfig (type, status) VALUES (7003, 1)"));
  db.clearFeaturesCache();

  EXPECT_EQ(db.GetFeaturesConfig(7001), nullptr);
  auto row = db.GetFeaturesConfig(7002);
  ASSERT_TRUE(row);
  EXPECT_EQ(db.GetFeaturesConfig(7002), row);  // the cached object itself
  EXPECT_TRUE(db.GetFeaturesConfig(7003));     // no minVersion counts as 0
  EXPECT_TRUE(db.GetFeaturesConfig(113));

  // Bulk resets reach the cache only at the next save.
  row->dt = "2027-01-01 10:00:00";
  ASSERT_TRUE(db.SaveFeaturesConfig(*row));
  db.CleanLocalDataBaseOnFBLogin();
  EXPECT_EQ(db.GetFeaturesConfig(7002)->dt, "2027-01-01 10:00:00");
  // Row 113 is saved unchanged. Saving this unrelated row is enough to make the cache show the
  // reset date of 7002.
  ASSERT_TRUE(db.SaveFeaturesConfig(*db.GetFeaturesConfig(113)));
  EXPECT_EQ(db.GetFeaturesConfig(7002)->dt, "0001-01-01 00:00:00");
}

// The virtual clock stands at midnight on 2027-01-01, so a stamp of 23:00 that day is accepted
// while 9 January is passed over, although it is the later one. For 8001 to win, no shipped row
// may carry a newer acceptable stamp.
TEST_F(DatabaseTest, NewestConfigurationStampIsNotLaterThanTomorrow) {
  auto& db = dbm();
  FeaturesConfig row;
  row.type = 8001;
  row.updatedAt = "2027-01-01 23:00:00";  // within a day of the virtual now
  ASSERT_TRUE(db.SaveFeaturesConfig(row));
  row.type = 8002;
  row.updatedAt = "2027-01-09 00:00:00";  // too far ahead
  ASSERT_TRUE(db.SaveFeaturesConfig(row));
  auto newest = db.GetFeaturesConfigMaxTs();
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->type, 8001);
}

TEST_F(DatabaseTest, NewAppVersionComparesVersionsWithoutDotsAsText) {
  auto& db = dbm();
  ASSERT_FALSE(db.database().exec("DELETE FROM AppVersions"));
  // An ASSERT inside a lambda leaves only the lambda, so a failed insert is reported and the test
  // goes on.
  auto add = [&](const char* ver, int fu, const char* os = "android") {
    ASSERT_FALSE(db.database().exec("INSERT INTO AppVersions (ver, os, isFUReq) VALUES (?, ?, ?)",
                                    {std::string(ver), std::string(os), int64_t{fu}}));
  };
  add("1.2.3", 1);
  add("1.2.4", -1);
  add("1.3.0", -1);
  add("1.9.9", -1, "ios");
  add("1.2.9", 1);
  // Both 1.2.4 and 1.3.0 are newer, and the highest is returned. 1.9.9 would beat them but is an
  // ios row.
  auto newer = db.GetNewAppVersion("1.2.3");
  ASSERT_TRUE(newer);
  EXPECT_EQ(newer->ver, "1.3.0");
  EXPECT_FALSE(db.GetNewAppVersion("1.3.0"));
  // Pasted into a query, this text would turn the condition true for every row. Finding nothing
  // shows that it is taken as a plain value.
  EXPECT_FALSE(db.GetNewAppVersion("x' OR '1'='1"));
  ASSERT_TRUE(db.GetAppVersionByVer("1.2.3"));
  EXPECT_EQ(db.GetAppVersionByVer("1.2.3")->isFUReq, 1);
  EXPECT_FALSE(db.GetAppVersionByVer("1.9.9"));
}

TEST_F(DatabaseTest, MilestoneQueries) {
  auto& db = dbm();
  auto m = db.GetMileStoneDefById(9);
  ASSERT_TRUE(m);
  m->status = 0;
  ASSERT_TRUE(db.SaveMileStone(*m));
  EXPECT_FALSE(db.GetMileStoneDefById(9));  // inactive rows are not found
  // Passing 9 changes row 10, not row 9, and it works even though row 9 has just been made
  // inactive.
  db.UnlockNextMileStone(9);
  auto next = db.GetMileStoneDefById(10);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->offers, 1);
  EXPECT_EQ(next->availed, 1);
  db.ResetMilestones();
  EXPECT_EQ(db.GetMileStoneDefById(10)->offers, 0);
}

TEST_F(DatabaseTest, StoredStatementsRunInTextOrderAndFailuresAreLogged) {
  auto& db = dbm();
  ASSERT_FALSE(db.database().exec("DELETE FROM SqlsDef"));
  ASSERT_FALSE(db.database().exec(
      "INSERT INTO SqlsDef (id, sqlOrder, sqlText, status) VALUES ('a', '9', 's9', 1), ('b', '10', 's10', 1), "
      "('c', '1', 'off', 0)"));
  // sqlOrder is text, so "10" sorts before "9" because '1' comes before '9'. Row c would come
  // first with "1" but is left out because its status is 0.
  auto rows = db.GetSqlsDef();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].sqlOrder, "10");
  // The failure comes back neither as a result nor as an exception here; the log line is the only
  // trace of it.
  db.ExecuteSql("UPDATE NoSuchTable SET x = 1");
  EXPECT_TRUE(logged("Execute sql error = "));
}

TEST_F(DatabaseTest, DailyRewardRows) {
  auto& db = dbm();
  std::vector<DailyRewardDef> month;
  // Built in the order 3, 2, 1 so that rows coming back from 1 upwards show that the query sorts.
  // ID 102 belongs to i = 2 and therefore has the quantity 20.
  for (int i = 3; i >= 1; --i) {
    DailyRewardDef d;
    d.id = 100 + i;
    d.year = 2027;
    d.monthNo = 1;
    d.itemOrder = i;
    d.itemQty = 10 * i;
    month.push_back(d);
  }
  // A false result means success: the function returns an error that tests as true when something
  // failed.
  EXPECT_FALSE(db.SaveDailyRewardDef(month));
  auto rows = db.GetDailyRewardForMonth(2027, 1);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].itemOrder, 1);
  EXPECT_EQ(db.GetDailyRewardById(102)->itemQty, 20);
  EXPECT_TRUE(db.GetDailyRewardForMonth(2027, 2).empty());
  ASSERT_FALSE(db.database().exec("DROP TABLE DailyRewardDef"));
  EXPECT_TRUE(db.SaveDailyRewardDef(month));  // the error reaches the caller
}

TEST_F(DatabaseTest, CleanUpAfterDataRemovalKeepsTheGameWorking) {
  auto& db = dbm();
  auto p = guest();
  ASSERT_TRUE(db.SaveUserProfile(p));
  FeaturesConfig month;
  // Falls into the range from 201600 upwards that the cleanup deletes. The next row is removed for
  // its os value instead, and the unlock after it gives the milestone reset something to undo.
  month.type = 201601;
  ASSERT_TRUE(db.SaveFeaturesConfig(month));
  FeaturesConfig ios;
  ios.type = 9001;
  ios.os = "ios";
  ios.dt = "2027-01-01 00:00:00";
  ASSERT_TRUE(db.SaveFeaturesConfig(ios));
  db.UnlockNextMileStone(9);

  db.cleanUpDB();
  EXPECT_EQ(db.GetUserProfile(), nullptr);
  // Queries the table itself, so rows held in the configuration cache cannot hide what the cleanup
  // did.
  auto count = [&](const char* sqlText) { return records::query<FeaturesConfig>(db.database(), sqlText).size(); };
  EXPECT_EQ(count("SELECT * FROM FeaturesConfig WHERE type >= 201600 OR os = 'ios'"), 0u);
  EXPECT_EQ(count("SELECT * FROM FeaturesConfig WHERE dt <> '0001-01-01 00:00:00'"), 0u);
  EXPECT_EQ(db.GetMileStoneDefById(10)->offers, 0);
  ASSERT_TRUE(db.SaveUserProfile(p));  // the dropped tables are back
  DailyRewardDef d;
  d.id = 1;
  EXPECT_FALSE(db.SaveDailyRewardDef({d}));
}

TEST_F(DatabaseTest, LogoutResetKeepsExactlyTheListedKeys) {
  const auto prefsFile = dir.path() / "prefs.json";
  // A real file instead of memory, because only the stored JSON shows the complete set of keys;
  // single lookups could not reveal one too many.
  Prefs::open(prefsFile.string());
  Prefs::setInt("FBRewardReceived", 1);
  Prefs::setInt("RewardShareDone", 1);
  Prefs::setString("isAPNSRegistered", "yes");
  Prefs::setInt("TutorialState", 10);
  Prefs::setInt("themeId", 703);
  Prefs::setInt("RewardOnShare", 0);
  Prefs::setInt("installVersion", 100);
  Prefs::setString("installDt", "638000000000000000");
  Prefs::setInt("music", 1);
  Prefs::setInt("noOfLifes", 3);
  Prefs::setString("lastPopUpType", "POPUP_SHARE");
  auto& db = dbm();
  auto p = guest();
  ASSERT_TRUE(db.SaveUserProfile(p));
  db.UnlockNextMileStone(9);
  DailyRewardDef d;
  d.id = 5;
  ASSERT_FALSE(db.SaveDailyRewardDef({d}));

  db.CleanLocalDataBaseOnFBLogout();

  auto stored = nlohmann::json::parse(readBytes(prefsFile));
  std::set<std::string> keys;
  for (auto it = stored.begin(); it != stored.end(); ++it) keys.insert(it.key());
  // Eight of the keys set above survive, while RewardOnShare (0), noOfLifes and lastPopUpType are
  // gone. isFirstLaunch, isReview, PrivacyDone, sounds and vibrate were not set by this test; the
  // reset writes them itself.
  EXPECT_EQ(keys, (std::set<std::string>{"FBRewardReceived", "isFirstLaunch", "isAPNSRegistered", "isReview",
                                         "TutorialState", "PrivacyDone", "RewardShareDone", "themeId", "installVersion",
                                         "installDt", "music", "sounds", "vibrate"}));
  EXPECT_EQ(Prefs::getString("installDt"), "638000000000000000");
  EXPECT_EQ(Prefs::getInt("themeId"), 703);
  EXPECT_EQ(Prefs::getInt("music"), 1);
  EXPECT_EQ(Prefs::getInt("sounds"), 1);
  EXPECT_EQ(Prefs::getString("isFirstLaunch"), "No");
  EXPECT_EQ(Prefs::getInt("PrivacyDone"), 100);
  EXPECT_EQ(db.GetUserProfile(), nullptr);
  EXPECT_EQ(db.GetMileStoneDefById(10)->offers, 0);
  EXPECT_FALSE(db.GetDailyRewardById(5));

  Prefs::setInt("RewardOnShare", 2);
  db.CleanLocalDataBaseOnFBLogout();
  EXPECT_EQ(Prefs::getInt("RewardOnShare"), 2);  // kept only when above 0
  // Later preference writes no longer go to the file in this test's folder.
  Prefs::openInMemory();
}

}  // namespace
}  // namespace tf::test
