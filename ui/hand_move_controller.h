#pragma once
// A small pointing-hand hint: the hand appears at a start object, moves to a target object and
// presses there, a fixed number of times, unless it is hidden first.
#include "platform/component.h"
#include "platform/object.h"

namespace tf {

class Node;

class HandMoveController : public Component {
 public:
  Handle<Node> handImage;
  Handle<Node> circleImage;
  Handle<Node> targetObject;  // the gesture's end
  Handle<Node> startPosRef;   // the gesture's start
  int noOfAnim = 2;           // gestures left
  float scaleTime = 0.6f;
  float rotateTime = 0.6f;
  float handOrgRotation = 0;
  bool stopAnim = false;

  void showHand();
  void hideHand();
  void onDestroy() override;

 private:
  void gesture();
  void press();
};

}  // namespace tf
