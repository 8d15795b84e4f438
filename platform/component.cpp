/*
 * Sends each component its lifecycle callbacks, with flags that keep awake and onDestroy to one
 * call and pair every onDisable with an earlier onEnable.
 */
#include "platform/component.h"

#include "platform/node.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace tf {

void Component::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  // On an inactive node or during loading only the flag changes; no callback is sent from here.
  if (!node_ || !node_->activeInHierarchy() || World::isLoading()) return;
  if (on) {
    runAwake();
    runEnable();
  } else {
    runDisable();
  }
}

bool Component::isActiveAndEnabled() const { return isAlive() && enabled_ && node_ && node_->activeInHierarchy(); }

void Component::destroy() {
  if (!isAlive()) return;
  runDisable();
  runDestroy();
  markDead();
  if (node_) node_->detachComponent(this);
}

void Component::runAwake() {
  if (awoken_ || !isAlive()) return;
  awoken_ = true;
  awake();
}

void Component::runEnable() {
  if (enableSent_ || !awoken_ || !isAlive()) return;
  enableSent_ = true;
  onEnable();
}

void Component::runDisable() {
  if (!enableSent_) return;
  enableSent_ = false;
  // Routines end with their owner's enabled state.
  Routines::stopAll(*this);
  onDisable();
}

void Component::runDestroy() {
  if (destroySent_) return;
  destroySent_ = true;
  Routines::stopAll(*this);
  // A component that never awoke has nothing to undo, so it gets no onDestroy.
  if (awoken_) onDestroy();
}

}  // namespace tf
