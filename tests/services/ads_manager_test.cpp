/*
 * Checks the rules that decide whether an interstitial, a rewarded video or a banner may appear,
 * and what is recorded and reported when one does. Tests set a rule's inputs in preferences,
 * globals, feature rows and the scripted kit, then ask the manager or emit a kit event. Results
 * are read back from the kit's counters, the event bus, analytics and stored dates. Time passes
 * either as an age written into a stored date or by stepping the harness.
 */
#include <chrono>
#include <cstdlib>
#include <optional>

#include "ads_fixture.h"
#include "platform/log.h"
#include "ui/info_dialog.h"

namespace tf::test {
namespace {

using std::chrono::seconds;

// One row of the gate table, with ages in seconds before now. The defaults describe a player with
// ads, a ready interstitial and a network, so a row can leave them out.
struct GateCase {
  const char* name;
  const char* placement;
  std::optional<int> sinceInstall;  // none: "installDt" missing
  int sinceShown;
  int sinceBackground;
  bool expected;
  int isAddFree = -100;
  bool ready = true;
  bool online = true;
  // nullptr keeps the shipped tag, while an empty string is a value of its own: in tag2 it removes
  // the wait after install, in tag4 it switches the ad break off.
  const char* tag2 = nullptr;  // row 19 tags replaced when set
  const char* tag4 = nullptr;
};

class InterstitialGate : public AdsTest {};

// The install wait is exclusive: an age of 120 s is refused, 121 s passes. Game over is refused
// 100 s after the last show and allowed at 121 s, the ad break refused at 170 s and allowed at 181
// s. BG goes by the time in the background: 100 s is refused and 200 s allowed, with the last show
// 1000 s ago in both.
TEST_F(InterstitialGate, OneTable) {
  const GateCase cases[] = {
      {"fresh install, any placement", "GameOver", 60, 1000, 1000, false},
      {"fresh install, ad break", "AdBreak", 119, 1000, 1000, false},
      {"wait equal to install age", "PausedScreen", 120, 1000, 1000, false},
      {"just after the install wait", "PausedScreen", 121, 1000, 1000, true},
      {"installDt missing is stamped as now", "GameOver", std::nullopt, 1000, 1000, false},
      {"game over within the play-time interval", "GameOver", 5000, 100, 1000, false},
      {"game over after it", "GameOver", 5000, 121, 1000, true},
      {"home after it", "Home", 5000, 130, 1000, true},
      {"new block after it", "NewBlockOpen", 5000, 130, 1000, true},
      {"right after start-up: no game over", "GameOver", 5000, 0, 1000, false},
      {"ad break within its interval", "AdBreak", 5000, 170, 1000, false},
      {"ad break after it", "AdBreak", 5000, 181, 1000, true},
      {"ad break with an empty tag4 never", "AdBreak", 5000, 100000, 1000, false, -100, true, true, nullptr, ""},
      {"empty tag2: no wait after install", "GameOver", 1, 1000, 1000, true, -100, true, true, ""},
      {"back after 100 s", "BG", 5000, 1000, 100, false},
      {"back after 200 s", "BG", 5000, 1000, 200, true},
      {"a placement without a rule", "GameScreen", 5000, 1000, 1000, false},
      {"ad-free player", "GameOver", 5000, 1000, 1000, false, 100},
      {"no interstitial ready", "GameOver", 5000, 1000, 1000, false, -100, false},
      {"offline", "GameOver", 5000, 1000, 1000, false, -100, true, false},
  };
  loadGame();
  auto config = row(FeaturesTypes::INTERSTITIAL_ADS);
  ASSERT_TRUE(config);
  // config points at the record the gate itself reads, so edits last; each case starts by
  // restoring this copy.
  const FeaturesConfig shipped = *config;
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.name);
    *config = shipped;
    if (c.tag2) config->tag2 = c.tag2;
    if (c.tag4) config->tag4 = c.tag4;
    const DateTime now = DateTime::now();
    Prefs::deleteKey("installDt");
    Prefs::deleteKey("lastINTCheckDt");
    if (c.sinceInstall) DateTime::writePref("installDt", now.addSeconds(-*c.sinceInstall));
    Globals::lastIntShownDT = Clock::wallNow() - seconds(c.sinceShown);
    Globals::appBGDT = Clock::wallNow() - seconds(c.sinceBackground);
    Globals::userProfile->isAddFree = c.isAddFree;
    kit->interstitialReady = c.ready;
    Reachability::install(Reachability::fixed(c.online));
    EXPECT_EQ(AdsManager::instance().doShowIntersialForGame(c.placement), c.expected);
    // The check is stamped in every case, also when the gate stays closed; the reset on return
    // from the background depends on this date.
    EXPECT_TRUE(Prefs::hasKey("lastINTCheckDt"));
    // A missing install date counts as an install at this moment, so the full wait begins instead
    // of being skipped.
    if (!c.sinceInstall && c.isAddFree == -100 && c.ready && c.online) {
      EXPECT_EQ(DateTime::readPref("installDt", {}), now);
    }
  }
}

