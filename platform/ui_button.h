#pragma once
// A button: calls its click handlers when pressed and released on it while interactable
// (and while no parent group switches interaction off).
#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/input.h"

namespace tf {

class Button : public Component, public PointerHandler {
 public:
  using Handler = std::function<void()>;
  void onClick(Handler h) { handlers_.push_back(std::move(h)); }
  void clearClickHandlers() { handlers_.clear(); }
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  // Interactable here and in every parent group.
  bool isInteractable() const;
  bool isPressed() const { return pressed_; }
  // Runs the handlers as a click would (when interactable).
  void click();

  unsigned pointerEvents() const override { return Down | Up | Click; }
  void onPointerDown(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
  void onPointerClick(const PointerEvent&) override;

 private:
  std::vector<Handler> handlers_;
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace tf
