/*
 * Checks the named object pools: taking nodes, giving them back, growing, and refusing what they
 * do not know. The pools and the world are both global, so the fixture resets both before and
 * after each test. Its factory builds nodes under parking and counts them in made, which tells
 * reused nodes from new ones.
 */
#include <gtest/gtest.h>

#include "platform/node.h"
#include "platform/pool.h"
#include "platform/scene.h"

namespace tf {
namespace {

class PoolTest : public testing::Test {
 protected:
  void SetUp() override {
    World::reset();
    ObjectPool::reset();
    World::registerScene("Game", 1, [](Node&) {});
    World::loadSceneNow("Game");
    parking = Node::create("parking");
    board = Node::create("board");
    board->setLocalPosition(Vec3{100, 0, 0});
    board->setLocalRotation(10);
  }
  void TearDown() override {
    ObjectPool::reset();
    World::reset();
  }
  std::function<Node*()> factory() {
    return [this] { return Node::create("Block" + std::to_string(made++), parking); };
  }
  Node* parking = nullptr;
  Node* board = nullptr;
  int made = 0;
};

TEST_F(PoolTest, TakeAndGiveBackCycleThroughFreeNodes) {
  ObjectPool::create("blocks", factory(), 2, parking);
  EXPECT_EQ(ObjectPool::freeCount("blocks"), 2);
  EXPECT_FALSE(parking->child(0)->activeSelf());

  Node* a = ObjectPool::take("blocks", {50, 60, 0}, 30);
  ASSERT_NE(a, nullptr);
  // take() places the node in world space. The board is shifted by 100 and turned by 10 degrees,
  // so keeping the world transform is what leaves the node at (50, 60) and 30 degrees.
  a->setParent(board, true);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_NEAR(a->worldPosition().x, 50, 1e-3f);
  EXPECT_NEAR(a->worldPosition().y, 60, 1e-3f);
  EXPECT_NEAR(a->worldRotation(), 30, 1e-3f);
  ASSERT_NE(ObjectPool::take("blocks"), nullptr);
  EXPECT_EQ(ObjectPool::take("blocks"), nullptr);  // empty, and it does not grow by itself
  EXPECT_EQ(made, 2);

  EXPECT_TRUE(ObjectPool::giveBack(a));
  // Counting the node twice would let two later calls to take() hand out the same one.
  EXPECT_TRUE(ObjectPool::giveBack(a));  // a second return changes nothing
  EXPECT_EQ(ObjectPool::freeCount("blocks"), 1);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->parent(), parking);
  EXPECT_EQ(ObjectPool::take("blocks"), a);
}

TEST_F(PoolTest, GrowthIsOnRequestOrWhenThePoolMayGrow) {
  ObjectPool::create("fixed", factory(), 0);
  EXPECT_EQ(ObjectPool::take("fixed"), nullptr);
  EXPECT_EQ(ObjectPool::grow("fixed", 3), 3);
  EXPECT_EQ(ObjectPool::freeCount("fixed"), 3);
  EXPECT_EQ(ObjectPool::size("fixed"), 3);

  ObjectPool::create("elastic", factory(), 0, nullptr, true);
  EXPECT_NE(ObjectPool::take("elastic"), nullptr);
  EXPECT_NE(ObjectPool::take("elastic"), nullptr);
  // size() includes nodes that are in use, so it is 2 here while none are free.
  EXPECT_EQ(ObjectPool::size("elastic"), 2);
  EXPECT_EQ(ObjectPool::freeCount("elastic"), 0);
}

TEST_F(PoolTest, LayoutNodesJoinAPoolAndDestroyedNodesLeaveIt) {
  Node* a = Node::create("a", board);
  Node* b = Node::create("b", board);
  ObjectPool::add("tiles", a);
  ObjectPool::add("tiles", b);
  EXPECT_EQ(ObjectPool::freeCount("tiles"), 2);
  b->destroy();
  // The pool is checked after the frame has ended, with b gone: it must offer a alone and then
  // nothing, never the destroyed node.
  World::endFrame();
  EXPECT_EQ(ObjectPool::size("tiles"), 1);
  EXPECT_EQ(ObjectPool::take("tiles"), a);
  EXPECT_EQ(ObjectPool::take("tiles"), nullptr);
}

TEST_F(PoolTest, UnknownPoolsAndNodesAreRefused) {
  EXPECT_EQ(ObjectPool::take("nothing"), nullptr);
  // This node belongs to no pool, so false tells the caller that it still has to deal with the
  // node itself.
  EXPECT_FALSE(ObjectPool::giveBack(Node::create("stranger")));
  EXPECT_FALSE(ObjectPool::giveBack(nullptr));
}

}  // namespace
}  // namespace tf
