#pragma once
// Keeps its node as large as the canvas (backgrounds, veils, full-screen panels), leaving its
// position alone so a parked panel stays parked.
#include "platform/component.h"
#include "platform/node.h"
#include "platform/screen.h"

namespace tf {

class CanvasFill : public Component {
 public:
  void awake() override { fit(); }
  void onCanvasResized() override { fit(); }
  void fit() {
    if (Node* n = node()) n->setSize(Screen::canvasSize());
  }

  static CanvasFill* add(Node* n) {
    auto* f = n->addComponent<CanvasFill>();
    f->fit();
    return f;
  }
};

}  // namespace tf
