/*
 * Turns queued pointer and back-key events into press, click and drag calls on components. A frame
 * calls beginFrame to clear the one-frame flags, then dispatch, which finds the node under each
 * press and release first and then feeds the queue in order to down, move and up. These three
 * share the press kept in g. Nothing here locks, so queueing and dispatching belong on one thread.
 */
#include "platform/input.h"

#include <deque>

#include "platform/component.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/ui_canvas_group.h"
#include "platform/ui_mask.h"

namespace tf {
namespace {

struct RawEvent {
  enum class Kind { Down, Move, Up, Back } kind;
  Vec2 px;
  // What was on screen under a press or release when the frame's events were taken in.
  bool resolved = false;
  Handle<Node> hit;
};

Node* hitOf(const RawEvent& ev, Vec2 canvas) { return ev.resolved ? ev.hit.get() : Input::hitTest(canvas); }

// handler is a raw pointer into the owner, so it must be reached through get. Two targets with
// nothing alive behind them compare equal, so a caller also has to test get.
struct Target {
  Handle<Component> owner;
  PointerHandler* handler = nullptr;
  // A handler whose component went away or was switched off gets nothing more.
  PointerHandler* get() const { return owner && owner->isActiveAndEnabled() ? handler : nullptr; }
  bool operator==(const Target& o) const { return get() == o.get(); }
};

struct State {
  std::deque<RawEvent> queue;
  bool enabled = true;
  float threshold = 10;
  bool back = false;
  bool wentDown = false;
  bool held = false;
  Vec2 screenPos;
  // The press in progress.
  bool pressed = false;
  bool dragging = false;
  bool eligibleForClick = false;
  Target press;
  Target drag;
  Vec2 pressPx;
  PointerEvent last;
};

State g;

// Topmost hit under `p` within `node`'s subtree, in drawing order (later wins).
void hitWalk(Node* node, Vec2 p, Node*& best) {
  if (!node || !node->isAlive() || !node->activeSelf()) return;
  if (auto* group = node->getComponent<CanvasGroup>(); group && group->enabled() && !group->blocksRaycasts()) return;
  if (auto* mask = node->getComponent<Mask>(); mask && mask->enabled() && !node->containsWorldPoint(p)) return;
  // Filters are gathered before targets because either may come first in the component list. A
  // failed filter drops this node alone; its children are still walked.
  bool filtered = false;
  for (const auto& c : node->components()) {
    if (!c->isAlive() || !c->enabled()) continue;
    if (auto* f = dynamic_cast<RaycastFilter*>(c.get()); f && !f->isRaycastLocationValid(p)) filtered = true;
  }
  for (const auto& c : node->components()) {
    if (filtered || !c->isAlive() || !c->enabled()) break;
    if (auto* t = dynamic_cast<PointerTarget*>(c.get()); t && t->raycastTarget() && node->containsWorldPoint(p)) {
      best = node;
      break;
    }
  }
  for (size_t i = 0; i < node->childCount(); ++i) hitWalk(node->child(i), p, best);
}

// Climbs from the hit node through its parents and takes the first live component that handles any
// of the events, so a press on a label can reach the button around it.
Target handlerFor(Node* node, unsigned events) {
  for (Node* n = node; n; n = n->parent()) {
    for (const auto& c : n->components()) {
      if (!c->isAlive() || !c->isActiveAndEnabled()) continue;
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->pointerEvents() & events)) {
        return {Handle<Component>(c.get()), h};
      }
    }
  }
  return {};
}

PointerEvent makeEvent(Vec2 px) {
  PointerEvent e;
  e.screenPosition = px;
  e.position = Screen::toCanvas(px);
  // Measured from the last event, so the callers store g.last after making the new one.
  e.delta = g.pressed ? e.position - g.last.position : Vec2{};
  e.pressPosition = Screen::toCanvas(g.pressPx);
  e.dragging = g.dragging;
  return e;
}

void cancelPress() {
  if (g.dragging) {
    // A press cut short ends its drag with the last known event and sends no up or click.
    if (auto* h = g.drag.get()) h->onEndDrag(g.last);
  }
  g.pressed = g.dragging = g.eligibleForClick = false;
  g.press = g.drag = {};
}

void down(const RawEvent& ev) {
  const Vec2 px = ev.px;
  if (g.pressed) cancelPress();
  g.pressPx = px;
  PointerEvent e = makeEvent(px);
  Node* hit = hitOf(ev, e.position);
  g.pressed = true;
  g.dragging = false;
  g.eligibleForClick = true;
  // Looked up apart, so a button in a scrolling list can take the press while the list takes the
  // drag.
  g.press = handlerFor(hit, PointerHandler::Down | PointerHandler::Click);
  g.drag = handlerFor(hit, PointerHandler::Drag);
  g.last = e;
  if (auto* h = g.press.get(); h && (h->pointerEvents() & PointerHandler::Down)) h->onPointerDown(e);
}

