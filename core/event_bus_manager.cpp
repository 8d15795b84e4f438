/*
 * Finds the one bus component, keeps a handle to it, and stores shared listener entries by event
 * type. Publishing walks a copy of the list, so the copy and the stored list point to the same
 * entries, and clearing an entry's subscribed flag silences it in both. Entries that are no longer
 * live are swept out on the next subscribe or publish of their type.
 */
#include "core/event_bus_manager.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"

namespace tf {

Handle<EventBusManager> EventBusManager::_instance;

EventBusManager* EventBusManager::instance() {
  if (auto* bus = _instance.get()) {
    return bus;
  }
  for (Node* root : {World::sceneRoot(), World::persistentRoot()}) {
    for (auto* bus : root->getComponentsInChildren<EventBusManager>()) {
      // Only the search tests this; a bus already found is returned even if disabled later.
      if (bus->isActiveAndEnabled()) {
        _instance = Handle<EventBusManager>(bus);
        World::dontDestroyOnLoad(bus->node());
        return bus;
      }
    }
  }
  log::error("EventBusManager: one active event-bus component is needed in the scene");
  return nullptr;
}

void EventBusManager::forgetInstance() { _instance.reset(); }

void EventBusManager::onDestroy() {
  // A publish still running over a snapshot must not call anything once the bus is gone.
  for (auto& [type, list] : eventDictionary) {
    for (auto& entry : list) {
      entry->subscribed = false;
    }
  }
  eventDictionary.clear();
}

EventBusManager::ListenerId EventBusManager::subscribe(EvtType eventType, Listener listener,
                                                       std::optional<std::weak_ptr<void>> owner) {
  // Tested before the lookup, so an empty listener neither searches for the bus nor logs an error.
  if (!listener) {
    return 0;
  }
  auto* bus = instance();
  if (!bus) {
    return 0;
  }
  auto entry = std::make_shared<Entry>();
  // Ids start at 1, which leaves 0 to mean no subscription.
  entry->id = bus->nextId_++;
  entry->listener = std::move(listener);
  // Kept apart from the pointer because a default weak_ptr already counts as expired; without the
  // flag, listeners without an owner would be dropped.
  entry->hasOwner = owner.has_value();
  if (owner) {
    entry->owner = *owner;
  }
  auto& list = bus->eventDictionary[eventType];
  std::erase_if(list, [](const auto& e) { return !e->live(); });
  list.push_back(entry);
  return entry->id;
}

void EventBusManager::unSubscribe(EvtType eventType, ListenerId id) {
  auto* bus = _instance.get();
  if (!bus) {
    return;
  }
  auto it = bus->eventDictionary.find(eventType);
  if (it == bus->eventDictionary.end()) {
    return;
  }
  std::erase_if(it->second, [id](const auto& e) {
    if (e->id == id) {
      // Erasing alone would not stop a running publish, whose snapshot still holds the entry.
      e->subscribed = false;
      return true;
    }
    return false;
  });
}

void EventBusManager::publishEvent(EvtType eventType) {
  auto* bus = instance();
  if (!bus) {
    return;
  }
  auto it = bus->eventDictionary.find(eventType);
  if (it == bus->eventDictionary.end()) {
    return;
  }
  std::erase_if(it->second, [](const auto& e) { return !e->live(); });
  // A listener added by a handler is not in this copy and waits for the next publish.
  const auto snapshot = it->second;
  for (const auto& entry : snapshot) {
    // The snapshot keeps each callable alive even when its handler unsubscribes itself.
    if (entry->live()) {
      entry->listener();
    }
  }
}

size_t EventBusManager::listenerCount(EvtType eventType) const {
  auto it = eventDictionary.find(eventType);
  if (it == eventDictionary.end()) {
    return 0;
  }
  return static_cast<size_t>(
      std::count_if(it->second.begin(), it->second.end(), [](const auto& e) { return e->live(); }));
}

}  // namespace tf
