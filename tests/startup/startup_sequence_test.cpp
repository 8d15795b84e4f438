// The start-up sequence and its steps, geolocation, sessions and the developer decision, against
// the loopback game server.
#include <gtest/gtest.h>

#include "core/constants.h"
#include "core/ui_globals.h"
#include "net/server_fixture.h"
#include "platform/dispatcher.h"
#include "platform/services/services.h"
#include "support/loopback_http_server.h"

namespace tf {
namespace {

// Fixture that captures the log and the status codes start-up reports, so a test can assert on
// both as well as on preferences, globals and server requests.
class Startup : public test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // An error line lands in both lists, so searching logs alone covers every level.
    log::setSink([this](log::Level level, std::string_view m) {
      logs.emplace_back(m);
      if (level == log::Level::Error) errors.emplace_back(m);
    });
  }
  // The enabled flag is global to the process and some tests here end with logging off, so it is
  // switched back on for the next test.
  void TearDown() override {
    ServerTest::TearDown();
    log::setEnabled(true);
  }
  // Plain case-sensitive substring search over everything logged since SetUp. A test that runs the
  // same step twice has to clear logs in between, or a line from the first run still matches.
  bool loggedAny(const std::string& part) const {
    for (const auto& m : logs) {
      if (m.find(part) != std::string::npos) return true;
    }
    return false;
  }
  // Clearing the statuses first lets each run be compared on its own: one successful run yields
  // exactly {100}, also when it is the second in a test.
  void startUp() {
    statuses.clear();
    app->appStartUp([this](int s) { statuses.push_back(s); });
  }
  std::vector<std::string> logs;
  std::vector<int> statuses;
};

TEST_F(Startup, CreatePreferenceKeysWritesEveryKeyOnceWithItsDefault) {
  const DateTime now = DateTime::now();
  app->CreatePreferenceKeys();
  // The offset is subtracted from the time taken before the call, so 3 * 86400 = 259200 means
  // three days ago and 0 means now. The exact comparison needs the test clock to stand still
  // between the two.
  struct Date {
    const char* key;
    double secondsBeforeNow;
  } dates[] = {{"lastPushPopUpDt", 3 * 86400}, {"SHARE_DT", 3 * 86400}, {"lastTimeRVShown", 1000},
               {"lastPopUpDt", 3 * 86400},     {"installDt", 0},        {"lastINTDt", 0}};
  for (const auto& d : dates) {
    ASSERT_TRUE(Prefs::hasKey(d.key)) << d.key;
    EXPECT_EQ(DateTime::readPref(d.key, DateTime::never()), now.addSeconds(-d.secondsBeforeNow)) << d.key;
  }
  for (const char* key :
       {"RewardShareDone", "levelSinceLastInvite", "timeSinceLastInvite", "levelSinceLastLike", "timeSinceLastLike",
        "levelSinceLastAd", "timeSinceLastAd", "levelSinceLastRV", "todayRvCount", "levelSinceLastFBLoginCheck",
        "timeSinceLastIFBLoginCheck", "levelSinceLastReviewCheck", "timeSinceLastReviewCheck",
        "levelSinceLastInfoCheck", "timeSinceLastInfoCheck", "levelSinceLastActionCheck", "timeSinceLastActionCheck",
        "isReview"}) {
    ASSERT_TRUE(Prefs::hasKey(key)) << key;
    // The fallback of -1 keeps an unreadable key from passing as the expected 0.
    EXPECT_EQ(Prefs::getInt(key, -1), 0) << key;
  }
  EXPECT_EQ(Prefs::getString("isAPNSRegistered"), "no");
  EXPECT_EQ(Prefs::getString("lastPopUpType"), "POPUP_SHARE");
  EXPECT_EQ(Prefs::getInt("installVersion"), Globals::AppVersionNumeric);
  EXPECT_TRUE(loggedAny("New User"));

  // A later start changes nothing, not even the install version a newer build would write.
  const std::string installDt = Prefs::getString("installDt");
  // Both values are planted so that a second pass writing defaults would show: todayRvCount would
  // fall from 3 back to 0.
  Prefs::setInt("installVersion", 7);
  Prefs::setInt("todayRvCount", 3);
  // With the clock an hour on, a rewritten installDt would no longer equal the saved string.
  Clock::advance(3600);
  logs.clear();
  app->CreatePreferenceKeys();
  EXPECT_EQ(Prefs::getString("installDt"), installDt);
  EXPECT_EQ(Prefs::getInt("installVersion"), 7);
  EXPECT_EQ(Prefs::getInt("todayRvCount"), 3);
  EXPECT_FALSE(loggedAny("New User"));

  // installVersion is rewritten only together with a new installDt.
  Prefs::deleteKey("installDt");
  app->CreatePreferenceKeys();
  EXPECT_EQ(Prefs::getInt("installVersion"), Globals::AppVersionNumeric);
}

