// The social-login chain and logout against the loopback game server and the scripted social
// network: what is sent, what is stored, which status the caller hears.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/app_manager_social.h"
#include "core/constants.h"
#include "net/server_fixture.h"
#include "platform/dispatcher.h"
#include "platform/services/services.h"

namespace tf {
namespace {

using nlohmann::json;
using test::ActionScript;

// Notes the login stage whenever the chain asks for the access token.
class StageSpy : public ScriptedSocialNetwork {
 public:
  std::optional<AccessToken> currentAccessToken() const override {
    // The stage is read before the base class answers, so it is the one the chain had reached when
    // it asked. Polling alone could miss a stage that is set and passed within one delivery.
    stages.push_back(Globals::fbLoginProgressPercentage);
    return ScriptedSocialNetwork::currentAccessToken();
  }
  // Mutable because the recording happens inside a const override.
  mutable std::vector<int> stages;
};

// Builds the server's copy of a player as JSON, by way of the record serializer and a parse of its
// text. Name and push token differ on purpose from what a login should leave behind, while the
// social id equals the one the tests expect in the look-up.
json cloudProfile(const std::string& userId, int stars) {
  UserProfile p;
  p.userId = userId;
  p.firstName = "Old Name";
  p.stars = stars;
  p.pushDeviceToken = "old-device-push-token";
  p.facebookId = "100000000000001";
  return json::parse(records::toJson(p).dump());
}

// Drives login and logout to their end with scripted services. Callback statuses are collected in
// a list, so an expected {100} means success reported once and {-100} means failure reported once.
class SocialLoginTest : public test::ServerTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it resets the globals and checks the database that
    // givePlayerAProfile writes to.
    ServerTest::SetUp();
    // The kits share their objects with the fixture's fields, so a test can script a service
    // beforehand and read what it recorded afterwards.
    ServiceKits kits;
    kits.social = social;
    kits.analytics = analytics;
    kits.attribution = attribution;
    kits.engineAnalytics = engine;
    kits.crashReporter = crashes;
    Services::install(kits);
    givePlayerAProfile("u-1");
    // The server takes uploads; its reply is a stored profile.
    server.script("SaveUserProfile", ActionScript::envelope(cloudProfile("u-1", 1)));
  }
  void TearDown() override {
    Services::reset();
    ServerTest::TearDown();
  }

  // Runs the main loop's deliveries until the flow reported or nothing is left to do.
  void runUntilDone(const std::vector<int>& statuses) {
    // Each round delivers queued main-thread work and then pumps HTTP for up to half a second,
    // since either kind of work may start the other. The limit of 200 rounds turns a chain that
    // never reports into an empty list and a failed check instead of a hang.
    for (int i = 0; i < 200 && statuses.empty(); ++i) {
      Dispatcher::main().drain();
      settle(0.5);
      note(Globals::fbLoginProgressPercentage);
    }
    // One more round after the report lets trailing uploads finish and would bring a second report
    // into the list.
    Dispatcher::main().drain();
    settle();
  }
  void note(int stage) {
    if (stages.empty() || stages.back() != stage) stages.push_back(stage);
  }
  std::vector<int> login() {
    std::vector<int> statuses;
    app->linkFacebookUser([&statuses](int s) { statuses.push_back(s); });
    // Catches a stage set before linkFacebookUser returns, ahead of the first delivery.
    note(Globals::fbLoginProgressPercentage);
    runUntilDone(statuses);
    return statuses;
  }
  std::vector<int> logout() {
    std::vector<int> statuses;
    app->FacebookLogout([&statuses](int s) { statuses.push_back(s); });
    runUntilDone(statuses);
    return statuses;
  }
  // The stages seen by polling and by the spy, in order, without repeats.
  std::vector<int> stagesSeen() {
    // The spy adds an entry at each token request, so equal neighbours are dropped first.
    std::vector<int> all;
    for (int s : social->stages) {
      if (all.empty() || all.back() != s) all.push_back(s);
    }
    std::vector<int> merged;
    size_t a = 0, b = 0;
    // Both lists rise; merging them keeps the order.
    while (a < stages.size() || b < all.size()) {
      // The smaller head goes next, and an exhausted list yields to the other. With polled {20,
      // 60, 100} and spied {40, 60} this takes 20, 40 and 60, drops the second 60 because it
      // equals the last entry, and ends with 100.
      int next = b >= all.size() || (a < stages.size() && stages[a] <= all[b]) ? stages[a++] : all[b++];
      if (merged.empty() || merged.back() != next) merged.push_back(next);
    }
    return merged;
  }

