/*
 * Compares the content's size with the last fitted one in each late update and calls fit() when it
 * differs. fit() looks up the nearest ScrollList ancestor once and keeps it.
 */
#include "ui/widgets/update_scroll_rect_child_width.h"

#include "platform/node.h"
#include "platform/ui_scroll_list.h"

namespace tf {

void UpdateScrollRectChildWidth::lateUpdate() {
  Node* own = _rectTransform ? _rectTransform.get() : node();
  if (own && (own->size().x != lastSize_.x || own->size().y != lastSize_.y)) fit();
}

void UpdateScrollRectChildWidth::fit() {
  Node* own = _rectTransform ? _rectTransform.get() : node();
  if (!own) return;
  if (!_scrollRectRectTransform) {
    for (Node* p = own->parent(); p; p = p->parent()) {
      if (p->getComponent<ScrollList>()) {
        _scrollRectRectTransform = p;
        break;
      }
    }
  }
  if (Node* view = _scrollRectRectTransform.get()) own->setSize({view->size().x, own->size().y});
  // Recorded after the resize, so the component's own change does not trigger another fit.
  lastSize_ = own->size();
}

}  // namespace tf
