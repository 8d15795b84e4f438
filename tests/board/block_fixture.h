/*
 * The base set-up creates the harness, attaches the tweens, loads the scene and only then sets up
 * the controller, which needs the layer made in the scene callback. It ends by selecting theme
 * 701, because the theme is shared state that an earlier test may have changed.
 */
#pragma once
// A game scene with a block layer, an animation controller and helpers to make blocks.
#include <gtest/gtest.h>

#include <vector>

#include "board/animation_controller.h"
#include "board/block.h"
#include "board/block_looks.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "support/harness.h"

namespace tf::test {

class BlockFixture : public testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60;

  void SetUp() override {
    h_ = std::make_unique<Harness>();
    TweenManager::attachToMainLoop();
    h_->loadScene("Game", [this](Node& root) {
      layer = Node::create("BlocksPanel", &root);
      controller = layer->addComponent<AnimationController>();
    });
    controller->setup(layer);
    BlockLooks::selectTheme(701);
  }
  void TearDown() override { h_.reset(); }

  Harness& h() { return *h_; }
  // Makes a block directly, without a view or rules, and puts it at its cell without a tween: (1,
  // 1) lands at (-193, -289.5).
  Block* makeBlock(int row, int col, int exp) {
    Block* b = Block::create(layer);
    b->Init(row, col, exp);
    b->move(Vec3{193.f * col - 386, -482.5f + 193.f * row, 0}, true);
    return b;
  }

  Node* layer = nullptr;
  AnimationController* controller = nullptr;

 private:
  std::unique_ptr<Harness> h_;
};

// Alpha counts too, so a hidden image does not match an opaque colour.
inline void expectColour(Color got, Color want, float eps = 0.01f) {
  EXPECT_NEAR(got.r, want.r, eps);
  EXPECT_NEAR(got.g, want.g, eps);
  EXPECT_NEAR(got.b, want.b, eps);
  EXPECT_NEAR(got.a, want.a, eps);
}

}  // namespace tf::test
