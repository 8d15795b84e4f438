#pragma once
// The event bus: listeners subscribe to an event type and are called, in subscription order,
// when it is published. Events carry no data. A publish runs over a snapshot of the listeners,
// so a handler may subscribe or unsubscribe; one unsubscribed mid-publish is not called.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tf {

enum class EvtType {
  MusicSettingChange = 0,
  ThemeChange = 1,
  OnNotificationReceived = 2,
  VideoAdLoaded = 3,
  VideoAdExpired = 4,
  OnInputsDisabled = 5,
  OnInputsEnabled = 6,
  OnInterstitialClosed = 7,
  GiftAvailable = 8,
  ReturnFromBackground = 9,
};

class EventBusManager {
 public:
  using Listener = std::function<void()>;
  // Names one subscription for unSubscribe; 0 names none.
  using ListenerId = std::uint64_t;

  // The bus, created on the first read.
  static EventBusManager* instance();
  // Ends the bus (shut-down); later unsubscribes do nothing, a later read makes a new bus.
  static void destroyInstance();

  // Appends the listener. With an owner (an Object's life token) the listener is dropped
  // once the owner is gone.
  static ListenerId subscribe(EvtType eventType, Listener listener,
                              std::optional<std::weak_ptr<void>> owner = std::nullopt);
  // Removes the subscription; does nothing when there is no bus or no such listener.
  static void unSubscribe(EvtType eventType, ListenerId id);
  static void publishEvent(EvtType eventType);

  // Live listeners of a type.
  size_t listenerCount(EvtType eventType) const;

 private:
  struct Entry {
    ListenerId id = 0;
    Listener listener;
    bool hasOwner = false;
    std::weak_ptr<void> owner;
    bool subscribed = true;
    bool live() const { return subscribed && (!hasOwner || !owner.expired()); }
  };

  std::map<EvtType, std::vector<std::shared_ptr<Entry>>> eventDictionary;
  ListenerId nextId_ = 1;

  static std::unique_ptr<EventBusManager> _instance;
};

}  // namespace tf
