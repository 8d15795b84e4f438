#pragma once
// The event bus, a component of the first scene that survives scene loads: listeners subscribe
// to an event type and are called, in subscription order, when it is published. Events carry no
// data. A publish runs over a snapshot of the listeners, so a handler may subscribe or
// unsubscribe; one unsubscribed mid-publish is not called.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/component.h"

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

class EventBusManager : public Component {
 public:
  using Listener = std::function<void()>;
  // Names one subscription for unSubscribe; 0 names none.
  using ListenerId = std::uint64_t;

  // The bus: the one found before while it lives, else the first active bus component of the
  // loaded scenes (kept across scene loads from then on), else null with an error logged.
  static EventBusManager* instance();
  // Forgets the found bus (test reset); the next read looks again.
  static void forgetInstance();

  // Appends the listener. With an owner (an Object's life token) the listener is dropped
  // once the owner is gone.
  static ListenerId subscribe(EvtType eventType, Listener listener,
                              std::optional<std::weak_ptr<void>> owner = std::nullopt);
  // Removes the subscription; does nothing (and looks nothing up) when no bus was found yet or
  // the found one is gone, and when there is no such listener.
  static void unSubscribe(EvtType eventType, ListenerId id);
  static void publishEvent(EvtType eventType);

  // Live listeners of a type.
  size_t listenerCount(EvtType eventType) const;

  void onDestroy() override;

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

  static Handle<EventBusManager> _instance;
};

}  // namespace tf
