/*
 * Keeps one scheduler component alive and runs the due items of the static list. addNewEvent needs
 * no live component: items wait in the list until a pass visits them. tick starts a pass at most
 * about once a second, and runPass runs, reschedules or marks each item before the marked ones are
 * erased together.
 */
#include "core/scheduler_manager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace tf {
namespace {

std::string typeName(const std::type_info& type) {
  int status = 0;
  // The returned buffer is allocated with malloc and must be freed here; on failure it is null,
  // which free accepts.
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : type.name();
  std::free(readable);
  return name;
}

}  // namespace

void SchedulerManager::awake() {
  if (instance_ && instance_.get() != this) {
    node()->destroy();
    return;
  }
  instance_ = Handle<SchedulerManager>(this);
  node()->setName("SchedulerManager");
  World::dontDestroyOnLoad(node());
  runPass();
  nextPass_ = Clock::monotonic() + 1.0;
}

void SchedulerManager::onDestroy() {
  // A duplicate destroyed by awake comes through here too and must not clear the surviving
  // instance.
  if (instance_.get() == this) {
    instance_.reset();
  }
}

void SchedulerManager::addNewEvent(std::function<void()> action, double intervalInSec, bool repeatIt,
                                   std::optional<std::weak_ptr<void>> owner) {
  std::ostringstream line;
  // The type is read before the action is moved into the item, which would leave nothing to name.
  line << "Adding to SchedulerManager: " << typeName(action.target_type()) << ", interval: " << intervalInSec;
  log::info(line.str());
  SchedulerEvents item;
  item.action = std::move(action);
  item.intervalInSec = intervalInSec;
  item.secCount = Clock::monotonic();
  item.repeat = repeatIt;
  // Kept apart from the weak pointer, since an expired owner and no owner would otherwise look
  // alike.
  item.hasOwner = owner.has_value();
  if (owner) {
    item.owner = *owner;
  }
  items_.push_back(std::move(item));
}

void SchedulerManager::tick() {
  if (Clock::monotonic() >= nextPass_) {
    runPass();
    // Counted from the end of the pass, so a five-second stall leads to one pass, not five.
    nextPass_ = Clock::monotonic() + 1.0;
  }
}

void SchedulerManager::runPass() {
  // The length is read again for every item: items added by an action are visited too.
  for (size_t i = 0; i < items_.size(); ++i) {
    const double now = Clock::monotonic();
    if (items_[i].removeIt) {
      continue;
    }
    if (items_[i].hasOwner && items_[i].owner.expired()) {
      items_[i].removeIt = true;
      continue;
    }
    // An item added at 100 with interval 10 runs in the first pass that reaches it at 110 or
    // later. If that is 110.4, a repeat waits until at least 120.4.
    if (items_[i].secCount + items_[i].intervalInSec > now) {
      continue;
    }
    // The action may add items, so it runs from a copy and the item is found again by index.
    auto action = items_[i].action;
    bool failed = false;
    try {
      if (action) {
        action();
      }
    } catch (const std::exception& e) {
      log::error(std::string("exp: ") + typeName(typeid(e)) + ": " + e.what());
      failed = true;
    } catch (...) {
      log::error("exp: unknown exception");
      failed = true;
    }
    if (i >= items_.size()) {
      break;  // the list was cleared by the action
    }
    // Looked up only after the action, because adding items may reallocate the vector and
    // invalidate earlier references.
    auto& item = items_[i];
    // An action that throws is dropped even if it was to repeat, and the other items still get
    // their turn.
    if (failed) {
      item.repeat = false;
    }
    item.secCount = now;
    if (!item.repeat) {
      item.removeIt = true;
    }
  }
  // Erasing waits until the loop is over, so indexes stay valid during the pass.
  std::erase_if(items_, [](const SchedulerEvents& e) { return e.removeIt; });
}

void SchedulerManager::clear() {
  items_.clear();
  instance_.reset();
}

}  // namespace tf
