/*
 * Keeps a single instance across scene loads: the first to awake claims the static handle, and a
 * later one destroys its own node.
 */
#include "core/memory_manager.h"

#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"

namespace tf {

void MemoryManager::awake() {
  if (instance && instance.get() != this) {
    node()->destroy();
    return;
  }
  instance = Handle<MemoryManager>(this);
  node()->setName("MemoryManager");
  World::dontDestroyOnLoad(node());
}

void MemoryManager::onDestroy() {
  // A destroyed duplicate also ends here and must not clear the survivor's handle.
  if (instance.get() == this) {
    instance.reset();
  }
}

void MemoryManager::ReceivedMemoryWarning(const std::string& /*message*/) {
  log::warning("Memory Manager RECEIVED LOW MEMORY WARNING!");
}

}  // namespace tf
