#pragma once
// The one-second scheduler: items run once after their interval or repeatedly every interval.
// The main loop calls tick() every frame; a pass runs at the first tick and then whenever a
// second of monotonic time has passed since the previous pass.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tf {

struct SchedulerEvents {
  std::function<void()> action;
  double intervalInSec = 0;
  // Monotonic seconds of the last run; the time of adding until the first run.
  double secCount = 0;
  bool repeat = false;
  bool removeIt = false;
  // An item with an owner is dropped once the owner is gone.
  bool hasOwner = false;
  std::weak_ptr<void> owner;
};

class SchedulerManager {
 public:
  static SchedulerManager& instance();

  void addNewEvent(std::function<void()> action, double intervalInSec, bool repeatIt,
                   std::optional<std::weak_ptr<void>> owner = std::nullopt);
  void tick();

  const std::vector<SchedulerEvents>& schedulerEventsList() const { return items_; }
  // Drops every item and starts again as if just created (the next tick runs a pass).
  void clear();

 private:
  void runPass();

  std::vector<SchedulerEvents> items_;
  bool started_ = false;
  double nextPass_ = 0;
};

}  // namespace tf
