/*
 * Changes one part of an element's colour or world position by reading the whole value and writing
 * it back with that part replaced.
 */
#include "core/utils/extension_methods.h"

#include "platform/node.h"
#include "platform/ui_graphic.h"

namespace tf {

void ExtensionMethods::SetAlpha(Graphic* graphic, float alpha) {
  if (graphic) {
    graphic->setColor(graphic->color().withAlpha(alpha));
  }
}

void ExtensionMethods::SetY(Node* element, float y) {
  if (element) {
    Vec3 p = element->worldPosition();
    element->setWorldPosition({p.x, y, p.z});
  }
}

}  // namespace tf