TEST_F(InterstitialGate, ShowsOnlyWhenTheGateOpensAndCountsTheShow) {
  loadGame();
  DateTime::writePref("installDt", DateTime::now().addSeconds(-5000));
  Globals::lastIntShownDT = Clock::wallNow() - seconds(130);
  kit->interstitialReady = true;
  const auto before = Clock::wallNow();
  AdsManager::instance().showInterstitial("GameOver");
  harness->step(2);
  EXPECT_EQ(kit->placementsShown, std::vector<std::string>{"GameOver"});
  EXPECT_EQ(analyticsCount("INT_GameOver"), 1);
  EXPECT_EQ(analyticsCount("INT_Shown"), 1);
  EXPECT_EQ(Globals::ints, 1);
  EXPECT_EQ(Globals::userSession.intShow, 1);
  EXPECT_GT(Globals::lastIntShownDT, before);
  EXPECT_TRUE(Prefs::hasKey("lastINTDt"));
  // The last show moved: the next game over waits out the interval again.
  kit->interstitialReady = true;
  AdsManager::instance().showInterstitial("GameOver");
  EXPECT_EQ(kit->placementsShown.size(), 1u);
}

TEST_F(InterstitialGate, ClosingReleasesTheBlockTellsTheBusAndLoadsTheNext) {
  loadGame();
  int closed = 0;
  EventBusManager::subscribe(EvtType::OnInterstitialClosed, [&] { ++closed; });
  Globals::blockInterstitialAds = true;
  kit->emit([](AdListener& l) { l.onInterstitialClosed(); });
  harness->step(2);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Globals::blockInterstitialAds);
  // This load comes from the close: the scheduled first request is not due until 120 s after
  // start-up.
  EXPECT_EQ(kit->script.count("loadInterstitial"), 1);
}

// The held reply keeps the first request, sent at about 120 s, outstanding. The direct call at 121
// s and the scheduler's run at 240 s find it 1 s and 120 s old and are refused. At about 302 s it
// is 182 s old, past the 180 s limit, and is sent again. After the release an ad is ready, which
// stops further requests.
TEST_F(InterstitialGate, RequestThrottle) {
  kit->script.set("loadInterstitial", Reply::Hold);
  loadGame();
  IronSourceManager& wrapper = IronSourceManager::instance();
  EXPECT_EQ(kit->script.count("loadInterstitial"), 0) << "the first request runs 120 s after start-up";
  harness->stepSeconds(121);
  EXPECT_EQ(kit->script.count("loadInterstitial"), 1);
  EXPECT_TRUE(Globals::IS_INT_REQUESTED);
  wrapper.requestInterstitial();
  harness->stepSeconds(120);  // the scheduler's second run, 120 s after the outstanding request
  EXPECT_EQ(kit->script.count("loadInterstitial"), 1) << "no second request within 180 s";
  harness->stepSeconds(61);
  wrapper.requestInterstitial();
  EXPECT_EQ(kit->script.count("loadInterstitial"), 2) << "an outstanding request older than 180 s is renewed";
  kit->script.release();
  harness->step(2);
  EXPECT_FALSE(Globals::IS_INT_REQUESTED);
  wrapper.requestInterstitial();
  EXPECT_EQ(kit->script.count("loadInterstitial"), 2) << "none while one is ready";
}

