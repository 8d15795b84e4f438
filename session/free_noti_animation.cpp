/*
 * Shows and swings a badge while a video is available and the internet is reachable. A check
 * starts or stops the motion, swing then keeps it going by alternating between two mirrored paths,
 * and update suspends it while a screen covers the badge. Paths are offsets from the position
 * saved in awake, so repeated runs do not drift.
 */
#include "session/free_noti_animation.h"

#include "core/utils/utillites.h"
#include "platform/node.h"
#include "platform/tween_bezier.h"
#include "platform/tween_node.h"
#include "session/game_flow_screens.h"
#include "ui/screens_manager.h"

namespace tf {

void FreeNotiAnimation::awake() { origin_ = node()->localPosition(); }

bool FreeNotiAnimation::checkVideoAdAndShowFree() {
  if (GameFlow::hooks().isVideoAdAvailable() && Utillites::isInternetAvailable()) {
    // Restarting would save a rotation from mid-swing as the resting one.
    if (isAnimRunning) return true;
    node()->setActive(true);
    isAnimRunning = true;
    freeOrgRotation = node()->localRotation();
    startAnim();
    return true;
  }
  stopAnim();
  return false;
}

void FreeNotiAnimation::stopAnim() {
  held_ = false;
  // The saved rotation is valid only after a start, so it is restored only then.
  if (isAnimRunning) {
    isAnimRunning = false;
    TweenManager::cancel(node());
    node()->setLocalRotation(freeOrgRotation);
    node()->setLocalPosition(origin_);
  }
  node()->setActive(false);
}

void FreeNotiAnimation::update() {
  if (!isAnimRunning) return;
  // A badge on the top screen itself (the start-block choice) is not covered.
  ScreensManager* screens = ScreensManager::instance.get();
  const bool covered = screens && screens->covers(node());
  // Acts only when the covered state changes; isAnimRunning stays true while held.
  if (covered == held_) return;
  held_ = covered;
  TweenManager::cancel(node());
  node()->setLocalRotation(freeOrgRotation);
  node()->setLocalPosition(origin_);
  if (!covered) startAnim();
}

void FreeNotiAnimation::startAnim() {
  if (pointsPositive.empty()) setPoints(0, -10, 0, 16, 3);
  node()->setLocalPosition(origin_ + pointsPositive.front());
  swing(true);
}

void FreeNotiAnimation::swing(bool positive) {
  if (!isAnimRunning) return;
  std::vector<Vec3> points = positive ? pointsPositive : pointsNegative;
  for (Vec3& p : points) p = origin_ + p;
  tween::moveBezier(node(), BezierPath(std::move(points)), timeMove, true);
  // The rotation outlasts the move (1.4 s against 1.3 s by default), so its completion can start
  // the opposite swing.
  tween::rotate(node(), positive ? angle : -angle, timeRotation).onComplete([this, positive] { swing(!positive); });
}

// For ox 0, n 16 and divisor 3, x runs from 8/3 to 1/3, then -1/3 to -8/3. The negative path
// starts where the positive one ends.
std::vector<Vec3> FreeNotiAnimation::setPoints(float ox, float, float, int n, float divisor) {
  const int half = n / 2;
  std::vector<float> xs;
  for (int i = 0; i < half; ++i) xs.push_back((ox + static_cast<float>(i) + 1) / divisor);
  pointsPositive.clear();
  pointsNegative.clear();
  auto at = [](float x) { return Vec3{x, x * x, 0}; };
  for (int i = half - 1; i >= 0; --i) pointsPositive.push_back(at(xs[i]));
  for (int i = 0; i < half; ++i) pointsPositive.push_back(at(-xs[i]));
  for (int i = half - 1; i >= 0; --i) pointsNegative.push_back(at(-xs[i]));
  for (int i = 0; i < half; ++i) pointsNegative.push_back(at(xs[i]));
  return pointsPositive;
}

}  // namespace tf
