#pragma once
// Pointer input and the back key. One pointer (the first touch or the mouse) is followed:
// press, drag and release go to the topmost node that takes pointer hits, then to the
// nearest handler on it or its parents. The back key (Escape, Android back) is seen for
// the frame it went down in, so late updates can read it.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace tf {

class Node;
class Component;

struct PointerEvent {
  Vec2 position;        // canvas units
  Vec2 screenPosition;  // window pixels
  Vec2 delta;           // canvas units since the previous event
  Vec2 pressPosition;   // canvas units
  bool dragging = false;
};

// Mixed into components that answer pointer events. events() says which ones it takes,
// as in: a button takes press and click, a scroll list takes drags.
class PointerHandler {
 public:
  enum Events : unsigned { Down = 1, Up = 2, Click = 4, Drag = 8, All = 15 };
  virtual ~PointerHandler() = default;
  virtual unsigned pointerEvents() const { return All; }
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onPointerClick(const PointerEvent&) {}
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onEndDrag(const PointerEvent&) {}
};

// Mixed into components that make their node take pointer hits (images, texts).
class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }

 private:
  bool raycastTarget_ = true;
};

// Mixed into a component that narrows where its node takes pointer hits: a point the filter
// refuses passes on to whatever lies below (an overlay with a hole in it).
class RaycastFilter {
 public:
  virtual ~RaycastFilter() = default;
  virtual bool isRaycastLocationValid(Vec2 canvas) const = 0;
};

class Input {
 public:
  // Raw pointer and key events, in window pixels; the main loop feeds SDL's events here and
  // test drivers call them directly. They are dispatched by dispatch() in the frame's order.
  static void pointerDown(Vec2 screenPx);
  static void pointerMove(Vec2 screenPx);
  static void pointerUp(Vec2 screenPx);
  static void backKey();

  // The game switches pointer input off and on; while off, presses are ignored and a press
  // in progress is cancelled (no click). The back key is not affected.
  static void setEnabled(bool on);
  static bool enabled();

  // Distance in window pixels a press must move before it becomes a drag.
  static void setDragThreshold(float pixels);
  static float dragThreshold();

  // True during the frame in which the back key went down.
  static bool backKeyDown();
  // True while the pointer is held, and its last position in window pixels.
  static bool pointerHeld();
  static Vec2 pointerScreenPosition();
  // True during the frame in which the pointer went down.
  static bool pointerWentDown();

  // The topmost node that takes a pointer hit at a canvas point (null for none).
  static Node* hitTest(Vec2 canvas);

  // Main loop: clears per-frame flags, then hands queued events to their handlers.
  static void beginFrame();
  static void dispatch();
  static bool hasPending();
  static void reset();
};

}  // namespace tf
