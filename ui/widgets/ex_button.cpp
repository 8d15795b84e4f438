/*
 * Finds a button's caption and icon among its children by name when first asked and keeps them in
 * the handles, so a part set beforehand wins over the search. ExButton2 uses these look-ups to dim
 * both parts.
 */
#include "ui/widgets/ex_button.h"

#include "platform/node.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace tf {
namespace {

// If the child or its component is missing, the slot stays empty, null is returned and the next
// call searches again.
template <class T>
T* childPart(Component& owner, Handle<T>& slot, const char* name) {
  if (!slot) {
    if (Node* n = owner.node() ? owner.node()->findChild(name) : nullptr) slot = n->getComponent<T>();
  }
  return slot.get();
}

void setAlpha(Graphic* g, float a) {
  if (g) g->setColor(g->color().withAlpha(a));
}

}  // namespace

tf::Text* ExButton::caption() { return childPart(*this, Text, "Text"); }

tf::Text* ExButton2::caption() { return childPart(*this, Text, "Text"); }

Image* ExButton2::icon() { return childPart(*this, Icon, "Icon"); }

void ExButton2::setInteractable(bool on) {
  const float a = on ? 1.f : 0.5f;
  setAlpha(caption(), a);
  setAlpha(icon(), a);
  Button::setInteractable(on);
}

}  // namespace tf