  std::shared_ptr<StageSpy> social = std::make_shared<StageSpy>();
  std::shared_ptr<ScriptedAnalytics> analytics = std::make_shared<ScriptedAnalytics>();
  std::shared_ptr<ScriptedAttribution> attribution = std::make_shared<ScriptedAttribution>();
  std::shared_ptr<ScriptedEngineAnalytics> engine = std::make_shared<ScriptedEngineAnalytics>();
  std::shared_ptr<ScriptedCrashReporter> crashes = std::make_shared<ScriptedCrashReporter>();
  // Holds the polled stages; the spy keeps its own list in social->stages.
  std::vector<int> stages;
};

// The local row is u-1 and the look-up returns u-cloud, so the server's account replaces the local
// one. The result is a mix: id and stars from the server, name from the social network, push token
// from this device.
TEST_F(SocialLoginTest, NewDeviceTakesTheServerProfileAndKeepsItsOwnPushToken) {
  Globals::PushDeviceToken = "new-device-push-token";
  server.script("GetUserProfileByFBId", ActionScript::envelope(json::array({cloudProfile("u-cloud", 900)})));
  EXPECT_EQ(login(), std::vector<int>{100});
  EXPECT_EQ(stagesSeen(), (std::vector<int>{20, 40, 60, 90, 100}));

  auto lookup = server.requests("GetUserProfileByFBId");
  ASSERT_EQ(lookup.size(), 1u);
  EXPECT_EQ(lookup[0].field("facebookId"), "100000000000001");
  EXPECT_EQ(lookup[0].field("fbAccessToken"), "fake-token");
  EXPECT_EQ(lookup[0].field("data"), "") << "the look-up has no body";

  auto stored = db().GetUserProfile();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->userId, "u-cloud");
  EXPECT_EQ(stored->stars, 900);
  EXPECT_EQ(stored->pushDeviceToken, "new-device-push-token");
  EXPECT_EQ(stored->facebookId, "100000000000001");
  EXPECT_EQ(stored->firstName, "Test Player");
  EXPECT_FALSE(stored->fbAccessToken && !stored->fbAccessToken->empty()) << "the token is not stored";
  EXPECT_EQ(dumpTable("UserProfile").find("u-1"), std::string::npos) << "one profile row, the server's";
  ASSERT_TRUE(Globals::userProfile);
  EXPECT_EQ(Globals::userProfile->userId, "u-cloud") << "start-up ran again with the adopted profile";
  EXPECT_EQ(Prefs::getInt("FBRewardReceived", 0), 100);
  EXPECT_EQ(Globals::FBUserName, "Test Player");

  // The adopted profile goes back up with the access token in its body, although the stored row
  // has none.
  auto uploads = server.requests("SaveUserProfile");
  ASSERT_FALSE(uploads.empty());
  EXPECT_EQ(uploads[0].body()["userId"], "u-cloud");
  EXPECT_EQ(uploads[0].body()["fbAccessToken"], "fake-token");
  EXPECT_EQ(social->permissionsAsked, std::vector<std::string>{"public_profile"});
  EXPECT_EQ(social->queries, std::vector<std::string>{"me?fields=name"});
  EXPECT_EQ(analytics->userId, "u-cloud");
  EXPECT_EQ(crashes->userId, "u-cloud");
  EXPECT_EQ(engine->events, std::vector<std::string>{"FB_Login"});
  ASSERT_EQ(attribution->events.size(), 1u);
  EXPECT_EQ(attribution->events[0].name, "af_login");
  EXPECT_EQ(attribution->events[0].values.at("af_login"), "Facebook");
}

