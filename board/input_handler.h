#pragma once
// The pointer surface over the board: presses, drags and releases go to the board.
#include "platform/component.h"
#include "platform/input.h"

namespace tf {

class InputHandler : public Component, public PointerHandler {
 public:
  unsigned pointerEvents() const override { return Down | Up | Drag; }
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
};

}  // namespace tf