TEST_F(Startup, FirstRunMakesAGuestAndLaterRunsKeepItsSessionAndInstallFacts) {
  // Emptying the table is what makes this a first run. The assertion takes a false result from
  // exec as success.
  ASSERT_FALSE(db().database().exec("delete from UserProfile"));
  int pushStarts = 0, adStarts = 0, attributionStarts = 0;
  app->startupHooks.initPush = [&] { ++pushStarts; };
  app->startupHooks.initAds = [&] { ++adStarts; };
  app->startupHooks.initAttribution = [&] { ++attributionStarts; };
  // Being offline during both runs is what lets the test end by expecting no request at all.
  Reachability::install(Reachability::fixed(false));
  startUp();
  EXPECT_EQ(statuses, std::vector<int>{100});
  auto p = db().GetUserProfile();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->country, "UnKnown");
  // rfind with start position 0 can only match at the beginning, so this is a prefix test; the
  // rest of the guest name is left open.
  EXPECT_EQ(p->firstName.rfind("Guest ", 0), 0u);
  EXPECT_EQ(p->userId.size(), 36u);
  EXPECT_EQ(p->appVersion, Globals::AppVersionNumeric);
  EXPECT_EQ(p->installVersion, Globals::AppVersionNumeric);
  EXPECT_EQ(p->installDt, DateTime::now().toString());
  EXPECT_FALSE(Globals::firstTimeSession);
  const auto sessionStart = Globals::userSession.sDt;
  EXPECT_EQ(sessionStart, Clock::wallNow());

  // A second run (after a social login): no new session, install facts kept, push and ads
  // once, the attribution again.
  Clock::advance(120);
  startUp();
  EXPECT_EQ(statuses, std::vector<int>{100});
  EXPECT_EQ(Globals::userSession.sDt, sessionStart);
  auto again = db().GetUserProfile();
  EXPECT_EQ(again->userId, p->userId);
  EXPECT_EQ(again->installDt, p->installDt);
  EXPECT_EQ(again->installVersion, p->installVersion);
  EXPECT_EQ(pushStarts, 1);
  EXPECT_EQ(adStarts, 1);
  EXPECT_EQ(attributionStarts, 2);
  EXPECT_TRUE(server.requests().empty()) << "offline: nothing is sent";
}

// The first run sends the device facts and sets isDeviceInfoSynced to "yes"; the second run must
// leave the request count at 1.
TEST_F(Startup, DeviceFactsGoOncePerInstallation) {
  givePlayerAProfile();
  startUp();
  ASSERT_TRUE(settle());
  auto sent = server.requests("updateUserDeviceInfo");
  ASSERT_EQ(sent.size(), 1u);
  auto body = sent[0].body();
  // The body is parsed into ordered JSON, so begin() is the first field as sent. This pins the
  // field order, and the next check pins that the vibration flag travels as text, not as a JSON
  // boolean.
  EXPECT_EQ(body.begin().key(), "operatingSystem");
  EXPECT_TRUE(body["supportsVibration"].is_string());
  EXPECT_EQ(Prefs::getString("isDeviceInfoSynced"), "yes");
  startUp();
  ASSERT_TRUE(settle());
  EXPECT_EQ(server.requests("updateUserDeviceInfo").size(), 1u);
}