TEST_F(SocialLoginTest, AnUnknownSocialIdLinksAndUploadsTheLocalProfile) {
  // An empty list is a successful answer that finds no account for this social id, so the chain
  // goes on with u-1.
  server.script("GetUserProfileByFBId", ActionScript::envelope(json::array()));
  EXPECT_EQ(login(), std::vector<int>{100});
  auto stored = db().GetUserProfile();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->userId, "u-1");
  EXPECT_EQ(stored->facebookId, "100000000000001");
  EXPECT_EQ(stored->firstName, "Test Player");
  // Adopting a server account sets this to 100, as the test above shows; a first link must not.
  EXPECT_NE(Prefs::getInt("FBRewardReceived", 0), 100);
  auto uploads = server.requests("SaveUserProfile");
  ASSERT_FALSE(uploads.empty());
  EXPECT_EQ(uploads[0].body()["userId"], "u-1");
  EXPECT_EQ(uploads[0].body()["facebookId"], "100000000000001");
  EXPECT_EQ(Globals::fbLoginProgressPercentage, 100);
}

TEST_F(SocialLoginTest, TheSameAccountKeepsTheLocalProgress) {
  // The ids match but the server's copy has 5 stars, so 200 in the stored row shows that the copy
  // was not written over it.
  server.script("GetUserProfileByFBId", ActionScript::envelope(json::array({cloudProfile("u-1", 5)})));
  EXPECT_EQ(login(), std::vector<int>{100});
  auto stored = db().GetUserProfile();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->userId, "u-1");
  EXPECT_EQ(stored->stars, 200) << "the server copy may lag behind the upload throttle";
  EXPECT_EQ(stored->facebookId, "100000000000001");
}

TEST_F(SocialLoginTest, AlreadyLoggedInGoesStraightToTheNameRequest) {
  social->loggedIn = true;
  server.script("GetUserProfileByFBId", ActionScript::envelope(json::array()));
  EXPECT_EQ(login(), std::vector<int>{100});
  EXPECT_EQ(social->script.count("logIn"), 0);
  EXPECT_TRUE(social->permissionsAsked.empty());
  EXPECT_EQ(social->queries, std::vector<std::string>{"me?fields=name"});
  // This searches the polled stages only; 20 belongs to the log-in step, which an existing session
  // skips.
  EXPECT_EQ(std::find(stages.begin(), stages.end(), 20), stages.end()) << "no login stage";
}

TEST_F(SocialLoginTest, FailuresReportMinus100AndLeaveTheLocalProfileAlone) {
  // asksServer tells whether the chain gets as far as the look-up. loggedOutAfter demands that the
  // session is closed; when it is false, the session is left unchecked.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool asksServer;
    bool loggedOutAfter;
  } cases[] = {
      {"offline", [this] { Reachability::install(Reachability::fixed(false)); }, false, true},
      {"the network refuses the login", [this] { social->script.set("logIn", Reply::Fail); }, false, true},
      {"the name request fails", [this] { social->script.set("graphRequest", Reply::Fail); }, false, false},
      {"the answer has no name", [this] { social->graphJson = R"({"id":"100000000000001","name":"  "})"; }, false,
       false},
      {"the server fails", [this] { server.script("GetUserProfileByFBId", ActionScript::raw("oops", 500)); }, true,
       true},
      {"the server refuses", [this] { server.script("GetUserProfileByFBId", ActionScript::envelope(nullptr, -100)); },
       true, true},
      {"the server's profile has no id",
       [this] { server.script("GetUserProfileByFBId", ActionScript::envelope(json::array({cloudProfile("", 9)}))); },
       true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from working services and a logged-out player, because arrange changes
    // state that would otherwise carry over. The default look-up answer is an empty list, with
    // which a login succeeds, so a failure comes from the arranged fault alone.
    Reachability::install(Reachability::fixed(true));
    social->script = Script{};
    social->loggedIn = false;
    social->graphJson = R"({"name":"Test Player","id":"100000000000001"})";
    server.script("GetUserProfileByFBId", ActionScript::envelope(json::array()));
    c.arrange();
    // The table is compared as text, which catches a change in any column. Requests pile up on the
    // server across cases, so the counts below are compared by growth.
    const std::string before = dumpTable("UserProfile");
    const size_t lookups = server.requests("GetUserProfileByFBId").size();
    const size_t uploads = server.requests("SaveUserProfile").size();
    EXPECT_EQ(login(), std::vector<int>{-100});
    EXPECT_EQ(server.requests("GetUserProfileByFBId").size() - lookups, c.asksServer ? 1u : 0u);
    EXPECT_EQ(server.requests("SaveUserProfile").size(), uploads) << "nothing uploaded";
    EXPECT_EQ(dumpTable("UserProfile"), before);
    if (c.loggedOutAfter) {
      EXPECT_FALSE(social->loggedIn);
    }
    EXPECT_NE(Globals::fbLoginProgressPercentage, 100);
  }
}

