/*
 * Plays the pointing-hand hint as a loop of callbacks. showHand saves the hand's rotation and
 * starts gesture, which waits a second, moves the hand and passes on to press; the end of the tilt
 * in press calls gesture again. The loop ends when noOfAnim falls below zero or hideHand sets
 * stopAnim.
 */
#include "ui/hand_move_controller.h"

#include "platform/guarded.h"
#include "platform/node.h"
#include "platform/tween.h"
#include "platform/tween_node.h"

namespace tf {

void HandMoveController::showHand() {
  stopAnim = false;
  if (Node* c = circleImage.get()) {
    c->setLocalPosition(Vec3{});
    c->setActive(false);
  }
  if (Node* h = handImage.get()) {
    handOrgRotation = h->localRotation();
    h->setActive(false);
  }
  gesture();
}

void HandMoveController::gesture() {
  // The count drops before the test, so 2 gives two gestures: it goes to 1 and then 0, which both
  // run, then to -1, which hides the hand. showHand does not refill it.
  --noOfAnim;
  Node* h = handImage.get();
  if (noOfAnim < 0 || stopAnim || !h) {
    if (h) h->setActive(false);
    return;
  }
  TweenManager::delayedCall(h, 1, guarded(this, [](HandMoveController& m) {
                              Node* hand = m.handImage.get();
                              if (!hand || m.stopAnim) return;
                              hand->setActive(true);
                              if (Node* s = m.startPosRef.get()) hand->setWorldPosition(s->worldPosition());
                              Vec3 to =
                                  m.targetObject.get() ? m.targetObject.get()->worldPosition() : hand->worldPosition();
                              tween::move(hand, to, 0.8f).onComplete(guarded(&m, &HandMoveController::press));
                            }));
}

// The press: a squeeze and a tilt together, then back to the start for the next gesture.
void HandMoveController::press() {
  Node* h = handImage.get();
  if (!h || stopAnim) return;
  TweenManager::sequence(h)
      .append(tween::scale(h, Vec3{0.8f, 0.8f, 1}, scaleTime))
      .append(tween::scale(h, 1.f, scaleTime));
  // The tilt's end, not the squeeze's, drives the loop. With the default times the tilt takes 0.6
  // s and the squeeze 1.2 s; the one-second wait in gesture covers the 0.6 s still to run.
  tween::rotate(h, handOrgRotation + 20, rotateTime).onComplete(guarded(this, [](HandMoveController& m) {
    Node* hand = m.handImage.get();
    if (!hand) return;
    if (Node* s = m.startPosRef.get()) hand->setWorldPosition(s->worldPosition());
    hand->setLocalRotation(m.handOrgRotation);
    m.gesture();
  }));
}

void HandMoveController::hideHand() {
  stopAnim = true;
  for (Node* n : {handImage.get(), circleImage.get()}) {
    if (!n) continue;
    TweenManager::cancel(n);
    n->setActive(false);
  }
}

void HandMoveController::onDestroy() {
  for (Node* n : {handImage.get(), circleImage.get()}) {
    if (n) TweenManager::cancel(n);
  }
}

}  // namespace tf
