#pragma once
// The one-second scheduler, a component of the first scene that survives scene loads: items
// run once after their interval or repeatedly every interval. A pass runs when the component
// is created and then whenever a second of monotonic time has passed since the previous pass.
// The item list is static, so items survive scene loads; an item whose owner is gone is dropped.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/component.h"

namespace tf {

struct SchedulerEvents {
  std::function<void()> action;
  double intervalInSec = 0;
  // Monotonic seconds of the last run; the time of adding until the first run.
  double secCount = 0;
  bool repeat = false;
  bool removeIt = false;
  // An item with an owner (an Object's life token) is dropped once the owner is gone.
  bool hasOwner = false;
  std::weak_ptr<void> owner;
};

class SchedulerManager : public Component {
 public:
  // The live scheduler component, or null.
  static SchedulerManager* instance() { return instance_.get(); }
  static const std::vector<SchedulerEvents>& schedulerEventsList() { return items_; }

  static void addNewEvent(std::function<void()> action, double intervalInSec, bool repeatIt,
                          std::optional<std::weak_ptr<void>> owner = std::nullopt);
  // Runs a pass when one is due; the component's update calls it every frame.
  void tick();
  // Drops every item and forgets the instance (test reset).
  static void clear();

  void awake() override;
  void update() override { tick(); }
  void onDestroy() override;

 private:
  void runPass();

  double nextPass_ = 0;

  static inline Handle<SchedulerManager> instance_;
  static inline std::vector<SchedulerEvents> items_;
};

}  // namespace tf