// With a token already in Globals, start-up copies it into the profile and records the
// registration, and the push hook is not called.
TEST_F(Startup, PushTokenKnownGoesIntoTheProfile) {
  givePlayerAProfile();
  Globals::PushDeviceToken = "tok-1";
  int pushStarts = 0;
  app->startupHooks.initPush = [&] { ++pushStarts; };
  startUp();
  EXPECT_EQ(Globals::userProfile->pushDeviceToken, "tok-1");
  EXPECT_EQ(Prefs::getString("isAPNSRegistered"), "yes");
  EXPECT_EQ(pushStarts, 0);
}

// Row 19 tag5 sets minMergeCount: "7" gives 7 and "x" gives 0, while a missing row leaves the 5
// set beforehand and sends GetConfigs. Row 1100 holds the swap minutes, undo minutes, swap switch
// and undo switch in tag2 to tag5. Text that is not a number gives 0 minutes; switch values "1"
// and "3" turn a feature on, "0" and "-1" turn it off. Without row 1100 both features are on and
// the minutes stay as they were.
TEST_F(Startup, SetupRemoteConfigs) {
  struct Case {
    const char* name;
    std::optional<std::string> row19tag5;               // nullopt: no row 19
    std::optional<std::array<const char*, 4>> row1100;  // tag2..tag5; nullopt: no row
    int minMergeCount;
    bool getConfigsSent;
    bool swap, undo;
    int swapMins, undoMins;
  } cases[] = {
      {"row 19 tag5 7", "7", std::nullopt, 7, false, true, true, 9, 9},
      {"row 19 tag5 not a number", "x", std::nullopt, 0, false, true, true, 9, 9},
      {"no row 19 asks the server", std::nullopt, std::nullopt, 5, true, true, true, 9, 9},
      {"row 1100 swap off", "1", std::array<const char*, 4>{"15", "20", "0", "1"}, 1, false, false, true, 15, 20},
      {"row 1100 undo off, minutes not numbers", "1", std::array<const char*, 4>{"a", "", "3", "-1"}, 1, false, true,
       false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FeaturesConfig> rows;
    if (c.row19tag5) {
      auto r = row(19, 1);
      r.tag5 = *c.row19tag5;
      rows.push_back(r);
    }
    if (c.row1100) {
      auto r = row(1100, 1);
      r.tag2 = (*c.row1100)[0];
      r.tag3 = (*c.row1100)[1];
      r.tag4 = (*c.row1100)[2];
      r.tag5 = (*c.row1100)[3];
      rows.push_back(r);
    }
    setRows(rows);
    // Start values are chosen so that a write is visible: the switches begin false because most
    // cases expect true, and minutes still at 9 prove that they were not touched.
    Globals::minMergeCount = 5;
    Globals::isSwapFeatureActive = Globals::isUndoFeatureActive = false;
    Globals::openSwapXMinsAfterInstall = Globals::openUndoXMinsAfterInstall = 9;
    // The server keeps its requests across the cases, so each case counts only what it added.
    const size_t before = server.requests("GetConfigs").size();
    app->setupRemoteConfigs();
    ASSERT_TRUE(settle());
    EXPECT_EQ(Globals::minMergeCount, c.minMergeCount);
    EXPECT_EQ(server.requests("GetConfigs").size() - before, c.getConfigsSent ? 1u : 0u);
    EXPECT_EQ(Globals::isSwapFeatureActive, c.swap);
    EXPECT_EQ(Globals::isUndoFeatureActive, c.undo);
    EXPECT_EQ(Globals::openSwapXMinsAfterInstall, c.swapMins);
    EXPECT_EQ(Globals::openUndoXMinsAfterInstall, c.undoMins);
  }
}

// Adds a second loopback server that plays the geolocation service, next to the game server that
// receives the profile uploads.
class Geolocation : public Startup {
 protected:
  void SetUp() override {
    Startup::SetUp();
    givePlayerAProfile();
    // The handler reads the reply member when a request arrives, so a test can change the answer
    // between calls without registering the path again.
    geo.on("/geo", [this](const test::LoopbackRequest&) { return test::LoopbackReply::ok(reply); });
  }
  // Row 70 carries the service address in its first tag. setRows replaces the whole set, so a test
  // that needs other rows too must call it directly.
  void useAddress(const std::string& url) {
    auto r70 = row(70, 1, url);
    setRows({r70});
  }
  // The JSON is joined by hand without escaping, so neither argument may contain a quote or a
  // backslash. The fixed ip gives the logging test something that must not appear in the log.
  static std::string answer(const std::string& country, const std::string& region) {
    return R"({"ip":"203.0.113.9","geolocation_data":{"country_name":")" + country + R"(","region_name":")" + region +
           R"("}})";
  }
  test::LoopbackHttpServer geo;
  std::string reply;
};

