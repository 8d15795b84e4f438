/*
 * Keeps one scroll offset between 0 and maxScroll() and turns it into the content node's position.
 * Setters, drags and coasting change the offset, then place() moves the content to match. layout()
 * stacks the rows, sizes the content from them and clamps the offset again, so a list that shrank
 * does not stay scrolled past its end. lateUpdate() lays out first when auto layout is on, then
 * coasts with the velocity left by onDrag().
 */
#include "platform/ui_scroll_list.h"

#include <algorithm>
#include <cmath>

#include "platform/main_loop.h"
#include "platform/node.h"
#include "platform/time.h"

namespace tf {
namespace {
// Fraction of the speed kept after one second of coasting.
constexpr float kDecelerationRate = 0.135f;
}  // namespace

void ScrollList::setContent(Node* n) { content_ = Handle<Node>(n); }

Node* ScrollList::content() {
  if (!content_ && node()) {
    Node* c = node()->findChild("Content");
    content_ = Handle<Node>(c ? c : Node::create("Content", node()));
  }
  return content_.get();
}

void ScrollList::awake() {
  content();
  layout();
}

// Positive means away from the start: y grows upwards, so a vertical list advances when dragged up
// and a horizontal one when dragged left.
float ScrollList::along(Vec2 v) const { return direction_ == Direction::Vertical ? v.y : -v.x; }

float ScrollList::maxScroll() const {
  Node* c = content_.get();
  if (!c) return 0;
  Vec2 view = node()->size();
  Vec2 size = c->size();
  float len = direction_ == Direction::Vertical ? size.y - view.y : size.x - view.x;
  return std::max(0.f, len);
}

void ScrollList::setScrollOffset(float offset) {
  offset_ = std::clamp(offset, 0.f, maxScroll());
  velocity_ = 0;
  place();
}

float ScrollList::normalizedPosition() const {
  float m = maxScroll();
  // Content that fits counts as being at the start, which also avoids a division by zero. With a
  // maximum of 400 and an offset of 100 this gives 0.75.
  return m <= 0 ? 1 : 1 - offset_ / m;
}

void ScrollList::setNormalizedPosition(float v) { setScrollOffset((1 - std::clamp(v, 0.f, 1.f)) * maxScroll()); }

void ScrollList::layout() {
  Node* c = content_.get();
  if (!c) return;
  Vec2 view = node()->size();
  bool vertical = direction_ == Direction::Vertical;
  float cursor = padding_;
  bool first = true;
  for (size_t i = 0; i < c->childCount(); ++i) {
    Node* row = c->child(i);
    if (!row->activeSelf()) continue;
    if (!first) cursor += spacing_;
    first = false;
    Vec2 s = row->size();
    Vec2 p = row->pivot();
    Vec3 pos = row->localPosition();
    if (vertical) {
      // Rows hang below the content's top edge at y = 0, and the pivot decides where in the row
      // its position lies. With cursor 10, height 40 and pivot 0.5, y is -10 - 20 = -30.
      pos.y = -cursor - s.y * (1 - p.y);
      cursor += s.y;
    } else {
      pos.x = cursor + s.x * p.x;
      cursor += s.x;
    }
    row->setLocalPosition(pos);
  }
  cursor += padding_;
  // The content's pivot is its start edge (top or left), placed at the list's start edge.
  if (vertical) {
    c->setPivot({0.5f, 1});
    c->setSize({view.x, cursor});
  } else {
    c->setPivot({0, 0.5f});
    c->setSize({cursor, view.y});
  }
  offset_ = std::clamp(offset_, 0.f, maxScroll());
  place();
}

void ScrollList::place() {
  Node* c = content_.get();
  if (!c) return;
  Rect r = node()->localRect();
  Vec3 pos = c->localPosition();
  if (direction_ == Direction::Vertical) {
    pos.x = r.x + r.w * 0.5f;
    pos.y = r.y + r.h + offset_;
  } else {
    pos.x = r.x - offset_;
    pos.y = r.y + r.h * 0.5f;
  }
  c->setLocalPosition(pos);
}

void ScrollList::lateUpdate() {
  if (autoLayout_) layout();
  if (!dragging_ && velocity_ != 0) {
    float dt = FrameTime::unscaledDeltaTime();
    // Raising the rate to the frame time makes the slowdown independent of the frame rate: after
    // half a second about 37% of the speed is left.
    velocity_ *= std::pow(kDecelerationRate, dt);
    if (std::fabs(velocity_) < 1) velocity_ = 0;
    float before = offset_;
    offset_ = std::clamp(offset_ + velocity_ * dt, 0.f, maxScroll());
    // An unchanged offset means the clamp stopped it at an end, so coasting ends too and the loop
    // is not kept awake for nothing.
    if (offset_ == before) velocity_ = 0;
    place();
    if (velocity_ != 0) MainLoop::keepAwake();
  }
}

void ScrollList::onBeginDrag(const PointerEvent&) {
  dragging_ = true;
  velocity_ = 0;
}

void ScrollList::onDrag(const PointerEvent& e) {
  // Canvas delta into the list's own space (it may be scaled).
  Vec2 d = node()->worldToLocal(e.position) - node()->worldToLocal(e.position - e.delta);
  float step = along(d);
  offset_ = std::clamp(offset_ + step, 0.f, maxScroll());
  float dt = FrameTime::unscaledDeltaTime();
  // Averaging with the previous value smooths uneven pointer steps: at 100 units/s, a step of 10
  // in 0.02 s gives 50 + 250 = 300. A zero frame time leaves the velocity as it was.
  if (dt > 0) velocity_ = velocity_ * 0.5f + (step / dt) * 0.5f;
  place();
}

void ScrollList::onEndDrag(const PointerEvent&) { dragging_ = false; }

}  // namespace tf
