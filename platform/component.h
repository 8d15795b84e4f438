#pragma once
// Behaviour attached to a node, with the engine's lifecycle callbacks:
// awake (create) for every object of a scene before any start, start before the
// first update, enable/disable with the active flags, destroy, per-frame update
// and late update, and application pause and focus.
#include "platform/object.h"

namespace tf {

class Node;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  Node* node() const { return node_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and its node active in the hierarchy.
  bool isActiveAndEnabled() const;
  // Destroys this component alone (handles read dead at once).
  void destroy();

  virtual void awake() {}
  virtual void start() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onApplicationFocus(bool /*focused*/) {}
  // The canvas took a new size (the window changed shape); parents hear it before children.
  virtual void onCanvasResized() {}

 private:
  friend class Node;
  friend class World;
  void runAwake();
  void runEnable();
  void runDisable();
  void runDestroy();
  void kill() { markDead(); }

  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableSent_ = false;
  bool destroySent_ = false;
};

}  // namespace tf
