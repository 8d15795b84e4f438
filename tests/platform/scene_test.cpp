/*
 * Checks that a node can outlive scene changes and that a new harness resets static state. The
 * first test goes from Splash to Home and back: the Manager built first moves itself out of the
 * scene in awake, and the one built on the return finds it through the shared static handle and
 * destroys its own node. The second test shows that constructing a harness runs the registered
 * resets.
 */
#include <gtest/gtest.h>

#include "platform/component.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/static_reset.h"
#include "support/harness.h"

namespace tf {
namespace {

// The survive-and-deduplicate pattern of the game's managers.
class Manager : public Component {
 public:
  static inline Handle<Manager> instance;
  static inline int awakes = 0;
  void awake() override {
    ++awakes;
    // The early return leaves instance pointing at the first manager.
    if (instance && instance.get() != this) {
      node()->destroy();
      return;
    }
    instance = Handle<Manager>(this);
    World::dontDestroyOnLoad(node());
  }
};

void buildSplash(Node& root) { Node::create("Manager", &root)->addComponent<Manager>(); }
void buildHome(Node& root) { Node::create("HomeThing", &root); }

TEST(SceneTest, SurvivingManagerIsKeptAndALaterDuplicateDestroysItself) {
  test::Harness h;
  Manager::instance.reset();
  Manager::awakes = 0;
  World::registerScene("Home", 2, buildHome);
  h.loadScene("Splash", buildSplash, 0);
  Manager* first = Manager::instance.get();
  ASSERT_TRUE(first);
  h.step();
  h.loadScene("Home");
  h.step();
  EXPECT_EQ(Manager::instance.get(), first);
  EXPECT_TRUE(h.active("HomeThing"));
  h.loadScene("Splash");  // builds a second manager
  h.step(2);
  EXPECT_EQ(Manager::awakes, 2);
  EXPECT_EQ(Manager::instance.get(), first);
  int managers = 0;
  // Both trees are searched because the survivor lives under the persistent root, no longer in the
  // scene.
  for (Node* root : {World::sceneRoot(), World::persistentRoot()}) {
    root->visit([&](Node& n) { managers += n.name() == "Manager" && n.isAlive(); });
  }
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(World::activeSceneName(), "Splash");
  EXPECT_FALSE(h.find("HomeThing"));
}

TEST(SceneTest, HarnessResetRunsRegisteredStaticResets) {
  static int value = 0;
  static bool registered = false;
  // The guard keeps a repeated run in one process from adding the reset twice.
  if (!registered) {
    StaticReset::add([] { value = 0; });
    registered = true;
  }
  value = 7;
  {
    test::Harness h;
    EXPECT_EQ(value, 0);
  }
}

}  // namespace
}  // namespace tf
