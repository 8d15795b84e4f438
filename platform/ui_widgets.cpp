/*
 * Combines a node's own state with the canvas groups on it and its parents by walking up to the
 * root and skipping disabled groups.
 */
#include "platform/node.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas_group.h"

namespace tf {

float CanvasGroup::groupAlpha(const Node* node) {
  float a = 1;
  for (const Node* n = node; n; n = n->parent()) {
    // Nested groups multiply, so 0.5 inside 0.5 gives 0.25.
    if (auto* g = n->getComponent<CanvasGroup>(); g && g->enabled()) a *= g->alpha();
  }
  return a;
}

bool CanvasGroup::groupInteractable(const Node* node) {
  for (const Node* n = node; n; n = n->parent()) {
    if (auto* g = n->getComponent<CanvasGroup>(); g && g->enabled() && !g->interactable()) return false;
  }
  return true;
}

bool Button::isInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::groupInteractable(node());
}

void Button::click() {
  if (!isInteractable()) return;
  // A handler may destroy this button or add handlers: run a copy, stop when the button dies.
  Handle<Component> self(this);
  auto handlers = handlers_;
  for (auto& h : handlers) {
    if (!self) break;
    if (h) h();
  }
}

// Records the state at the moment of the press; click() tests it again, so a button switched off
// before the release runs no handlers.
void Button::onPointerDown(const PointerEvent&) { pressed_ = isInteractable(); }
void Button::onPointerUp(const PointerEvent&) { pressed_ = false; }
void Button::onPointerClick(const PointerEvent&) { click(); }

}  // namespace tf
