#include "core/event_bus_manager.h"

#include <algorithm>

namespace tf {

std::unique_ptr<EventBusManager> EventBusManager::_instance;

EventBusManager* EventBusManager::instance() {
  if (!_instance) {
    _instance.reset(new EventBusManager());
  }
  return _instance.get();
}

void EventBusManager::destroyInstance() {
  if (_instance) {
    // A publish still running over a snapshot must not call anything once the bus is gone.
    for (auto& [type, list] : _instance->eventDictionary) {
      for (auto& entry : list) {
        entry->subscribed = false;
      }
    }
  }
  _instance.reset();
}

EventBusManager::ListenerId EventBusManager::subscribe(EvtType eventType, Listener listener,
                                                       std::optional<std::weak_ptr<void>> owner) {
  if (!listener) {
    return 0;
  }
  auto* bus = instance();
  auto entry = std::make_shared<Entry>();
  entry->id = bus->nextId_++;
  entry->listener = std::move(listener);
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
  if (!_instance) {
    return;
  }
  auto it = _instance->eventDictionary.find(eventType);
  if (it == _instance->eventDictionary.end()) {
    return;
  }
  std::erase_if(it->second, [id](const auto& e) {
    if (e->id == id) {
      e->subscribed = false;
      return true;
    }
    return false;
  });
}

void EventBusManager::publishEvent(EvtType eventType) {
  auto* bus = instance();
  auto it = bus->eventDictionary.find(eventType);
  if (it == bus->eventDictionary.end()) {
    return;
  }
  std::erase_if(it->second, [](const auto& e) { return !e->live(); });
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
  return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                           [](const auto& e) { return e->live(); }));
}

}  // namespace tf
