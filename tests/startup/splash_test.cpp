// The splash scene of the game's scene table: start-up, the country wait, the consent gate,
// the forced-update stop, and the scenes that follow.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/event_bus_manager.h"
#include "core/memory_manager.h"
#include "core/native_event_manager.h"
#include "core/splash_script.h"
#include "platform/files.h"
#include "platform/url_opener.h"
#include "startup/splash_fixture.h"
#include "ui/screens_manager.h"

// The scene table lives in the executable's folder, outside every library: built in here.
#include "app/game_scenes.h"

namespace tf {
namespace {

class Splash : public test::SplashTest {
 protected:
  void start() {
    registerGameScenes();
    harness->loadScene("Splash");
  }
  // Installs a consent screen that only records its push (the scene set the real one).
  void recordConsentPushes() {
    // Has to be called after start(), because loading the splash installs the real screen and
    // would overwrite this one.
    SplashScript::setConsentScreen([this](std::function<void()> accept) {
      ++consentPushes;
      // Kept instead of called, so that the test decides when the player accepts.
      acceptConsent = std::move(accept);
      return true;
    });
  }
  int consentPushes = 0;
  std::function<void()> acceptConsent;
};

TEST_F(Splash, FirstStartOfflineWaitsThirteenRoundsAndGoesHome) {
  start();
  // Thirteen rounds of 0.3 s end at 3.9 s. Stopping at 3.8 s leaves 12 rounds logged, and the 0.2
  // s below carries the clock past the last one.
  harness->stepSeconds(13 * 0.3 - 0.1);
  EXPECT_EQ(scene(), "Splash");
  EXPECT_EQ(logsStartingWith("Country Fetch:"), 12u);
  harness->stepSeconds(0.2);
  EXPECT_EQ(scene(), "Home");
  EXPECT_EQ(logsStartingWith("Country Fetch:"), 13u);
  // The number in the text runs ahead of the rounds: 13 lines are logged, yet 14 appears.
  EXPECT_TRUE(logged("Country Fetch:UnKnown, Time:14"));

  auto stored = db().GetUserProfile();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->country, "UnKnown");
  EXPECT_EQ(stored->firstName.rfind("Guest ", 0), 0u);
  EXPECT_FALSE(Prefs::hasKey("isDeviceInfoSynced"));
  EXPECT_FALSE(logged("consent screen"));
  ASSERT_NE(ScreensManager::instance.get(), nullptr) << "Home has its own screens";
  EXPECT_EQ(ScreensManager::instance->node()->parent(), World::sceneRoot()) << "the splash's screens went with it";
  EXPECT_EQ(analytics->events.back().name, "Start_Theme_701");
  EXPECT_EQ(attribution->events.back().name, "Start_Theme_701");
  // The switch is global and outlives the test, so the fixture's TearDown turns logging on again.
  EXPECT_FALSE(log::enabled()) << "engine logging is off for a player who is no developer";
}

TEST_F(Splash, StoredEuCountryAsksForConsentAfterTheFirstRound) {
  storeProfile("Germany");
  start();
  recordConsentPushes();
  // The first round ends at 0.3 s, so the checks at 0.25 s and 0.35 s lie on either side of it. A
  // stored country needs no further rounds.
  harness->stepSeconds(0.25);
  EXPECT_EQ(consentPushes, 0);
  harness->stepSeconds(0.1);
  EXPECT_EQ(consentPushes, 1);
  // Well beyond the 3.9 s after which the country wait would give up, so only the consent screen
  // can be holding the scene.
  harness->stepSeconds(5);
  EXPECT_EQ(scene(), "Splash") << "the consent screen holds the splash";
  EXPECT_EQ(consentPushes, 1);

  acceptConsent();
  harness->step();
  EXPECT_EQ(Prefs::getInt("PrivacyDone"), 100);
  EXPECT_EQ(scene(), "Home");

  // The next start skips the screen.
  AppManager::resetInstance();
  // The process goes on, so the mark of a first session is set by hand to make this count as a new
  // start. Preferences and the stored profile stay, and with them the consent.
  Globals::firstTimeSession = true;
  harness->loadScene("Splash");
  // Loading the splash again put the real screen back. The counter is not cleared, so the 1
  // expected below means no second push.
  recordConsentPushes();
  harness->stepSeconds(0.35);
  EXPECT_EQ(consentPushes, 1);
  EXPECT_EQ(scene(), "Home");
}

// Consent is asked for a listed country or with the CCPA mark set, unless it was already given.
// The country is matched exactly, so "france" is not "France".
TEST_F(Splash, ConsentRule) {
  struct Case {
    const char* name;
    const char* country;
    bool ccpa;
    bool privacyDone;
    bool asked;
  } cases[] = {
      {"EU country", "France", false, false, true},
      {"first entry of the list", "Pakistan", false, false, true},
      {"letter case differs", "france", false, false, false},
      {"outside the EU", "Canada", false, false, false},
      {"outside the EU with CCPA", "United States", true, false, true},
      {"already accepted", "France", false, true, false},
  };
  // The cases share one harness and database, so whatever a case leaves behind is cleared by hand:
  // preferences, the profile row, the app manager, the session mark and the push counter.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::deleteAll();
    if (c.ccpa) Prefs::setInt("CCPA", 100);
    if (c.privacyDone) Prefs::setInt("PrivacyDone", 100);
    ASSERT_FALSE(db().database().exec("delete from UserProfile"));
    storeProfile(c.country);
    AppManager::resetInstance();
    Globals::firstTimeSession = true;
    consentPushes = 0;
    start();
    recordConsentPushes();
    // Just past the first round of 0.3 s. With a known country and no question to ask, the splash
    // is already at Home by then.
    harness->stepSeconds(0.35);
    EXPECT_EQ(consentPushes, c.asked ? 1 : 0);
    EXPECT_EQ(scene(), c.asked ? "Splash" : "Home");
  }
}

