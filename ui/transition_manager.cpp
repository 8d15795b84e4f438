#include "ui/transition_manager.h"

#include "platform/node.h"
#include "platform/static_reset.h"
#include "ui/ui_motion.h"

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
  UiMotion::cancel(go);
  setOffScreenPos(go);
  UiMotion::moveLocalX(go, 0, enteryTime, UiEase::outElastic(overShoot, period),
                       [done = std::move(onCompleteAction)] {
                         if (done) done();
                       });
}

void TransitionManager::popOut(Node* go) {
  if (!go) return;
  UiMotion::cancel(go);
  UiMotion::moveLocalX(go, offScreenXPos, exitTime, UiEase::linear());
}

void TransitionManager::setOffScreenPos(Node* go) {
  if (go) go->setLocalPosition(Vec3{offScreenXPos, onScreenYPos, 0});
}

void TransitionManager::reset() {
  offScreenXPos = 1200;
  onScreenYPos = 0;
}

}  // namespace tf
