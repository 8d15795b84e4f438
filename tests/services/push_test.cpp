// Push: the token reaches the profile (stored even offline, uploaded when online, never
// logged); a tapped notification's "server_message" reaches the routing, which honours only a
// game scene; the local stand-in's inbox delivers dropped files and rejects bad ones.
#include <fstream>
#include <map>

#include "core/app_manager_engagement.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "services/push_notifications_manager.h"
#include "services/sharing_fixture.h"

namespace tf::test {
namespace {

// Registers three scenes whose builders do nothing but count, so a test can tell which scene was
// loaded and how often, even when it is loaded over itself. Tests feed the push service a token or
// notification, then call deliver() to pass it on.
class Push : public SharingTest {
 protected:
  void SetUp() override {
    SharingTest::SetUp();
    for (const char* name : {"Splash", "Game", "Home"}) {
      // The map's size serves as the scene index, 0, 1 and 2. It works because the name is entered
      // only after its scene is registered.
      World::registerScene(name, static_cast<int>(builds.size()), [this, name](Node&) { ++builds[name]; });
      builds[name] = 0;
    }
  }
  void TearDown() override {
    // The scene builders hold a pointer to this fixture, so the scenes go before the rest is torn
    // down.
    World::reset();
    SharingTest::TearDown();
  }
  PushNotificationsManager& manager() { return PushNotificationsManager::instance(); }

  std::map<std::string, int> builds;
};

TEST_F(Push, TheTokenIsStoredInTheProfileUploadedAndNeverLogged) {
  std::vector<std::string> lines;
  // At Debug level the least important lines are caught too, since the check below is worth only
  // as much as the lines it sees.
  log::setMinLevel(log::Level::Debug);
  log::setSink([&](log::Level, std::string_view m) { lines.emplace_back(m); });
  push->token = "push-token-4c1e7a9b";
  manager().init();
  deliver();
  log::setMinLevel(log::Level::Info);

  // Starting the manager sets the badge once, to -1.
  EXPECT_EQ(push->badges, std::vector<int>{-1});
  EXPECT_EQ(Globals::PushDeviceToken, "push-token-4c1e7a9b");
  EXPECT_EQ(Globals::userProfile->pushDeviceToken, "push-token-4c1e7a9b");
  EXPECT_EQ(db().GetUserProfile()->pushDeviceToken, "push-token-4c1e7a9b");
  EXPECT_EQ(Prefs::getString("isAPNSRegistered"), "yes");
  // One upload and no more, carrying the token both in the body and as a field of its own.
  auto uploads = profileUploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].body()["pushDeviceToken"], "push-token-4c1e7a9b");
  EXPECT_EQ(uploads[0].field("pushDeviceToken"), "push-token-4c1e7a9b");
  for (const auto& line : lines) EXPECT_EQ(line.find("push-token-4c1e7a9b"), std::string::npos) << line;
}

