// A tapped push notification: its target is kept; on the home scene the target scene loads.
#include "economy/economy_fixture.h"
#include "platform/node.h"
#include "platform/scene.h"

namespace tf::test {
namespace {

// Registers three scenes whose builders count how often they are built, then sends notifications
// and looks at the scene that is active after the frame ends. The target scene and panel are kept
// in Globals for later use, whichever scene is active. The builders hold a pointer to the fixture,
// so the world is reset before the fixture goes away.
class PushRouting : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    for (const char* name : {"Splash", "Game", "Home"}) {
      // The index is taken from builds.size() before the name is inserted on the next line, which
      // gives Splash 0, Game 1 and Home 2.
      World::registerScene(name, static_cast<int>(builds.size()), [this, name](Node&) { ++builds[name]; });
      builds[name] = 0;
    }
  }
  void TearDown() override {
    World::reset();
    EconomyTest::TearDown();
  }
  std::map<std::string, int> builds;
};

TEST_F(PushRouting, TheTargetLoadsOnlyFromTheHomeScene) {
  struct Case {
    const char* active;
    std::optional<pushUserData> data;
    std::optional<std::string> storedScene;
    const char* loads;  // the scene loaded at the end of the frame, or none
    bool logged = false;
  } cases[] = {
      {"Game", pushUserData{"Home", "shop"}, "Home", nullptr},
      {"Splash", pushUserData{"Game", ""}, "Game", nullptr},
      {"Home", pushUserData{"Game", "shop"}, "Game", "Game"},
      {"Home", pushUserData{"Home", ""}, "Home", "Home"},
      {"Home", pushUserData{"Shop", "x"}, std::nullopt, nullptr, true},
      {"Home", pushUserData{"Splash", ""}, std::nullopt, nullptr, true},
      {"Home", pushUserData{"", "panel"}, std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.active) + " <- " + (c.data ? c.data->targetScene : "(none)"));
    errors.clear();
    ASSERT_TRUE(World::loadSceneNow(c.active));
    // Taken after the starting scene is loaded, so only builds caused by the notification are
    // counted.
    std::map<std::string, int> before = builds;
    // An old target must be replaced or cleared: Shop, Splash and an empty name all end with no
    // target scene, though the panel is still stored.
    Globals::targetScene = "stale";

    app->NotificationReceived(7, "Title", "message", c.data);
    World::endFrame();

    EXPECT_EQ(Globals::targetScene, c.storedScene);
    EXPECT_EQ(Globals::targetPanel, c.data->targetPanel);
    EXPECT_EQ(World::activeSceneName(), c.loads ? c.loads : c.active);
    for (const auto& [name, n] : builds) {
      EXPECT_EQ(n - before[name], c.loads && name == c.loads ? 1 : 0) << name;
    }
    EXPECT_EQ(loggedError("names an unknown scene"), c.logged);
  }
}

TEST_F(PushRouting, WithoutAPayloadNothingHappens) {
  ASSERT_TRUE(World::loadSceneNow("Home"));
  Globals::targetScene = "Game";
  app->NotificationReceived(1, "t", "m", std::nullopt);
  World::endFrame();
  EXPECT_EQ(Globals::targetScene, "Game");
  EXPECT_FALSE(Globals::targetPanel);
  EXPECT_EQ(builds["Game"], 0);
}

}  // namespace
}  // namespace tf::test
