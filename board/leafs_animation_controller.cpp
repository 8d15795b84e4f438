/*
 * Sways seven leaves in two groups that keep their own time: 0, 1, 3 and 5 in one, 2, 4 and 6 in
 * the other. checkAndRunLeafAnim plays the opening leg of both. After that the completion of leaf
 * 0 or leaf 2 starts the next leg of its whole group, so the sway feeds itself until it is
 * cancelled.
 */
#include "board/leafs_animation_controller.h"

#include <string>

#include "board/block_looks.h"
#include "platform/tween_node.h"
#include "platform/ui_image.h"

namespace tf {

LeafsAnimationController* LeafsAnimationController::create(Node* parent) {
  Node* holder = Node::create("LeafsAnimation", parent);
  auto* c = holder->addComponent<LeafsAnimationController>();
  c->leafPanel = Node::create("LeafPanel", holder);
  c->leafPanel->setSize({1080, 300});
  c->leafPanel->setLocalPosition(Vec3{0, 860, 0});
  // Leaves hang from the top edge, fanned out, each from its stem (the pivot at its top).
  const Vec2 spots[] = {{-470, 40}, {-380, 70}, {-250, 60}, {0, 80}, {250, 60}, {380, 70}, {470, 40}};
  const float angles[] = {-35, -15, 10, 0, -10, 15, 35};
  for (int i = 0; i < 7; ++i) {
    Node* leaf = Node::create("Leaf" + std::to_string(i), c->leafPanel);
    leaf->setSize({120.f - 6 * (i % 3), 200.f - 10 * (i % 3)});
    leaf->setPivot({0.5f, 1});
    leaf->setLocalPosition(spots[i]);
    leaf->setLocalRotation(angles[i] + 180);
    auto* img = leaf->addComponent<Image>();
    img->setSprite(BlockLooks::leafSprite(i));
    img->setRaycastTarget(false);
    // The list index must equal the leaf number, because the groups pick their leaves by index.
    c->leafImagesRectList.push_back(leaf);
  }
  return c;
}

// The turn is added to the leaf's current angle, so a leg down and an equal leg up bring it back.
void LeafsAnimationController::turn(int leaf, float degrees, float seconds, std::function<void()> then) {
  Node* n = leafImagesRectList[static_cast<size_t>(leaf)];
  auto t = tween::rotateBy(n, degrees, seconds);
  if (then) t.onComplete(std::move(then));
}

void LeafsAnimationController::cancel(std::initializer_list<int> leaves) {
  for (int i : leaves) TweenManager::cancel(leafImagesRectList[static_cast<size_t>(i)]);
}

// sign -1 turns the group down, +1 up; each leg ends by starting the other.
void LeafsAnimationController::group1(float sign) {
  float t = leafAnimTime;
  cancel({0, 1, 3, 5});
  // Leaf 0 turns for 1.4 s and the others for 1.2 s, so they have come to rest when its completion
  // starts the next leg.
  turn(0, 3 * sign, t + 0.2f, [this, sign] { group1(-sign); });
  turn(1, 5 * sign, t);
  turn(3, 3 * sign, t);
  turn(5, 5 * sign, t);
}

void LeafsAnimationController::group2(float sign) {
  float t = leafAnimTime;
  cancel({2, 4, 6});
  turn(2, 3 * sign, t + 0.5f, [this, sign] { group2(-sign); });
  turn(4, 5 * sign, t);
  turn(6, 5 * sign, t);
}

void LeafsAnimationController::checkAndRunLeafAnim() {
  // turn and cancel index the list unchecked, up to leaf 6.
  if (leafImagesRectList.size() < 7 || !leafPanel) return;
  if (BlockLooks::currentThemeId() != jewelThemeId) {
    cancel({0, 1, 2, 3, 4, 5, 6});
    leafPanel->setActive(false);
    return;
  }
  leafPanel->setActive(true);
  float t = leafAnimTime;
  cancel({0, 1, 3, 4, 5, 6});
  // This leg and the first group1 leg both turn down: leaf 0 reaches -3, then -6 degrees from its
  // start, and swings between those two afterwards.
  turn(0, -3, t + 0.2f, [this] { group1(-1); });
  turn(1, -5, t);
  turn(3, -3, t);
  turn(5, -3, t);
  turn(2, -3, t + 0.5f, [this] { group2(-1); });
  turn(4, -5, t);
  turn(6, -5, t);
}

}  // namespace tf