TEST_F(Push, ATokenReceivedOfflineIsStillStoredLocally) {
  Reachability::install(Reachability::fixed(false));
  manager().init();
  deliver();
  // The token the push double hands out when a test sets none.
  EXPECT_EQ(db().GetUserProfile()->pushDeviceToken, "fake-push-token");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(Push, AReceivedNotificationIsCounted) {
  manager().init();
  deliver();
  push->receive({PushNotification{"1", "t", "m", {}}});
  deliver();
  EXPECT_EQ(attributionNames(), std::vector<std::string>{"Push_Rec"});
}

TEST_F(Push, ATappedNotificationsPayloadReachesTheRoutingOnlyForAGameScene) {
  // Valid JSON that names a real scene, with 40 nested arrays, so nothing but the depth can be the
  // reason for turning it down.
  std::string deep = "{\"targetScene\":\"Game\",\"x\":";
  for (int i = 0; i < 40; ++i) deep += "[";
  for (int i = 0; i < 40; ++i) deep += "]";
  deep += "}";
  // In storedScene "stale" means the routing left targetScene alone and nullopt that it cleared
  // it. Unreadable payloads leave it alone; a readable one without a usable scene clears it.
  // During a game the scene is stored but not loaded.
  struct Case {
    const char* what;
    const char* active;
    std::optional<std::string> message;  // "server_message"; nullopt: none
    std::optional<std::string> storedScene;
    const char* loads;  // the scene loaded at the end of the frame, or none
    const char* logged = nullptr;
  } cases[] = {
      {"no payload", "Home", std::nullopt, "stale", nullptr},
      {"not JSON", "Home", "{targetScene: Game", "stale", nullptr, "not a JSON object"},
      {"not an object", "Home", R"(["Game"])", "stale", nullptr, "not a JSON object"},
      {"too deep", "Home", deep, "stale", nullptr, "not a JSON object"},
      {"the game", "Home", R"({"targetScene":"Game","targetPanel":"shop"})", "Game", "Game"},
      {"home", "Home", R"({"targetScene":"Home"})", "Home", "Home"},
      {"no scene of the game", "Home", R"({"targetScene":"Shop"})", std::nullopt, nullptr,
       "Push 12 names an unknown scene"},
      {"the splash", "Home", R"({"targetScene":"Splash"})", std::nullopt, nullptr, "names an unknown scene"},
      {"a scene that is no text", "Home", R"({"targetScene":7})", std::nullopt, nullptr},
      {"during a game it is kept", "Game", R"({"targetScene":"Home"})", "Home", nullptr},
  };
  manager().init();
  deliver();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    errors.clear();
    push->badges.clear();
    // Loading the starting scene counts as a build itself, so the counts are copied only
    // afterwards.
    ASSERT_TRUE(World::loadSceneNow(c.active));
    std::map<std::string, int> before = builds;
    Globals::targetScene = "stale";
    // Another key is always present, so having data is not enough: the payload has to be found by
    // its name.
    PushNotification n{"12", "Title", "Text", {{"other", "1"}}};
    if (c.message) n.data["server_message"] = *c.message;
    push->click(n);
    deliver();
    // The routing's scene change takes effect at the end of the frame, so nothing could be checked
    // before this.
    World::endFrame();

    EXPECT_EQ(push->badges, std::vector<int>{-1});
    EXPECT_EQ(Globals::targetScene, c.storedScene);
    EXPECT_EQ(World::activeSceneName(), c.loads ? c.loads : c.active);
    for (const auto& [name, count] : builds) {
      // Needed beyond the scene's name: in the "home" case Home is active before and after, and
      // only the count shows that it was loaded again.
      EXPECT_EQ(count - before[name], c.loads && name == c.loads ? 1 : 0) << name;
    }
    if (c.logged) {
      EXPECT_TRUE(loggedError(c.logged));
    } else {
      // The message is evaluated only when the check fails, so front() is never called on an empty
      // list.
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
  }
}

// Drops three files into the inbox, of which only a.json is acceptable, and checks the folder each
// one ends up in.
TEST_F(Push, TheLocalInboxDeliversDroppedFilesAndRejectsBadOnes) {
  Services::install(ServiceKits{.push = std::make_shared<LocalPushService>(dir.path())});
  ASSERT_TRUE(World::loadSceneNow("Home"));
  manager().init();
  deliver();
  ASSERT_TRUE(Globals::PushDeviceToken);
  const auto inbox = dir.path() / "push" / "inbox";
  ASSERT_TRUE(std::filesystem::is_directory(inbox));
  // The payload is JSON text inside a JSON string, hence the escaped quotes.
  std::ofstream(inbox / "a.json") << R"({"id":"3","title":"Come back","text":"A gift",)"
                                  << R"("data":{"server_message":"{\"targetScene\":\"Game\"}"}})";
  // Leading spaces are allowed in JSON, so the content is well formed and only its size,
  // kMaxPushFileBytes + 3, is wrong.
  std::ofstream(inbox / "big.json") << std::string(kMaxPushFileBytes + 1, ' ') << "{}";
  std::string deep = "{\"data\":{\"server_message\":\"x\"},\"n\":";
  // Four levels past the limit, with every bracket closed, so that depth is the file's only fault.
  for (int i = 0; i < kMaxPushNesting + 4; ++i) deep += "[";
  for (int i = 0; i < kMaxPushNesting + 4; ++i) deep += "]";
  std::ofstream(inbox / "deep.json") << deep << "}";

  Services::pump();
  deliver();
  EXPECT_TRUE(std::filesystem::exists(inbox / "a.json")) << "read once a second";
  // Moves the test clock past the one-second pause between reads, so that the next pump looks into
  // the inbox.
  Clock::advance(1.0);
  Services::pump();
  deliver();
  World::endFrame();
  EXPECT_EQ(World::activeSceneName(), "Game");
  EXPECT_EQ(builds["Game"], 1);
  EXPECT_EQ(Globals::targetScene, "Game");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "push" / "delivered" / "a.json"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "push" / "rejected" / "big.json"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "push" / "rejected" / "deep.json"));
  // Rejected files are moved out as well, so they are not read again every second.
  EXPECT_TRUE(std::filesystem::is_empty(inbox));
  // One event for three files: the rejected ones are not counted as received.
  EXPECT_EQ(attributionNames(), std::vector<std::string>{"Push_Rec"});
}

}  // namespace
}  // namespace tf::test
