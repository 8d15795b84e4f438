/*
 * Moves screens between the visible area and a parking place by tweening local x. Both directions
 * first cancel the node's running tweens, so two slides never compete for its position. The
 * parking coordinates are shared static state, and StaticReset puts their defaults back.
 */
#include "ui/transition_manager.h"

#include "platform/node.h"
#include "platform/static_reset.h"
#include "platform/tween.h"
#include "platform/tween_node.h"

namespace tf {
namespace {

const bool g_registered = [] {
  StaticReset::add([] { TransitionManager::reset(); });
  return true;
}();

}  // namespace

void TransitionManager::setPosForDevice(float yPosOnScreen, float xPosOffScreen) {
  onScreenYPos = yPosOnScreen;
  offScreenXPos = xPosOffScreen;
}

void TransitionManager::pushIn(Node* go, std::function<void()> onCompleteAction) {
  if (!go) return;
  TweenManager::cancel(go);
  // The slide starts from the parking place even if the node was already visible; the y set here
  // stays, as the tween moves only x.
  setOffScreenPos(go);
  tween::moveLocalX(go, 0, enteryTime)
      .ease(Ease::OutElastic)
      .overshoot(overShoot)
      .period(period)
      .onComplete([done = std::move(onCompleteAction)] {
        if (done) done();
      });
}

void TransitionManager::popOut(Node* go) {
  if (!go) return;
  TweenManager::cancel(go);
  tween::moveLocalX(go, offScreenXPos, exitTime);
}

void TransitionManager::setOffScreenPos(Node* go) {
  if (go) go->setLocalPosition(Vec3{offScreenXPos, onScreenYPos, 0});
}

void TransitionManager::reset() {
  offScreenXPos = 1200;
  onScreenYPos = 0;
}

}  // namespace tf
