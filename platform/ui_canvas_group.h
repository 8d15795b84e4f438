#pragma once
// A group alpha multiplied into every element below the node, and switches for whether
// the group's elements are interactable and take pointer hits.
#include "platform/component.h"

namespace tf {

class Node;

class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void setAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

  // The product of the enabled groups on the node and its parents.
  static float groupAlpha(const Node* node);
  // False when an enabled group on the node or a parent is not interactable.
  static bool groupInteractable(const Node* node);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

}  // namespace tf
