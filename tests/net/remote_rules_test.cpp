// The rules every caller of the remote configuration uses, the profile upload throttle, the
// request scheduler and the stored statements.
#include <gtest/gtest.h>

#include "core/constants.h"
#include "net/server_fixture.h"

namespace tf {
namespace {

class RemoteRules : public test::ServerTest {
 protected:
  // Settles first, so that requests still under way are counted too. The count runs over the whole
  // test, so a caller with several cases has to subtract what was there before.
  size_t sent(const std::string& action) {
    EXPECT_TRUE(settle());
    return server.requests(action).size();
  }
};

// A forced save uploads whatever row 201 says. Otherwise the row must have status 100 and more
// than tag1 minutes must have passed since its dt. With tag1 at 30, saves 29 * 60 = 1740 s apart
// give one upload, and saves 1802 s apart give two.
TEST_F(RemoteRules, ProfileUploadThrottle) {
  struct Case {
    const char* name;
    std::optional<FeaturesConfig> row201;
    bool doUpdate;
    bool online;
    double secondsBetween;
    size_t uploads;              // after two saves
    int stampedMinutesAgo = -1;  // the row's dt, when not "never"
  } cases[] = {
      {"forced, without the row", std::nullopt, true, true, 1, 2},
      {"forced, row off", row(201, 0, "30"), true, true, 1, 2},
      {"without the row", std::nullopt, false, true, 3600, 0},
      {"status other than 100", row(201, 1, "30"), false, true, 3600, 0},
      {"twice within tag1 minutes", row(201, 100, "30"), false, true, 29 * 60, 1},
      {"tag1 minutes apart and a bit", row(201, 100, "30"), false, true, 30 * 60 + 2, 2},
      {"stamped 15 minutes ago", row(201, 100, "30"), false, true, 60, 0, 15},
      {"non-integer tag1 counts as 0", row(201, 100, "abc"), false, true, 1, 2},
      {"offline", row(201, 100, "30"), false, false, 3600, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The server keeps the requests of earlier cases, so a user id of its own lets each case count
    // just its own uploads.
    const std::string userId = "u-" + std::to_string(++n);
    givePlayerAProfile(userId);
    auto r201 = c.row201;
    if (r201 && c.stampedMinutesAgo >= 0) {
      // Worked out here and not in the table, because the clock moves on during each case. With a
      // stamp 15 minutes old the two saves come after 15 and 16 minutes, both short of 30.
      r201->dt = DateTime::now().addMinutes(-c.stampedMinutesAgo).toString();
    }
    // An empty list also clears the row that the case before left behind.
    setRows(r201 ? std::vector<FeaturesConfig>{*r201} : std::vector<FeaturesConfig>{});
    Reachability::install(Reachability::fixed(c.online));
    for (int stars : {300, 400}) {
      // A copy is changed, so the new star count reaches the game through updateUserProfile and
      // not by an edit of the shared profile.
      UserProfile p = *Globals::userProfile;
      p.stars = stars;
      app->updateUserProfile(p, c.doUpdate);
      EXPECT_EQ(db().GetUserProfile()->stars, stars) << c.name << ": the local save always happens";
      Clock::advance(c.secondsBetween);
    }
    Reachability::install(Reachability::fixed(true));
    ASSERT_TRUE(settle());
    size_t uploads = 0;
    for (const auto& r : server.requests("SaveUserProfile")) {
      uploads += r.field("userId") == userId;
    }
    EXPECT_EQ(uploads, c.uploads) << c.name;
  }
}

// Nothing settles between the save and the checks, so the stamp comes from the save itself and not
// from the server's reply. The stored row and the cached copy must both carry it, or one of them
// would still let the next save through.
TEST_F(RemoteRules, TheThrottleStampsRow201BeforeTheUpload) {
  givePlayerAProfile();
  setRows({row(201, 100, "30")});
  UserProfile p = *Globals::userProfile;
  app->updateUserProfile(p, false);
  EXPECT_EQ(storedRow(201)->dt, nowText());
  EXPECT_EQ(app->GetFeaturesConfig(201)->dt, nowText());
}

// The fixture's clock stands at 2027-01-01 12:00:00, so a dt of 11:29 is 31 minutes old and due
// with tag1 at 30, while 11:31 is not. A yes stamps the row at once, which means that asking uses
// up the turn.
TEST_F(RemoteRules, DoCallAPI) {
  struct Case {
    const char* name;
    int type;
    std::optional<FeaturesConfig> stored;
    bool online;
    bool answer;
    bool stamped;
  } cases[] = {
      {"row 113 missing is always due", 113, std::nullopt, true, true, false},
      {"another missing row never is", 109, std::nullopt, true, false, false},
      {"due", 117, row(117, 100, "30", "2027-01-01 11:29:00"), true, true, true},
      {"not yet due", 117, row(117, 100, "30", "2027-01-01 11:31:00"), true, false, false},
      {"status 1", 113, row(113, 1, "0"), true, false, false},
      {"offline", 113, row(113, 100, "0"), false, false, false},
      {"tag1 not an integer", 117, row(117, 100, "x", "2027-01-01 11:59:59"), true, true, true},
  };
  for (const auto& c : cases) {
    setRows(c.stored ? std::vector<FeaturesConfig>{*c.stored} : std::vector<FeaturesConfig>{});
    Reachability::install(Reachability::fixed(c.online));
    EXPECT_EQ(app->doCallAPI(c.type), c.answer) << c.name;
    auto after = storedRow(c.type);
    EXPECT_EQ(after.has_value(), c.stored.has_value()) << c.name << ": nothing is stored for a missing row";
    if (after) {
      // A refused call must leave dt alone; if it were stamped, frequent asking would push the
      // next due time ahead without end.
      EXPECT_EQ(after->dt, c.stamped ? nowText() : c.stored->dt) << c.name;
    }
  }
}

// Status 1 is enough here, unlike in doCallAPI, which wants 100. The activation time must lie
// strictly in the past, so a feature is still off in the very second of its actDt.
TEST_F(RemoteRules, IsFeatureAvailable) {
  struct Case {
    const char* name;
    int status;
    const char* actDt;
    bool available;
  } cases[] = {
      {"on and active", 1, "2026-12-31 00:00:00", true},
      {"status 100", 100, "2001-01-01 00:00:00", true},
      {"activates in the future", 100, "2027-01-01 12:00:01", false},
      {"activates this very second", 100, "2027-01-01 12:00:00", false},
      {"off", 0, "2001-01-01 00:00:00", false},
      {"negative", -100, "2001-01-01 00:00:00", false},
  };
  for (const auto& c : cases) {
    auto r = row(40, c.status);
    r.actDt = c.actDt;
    setRows({r});
    EXPECT_EQ(app->isFeatureAvailable(40), c.available) << c.name;
  }
  setRows({});
  EXPECT_FALSE(app->isFeatureAvailable(40)) << "missing row";
}

// Two limits apply in turn: a minute between runs, then row 113 for the download. Gaps of 61, 61
// and 1620 s put the last run 1742 s after the first, short of 1800, so one download is made. Gaps
// of 61 and 1800 s reach 1861 s and give two.
TEST_F(RemoteRules, SchedulerRunsAtMostOnceAMinute) {
  struct Case {
    const char* name;
    std::optional<FeaturesConfig> row113;
    std::vector<double> gaps;  // seconds before each later run
    size_t downloads;
  } cases[] = {
      {"59 s apart", std::nullopt, {59}, 1},
      {"61 s apart", std::nullopt, {61}, 2},
      {"row 113 missing: every run", std::nullopt, {61, 61, 61}, 4},
      {"row 113 within 30 minutes", row(113, 100, "30"), {61, 61, 27 * 60}, 1},
      {"row 113 after 30 minutes", row(113, 100, "30"), {61, 30 * 60}, 2},
      {"row 113 status 1 never", row(113, 1, "0"), {61, 61}, 0},
  };
  for (const auto& c : cases) {
    // Far enough back that the first run of the case is not held off by the last run of the case
    // before.
    Globals::lastAPISchRunDT = Clock::wallNow() - std::chrono::hours(24 * 30);
    setRows(c.row113 ? std::vector<FeaturesConfig>{*c.row113} : std::vector<FeaturesConfig>{});
    const size_t before = sent("GetConfigs");
    app->APIScheduler();
    for (double gap : c.gaps) {
      Clock::advance(gap);
      app->APIScheduler();
    }
    EXPECT_EQ(sent("GetConfigs") - before, c.downloads) << c.name;
  }
}

// Row 109 is asked first and row 117 only if 109 is due. Asking stamps, so 109 loses its turn even
// when 117 then says no. The country is looked at after both, which is why a known country still
// leaves two stamps.
TEST_F(RemoteRules, SchedulerRetriesTheGeolocationWhenBothRowsAgree) {
  struct Case {
    const char* name;
    int status109, status117;
    const char* country;
    bool retried;
    bool stamped109, stamped117;
  } cases[] = {
      {"both due, country unknown", 100, 100, "UnKnown", true, true, true},
      {"country known", 100, 100, "Chile", false, true, true},
      {"117 off: 109 is still stamped", 100, 1, "UnKnown", false, true, false},
      {"109 off: 117 is not asked", 1, 100, "UnKnown", false, false, false},
  };
  for (const auto& c : cases) {
    Globals::lastAPISchRunDT = Clock::wallNow() - std::chrono::hours(1);
    givePlayerAProfile();
    Globals::userProfile->country = c.country;
    // Status 1 keeps row 113 from being due, so no configuration download can change the rows
    // under test.
    setRows({row(113, 1), row(109, c.status109, "60"), row(117, c.status117, "60")});
    int retries = 0;
    app->onIPLocationRetry = [&retries] { ++retries; };
    app->APIScheduler();
    EXPECT_EQ(retries, c.retried ? 1 : 0) << c.name;
    EXPECT_EQ(storedRow(109)->dt == nowText(), c.stamped109) << c.name;
    EXPECT_EQ(storedRow(117)->dt == nowText(), c.stamped117) << c.name;
    Clock::advance(61);
  }
}

// sqlOrder is compared as text, so "10" and "13" come before "9". Statement "d" fails on a table
// that does not exist, and "e" after it must still run.
TEST_F(RemoteRules, RunSqlsInTextOrderSkippingInactiveRowsAndGoingOnAfterAFailure) {
  auto& sqlDb = db().database();
  // Removes the statements that come with the database, so that just the five below run. The calls
  // here give a false value on success, hence ASSERT_FALSE.
  ASSERT_FALSE(sqlDb.exec("delete from SqlsDef"));
  // Serves as a log: the order of its rows shows the order in which the statements ran.
  ASSERT_FALSE(sqlDb.exec("create table Ran (what varchar)"));
  struct Stmt {
    const char* id;
    const char* order;
    const char* text;
    int status;
  } stmts[] = {
      {"a", "9", "insert into Ran values ('9')", 1},         {"b", "10", "insert into Ran values ('10')", 1},
      {"c", "11", "insert into Ran values ('inactive')", 0}, {"d", "12", "insert into NoSuchTable values (1)", 1},
      {"e", "13", "insert into Ran values ('13')", 100},
  };
  for (const auto& s : stmts) {
    SqlsDef d;
    d.id = s.id;
    d.sqlOrder = s.order;
    d.sqlText = s.text;
    d.status = s.status;
    ASSERT_FALSE(records::save(sqlDb, d));
  }
  app->runSqls();
  EXPECT_EQ(dumpTable("Ran"), "'10'\n'13'\n'9'\n");
  EXPECT_TRUE(loggedError("Execute sql error = "));
  app->runSqls();
  EXPECT_EQ(dumpTable("Ran"), "'10'\n'13'\n'9'\n'10'\n'13'\n'9'\n") << "rows are not marked as done";
}

}  // namespace
}  // namespace tf
