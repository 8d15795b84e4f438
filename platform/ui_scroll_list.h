#pragma once
// A scrolling container: its content node holds the rows, stacked one after another
// (vertically or horizontally) with spacing and padding; dragging scrolls the content
// within the list's rectangle, and a release keeps the motion going a little.
#include "platform/component.h"
#include "platform/input.h"
#include "platform/math.h"

namespace tf {

class Node;

class ScrollList : public Component, public PointerHandler {
 public:
  enum class Direction { Vertical, Horizontal };

  // The content node: the child named "Content", made when there is none and none was set.
  Node* content();
  void setContent(Node* n);
  Direction direction() const { return direction_; }
  void setDirection(Direction d) { direction_ = d; }
  float spacing() const { return spacing_; }
  void setSpacing(float s) { spacing_ = s; }
  float padding() const { return padding_; }
  void setPadding(float p) { padding_ = p; }
  // When on (the default), active children of the content are stacked each frame.
  void setAutoLayout(bool on) { autoLayout_ = on; }

  // Scroll offset in canvas units from the start (top or left), and 0..1 where 1 is the
  // start, as a scroll bar reads it.
  float scrollOffset() const { return offset_; }
  void setScrollOffset(float offset);
  float normalizedPosition() const;
  void setNormalizedPosition(float v);
  float maxScroll() const;
  // Stacks the rows now (length of the content follows).
  void layout();

  void awake() override;
  void lateUpdate() override;

  unsigned pointerEvents() const override { return Drag; }
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEndDrag(const PointerEvent& e) override;

 private:
  void place();
  float along(Vec2 v) const;

  Handle<Node> content_;
  Direction direction_ = Direction::Vertical;
  float spacing_ = 0;
  float padding_ = 0;
  bool autoLayout_ = true;
  float offset_ = 0;
  float velocity_ = 0;
  bool dragging_ = false;
};

}  // namespace tf