// A reset moves lastINTDt to now, so the time since the last show begins anew. It happens with no
// earlier check, with one in this same second and with one over 300 s old: 300 keeps the old date,
// 301 replaces it.
TEST_F(InterstitialGate, ResetOnReturnFromBackground) {
  struct Case {
    const char* name;
    std::optional<int> sinceCheck;
    bool resets;
  };
  const Case cases[] = {
      {"no check yet: both stamped", std::nullopt, true},
      {"checked this second", 0, true},
      {"checked 100 s ago", 100, false},
      {"checked 300 s ago", 300, false},
      {"checked 301 s ago", 301, true},
  };
  loadGame();
  const DateTime now = DateTime::now();
  const DateTime old = now.addSeconds(-5000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::deleteKey("lastINTCheckDt");
    if (c.sinceCheck) DateTime::writePref("lastINTCheckDt", now.addSeconds(-*c.sinceCheck));
    DateTime::writePref("lastINTDt", old);
    AdsManager::instance().ResetInterstitialOnBG();
    EXPECT_EQ(DateTime::readPref("lastINTDt", {}), c.resets ? now : old);
    EXPECT_TRUE(Prefs::hasKey("lastINTCheckDt"));
  }
}

// The caller hears status numbers: 300 when the video opens, 100 for the reward, 400 for a close
// without one and -100 when no video could be shown.
class RewardedVideo : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    kit->rewardedAvailable = true;
    loadGame();
  }
  // The callback holds a reference, so heard must outlive any status that can still arrive.
  void request(std::vector<int>& heard, const std::string& placement = "GameScreen") {
    AdsManager::instance().showRewardBaseAd([&heard](int s) { heard.push_back(s); }, placement);
  }
  void emit(std::function<void(AdListener&)> e) {
    kit->emit(std::move(e));
    harness->step();
  }
  static void opened(AdListener& l) { l.onRewardedVideoOpened(); }
  static void rewarded(AdListener& l) { l.onRewardedVideoRewarded("GameScreen"); }
  static void closed(AdListener& l) { l.onRewardedVideoClosed(); }
};

TEST_F(RewardedVideo, OpenedThenRewardedReachTheCallerALaterCloseIsDropped) {
  kit->script.set("showRewardedVideo", Reply::Hold);
  std::vector<int> heard;
  request(heard);
  EXPECT_EQ(kit->placementsShown, std::vector<std::string>{"GameScreen"});
  EXPECT_EQ(analyticsCount("RV_GameScreen"), 1);
  emit(opened);
  emit(rewarded);
  const DateTime rewardedAt = DateTime::now();
  emit(closed);
  harness->stepSeconds(2);
  EXPECT_EQ(heard, (std::vector<int>{300, 100}));
  EXPECT_EQ(Prefs::getInt("todayRvCount"), 1);
  EXPECT_EQ(DateTime::readPref("lastTimeRVShown", {}), rewardedAt);
  EXPECT_EQ(Globals::rv, 1);
  EXPECT_EQ(Globals::userSession.rvShow, 1);
  EXPECT_EQ(analyticsCount("RV_Shown"), 1);
}

// A reward 0.5 s after the close still counts, because the 400 is held back for about 1 s and is
// dropped when the reward comes first. A repeated reward pays nothing more.
TEST_F(RewardedVideo, BothOrdersOfCloseAndRewardPayOnce) {
  for (bool closeFirst : {false, true}) {
    SCOPED_TRACE(closeFirst ? "close, then the reward 0.5 s later" : "reward, then close");
    kit->script.set("showRewardedVideo", Reply::Hold);
    const int before = Globals::rv;
    std::vector<int> heard;
    request(heard);
    emit(opened);
    if (closeFirst) {
      emit(closed);
      harness->stepSeconds(0.5);
      emit(rewarded);
    } else {
      emit(rewarded);
      emit(closed);
    }
    emit(rewarded);  // a repeated reward event
    harness->stepSeconds(2);
    EXPECT_EQ(heard, (std::vector<int>{300, 100}));
    EXPECT_EQ(Globals::rv, before + 1);
  }
}

TEST_F(RewardedVideo, CloseWithoutRewardReportsFourHundredAfterTheLateRewardWait) {
  kit->script.set("showRewardedVideo", Reply::Hold);
  std::vector<int> heard;
  Globals::blockInterstitialAds = true;
  request(heard);
  emit(opened);
  emit(closed);
  EXPECT_FALSE(Globals::blockInterstitialAds);
  // The block on interstitials was lifted by the close itself, but the caller is kept waiting: at
  // 0.9 s it knows only of the opening, at 1.1 s the 400 has come.
  harness->stepSeconds(0.9);
  EXPECT_EQ(heard, std::vector<int>{300});
  harness->stepSeconds(0.2);
  EXPECT_EQ(heard, (std::vector<int>{300, 400}));
  EXPECT_EQ(Globals::rv, 0);
  EXPECT_EQ(Prefs::getInt("todayRvCount"), 0);
}