// The CCPA key depends on country and region together: California counts in the United States but
// not in Canada, while Rawalpindi and Islamabad count in Pakistan. An unusable answer leaves the
// country at "UnKnown", sets no key and uploads nothing. The "too long" answer is valid JSON with
// a valid country, so only its size, over 20000 characters, can be why it is refused.
TEST_F(Geolocation, AnswerTable) {
  struct Case {
    const char* name;
    std::string reply;
    const char* country;  // stored afterwards
    bool ccpa;
    bool uploaded;
  } cases[] = {
      {"California", answer("United States", "California"), "United States", true, true},
      {"Rawalpindi", answer("Pakistan", "Rawalpindi"), "Pakistan", true, true},
      {"Islamabad", answer("Pakistan", "Islamabad"), "Pakistan", true, true},
      {"Texas", answer("United States", "Texas"), "United States", false, true},
      {"California elsewhere", answer("Canada", "California"), "Canada", false, true},
      {"malformed JSON", R"({"geolocation_data":{"country_name":"France")", "UnKnown", false, false},
      {"no geolocation_data", R"({"country_name":"France"})", "UnKnown", false, false},
      {"country not a text", R"({"geolocation_data":{"country_name":5}})", "UnKnown", false, false},
      {"too long", R"({"geolocation_data":{"country_name":"France","pad":")" + std::string(20000, 'x') + "\"}}",
       "UnKnown", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh profile and no CCPA key for each case, otherwise a country or key stored by the
    // previous case could satisfy this one.
    givePlayerAProfile();
    Prefs::deleteKey("CCPA");
    useAddress(geo.url("/geo"));
    reply = c.reply;
    const size_t uploadsBefore = server.requests("SaveUserProfile").size();
    app->getIPLocation();
    ASSERT_TRUE(settle());
    // The stored profile and the one in memory are checked separately, because both have to carry
    // the new country.
    EXPECT_EQ(db().GetUserProfile()->country, c.country);
    EXPECT_EQ(Globals::userProfile->country, c.country);
    EXPECT_EQ(Prefs::hasKey("CCPA"), c.ccpa);
    auto uploads = server.requests("SaveUserProfile");
    // This must be an ASSERT: it ensures that back() below has an element and that the element is
    // this case's upload.
    ASSERT_EQ(uploads.size() - uploadsBefore, c.uploaded ? 1u : 0u);
    if (c.uploaded) {
      EXPECT_EQ(uploads.back().body()["country"], c.country);
    }
  }
}

