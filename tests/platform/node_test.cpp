/*
 * Checks the node tree and the world that owns it: component callback order, scene loads,
 * destruction, active flags, transforms and lookup. Probe components write tagged entries to the
 * shared g_calls list, and the tests compare that list after running frames by hand. The world is
 * global state, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/node.h"
#include "platform/scene.h"

namespace tf {
namespace {

std::vector<std::string> g_calls;

class Probe : public Component {
 public:
  explicit Probe(std::string tag) : tag_(std::move(tag)) {}
  void awake() override { g_calls.push_back(tag_ + ".awake"); }
  void start() override { g_calls.push_back(tag_ + ".start"); }
  void onEnable() override { g_calls.push_back(tag_ + ".enable"); }
  void onDisable() override { g_calls.push_back(tag_ + ".disable"); }
  void onDestroy() override { g_calls.push_back(tag_ + ".destroy"); }
  void update() override {
    g_calls.push_back(tag_ + ".update");
    if (onUpdate) onUpdate();
  }
  // Lets a test act in the middle of an update, for example to destroy another node. Empty unless
  // set, hence the check before the call.
  std::function<void()> onUpdate;

 private:
  std::string tag_;
};

class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::reset();
    // Cleared after the reset, so that anything recorded while an old world is torn down is
    // dropped too.
    g_calls.clear();
  }
  void TearDown() override { World::reset(); }
  // The stages are called in frame order, with endFrame() last to close the frame in which nodes
  // were destroyed.
  static void frame() {
    World::update();
    World::lateUpdate();
    World::endFrame();
  }
};

TEST_F(NodeTest, SceneLoadAwakesEveryObjectBeforeAnyStart) {
  World::registerScene("Game", 1, [](Node& root) {
    Node::create("a", &root)->addComponent<Probe>("a");
    Node* b = Node::create("b", &root);
    b->addComponent<Probe>("b");
    Node::create("hidden", b)->setActive(false);
  });
  ASSERT_TRUE(World::loadSceneNow("Game"));
  EXPECT_EQ(World::activeSceneIndex(), 1);
  frame();
  std::vector<std::string> want = {"a.awake", "b.awake", "a.enable", "b.enable",
                                   "a.start", "b.start", "a.update", "b.update"};
  EXPECT_EQ(g_calls, want);
}

TEST_F(NodeTest, SurvivingNodeIsKeptAcrossLoads) {
  World::registerScene("Home", 2, [](Node& root) { Node::create("temp", &root); });
  World::loadSceneNow("Home");
  Node* keeper = Node::create("keeper");
  World::dontDestroyOnLoad(keeper);
  // A handle and not a raw pointer, because it is read after the second load has destroyed the
  // node. The find() at the end returns the new node built by that load.
  Handle<Node> temp(World::find("temp"));
  ASSERT_TRUE(temp);
  World::loadSceneNow("Home");
  EXPECT_FALSE(temp);
  EXPECT_EQ(World::find("keeper"), keeper);
  EXPECT_NE(World::find("temp"), nullptr);
}

TEST_F(NodeTest, DestroyDuringUpdateIsSafeAndHandlesReadDead) {
  World::registerScene("Game", 1, [](Node&) {});
  World::loadSceneNow("Game");
  Node* a = Node::create("a");
  Node* b = Node::create("b");
  Probe* pa = a->addComponent<Probe>("a");
  b->addComponent<Probe>("b");
  Handle<Node> hb(b);
  pa->onUpdate = [&] {
    // a keeps updating in the second frame, when b is already gone, so the handle must be tested
    // before it is used.
    if (hb) hb->destroy();
  };
  frame();
  EXPECT_FALSE(hb);
  // b was destroyed before its turn in the same frame: it never updates.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "b.update"), 0);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "b.destroy"), 1);
  frame();
  // Only a is left under the scene root.
  EXPECT_EQ(World::sceneRoot()->childCount(), 1u);
}

TEST_F(NodeTest, ActiveFlagsSendEnableAndDisable) {
  Node* parent = Node::create("p");
  Node* child = Node::create("c", parent);
  child->addComponent<Probe>("c");
  // Drops the entries recorded when the component was added, leaving only what the two flag
  // changes send.
  g_calls.clear();
  parent->setActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  parent->setActive(true);
  std::vector<std::string> want = {"c.disable", "c.enable"};
  EXPECT_EQ(g_calls, want);
}

TEST_F(NodeTest, WorldTransformsRoundTrip) {
  Node* parent = Node::create("p");
  parent->setLocalPosition(Vec3{100, 50, 0});
  parent->setLocalScale(2);
  parent->setLocalRotation(90);
  Node* child = Node::create("c", parent);
  child->setLocalPosition(Vec3{10, 0, 0});
  // The child's (10, 0) is scaled by 2 to (20, 0), turned by 90 degrees to (0, 20), and moved by
  // (100, 50) to (100, 70).
  Vec3 w = child->worldPosition();
  EXPECT_NEAR(w.x, 100, 1e-3);
  EXPECT_NEAR(w.y, 70, 1e-3);
  child->setWorldPosition({0, 0, 0});
  EXPECT_NEAR(child->worldPosition().x, 0, 1e-3);
  EXPECT_NEAR(child->worldPosition().y, 0, 1e-3);

  Node* other = Node::create("o");
  // Passing true keeps the world transform. The new parent has no scale or rotation of its own, so
  // the child must take over the 2 and the 90 degrees itself.
  child->setParent(other, true);
  EXPECT_NEAR(child->worldPosition().x, 0, 1e-3);
  EXPECT_NEAR(child->lossyScale().x, 2, 1e-4);
  EXPECT_NEAR(child->worldRotation(), 90, 1e-4);
}

TEST_F(NodeTest, SiblingOrderAndFind) {
  Node* root = Node::create("r");
  Node* a = Node::create("a", root);
  Node* b = Node::create("b", root);
  Node::create("x", b);
  // The order becomes b, a, which puts b at index 0 and a at 1.
  a->setAsLastSibling();
  EXPECT_EQ(root->child(0), b);
  EXPECT_EQ(a->siblingIndex(), 1);
  EXPECT_NE(root->findChild("b/x"), nullptr);
  EXPECT_EQ(root->findChild("a/x"), nullptr);
  b->setActive(false);
  // x is itself still active; it is its inactive parent that hides it from the search.
  EXPECT_EQ(World::find("x"), nullptr);
}

}  // namespace
}  // namespace tf