// The order matters because the server's copy can lag behind: the local row may hold progress that
// is stored nowhere else until the upload succeeds.
TEST_F(SocialLoginTest, LogoutUploadsFirstThenStartsAfresh) {
  social->loggedIn = true;
  Prefs::setInt("TutorialState", 10);
  Prefs::setString("lastPopUpType", "POPUP_SHARE");
  EXPECT_EQ(logout(), std::vector<int>{100});
  auto uploads = server.requests("SaveUserProfile");
  ASSERT_FALSE(uploads.empty());
  EXPECT_EQ(uploads[0].body()["userId"], "u-1") << "the old progress went up first";
  EXPECT_FALSE(social->loggedIn);
  auto stored = db().GetUserProfile();
  ASSERT_TRUE(stored);
  EXPECT_NE(stored->userId, "u-1") << "a fresh profile";
  ASSERT_TRUE(Globals::userProfile);
  EXPECT_EQ(Globals::userProfile->userId, stored->userId);
  EXPECT_EQ(Prefs::getInt("TutorialState", 0), 10) << "kept";
  EXPECT_EQ(engine->events, std::vector<std::string>{"FB_Logout"});
  ASSERT_EQ(attribution->events.size(), 1u);
  EXPECT_EQ(attribution->events[0].values.at("FB_Logout"), "Facebook");
}

TEST_F(SocialLoginTest, AFailedUploadKeepsEverything) {
  social->loggedIn = true;
  // An HTTP error and a refusing envelope both count as failure. The second pass can reuse the
  // fixture because the first must have changed nothing.
  for (auto reply : {ActionScript::raw("down", 503), ActionScript::envelope(nullptr, -100)}) {
    server.script("SaveUserProfile", reply);
    const std::string before = dumpTable("UserProfile");
    EXPECT_EQ(logout(), std::vector<int>{-100});
    EXPECT_EQ(dumpTable("UserProfile"), before);
    EXPECT_TRUE(social->loggedIn);
  }
  Reachability::install(Reachability::fixed(false));
  const size_t uploads = server.requests("SaveUserProfile").size();
  EXPECT_EQ(logout(), std::vector<int>{-100}) << "offline";
  EXPECT_EQ(server.requests("SaveUserProfile").size(), uploads);
}

TEST_F(SocialLoginTest, AnotherPlayersProfileIsAskedByUserId) {
  server.script("GetUserProfile", ActionScript::envelope(json::array({cloudProfile("u-9", 77)})));
  std::vector<int> statuses;
  std::shared_ptr<UserProfile> got;
  app->getPlayerProfile("u-9", [&](int s, const std::any& r) {
    // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
    // result shows up as an empty got.
    statuses.push_back(s);
    if (auto* p = std::any_cast<std::shared_ptr<UserProfile>>(&r)) got = *p;
  });
  ASSERT_TRUE(settle());
  EXPECT_EQ(statuses, std::vector<int>{100});
  ASSERT_TRUE(got);
  EXPECT_EQ(got->stars, 77);
  EXPECT_EQ(server.requests("GetUserProfile").at(0).body().dump(), R"({"userId":"u-9"})");
}

TEST_F(SocialLoginTest, TheNetworksOwnScreensStopTheGameClock) {
  // The argument tells whether the game is visible: false freezes frame time, true lets it run
  // again.
  app->social().OnHideGame(false);
  EXPECT_EQ(FrameTime::timeScale(), 0);
  app->social().OnHideGame(true);
  EXPECT_EQ(FrameTime::timeScale(), 1);
  social->initialized = true;
  app->social().InitCallback();
  EXPECT_EQ(social->activations, 1);
}

}  // namespace
}  // namespace tf