void move(Vec2 px) {
  if (!g.pressed) return;
  PointerEvent e = makeEvent(px);
  // The distance is from the press, in screen pixels: with a threshold of 10, a move of (6, 8)
  // starts the drag. Without a drag handler the press can still click however far it goes.
  if (!g.dragging && g.drag.get() && (px - g.pressPx).length() >= g.threshold) {
    g.dragging = true;
    e.dragging = true;
    g.drag.get()->onBeginDrag(e);
    // A press that turned into someone else's drag ends without a click.
    if (!(g.press == g.drag)) {
      if (auto* h = g.press.get(); h && (h->pointerEvents() & PointerHandler::Up)) h->onPointerUp(e);
      g.press = {};
      g.eligibleForClick = false;
    }
  }
  if (g.dragging) {
    if (auto* h = g.drag.get()) h->onDrag(e);
  }
  g.last = e;
}

void up(const RawEvent& ev) {
  const Vec2 px = ev.px;
  if (!g.pressed) return;
  PointerEvent e = makeEvent(px);
  // Copied out and cleared before the callbacks run, so a handler that disables input does not end
  // the same drag twice.
  Target press = g.press;
  Target drag = g.drag;
  bool dragging = g.dragging;
  bool eligible = g.eligibleForClick;
  g.pressed = g.dragging = g.eligibleForClick = false;
  g.press = g.drag = {};
  if (auto* h = press.get(); h && (h->pointerEvents() & PointerHandler::Up)) h->onPointerUp(e);
  if (eligible && press.get()) {
    // The same search as in down, so a click needs the release over the component that was
    // pressed; press is tested again as onPointerUp may have switched it off.
    Target over = handlerFor(hitOf(ev, e.position), PointerHandler::Down | PointerHandler::Click);
    if (over == press && press.get() && (press.get()->pointerEvents() & PointerHandler::Click)) {
      press.get()->onPointerClick(e);
    }
  }
  if (dragging) {
    if (auto* h = drag.get()) h->onEndDrag(e);
  }
}

}  // namespace

void Input::pointerDown(Vec2 px) { g.queue.push_back({RawEvent::Kind::Down, px, false, {}}); }
void Input::pointerMove(Vec2 px) { g.queue.push_back({RawEvent::Kind::Move, px, false, {}}); }
void Input::pointerUp(Vec2 px) { g.queue.push_back({RawEvent::Kind::Up, px, false, {}}); }
void Input::backKey() { g.queue.push_back({RawEvent::Kind::Back, {}, false, {}}); }

void Input::setEnabled(bool on) {
  // The later release of a cancelled press finds nothing pressed, so it does nothing even if input
  // is back on by then.
  if (!on && g.enabled) cancelPress();
  g.enabled = on;
}
bool Input::enabled() { return g.enabled; }
void Input::setDragThreshold(float pixels) { g.threshold = pixels < 0 ? 0 : pixels; }
float Input::dragThreshold() { return g.threshold; }
bool Input::backKeyDown() { return g.back; }
bool Input::pointerHeld() { return g.held; }
Vec2 Input::pointerScreenPosition() { return g.screenPos; }
bool Input::pointerWentDown() { return g.wentDown; }
bool Input::hasPending() { return !g.queue.empty(); }

Node* Input::hitTest(Vec2 canvas) {
  Node* best = nullptr;
  hitWalk(World::sceneRoot(), canvas, best);
  // Walked second, so a persistent node wins over one of the scene at the same point.
  hitWalk(World::persistentRoot(), canvas, best);
  return best;
}

void Input::beginFrame() {
  g.back = false;
  g.wentDown = false;
}

void Input::dispatch() {
  // Every press and release of this frame acts on the layout as it was drawn, even when an
  // earlier event's handler changes it (opens a menu, moves a screen in).
  for (RawEvent& ev : g.queue) {
    if (ev.kind != RawEvent::Kind::Down && ev.kind != RawEvent::Kind::Up) continue;
    ev.hit = hitTest(Screen::toCanvas(ev.px));
    ev.resolved = true;
  }
  while (!g.queue.empty()) {
    // Copied and popped first, as a handler may queue more events; those run in this same loop and
    // are hit-tested live, since they missed the pass above.
    RawEvent ev = g.queue.front();
    g.queue.pop_front();
    switch (ev.kind) {
      case RawEvent::Kind::Back: g.back = true; break;
      case RawEvent::Kind::Down:
        g.held = true;
        g.wentDown = true;
        g.screenPos = ev.px;
        if (g.enabled) down(ev);
        break;
      case RawEvent::Kind::Move:
        g.screenPos = ev.px;
        if (g.enabled) move(ev.px);
        break;
      case RawEvent::Kind::Up:
        g.held = false;
        g.screenPos = ev.px;
        if (g.enabled) up(ev);
        break;
    }
  }
}

// Drops the queue and the press without telling a handler, and puts back the default threshold.
void Input::reset() { g = State(); }

}  // namespace tf
