/*
 * Keeps posted callbacks in one mutex-guarded list and runs them later. The post and postAfter
 * overloads go through add, which stamps a sequence number and an absolute due time. drain cuts
 * the due items out under the lock and runs them after releasing it, so a callback may itself
 * post, query or clear without deadlock.
 */
#include "platform/dispatcher.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/log.h"
#include "platform/time.h"

namespace tf {

Dispatcher& Dispatcher::main() {
  static Dispatcher instance;
  return instance;
}

void Dispatcher::post(Work work) { add(0, false, {}, std::move(work)); }

void Dispatcher::post(std::weak_ptr<void> owner, Work work) { add(0, true, std::move(owner), std::move(work)); }

void Dispatcher::postAfter(double seconds, Work work) { add(seconds, false, {}, std::move(work)); }

void Dispatcher::postAfter(double seconds, std::weak_ptr<void> owner, Work work) {
  add(seconds, true, std::move(owner), std::move(work));
}

void Dispatcher::add(double delay, bool owned, std::weak_ptr<void> owner, Work work) {
  if (!work) {
    return;
  }
  // A due time of 0 means at once, because drain holds back only items due later than now.
  double due = delay > 0 ? Clock::monotonic() + delay : 0;
  std::lock_guard lock(mutex_);
  items_.push_back(Item{nextSeq_++, due, owned, std::move(owner), std::move(work)});
}

int Dispatcher::drain() {
  std::vector<Item> ready;
  {
    std::lock_guard lock(mutex_);
    if (items_.empty()) {
      return 0;
    }
    double now = Clock::monotonic();
    // Waiting items move to the front and due ones to the tail: with now at 10, due times 0, 12
    // and 9 leave 12 queued.
    auto split = std::stable_partition(items_.begin(), items_.end(), [now](const Item& i) { return i.due > now; });
    ready.assign(std::make_move_iterator(split), std::make_move_iterator(items_.end()));
    items_.erase(split, items_.end());
  }
  // Due times can differ, so order by posting, not by position.
  std::sort(ready.begin(), ready.end(), [](const Item& a, const Item& b) { return a.seq < b.seq; });
  int ran = 0;
  for (Item& item : ready) {
    // The flag is needed because an empty weak_ptr also counts as expired, which would drop work
    // posted without an owner.
    if (item.owned && item.owner.expired()) {
      continue;
    }
    // One failing item must not cost the others their turn.
    try {
      item.work();
    } catch (const std::exception& e) {
      log::error(std::string("Main-thread work failed: ") + e.what());
    } catch (...) {
      log::error("Main-thread work failed");
    }
    ++ran;
  }
  return ran;
}

std::optional<double> Dispatcher::nextDueIn() const {
  std::lock_guard lock(mutex_);
  if (items_.empty()) {
    return std::nullopt;
  }
  double now = Clock::monotonic();
  double best = items_.front().due;
  for (const Item& i : items_) {
    best = std::min(best, i.due);
  }
  return std::max(0.0, best - now);
}

size_t Dispatcher::pending() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

void Dispatcher::clear() {
  // Declared before the lock, so it is destroyed after the unlock and a captured object's
  // destructor can post without deadlock.
  std::vector<Item> dropped;
  std::lock_guard lock(mutex_);
  dropped.swap(items_);
}

}  // namespace tf
