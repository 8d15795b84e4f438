#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/services/services.h"
#include "platform/time.h"

namespace tf {
namespace {

// Runs the main-thread queue until it is empty, as frames would.
void drainAll() {
  // A callback may post more work, hence the repeated drains. The limit of 100 ends the loop even
  // if callbacks keep posting.
  for (int i = 0; i < 100 && Dispatcher::main().drain() > 0;) {
    ++i;
  }
}

// Waits (real time) for work another thread posts, draining like the main loop.
template <class Pred>
bool drainUntil(Pred done) {
  // Up to 2000 sleeps of at least 1 ms each allow two seconds or more before it gives up. The last
  // done() call catches an answer that came with the final drain.
  for (int i = 0; i < 2000 && !done(); ++i) {
    Dispatcher::main().drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

class FakeKitTest : public ::testing::Test {
 protected:
  // The queue is shared by the whole process and its callbacks may refer to locals of the test
  // that posted them, so leftovers are cleared on both sides of each test.
  void SetUp() override { Dispatcher::main().clear(); }
  void TearDown() override { Dispatcher::main().clear(); }
};

// Records just the events it overrides; other callbacks of AdListener leave no trace in the list.
struct AdRecorder : AdListener {
  std::vector<std::string> events;
  void onInterstitialReady() override { events.push_back("ready"); }
  void onInterstitialLoadFailed(const std::string&) override { events.push_back("loadFailed"); }
  void onRewardedVideoOpened() override { events.push_back("opened"); }
  void onRewardedVideoRewarded(const std::string& p) override { events.push_back("rewarded:" + p); }
  void onRewardedVideoClosed() override { events.push_back("closed"); }
  void onRewardedVideoShowFailed(const std::string&) override { events.push_back("showFailed"); }
};

TEST_F(FakeKitTest, AdsScriptSuccessFailureAndLateEvents) {
  ScriptedAds ads;
  auto owner = std::make_unique<Object>();
  AdRecorder rec;
  // The listener comes with its owner's life token. Events are delivered only while that owner
  // lives, whatever the life of rec itself.
  ads.setListener({&rec, owner->lifeToken()});

  ads.showRewardedVideo("Shop");
  EXPECT_TRUE(rec.events.empty()) << "never inside the call";
  drainAll();
  EXPECT_EQ(rec.events, (std::vector<std::string>{"opened", "rewarded:Shop", "closed"}));

  rec.events.clear();
  ads.script.set("loadInterstitial", Reply::Fail);
  ads.loadInterstitial();
  drainAll();
  EXPECT_EQ(rec.events, (std::vector<std::string>{"loadFailed"}));

  rec.events.clear();
  ads.script.set("loadInterstitial", Reply::Hold);
  ads.loadInterstitial();
  drainAll();
  EXPECT_TRUE(rec.events.empty());
  // release returns how many held replies it let go and answers them with success unless told
  // otherwise.
  EXPECT_EQ(ads.script.release(), 1);
  drainAll();
  EXPECT_EQ(rec.events, (std::vector<std::string>{"ready"}));
  EXPECT_TRUE(ads.isInterstitialReady());

  rec.events.clear();
  // The script is still set to Hold from above, so this load waits too, and release(false) turns
  // it into a failure.
  ads.loadInterstitial();
  ads.script.release(false);
  drainAll();
  EXPECT_EQ(rec.events, (std::vector<std::string>{"loadFailed"})) << "a late failure";

  // A close that comes before the reward, and a repeated close: the test sends them itself.
  rec.events.clear();
  ads.emit([](AdListener& l) { l.onRewardedVideoClosed(); });
  ads.emit([](AdListener& l) { l.onRewardedVideoRewarded("DR"); });
  ads.emit([](AdListener& l) { l.onRewardedVideoClosed(); });
  drainAll();
  EXPECT_EQ(rec.events, (std::vector<std::string>{"closed", "rewarded:DR", "closed"}));

  rec.events.clear();
  ads.script.set("showRewardedVideo", Reply::Hold);
  ads.showRewardedVideo("Wheel");
  // rec is still alive here, so it is the expired token alone that must keep the released reply
  // and the new event from arriving.
  owner.reset();
  ads.script.release();
  ads.emit([](AdListener& l) { l.onRewardedVideoClosed(); });
  drainAll();
  EXPECT_TRUE(rec.events.empty()) << "the listener's owner is gone";
}

TEST_F(FakeKitTest, SocialScriptsLoginGraphAndShare) {
  ScriptedSocialNetwork social;
  std::vector<std::string> seen;
  Object owner;
  // Each login first replaces the script's reply for logIn, so one helper covers a failure and a
  // held success. The callback is tied to owner.
  auto login = [&](Reply r) {
    social.script.set("logIn", r);
    social.logInWithReadPermissions({"public_profile"}, Callback<LoginResult>(owner, [&](LoginResult res) {
                                      seen.push_back(res.loggedIn ? "in" : "failed");
                                    }));
  };
  login(Reply::Fail);
  EXPECT_TRUE(seen.empty());
  drainAll();
  EXPECT_EQ(seen, (std::vector<std::string>{"failed"}));
  EXPECT_FALSE(social.isLoggedIn());

  login(Reply::Hold);
  drainAll();
  EXPECT_EQ(seen.size(), 1u);
  social.script.release();
  drainAll();
  EXPECT_EQ(seen.back(), "in");
  EXPECT_TRUE(social.isLoggedIn());
  EXPECT_EQ(social.currentAccessToken()->userId, "100000000000001");

  social.script.set("graphRequest", Reply::Twice);
  int answers = 0;
  social.graphRequest("me?fields=name",
                      [&](GraphResult r) { answers += r.ok && r.json.find("Test Player") != std::string::npos; });
  drainAll();
  EXPECT_EQ(answers, 2) << "a repeated callback";
  // The query is recorded per request, not per answer, so it appears once.
  EXPECT_EQ(social.queries, (std::vector<std::string>{"me?fields=name"}));
  EXPECT_EQ(social.permissionsAsked, (std::vector<std::string>{"public_profile", "public_profile"}));
}

TEST_F(FakeKitTest, CallbackOfADestroyedOwnerIsDropped) {
  ScriptedSocialNetwork social;
  ScriptedShareSheet share;
  ScriptedAttribution attribution;
  int ran = 0;
  {
    // The two callbacks lose their owner in different states: the shareLink reply is still held by
    // the script, the shareText reply is already queued. Neither may run.
    Object owner;
    social.script.set("shareLink", Reply::Hold);
    social.shareLink("https://x/", Callback<ShareLinkResult>(owner, [&](ShareLinkResult) { ++ran; }));
    share.shareText("hi", "", Callback<bool>(owner, [&](bool) { ++ran; }));  // delivered after the owner is gone
  }
  social.script.release();
  drainAll();
  EXPECT_EQ(ran, 0);

  struct Listener : ConversionListener {
    int successes = 0, failures = 0;
    void onConversionDataSuccess(const std::string&) override { ++successes; }
    void onConversionDataFail(const std::string&) override { ++failures; }
    void onAppOpenAttribution(const std::string&) override {}
    void onAppOpenAttributionFailure(const std::string&) override {}
  };
  auto owner = std::make_unique<Object>();
  Listener l;
  attribution.init("key", "", {&l, owner->lifeToken()});
  // Each start uses the reply set at the moment of the call. Three starts before one drain
  // therefore give one success, one failure and one held reply.
  attribution.start();
  attribution.script.set("start", Reply::Fail);
  attribution.start();
  attribution.script.set("start", Reply::Hold);
  attribution.start();
  drainAll();
  EXPECT_EQ(l.successes, 1);
  EXPECT_EQ(l.failures, 1);
  owner.reset();
  attribution.script.release();
  drainAll();
  EXPECT_EQ(l.successes, 1) << "late conversion data after the listener's owner is gone";
}

TEST_F(FakeKitTest, ShareAndPushScripts) {
  ScriptedShareSheet share;
  std::vector<bool> results;
  share.share({"Tallyfold", "text", "/tmp/shareImage.jpg"}, [&](bool ok) { results.push_back(ok); });
  share.script.set("shareText", Reply::Fail);
  share.shareText("t", "s", [&](bool ok) { results.push_back(ok); });
  drainAll();
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  ASSERT_EQ(share.shared.size(), 2u);
  EXPECT_TRUE(share.shared[1].isText);

  struct Listener : PushListener {
    std::vector<std::string> seen;
    void onRegistrationId(const std::string& provider, const std::string& token) override {
      seen.push_back(provider + ":" + token);
    }
    void onNotificationsReceived(const std::vector<PushNotification>& n) override {
      seen.push_back("received " + std::to_string(n.size()));
    }
    void onNotificationClicked(const PushNotification& n) override { seen.push_back("clicked " + n.id); }
  } l;
  ScriptedPushService push;
  push.script.set("init", Reply::Hold);
  // init reports acceptance at once; the registration id is a separate, later event, and a click
  // does not have to wait for it.
  EXPECT_TRUE(push.init(&l));
  push.click({"n1", "t", "x", {}});
  drainAll();
  EXPECT_EQ(l.seen, (std::vector<std::string>{"clicked n1"}));
  push.script.release();
  drainAll();
  EXPECT_EQ(l.seen.back(), "fake:fake-push-token") << "a late registration";
}

TEST_F(FakeKitTest, AnalyticsDependencyCheckAnswersFromAnotherThread) {
  ScriptedAnalytics analytics;
  struct Case {
    Reply reply;
    DependencyStatus expected;
  } cases[] = {{Reply::Succeed, DependencyStatus::Available}, {Reply::Fail, DependencyStatus::UnavailableOther}};
  for (const Case& c : cases) {
    analytics.script.set("checkAndFixDependencies", c.reply);
    // The callback writes to this local, so the wait below has to finish before the loop body
    // ends.
    std::optional<DependencyStatus> got;
    analytics.checkAndFixDependencies([&](DependencyStatus s) { got = s; });
    EXPECT_FALSE(got);
    ASSERT_TRUE(drainUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, c.expected);
  }
  analytics.script.set("checkAndFixDependencies", Reply::Hold);
  std::optional<DependencyStatus> late;
  analytics.checkAndFixDependencies([&](DependencyStatus s) { late = s; });
  drainAll();
  EXPECT_FALSE(late);
  analytics.script.release();
  ASSERT_TRUE(drainUntil([&] { return late.has_value(); }));
  EXPECT_EQ(*late, DependencyStatus::Available);
}

TEST_F(FakeKitTest, ServicesHolderKeepsWhatIsInstalled) {
  auto haptics = std::make_shared<ScriptedHaptics>();
  Services::install({.haptics = haptics});
  Services::haptics().play(HapticKind::Warning);
  EXPECT_EQ(haptics->played, (std::vector<HapticKind>{HapticKind::Warning}));

  // The game's own ad panel is used by the installed stand-in and by later ones.
  struct CountingPresenter : AdPresenter {
    int panels = 0;
    void present(const AdPanel&, std::function<void(bool)> done) override {
      ++panels;
      done(true);
    }
  };
  auto presenter = std::make_shared<CountingPresenter>();
  Services::setAdPresenter(presenter);
  Services::useLocal({});
  // The ad fill runs on the clock, so virtual time is set before init; advancing 60 s then makes
  // the video available without a real wait.
  Clock::useVirtual(Clock::WallTime{});
  Services::ads().init("", {"rewardedvideo"});
  Clock::advance(60);
  drainAll();
  ASSERT_TRUE(Services::ads().isRewardedVideoAvailable());
  Services::ads().showRewardedVideo("Shop");
  drainAll();
  EXPECT_EQ(presenter->panels, 1);
  Clock::useReal();

  Services::reset();
  // The local shared_ptr keeps the old object alive, so its address cannot be reused and a
  // different address proves a replacement.
  EXPECT_NE(&Services::haptics(), haptics.get());
}

TEST_F(FakeKitTest, PushInitCanFail) {
  struct Listener : PushListener {
    int registrations = 0;
    void onRegistrationId(const std::string&, const std::string&) override { ++registrations; }
    void onNotificationsReceived(const std::vector<PushNotification>&) override {}
    void onNotificationClicked(const PushNotification&) override {}
  } l;
  ScriptedPushService push;
  push.script.set("init", Reply::Fail);
  EXPECT_FALSE(push.init(&l));
  drainAll();
  EXPECT_EQ(l.registrations, 0);
  push.script.set("init", Reply::Twice);
  EXPECT_TRUE(push.init(&l));
  drainAll();
  EXPECT_EQ(l.registrations, 2);
}

}  // namespace
}  // namespace tf
