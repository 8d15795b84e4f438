#pragma once
// Keeps a scroll view's content as wide as the view: while enabled, and whenever its own
// rectangle changes size, its width becomes the scroll view's width (its height is kept).
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace tf {

class UpdateScrollRectChildWidth : public Component {
 public:
  Handle<Node> _rectTransform;            // its own node unless set
  Handle<Node> _scrollRectRectTransform;  // the nearest scroll view among the parents unless set

  void onEnable() override { fit(); }
  void lateUpdate() override;

 private:
  void fit();
  Vec2 lastSize_{-1, -1};
};

}  // namespace tf