// One caller is kept at a time. The first hears nothing at all, not even that it was replaced.
TEST_F(RewardedVideo, ASecondRequestReplacesTheCaller) {
  kit->script.set("showRewardedVideo", Reply::Hold);
  std::vector<int> first, second;
  request(first);
  request(second);
  emit(opened);
  emit(rewarded);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, (std::vector<int>{300, 100}));
}

// With no video the -100 comes inside the request, and neither a show nor an analytics event
// follows. A show that fails in the kit has already been counted as requested; the empty placement
// leaves its event name as RV_.
TEST_F(RewardedVideo, NoVideoOrAFailedShowReportsMinusHundred) {
  std::vector<int> heard;
  kit->rewardedAvailable = false;
  request(heard);
  EXPECT_EQ(heard, std::vector<int>{-100});
  EXPECT_TRUE(kit->placementsShown.empty());
  EXPECT_EQ(analyticsCount("RV_GameScreen"), 0);

  kit->rewardedAvailable = true;
  kit->script.set("showRewardedVideo", Reply::Fail);
  heard.clear();
  request(heard, "");
  harness->step(2);
  EXPECT_EQ(heard, std::vector<int>{-100});
  EXPECT_EQ(analyticsCount("RV_"), 1);
}

TEST_F(RewardedVideo, AvailabilityNeedsTheFeatureTheQuotaAndTheKit) {
  AdsManager& ads = AdsManager::instance();
  EXPECT_TRUE(ads.isRewardedVideoAvailable());
  EXPECT_TRUE(AppManager::instance().isRewardedVideoAvailable()) << "installed as the game's answer";
  kit->rewardedAvailable = false;
  EXPECT_FALSE(ads.isRewardedVideoAvailable());
  kit->rewardedAvailable = true;

  auto rv = row(FeaturesTypes::REWARDED_ADS);
  ASSERT_TRUE(rv);
  // The daily count: five a day by the shipped row, a new day starts again.
  DateTime::writePref("lastTimeRVShown", DateTime::now().addSeconds(-10));
  Prefs::setInt("todayRvCount", 5);
  EXPECT_FALSE(ads.isRewardedVideoAvailable());
  Prefs::setInt("todayRvCount", 4);
  EXPECT_TRUE(ads.isRewardedVideoAvailable());
  // The least gap after the last video.
  rv->tag2 = "60";
  // The last video was 10 s ago, short of 60, and a count of 4 still has room, so the gap alone
  // refuses.
  EXPECT_FALSE(ads.isRewardedVideoAvailable());
  rv->tag2 = "1";
  rv->status = 0;
  EXPECT_FALSE(ads.isRewardedVideoAvailable()) << "the feature row is off";
}

// A positive number switches the offer on; zero, a negative number, an empty tag and text that is
// not a number leave it off. Both tags get the same value, so the two answers must agree.
TEST_F(RewardedVideo, TheInGameVideoAndShopBadgeSwitches) {
  struct Case {
    const char* tag;
    bool on;
  };
  const Case cases[] = {{"1", true}, {"3", true}, {"0", false}, {"-1", false}, {"", false}, {"abc", false}};
  auto rv = row(FeaturesTypes::REWARDED_ADS);
  ASSERT_TRUE(rv);
  AppManager& app = AppManager::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    rv->tag4 = c.tag;
    rv->tag5 = c.tag;
    EXPECT_EQ(app.doShowRVInGame(), c.on);
    EXPECT_EQ(app.doShowFreeOnShop(), c.on);
  }
}

// No reply is held here, so the kit plays each video through by itself. With a limit of 2 the loop
// passes twice and the third question is answered no.
TEST_F(RewardedVideo, WatchedVideosCountTowardsTheDailyLimit) {
  auto rv = row(FeaturesTypes::REWARDED_ADS);
  ASSERT_TRUE(rv);
  rv->tag1 = "2";
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(AdsManager::instance().isRewardedVideoAvailable()) << i;
    std::vector<int> heard;
    request(heard);
    harness->step(3);
    EXPECT_EQ(heard.back(), 100);
    harness->stepSeconds(2);
  }
  EXPECT_EQ(Prefs::getInt("todayRvCount"), 2);
  EXPECT_FALSE(AdsManager::instance().isRewardedVideoAvailable());
}

