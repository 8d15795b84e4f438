/*
 * Checks the services that do their work on the local machine: ads, analytics, crash reports,
 * attribution, sharing, push, social login and haptics. The fixture gives each test a temporary
 * data folder, a virtual clock and a log sink that collects messages. A test makes calls, moves
 * time with run or empties the queue with drainAll, and then compares listener events, log lines
 * and the files written under the folder. Some tests build a second service over the same folder
 * to show what is kept between runs, such as an id, a token or a login.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/log.h"
#include "platform/services/services.h"
#include "platform/time.h"
#include "support/temp_dir.h"

namespace tf {
namespace {

void drainAll() {
  // Stops at the first drain that finds nothing to do. Work posted by a callback gets a further
  // pass, up to 100 in all.
  for (int i = 0; i < 100 && Dispatcher::main().drain() > 0; ++i) {
  }
}

// Reads one JSON value per line. A missing file gives an empty list, so the size checks catch it,
// while a malformed line makes parse throw and fails the test.
std::vector<nlohmann::json> jsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    out.push_back(nlohmann::json::parse(line));
  }
  return out;
}

// Binary mode keeps the bytes as written, without newline translation. A file that cannot be
// opened reads as an empty string.
std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class LocalKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed virtual start time, fifty 365-day years after the clock's zero point, makes delays
    // depend on run alone.
    Clock::useVirtual(Clock::WallTime{} + std::chrono::hours(24 * 365 * 50));
    Dispatcher::main().clear();
    log::setMinLevel(log::Level::Debug);
    log::setSink([this](log::Level l, std::string_view m) { logged.emplace_back(l, std::string(m)); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
    log::setSink(nullptr);
    log::setMinLevel(log::Level::Info);
    Dispatcher::main().clear();
    Clock::useReal();
  }
  // Moves the clock in frame-sized steps, draining and pumping like the loop.
  void run(double seconds, PushService* push = nullptr) {
    // The small margin guards against rounding in the summed 0.05 steps: run(1.4) takes 28 steps,
    // without the 29th that a sum slightly below 1.4 would cause.
    for (double t = 0; t < seconds - 1e-9; t += 0.05) {
      Clock::advance(0.05);
      // Pumping before draining lets whatever pump posts arrive within the same step.
      if (push) push->pump();
      drainAll();
    }
  }
  bool loggedContains(log::Level level, const std::string& text) const {
    for (auto& [l, m] : logged) {
      // The level has to match exactly, so a check at Debug does not find a message logged at
      // Info.
      if (l == level && m.find(text) != std::string::npos) return true;
    }
    return false;
  }
  test::TempDir data;
  std::vector<std::pair<log::Level, std::string>> logged;
};

// Keeps the order of events in short names. A callback that is not overridden here, such as the
// one for a failed interstitial load, leaves no entry.
struct AdLog : AdListener {
  std::vector<std::string> e;
  void onBannerLoaded() override { e.push_back("bannerLoaded"); }
  void onInterstitialReady() override { e.push_back("intReady"); }
  void onInterstitialOpened() override { e.push_back("intOpened"); }
  void onInterstitialShown() override { e.push_back("intShown"); }
  void onInterstitialShowFailed(const std::string&) override { e.push_back("intShowFailed"); }
  void onInterstitialClosed() override { e.push_back("intClosed"); }
  void onRewardedVideoAvailabilityChanged(bool a) override { e.push_back(a ? "rvAvailable" : "rvUnavailable"); }
  void onRewardedVideoOpened() override { e.push_back("rvOpened"); }
  void onRewardedVideoStarted() override { e.push_back("rvStarted"); }
  void onRewardedVideoEnded() override { e.push_back("rvEnded"); }
  void onRewardedVideoRewarded(const std::string& p) override { e.push_back("rvRewarded:" + p); }
  void onRewardedVideoClosed() override { e.push_back("rvClosed"); }
  void onRewardedVideoShowFailed(const std::string&) override { e.push_back("rvShowFailed"); }
};

// A presenter the test closes by hand, like a player pressing the close button.
struct HandPresenter : AdPresenter {
  std::vector<AdPanel> panels;
  // The completion callback of the latest panel; a new present replaces it. Calling it with true
  // means watched to the end, with false closed early.
  std::function<void(bool)> close;
  bool banner = false;
  void present(const AdPanel& p, std::function<void(bool)> done) override {
    panels.push_back(p);
    close = std::move(done);
  }
  void setBannerVisible(bool v) override { banner = v; }
};

TEST_F(LocalKitTest, AdsFillAfterADelayAndRewardAVideoWatchedToTheEnd) {
  // With no presenter, the ad ends by itself once the clock has passed its countdown.
  LocalAds ads(nullptr, {.fillDelay = 1.5, .interstitialCountdown = 5, .rewardedCountdown = 15});
  AdLog log;
  ads.setListener(&log);
  ads.init("", {"rewardedvideo", "interstitial", "banner"});
  EXPECT_TRUE(loggedContains(log::Level::Warning, "no app key"));
  // The 1.5 s fill delay lies between 1.4 s and 1.6 s of total run time, so the two checks close
  // in on it.
  run(1.4);
  EXPECT_FALSE(ads.isRewardedVideoAvailable());
  run(0.2);
  EXPECT_TRUE(ads.isRewardedVideoAvailable());
  EXPECT_EQ(log.e, (std::vector<std::string>{"rvAvailable"}));

  log.e.clear();
  ads.showRewardedVideo("DR");
  EXPECT_TRUE(log.e.empty());
  // 14.9 s stops just short of the 15 s countdown; the next 0.2 s crosses it.
  run(14.9);
  EXPECT_EQ(log.e, (std::vector<std::string>{"rvOpened", "rvStarted", "rvUnavailable"}));
  EXPECT_TRUE(ads.isShowing());
  run(0.2);
  EXPECT_EQ(log.e, (std::vector<std::string>{"rvOpened", "rvStarted", "rvUnavailable", "rvEnded", "rvRewarded:DR",
                                             "rvClosed"}))
      << "the reward comes before the close";
  run(1.6);
  EXPECT_TRUE(ads.isRewardedVideoAvailable()) << "refilled";
}

TEST_F(LocalKitTest, AdClosedBeforeTheCountdownEndsGivesNoReward) {
  auto presenter = std::make_shared<HandPresenter>();
  LocalAds ads(presenter, {.fillDelay = 1, .interstitialCountdown = 5, .rewardedCountdown = 15});
  AdLog log;
  ads.setListener(&log);
  ads.init("0a1b2c3d", {"rewardedvideo", "interstitial", "banner"});
  // Both shows come before any fill, so each must answer with a failure event and not open a
  // panel.
  ads.showInterstitial("GameOver");
  ads.showRewardedVideo("Shop");
  drainAll();
  EXPECT_EQ(log.e, (std::vector<std::string>{"intShowFailed", "rvShowFailed"})) << "nothing has filled yet";

  ads.loadInterstitial();
  ads.loadBanner();
  run(1.05);
  EXPECT_TRUE(presenter->banner) << "a loaded banner shows at once";
  ads.hideBanner();
  EXPECT_FALSE(presenter->banner);
  log.e.clear();
  ads.showInterstitial("GameOver");
  drainAll();
  ASSERT_EQ(presenter->panels.size(), 1u);
  EXPECT_EQ(presenter->panels[0].format, AdFormat::Interstitial);
  EXPECT_EQ(presenter->panels[0].countdown, 5);
  presenter->close(true);
  drainAll();
  EXPECT_EQ(log.e, (std::vector<std::string>{"intOpened", "intShown", "intClosed"}));
  EXPECT_FALSE(ads.isInterstitialReady());

  log.e.clear();
  ads.showRewardedVideo("Shop");
  drainAll();
  // false stands for a close before the countdown ends: the video still closes, but with neither
  // rvEnded nor a reward.
  presenter->close(false);
  drainAll();
  EXPECT_EQ(log.e, (std::vector<std::string>{"rvOpened", "rvStarted", "rvUnavailable", "rvClosed"}));
  // The app key must not appear at these levels. Each is checked separately because loggedContains
  // matches a single level.
  EXPECT_FALSE(loggedContains(log::Level::Debug, "0a1b2c3d"));
  EXPECT_FALSE(loggedContains(log::Level::Info, "0a1b2c3d"));
}

TEST_F(LocalKitTest, AdsGoneWhilePanelsAndFillsArePendingIsSafe) {
  auto presenter = std::make_shared<HandPresenter>();
  AdLog log;
  {
    LocalAds ads(presenter, {.fillDelay = 1, .interstitialCountdown = 5, .rewardedCountdown = 15});
    ads.setListener(&log);
    ads.init("", {"rewardedvideo"});
    run(1.05);
    ads.showRewardedVideo("Shop");
    // Leaves an open panel and a pending fill behind when ads goes out of scope. The listener and
    // the presenter live on outside the block.
    ads.loadInterstitial();
  }
  // Even a close with true adds no events now. The opening events were queued before ads was
  // destroyed and still arrive, but neither the end, the reward nor intReady follows.
  presenter->close(true);
  run(2);
  EXPECT_EQ(log.e, (std::vector<std::string>{"rvAvailable", "rvOpened", "rvStarted", "rvUnavailable"}));
}

TEST_F(LocalKitTest, AnalyticsDependencyCheckCompletesOffTheMainThread) {
  LocalAnalytics analytics(data.path());
  std::optional<DependencyStatus> status;
  std::thread::id appliedOn;
  analytics.checkAndFixDependencies([&](DependencyStatus s) {
    status = s;
    appliedOn = std::this_thread::get_id();
  });
  // The main thread does nothing but wait: the check finishes elsewhere and its answer queues.
  for (int i = 0; i < 2000 && Dispatcher::main().pending() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Exactly one queued answer shows that the check has finished while the main thread has not yet
  // applied it.
  ASSERT_EQ(Dispatcher::main().pending(), 1u);
  EXPECT_FALSE(status) << "not applied before the main loop takes it";
  Dispatcher::main().drain();
  EXPECT_EQ(status, DependencyStatus::Available);
  EXPECT_EQ(appliedOn, std::this_thread::get_id());
}

TEST_F(LocalKitTest, ReportsAreJsonLinesUnderTheDataFolder) {
  LocalAnalytics analytics(data.path());
  LocalEngineAnalytics engine(data.path());
  LocalCrashReporter crashes(data.path());
  analytics.logEvent("Start_Theme_701");
  // The user id applies from here on, so the second event carries it.
  analytics.setUserId("u-1");
  analytics.logEvent("Current Scene", "SPLASH", 1);
  analytics.logStandardEvent(StandardEvent::SpendVirtualCurrency, "Hammer", 150);
  engine.customEvent("FB_Login");
  crashes.setUserId("u-1");
  crashes.recordException("index out of range", "Theme_Dark_12");

  auto a = jsonLines(data.path() / "reports" / "analytics.jsonl");
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0]["event"], "Start_Theme_701");
  EXPECT_FALSE(a[0].contains("parameters"));
  EXPECT_EQ(a[1]["parameters"], nlohmann::json({{"SPLASH", 1}}));
  EXPECT_EQ(a[1]["userId"], "u-1");
  EXPECT_EQ(a[2]["event"], "spend_virtual_currency");
  EXPECT_EQ(a[2]["parameters"]["Hammer"], 150);
  EXPECT_EQ(a[0]["time"].get<std::string>().size(), 19u);
  EXPECT_EQ(jsonLines(data.path() / "reports" / "engine_analytics.jsonl").at(0)["event"], "FB_Login");
  auto c = jsonLines(data.path() / "reports" / "crashes.jsonl");
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[1]["message"], "index out of range");
  EXPECT_EQ(c[1]["context"], "Theme_Dark_12");
  EXPECT_EQ(c[1]["userId"], "u-1");
}

TEST_F(LocalKitTest, AttributionReportsAnOrganicInstallOnceAndKeepsItsId) {
  struct Listener : ConversionListener {
    std::vector<std::string> data;
    void onConversionDataSuccess(const std::string& d) override { data.push_back(d); }
    void onConversionDataFail(const std::string&) override {}
    void onAppOpenAttribution(const std::string&) override {}
    void onAppOpenAttributionFailure(const std::string&) override {}
  } l;
  std::string id;
  // Each pass stands for one start of the app: a new object over the same data folder.
  for (int run = 0; run < 2; ++run) {
    LocalAttribution attribution(data.path(), 0.5);
    attribution.init("abcdefghij0123456789XY", "", &l);
    attribution.setCustomerUserId("u-1");
    attribution.start();
    attribution.logEvent("af_login", {{"af_login", "Facebook"}});
    // Nothing may arrive inside start. The list holds just what earlier passes left: 0 entries in
    // the first pass, 1 in the second.
    EXPECT_TRUE(l.data.size() == static_cast<size_t>(run));
    // The loop counter hides the fixture's run, hence this->. The 0.6 s is longer than the 0.5 s
    // delay given to the constructor.
    this->run(0.6);
    if (run == 0) id = attribution.installId();
    EXPECT_EQ(attribution.installId(), id);
  }
  ASSERT_EQ(l.data.size(), 2u);
  auto first = Attribution::parseCallbackData(l.data[0]);
  auto second = Attribution::parseCallbackData(l.data[1]);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->at("af_status"), "Organic");
  EXPECT_EQ(first->at("is_first_launch"), "true");
  EXPECT_EQ(second->at("is_first_launch"), "false");
  // An array is valid JSON but not an object, so it gives no result. A null member, as in the next
  // check, is left out instead of failing the whole text.
  EXPECT_FALSE(Attribution::parseCallbackData("[1,2]"));
  EXPECT_EQ(Attribution::parseCallbackData(R"({"media_source":null,"campaign":"c"})")->count("media_source"), 0u);

  std::string report = readAll(data.path() / "reports" / "attribution.jsonl");
  EXPECT_NE(report.find("\"af_login\":\"Facebook\""), std::string::npos);
  EXPECT_EQ(report.find("abcdefghij0123456789XY"), std::string::npos) << "the developer key is never stored";
}

TEST_F(LocalKitTest, ShareCopiesWhatIsSharedIntoTheDataFolder) {
  LocalShareSheet share(data.path());
  auto picture = data.path() / "shareImage.jpg";
  // The temporary stream closes at the end of the statement, so the file is complete before share
  // reads it.
  std::ofstream(picture) << "jpeg bytes";
  std::vector<bool> results;
  share.share({"Tallyfold", "My New Best Game.\nhttps://x/bcjc7/index.html", picture},
              [&](bool ok) { results.push_back(ok); });
  share.shareText("Just created 2K in Tallyfold.", "", [&](bool ok) { results.push_back(ok); });
  // This picture does not exist, so the share fails and leaves no folder, which is why two folders
  // are expected for three calls.
  share.share({"Tallyfold", "t", data.path() / "missing.jpg"}, [&](bool ok) { results.push_back(ok); });
  EXPECT_TRUE(results.empty());
  drainAll();
  EXPECT_EQ(results, (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(loggedContains(log::Level::Error, "does not exist"));

  std::vector<std::filesystem::path> folders;
  for (auto& e : std::filesystem::directory_iterator(data.path() / "shared")) folders.push_back(e.path());
  // Directory order is unspecified. Sorting by name works because the folder names sort in the
  // order of the shares.
  std::sort(folders.begin(), folders.end());
  ASSERT_EQ(folders.size(), 2u);
  auto sheet = nlohmann::json::parse(readAll(folders[0] / "share.json"));
  EXPECT_EQ(sheet["title"], "Tallyfold");
  EXPECT_EQ(sheet["file"], "shareImage.jpg");
  EXPECT_EQ(readAll(folders[0] / "shareImage.jpg"), "jpeg bytes");
  auto text = nlohmann::json::parse(readAll(folders[1] / "share.json"));
  EXPECT_EQ(text["type"], "text/plain");
  EXPECT_EQ(text["text"], "Just created 2K in Tallyfold.");
}

TEST_F(LocalKitTest, PushDeliversFilesDroppedIntoTheInbox) {
  struct Listener : PushListener {
    std::vector<std::string> tokens;
    std::vector<PushNotification> received, clicked;
    void onRegistrationId(const std::string&, const std::string& token) override { tokens.push_back(token); }
    void onNotificationsReceived(const std::vector<PushNotification>& n) override {
      received.insert(received.end(), n.begin(), n.end());
    }
    void onNotificationClicked(const PushNotification& n) override { clicked.push_back(n); }
  } l;
  LocalPushService push(data.path());
  EXPECT_TRUE(push.init(&l));
  EXPECT_TRUE(l.tokens.empty());
  drainAll();
  ASSERT_EQ(l.tokens.size(), 1u);

  // server_message is a string that itself holds JSON. It has to arrive unescaped once and
  // otherwise unparsed.
  std::ofstream(push.inbox() / "a.json")
      << R"({"id": "7", "title": "Gift", "text": "A gift waits", "data": {"server_message": "{\"targetScene\":\"Game\",\"targetPanel\":\"\"}"}})";
  std::ofstream(push.inbox() / "b.json") << "{ broken";
  run(0.9, &push);
  EXPECT_TRUE(l.received.empty()) << "the inbox is read once a second";
  run(0.2, &push);
  // Of the two files just the valid one arrives, and it is reported both as received and as
  // clicked.
  ASSERT_EQ(l.received.size(), 1u);
  ASSERT_EQ(l.clicked.size(), 1u);
  EXPECT_EQ(l.clicked[0].id, "7");
  EXPECT_EQ(l.clicked[0].title, "Gift");
  EXPECT_EQ(l.clicked[0].data.at("server_message"), R"({"targetScene":"Game","targetPanel":""})");
  // Files leave the inbox once read, to one folder or the other, so a later read cannot deliver
  // them twice.
  EXPECT_TRUE(std::filesystem::exists(data.path() / "push" / "delivered" / "a.json"));
  EXPECT_TRUE(std::filesystem::exists(data.path() / "push" / "rejected" / "b.json"));
  EXPECT_TRUE(loggedContains(log::Level::Error, "b.json"));
  run(2, &push);
  EXPECT_EQ(l.received.size(), 1u) << "delivered once";

  LocalPushService again(data.path());
  again.init(&l);
  drainAll();
  EXPECT_EQ(l.tokens[1], l.tokens[0]) << "the token is kept in the data folder";
  for (auto& [lv, m] : logged) EXPECT_EQ(m.find(l.tokens[0]), std::string::npos) << "token logged: " << m;
}

TEST_F(LocalKitTest, PushRejectsOversizedOrDeeplyNestedInboxFiles) {
  struct Listener : PushListener {
    std::vector<std::string> ids;
    void onRegistrationId(const std::string&, const std::string&) override {}
    void onNotificationsReceived(const std::vector<PushNotification>&) override {}
    void onNotificationClicked(const PushNotification& n) override { ids.push_back(n.id); }
  } l;
  LocalPushService push(data.path());
  push.init(&l);
  drainAll();
  // The brackets alone reach the nesting limit; the two objects around them take the file beyond
  // it.
  const std::string deep = std::string(kMaxPushNesting, '[') + std::string(kMaxPushNesting, ']');
  // The padding alone fills the size limit, so the surrounding text takes the file over it.
  std::ofstream(push.inbox() / "big.json")
      << R"({"id":"big","pad":")" << std::string(kMaxPushFileBytes, 'x') << R"("})";
  std::ofstream(push.inbox() / "deep.json") << R"({"id":"deep","data":{"k":)" << deep << "}}";
  std::ofstream(push.inbox() / "ok.json") << R"({"id":"ok","data":{"k":[[1]]}})";
  run(1.1, &push);
  EXPECT_EQ(l.ids, std::vector<std::string>{"ok"});
  EXPECT_TRUE(std::filesystem::exists(data.path() / "push" / "rejected" / "big.json"));
  EXPECT_TRUE(std::filesystem::exists(data.path() / "push" / "rejected" / "deep.json"));

  EXPECT_FALSE(readPushNotification(R"({"data":{"k":)" + deep + "}}", "f"));
  // There is no id in this text, so the second argument serves as the id. A value that is not a
  // string is kept as its JSON text.
  auto shallow = readPushNotification(R"({"data":{"k":[{"a":"["}]}})", "f");
  ASSERT_TRUE(shallow) << "brackets inside texts do not count";
  EXPECT_EQ(shallow->id, "f");
  EXPECT_EQ(shallow->data.at("k"), R"([{"a":"["}])");
}

TEST_F(LocalKitTest, SocialAccountFileWithWrongMemberTypesStartsLoggedOutAndIsKeptAside) {
  const std::vector<std::string> cases = {
      R"({"id":"a","name":5,"loggedIn":true})",
      R"({"id":"a","name":"bob","loggedIn":"yes"})",
      R"({"id":7,"name":"bob","loggedIn":true})",
      R"({"id":"a","name":null,"loggedIn":true})",
      "[1]",
      "{ broken",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    // Each case starts from an empty folder and an empty log, so neither a file kept aside nor an
    // error from an earlier case can satisfy the checks.
    std::filesystem::remove_all(data.path() / "social");
    std::filesystem::create_directories(data.path() / "social");
    std::ofstream(data.path() / "social" / "account.json") << text;
    logged.clear();
    // The optional lets the constructor run inside ASSERT_NO_THROW while the object stays usable
    // afterwards.
    std::optional<LocalSocialNetwork> social;
    ASSERT_NO_THROW(social.emplace(data.path()));
    EXPECT_FALSE(social->isLoggedIn());
    EXPECT_TRUE(loggedContains(log::Level::Error, "social/account.json is unreadable"));
    EXPECT_FALSE(std::filesystem::exists(data.path() / "social" / "account.json"));
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(data.path() / "social")) {
      kept.push_back(e.path().filename().string());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].rfind("account.json.broken-", 0), 0u) << kept[0];
    EXPECT_EQ(readAll(data.path() / "social" / kept[0]), text);
  }
  auto good = readSocialAccount(R"({"id":"a","name":"bob","loggedIn":true})");
  ASSERT_TRUE(good);
  EXPECT_TRUE(good->loggedIn);
  EXPECT_EQ(good->name, "bob");
  auto bare = readSocialAccount(R"({"id":"a"})");
  ASSERT_TRUE(bare) << "a logged-out account has only its id";
  EXPECT_FALSE(bare->loggedIn);
}

// Answers a name request with a preset value: a name to log in, or nullopt for a player who
// cancels. The reply goes through later, not straight out of askName.
struct ScriptedPrompt : NamePrompt {
  std::optional<std::string> answer;
  int asked = 0;
  void askName(Callback<std::optional<std::string>> done) override {
    ++asked;
    done.later(answer);
  }
};

TEST_F(LocalKitTest, SocialAsksForANameAndKeepsALocalAccount) {
  auto prompt = std::make_shared<ScriptedPrompt>();
  std::string id;
  {
    LocalSocialNetwork social(data.path(), prompt);
    std::vector<std::string> seen;
    social.init([&] { seen.push_back("init"); }, [&](bool shown) { seen.push_back(shown ? "shown" : "hidden"); });
    EXPECT_TRUE(social.isInitialized());
    prompt->answer = std::nullopt;
    social.logInWithReadPermissions({"public_profile"},
                                    [&](LoginResult r) { seen.push_back(r.cancelled ? "cancelled" : "?"); });
    drainAll();
    EXPECT_FALSE(social.isLoggedIn());
    prompt->answer = "Ann Lee";
    social.logInWithReadPermissions({"public_profile"},
                                    [&](LoginResult r) { seen.push_back(r.loggedIn ? "in" : "?"); });
    drainAll();
    // Each login hides the app while the name is asked and shows it again before the result is
    // reported.
    EXPECT_EQ(seen, (std::vector<std::string>{"init", "hidden", "shown", "cancelled", "hidden", "shown", "in"}));
    ASSERT_TRUE(social.isLoggedIn());
    auto token = social.currentAccessToken();
    ASSERT_TRUE(token);
    id = token->userId;
    EXPECT_EQ(id.size(), 16u);
    std::optional<GraphResult> me;
    social.graphRequest("me?fields=name", [&](GraphResult r) { me = r; });
    drainAll();
    ASSERT_TRUE(me && me->ok);
    EXPECT_EQ(nlohmann::json::parse(me->json)["name"], "Ann Lee");
    std::optional<ShareLinkResult> shared;
    social.shareLink("https://x/quib/fb/2K.html", [&](ShareLinkResult r) { shared = r; });
    drainAll();
    EXPECT_TRUE(shared && shared->ok);
    EXPECT_EQ(readAll(data.path() / "social" / "account.json").find(token->token), std::string::npos)
        << "the token is never stored";
  }
  // The first object is gone by now, so the login can only have come from the data folder.
  LocalSocialNetwork again(data.path(), prompt);
  EXPECT_TRUE(again.isLoggedIn()) << "a login lasts across runs";
  EXPECT_EQ(again.currentAccessToken()->userId, id);
  again.logOut();
  EXPECT_FALSE(again.currentAccessToken());
  again.init({}, {});
  prompt->answer = "Bo";
  again.logInWithReadPermissions({"public_profile"}, {});
  drainAll();
  EXPECT_EQ(again.currentAccessToken()->userId, id) << "the local id stays with the data folder";
}

TEST_F(LocalKitTest, HapticsLogAtDebugLevel) {
  LocalHaptics haptics;
  haptics.play(HapticKind::LightImpact);
  haptics.play(HapticKind::None);
  EXPECT_TRUE(loggedContains(log::Level::Debug, "Haptic: light impact"));
  // HapticKind::None logs nothing, so two calls leave one message.
  EXPECT_EQ(logged.size(), 1u);
  std::vector<std::string> names;
  for (HapticKind k : allHapticKinds()) names.push_back(hapticKindName(k));
  EXPECT_EQ(names, (std::vector<std::string>{"selection", "success", "warning", "failure", "light impact",
                                             "medium impact", "heavy impact", "none"}));
}

}  // namespace
}  // namespace tf