// Plain http is accepted for the loopback address but not for another host, and an empty address
// asks nobody.
TEST_F(Geolocation, AddressRules) {
  reply = answer("France", "Ile-de-France");
  struct Case {
    const char* name;
    std::string url;
    bool asked;
  } cases[] = {
      {"loopback test server", geo.url("/geo"), true},
      {"plain http elsewhere", "http://geo.example.com/geo", false},
      {"no address", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = geo.requests().size();
    useAddress(c.url);
    app->getIPLocation();
    ASSERT_TRUE(settle());
    EXPECT_EQ(geo.requests().size() - before, c.asked ? 1u : 0u);
  }
  setRows({});
  const size_t before = geo.requests().size();
  app->getIPLocation();
  ASSERT_TRUE(settle());
  EXPECT_EQ(geo.requests().size(), before) << "no row 70: nothing";
}

TEST_F(Geolocation, LogsTheHostOnlyNeverTheQueryOrTheAnswer) {
  reply = answer("France", "Ile-de-France");
  useAddress(geo.url("/geo") + "?key=s3cret-key");
  app->getIPLocation();
  ASSERT_TRUE(settle());
  // Proves that the request went out and was understood; without it the two negative log checks
  // could pass because nothing had happened.
  EXPECT_EQ(db().GetUserProfile()->country, "France");
  EXPECT_TRUE(loggedAny("URL: 127.0.0.1:"));
  EXPECT_FALSE(loggedAny("s3cret-key"));
  EXPECT_FALSE(loggedAny("203.0.113.9"));
}

// The first run stores Spain, so the country is known by the second run and the request count
// stays at 1.
TEST_F(Geolocation, StartUpAsksOnlyWhileTheCountryIsUnknownAndOnline) {
  reply = answer("Spain", "Madrid");
  useAddress(geo.url("/geo"));
  startUp();
  ASSERT_TRUE(settle());
  EXPECT_EQ(geo.requests().size(), 1u);
  EXPECT_EQ(Globals::userProfile->country, "Spain");
  startUp();
  ASSERT_TRUE(settle());
  EXPECT_EQ(geo.requests().size(), 1u);
}

TEST_F(Startup, SessionRecordsRoundHalvesToEven) {
  // Before the first session has started there is nothing to close (the first start-up).
  Clock::advance(5);
  app->syncUserSession();
  EXPECT_EQ(Globals::userSession.eDt, Clock::WallTime{});
  EXPECT_EQ(Globals::userSession.sDt, Clock::WallTime{});
  for (double seconds : {2.5, 3.5, 2.4, 2.6}) {
    SCOPED_TRACE(seconds);
    app->userSessionStarts();
    Clock::advance(seconds);
    app->syncUserSession();
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where rounding halves up would
    // give 3 and 4. The values 2.4 and 2.6 show that other fractions go to the nearest whole
    // second.
    EXPECT_EQ(Globals::userSession.time, seconds == 2.5 ? 2 : seconds == 3.5 ? 4 : seconds == 2.4 ? 2 : 3);
    EXPECT_EQ(Globals::userSession.eDt, Clock::wallNow());
  }
  // Without row 600 nothing is recorded.
  setRows({});
  app->userSessionStarts();
  Clock::advance(10);
  app->syncUserSession();
  // The loop left an end time behind, so an empty value here also shows that the old one does not
  // survive into the new session.
  EXPECT_EQ(Globals::userSession.eDt, Clock::WallTime{});
}

// At game end the session restarts only when online, and then if row 600 is missing or its tag1 is
// "100". A tag1 of "0" or of text that is not a number prevents it.
TEST_F(Startup, SessionRestartAtGameEnd) {
  struct Case {
    const char* name;
    std::optional<std::string> tag1;  // nullopt: no row 600
    bool online;
    bool restarts;
  } cases[] = {
      {"row 600 tag1 100", "100", true, true},
      {"row 600 tag1 0", "0", true, false},
      {"row 600 tag1 not a number", "many", true, false},
      {"no row 600", std::nullopt, true, true},
      {"offline", "100", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setRows(c.tag1 ? std::vector<FeaturesConfig>{row(600, 1, *c.tag1)} : std::vector<FeaturesConfig>{});
    app->userSessionStarts();
    const auto started = Globals::userSession.sDt;
    // Time has to pass, or a restarted session would have the same start time as the old one and
    // look unchanged.
    Clock::advance(30);
    Reachability::install(Reachability::fixed(c.online));
    app->syncUserSessionOnLevelComplete();
    // Back online, so that the offline case cannot affect whatever runs next.
    Reachability::install(Reachability::fixed(true));
    EXPECT_EQ(Globals::userSession.sDt != started, c.restarts);
  }
}

TEST_F(Startup, GameOverRestartsTheSessionOnceTheFacadeWasFirstUsed) {
  givePlayerAProfile();
  app->onFirstUse();
  app->userSessionStarts();
  const auto started = Globals::userSession.sDt;
  Clock::advance(30);
  app->GameOver(30, false);
  // The new start is the old one plus the 30 seconds the clock moved, so the restart happened
  // during GameOver itself.
  EXPECT_EQ(Globals::userSession.sDt, started + std::chrono::seconds(30));
}

// Either the user id or the social id may be on the list, and an id must match as a whole:
// "dev-guid" does not match "dev-guid-1". A missing social id is allowed.
TEST_F(Startup, DeveloperDecision) {
  struct Case {
    const char* name;
    std::string userId;
    std::optional<std::string> facebookId;
    bool developer;
  } cases[] = {
      {"listed user id", "dev-guid-1", std::nullopt, true},
      {"listed social id", "someone", std::string("100200300"), true},
      {"not listed", "someone", std::string("999"), false},
      {"a prefix is not a match", "dev-guid", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UIGlobals::developerIds = {"dev-guid-1", "100200300"};
    auto p = std::make_shared<UserProfile>();
    p->userId = c.userId;
    p->facebookId = c.facebookId;
    Globals::userProfile = p;
    // isDeveloper also switches logging on for a developer. Starting each case with logging off
    // makes sure that an enabled log comes from this call.
    log::setEnabled(false);
    EXPECT_EQ(app->isDeveloper(), c.developer);
    EXPECT_EQ(log::enabled(), c.developer);
  }
}

TEST_F(Geolocation, TheSchedulerRetryAsksAgainAfterTheFirstUse) {
  reply = answer("Portugal", "Lisbon");
  // Set directly instead of through useAddress, which would leave row 70 as the only row.
  setRows({row(70, 1, geo.url("/geo")), row(109, 100, "60"), row(117, 100, "60"), row(113, 0)});
  app->onFirstUse();
  app->APIScheduler();
  ASSERT_TRUE(settle());
  EXPECT_EQ(geo.requests().size(), 1u);
  EXPECT_EQ(Globals::userProfile->country, "Portugal");
}

TEST_F(Startup, SceneTag) {
  auto analytics = std::make_shared<ScriptedAnalytics>();
  auto social = std::make_shared<ScriptedSocialNetwork>();
  ServiceKits kits;
  kits.analytics = analytics;
  kits.social = social;
  // The kits must be in place before the first currentScene call, because that call initializes
  // the social network. The test keeps its own pointers to read what the kits recorded.
  Services::install(kits);
  app->currentScene("SPLASH");
  // The callback that activates the app waits in the main queue, so the activation count is only
  // right after draining it.
  Dispatcher::main().drain();
  EXPECT_TRUE(social->initialized);
  EXPECT_EQ(social->activations, 1) << "the init's callback activates the app";
  app->currentScene("GAME_END");
  // GAME_END activates the app again, raising the count from 1 to 2; SHOP only sends its analytics
  // event.
  EXPECT_EQ(social->activations, 2);
  app->currentScene("SHOP");
  EXPECT_EQ(social->activations, 2);
  const std::vector<ScriptedAnalytics::Event> expected = {
      {"Current Scene", "SPLASH", 1}, {"Current Scene", "GAME_END", 1}, {"Current Scene", "SHOP", 1}};
  EXPECT_EQ(analytics->events, expected);
  EXPECT_FALSE(log::enabled()) << "the first use switched engine logging off";
  // Removes the scripted kits so that later tests do not report into them.
  Services::reset();
}

}  // namespace
}  // namespace tf