// Uses the real consent screen, not the recording one, so the stack, the back key and the button
// are tested together.
TEST_F(Splash, TheConsentScreenHoldsAnEuPlayerUntilAcceptIgnoringTheBackKey) {
  storeProfile("Italy");
  start();
  harness->stepSeconds(0.5);
  ScreensManager* sm = ScreensManager::instance.get();
  ASSERT_NE(sm, nullptr);
  ASSERT_EQ(sm->stackCount(), 1);
  EXPECT_EQ(sm->screenStack().back().get(), sm->screenObject(ScreenType::GDPRScreen));
  // Gives the dialog time to finish its opening scale before it is measured.
  harness->stepSeconds(1);
  EXPECT_NEAR(harness->get("Dialog").localScale().x, 1, 0.05) << "popped in";
  EXPECT_FALSE(logged("consent screen is missing", log::Level::Error));

  harness->back();
  harness->stepSeconds(5);
  EXPECT_EQ(scene(), "Splash");
  EXPECT_EQ(sm->stackCount(), 1) << "the back key does not close it";
  EXPECT_FALSE(Prefs::hasKey("PrivacyDone"));

  harness->tap("AcceptBtn");
  harness->step(2);
  EXPECT_EQ(Prefs::getInt("PrivacyDone"), 100);
  EXPECT_EQ(scene(), "Home");
}