TEST_F(RewardedVideo, AvailabilityEventsReachTheBus) {
  int loaded = 0, expired = 0;
  EventBusManager::subscribe(EvtType::VideoAdLoaded, [&] { ++loaded; });
  EventBusManager::subscribe(EvtType::VideoAdExpired, [&] { ++expired; });
  emit([](AdListener& l) { l.onRewardedVideoAvailabilityChanged(true); });
  EXPECT_EQ(loaded, 1);
  // 99 is over the daily limit, and the date written next makes the count today's; with a date
  // from an earlier day the count would start again.
  Prefs::setInt("todayRvCount", 99);
  DateTime::writePref("lastTimeRVShown", DateTime::now());
  emit([](AdListener& l) { l.onRewardedVideoAvailabilityChanged(true); });
  EXPECT_EQ(loaded, 1) << "not for a player over the quota";
  emit([](AdListener& l) { l.onRewardedVideoAvailabilityChanged(false); });
  EXPECT_EQ(expired, 1);
}

class AdKitStart : public AdsTest {};

TEST_F(AdKitStart, OnceWithTheKeyFromTheEnvironmentNeverLogged) {
  std::vector<std::string> lines;
  // Installed before the start to catch what is logged during it. It writes to a local vector, so
  // it has to be removed before the test ends.
  log::setSink([&](log::Level, std::string_view m) { lines.emplace_back(m); });
  setenv("TF_AD_APP_KEY", "0a1b2c3d", 1);
  Globals::userProfile->adConsent = -100;
  loadGame();
  AdsManager::instance().init();
  unsetenv("TF_AD_APP_KEY");
  log::setSink(nullptr);
  EXPECT_EQ(kit->appKey, "0a1b2c3d");
  EXPECT_EQ(kit->units, (std::vector<std::string>{"rewardedvideo", "interstitial", "banner"}));
  EXPECT_FALSE(kit->consent);
  EXPECT_EQ(kit->validations, 1) << "started once";
  for (const std::string& line : lines) EXPECT_EQ(line.find("0a1b2c3d"), std::string::npos) << line;
}

class BannerRule : public AdsTest {};

TEST_F(BannerRule, ShowsWithAnEmptyStackHidesUnderAScreenNeverWhenAdFree) {
  loadGame();
  harness->step(2);
  EXPECT_EQ(kit->script.count("loadBanner"), 1) << "asked for with no screen open";
  EXPECT_TRUE(Globals::isBannerLoaded);
  EXPECT_TRUE(screens().isBannerAdVisible());

  screens().pushScreen(ScreenType::InfoDialog, InfoData{"T", "M", false, 4, {}});
  harness->stepSeconds(1.2);
  // The banner is destroyed rather than hidden, which is why the empty stack later needs a second
  // load.
  EXPECT_EQ(kit->bannerDestroys, 1);
  EXPECT_FALSE(Globals::isBannerLoaded);

  screens().popScreen(ScreenType::InfoDialog);
  harness->stepSeconds(1.2);
  EXPECT_EQ(kit->script.count("loadBanner"), 2) << "a fresh banner once the stack is empty";
}

TEST_F(BannerRule, AdFreePlayersNeverGetOne) {
  Globals::userProfile->isAddFree = 100;
  loadGame();
  harness->step(5);
  EXPECT_EQ(kit->script.count("loadBanner"), 0);
  AdsManager::instance().showBanner();
  EXPECT_EQ(kit->script.count("loadBanner"), 0);
}

// A screen opened while the load is outstanding finds nothing to destroy. The stack therefore has
// to be looked at again when the banner arrives, or it would stay up under the dialog.
TEST_F(BannerRule, ALateBannerIsDestroyedWhenAScreenIsOpen) {
  kit->script.set("loadBanner", Reply::Hold);
  loadGame();
  harness->step(2);
  screens().pushScreen(ScreenType::InfoDialog, InfoData{"T", "M", false, 4, {}});
  harness->stepSeconds(1.2);
  EXPECT_EQ(kit->bannerDestroys, 0) << "nothing loaded yet";
  kit->script.release();
  harness->step(2);
  EXPECT_EQ(kit->bannerDestroys, 1);
}

}  // namespace
}  // namespace tf::test