// The panel needs two things: the row of the running version 1.0.0 has isFUReq 1, and a newer row
// exists that is not itself forced. In the last case 1.0.2 also has isFUReq 1, so it does not
// count as a way out and the game starts normally.
TEST_F(Splash, ForcedUpdate) {
  struct Case {
    const char* name;
    const char* rows;  // AppVersions rows beside the shipped ones
    bool panel;
  } cases[] = {
      {"no row for the running version", "delete from AppVersions", false},
      {"running version not forced", "update AppVersions set isFUReq = 0 where ver = '1.0.0'", false},
      {"forced with a newer release",
       "update AppVersions set isFUReq = 1 where ver = '1.0.0';"
       "insert into AppVersions (ver, title, \"desc\", url, msgText, os, isFUReq) values "
       "('1.0.2', 't', 'd', 'https://store.example.com/tallyfold', 'Version 1.0.2 is out', 'android', -1)",
       true},
      {"forced without a newer release", "update AppVersions set isFUReq = 1 where ver = '1.0.0'", false},
      {"forced, newer row also forced",
       "update AppVersions set isFUReq = 1 where ver = '1.0.0';"
       "insert into AppVersions (ver, title, \"desc\", url, msgText, os, isFUReq) values "
       "('1.0.2', 't', 'd', 'https://x', 'm', 'android', 1)",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits the version table, so each gets a new data folder with the shipped rows.
    fresh();
    // The rows must be in place before start(), since the splash decides from them.
    ASSERT_FALSE(db().database().execScript(c.rows));
    start();
    harness->stepSeconds(1.2);
    // Read at 1.2 s, while the splash is still there in every case; without a forced update it
    // gives way to Home after 3.9 s. The 4 s that follow reach 5.2 s, enough to show whether the
    // scene moves on.
    const float panelX = harness->localPosition("ForcedUpdatePanel").x;
    harness->stepSeconds(4);
    if (c.panel) {
      // An x near 0 is the panel slid into view; when no update is forced it stays more than 1000
      // units to the side.
      EXPECT_NEAR(panelX, 0, 1);
      EXPECT_EQ(harness->text("UpdateMessage"), "Version 1.0.2 is out");
      EXPECT_EQ(Globals::IsForceUpdateRequired, 100);
      EXPECT_EQ(scene(), "Splash");
      EXPECT_FALSE(Prefs::hasKey("installDt")) << "the start-up sequence never ran";
      EXPECT_EQ(db().GetUserProfile(), nullptr);
      EXPECT_EQ(logsStartingWith("Country Fetch:"), 0u);
    } else {
      EXPECT_GT(panelX, 1000);
      EXPECT_TRUE(Prefs::hasKey("installDt"));
      EXPECT_EQ(scene(), "Home");
    }
  }
}

// The button passes on an https address only. The second case has the same host and path as the
// first, so the scheme alone makes the difference.
TEST_F(Splash, UpdateButtonOpensOnlyAStoreAddress) {
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://store.example.com/tallyfold", true},
      {"http://store.example.com/tallyfold", false},
      {"file:///etc/passwd", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    fresh();
    std::vector<std::string> opened;
    // Replaces the launch of an outside program, so nothing is really opened; the last argument of
    // each command is noted.
    UrlOpener::setSpawn([&opened](const std::vector<std::string>& argv) {
      opened.push_back(argv.back());
      return true;
    });
    ASSERT_FALSE(
        db().database().execScript("update AppVersions set isFUReq = 1 where ver = '1.0.0';"
                                   "insert into AppVersions (ver, title, \"desc\", url, msgText, os, isFUReq) values "
                                   "('1.0.2', 't', 'd', '" +
                                   std::string(c.url) + "', 'New', 'android', -1)"));
    start();
    // The panel has to slide in before its button can be tapped.
    harness->stepSeconds(1.5);
    harness->tap("UpdateButton");
    EXPECT_EQ(opened.size(), c.opened ? 1u : 0u);
    // The hook refers to this pass's local list, so it is removed before the list goes out of
    // scope.
    UrlOpener::setSpawn(nullptr);
  }
}

// The first frame only draws and the second runs the start-up, which is why other tests step two
// frames before they look at its effects.
TEST_F(Splash, TheSplashIsDrawnBeforeTheStartUpRuns) {
  start();
  harness->step();
  EXPECT_FALSE(Prefs::hasKey("installDt")) << "nothing of the start-up in the first frame";
  EXPECT_EQ(Globals::userProfile, nullptr);
  harness->step();
  EXPECT_TRUE(Prefs::hasKey("installDt"));
  EXPECT_NE(Globals::userProfile, nullptr);
}

TEST_F(Splash, ThrowingStartUpStepReportsFailureKeepsEarlierEffectsAndGoesHome) {
  // With a 7 stored in the configuration, a minMergeCount still at 0 shows that the step was not
  // reached, rather than that there was nothing to read.
  ASSERT_FALSE(db().database().exec("update FeaturesConfig set tag5 = '7' where type = 19"));
  // The ad step sits in the middle of the sequence: install date, profile and session come before
  // it, the remote configuration after it. The checks below use that order to show where the run
  // broke off.
  AppManager::instance().startupHooks.initAds = [] { throw std::runtime_error("ad kit exploded"); };
  start();
  harness->step(2);  // the splash's first frame, then its start-up
  EXPECT_TRUE(logged("Exception in appStartUp = ", log::Level::Error));
  EXPECT_TRUE(logged("ad kit exploded", log::Level::Error));
  EXPECT_TRUE(logged("App Startup failed"));
  EXPECT_TRUE(Prefs::hasKey("installDt"));
  EXPECT_NE(db().GetUserProfile(), nullptr);
  EXPECT_NE(Globals::userSession.sDt, Clock::WallTime{}) << "the session had started";
  EXPECT_EQ(Globals::minMergeCount, 0) << "the remote configuration step never ran";
  // A failed start-up does not stop the country wait, which still runs its 3.9 s and then leads
  // Home.
  harness->stepSeconds(4);
  EXPECT_EQ(scene(), "Home");
}

TEST_F(Splash, WithoutADatabaseAGuestInMemoryCarriesTheGameHome) {
  // Stays alive to the end of the test, because the assets folder points at it. With no shipped
  // database to find, the start-up fails and the profile exists in memory only.
  test::TempDir emptyAssets;
  Files::setAssetsDir(emptyAssets.path());
  start();
  harness->step(2);  // the splash's first frame, then its start-up
  EXPECT_TRUE(logged("App Startup failed"));
  ASSERT_NE(Globals::userProfile, nullptr);
  EXPECT_EQ(Globals::userProfile->country, "UnKnown");
  harness->stepSeconds(4);
  EXPECT_EQ(scene(), "Home");
}

TEST_F(Splash, HomePlayLoadsTheBoard) {
  start();
  harness->stepSeconds(4);
  ASSERT_EQ(scene(), "Home");
  harness->tap("PlayButton");
  // The tap loads the board within the call; no frame has to be stepped first.
  EXPECT_EQ(scene(), "Game");
  EXPECT_NE(harness->find("GameBoard"), nullptr);
  EXPECT_NE(harness->find("NativeEventManager"), nullptr) << "it outlives the splash";
  EXPECT_NE(harness->find("MemoryManager"), nullptr);
}

class Lifecycle : public Splash {
 protected:
  // The game at "Home", with the ad rules' hooks recorded.
  void atHome() {
    // The hooks live on the app manager, which fresh() replaces, so they are set here on the
    // current one and before the scene starts.
    AppManager& app = AppManager::instance();
    app.startupHooks.showInterstitial = [this](const std::string& placement) { interstitials.push_back(placement); };
    app.startupHooks.resetInterstitialOnBG = [this] { ++resets; };
    start();
    harness->stepSeconds(4);
    ASSERT_EQ(scene(), "Home");
    EventBusManager::subscribe(EvtType::ReturnFromBackground, [this] { ++returns; });
    // The scripted ad kit is kept across fresh() calls, so pauses noted earlier are dropped before
    // the test makes its own.
    ads->pauses.clear();
  }
  std::vector<std::string> interstitials;
  int resets = 0;
  int returns = 0;
};

TEST_F(Lifecycle, BackgroundClosesTheSessionAndReturnStartsANewOne) {
  struct Case {
    const char* name;
    bool blockInterstitialAds;
    double away;
    double sessionBefore;
  } cases[] = {
      {"interstitials allowed", false, 60, 2.5},
      {"a screen blocks interstitials", true, 5, 3.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    interstitials.clear();
    resets = returns = 0;
    atHome();
    // Restarts the session at this moment, so that its length is just the time advanced below and
    // not the seconds spent on the splash.
    AppManager::instance().userSessionStarts();
    // A count other than 0, so that the reset on return can be seen.
    Globals::userSession.intShow = 3;
    Globals::blockInterstitialAds = c.blockInterstitialAds;
    Clock::advance(c.sessionBefore);
    World::applicationPause(true);
    // The session time is rounded to whole seconds, with 2.5 going to 2 and 3.5 to 4; rounding
    // halves up would give 3 for the first.
    EXPECT_EQ(Globals::userSession.time, c.sessionBefore == 2.5 ? 2 : 4) << "halves go to the even neighbour";
    EXPECT_EQ(Globals::appBGDT, Clock::wallNow());
    EXPECT_TRUE(logged("Applicaion goes to background: "));

    Clock::advance(c.away);
    World::applicationPause(false);
    EXPECT_EQ(Globals::userSession.sDt, Clock::wallNow()) << "a new session";
    EXPECT_EQ(Globals::userSession.intShow, 0);
    // The interstitial state is reset on every return, even when a screen blocks the ad itself.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(interstitials, c.blockInterstitialAds ? std::vector<std::string>{} : std::vector<std::string>{"BG"});
    // The return event is counted only after a frame has run, so the step has to come before the
    // check. A blocked interstitial also means no event.
    harness->step();
    EXPECT_EQ(returns, c.blockInterstitialAds ? 0 : 1);
    EXPECT_EQ(ads->pauses, (std::vector<bool>{true, true, false, false})) << "the ad kit hears each change twice";
  }
}

// Going to the background during the splash must leave everything alone: the ad kit hears nothing,
// no interstitial shows and the session keeps its start time.
TEST_F(Lifecycle, NothingWhileTheSplashIsActive) {
  AppManager::instance().startupHooks.showInterstitial = [this](const std::string& p) { interstitials.push_back(p); };
  start();
  harness->step();
  const auto session = Globals::userSession.sDt;
  Clock::advance(10);
  World::applicationPause(true);
  World::applicationPause(false);
  EXPECT_TRUE(ads->pauses.empty());
  EXPECT_TRUE(interstitials.empty());
  EXPECT_EQ(Globals::userSession.sDt, session);
  EXPECT_FALSE(logged("goes to background"));
}

TEST_F(Lifecycle, PersistentComponentsStayOneAndReportTheEnd) {
  start();
  harness->step();
  auto* first = NativeEventManager::instance.get();
  ASSERT_NE(first, nullptr);
  harness->loadScene("Splash");  // a second splash brings copies, which remove themselves
  // The copies are gone only after a frame, so counting before this step could find two.
  harness->step();
  EXPECT_EQ(NativeEventManager::instance.get(), first);
  size_t managers = 0;
  // Both trees are searched, because a surplus copy could sit under the scene root while the first
  // one lives under the persistent root. Each match adds 1.
  World::persistentRoot()->visit([&](Node& n) { managers += n.getComponent<NativeEventManager>() != nullptr; });
  World::sceneRoot()->visit([&](Node& n) { managers += n.getComponent<NativeEventManager>() != nullptr; });
  EXPECT_EQ(managers, 1u);

  MemoryManager::instance->ReceivedMemoryWarning("low memory");
  EXPECT_TRUE(logged("Memory Manager RECEIVED LOW MEMORY WARNING!"));
  // Checked before the reset, so that the message found after it can only come from the persistent
  // nodes being destroyed and not from the memory warning.
  EXPECT_FALSE(logged("Application going to be killed"));
  World::reset();
  EXPECT_TRUE(logged("Application going to be killed"));
}

}  // namespace
}  // namespace tf
