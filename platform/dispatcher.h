#pragma once
// The main-thread dispatcher: any thread posts work, the main loop drains it once a frame.
// Work can wait for a time on the monotonic clock and can be tied to an owner's life token,
// in which case it is dropped once the owner is gone.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tf {

class Dispatcher {
 public:
  using Work = std::function<void()>;

  // The dispatcher the main loop drains.
  static Dispatcher& main();

  // Thread-safe. Work runs on the next drain, never inside post().
  void post(Work work);
  void post(std::weak_ptr<void> owner, Work work);
  // Thread-safe. Work runs on the first drain at or after now + seconds (Clock::monotonic).
  void postAfter(double seconds, Work work);
  void postAfter(double seconds, std::weak_ptr<void> owner, Work work);

  // Main thread: runs the work that is due, in the order it was posted. Work posted while
  // draining waits for the next drain, so a callback that posts again cannot spin a frame.
  // Returns how many items ran.
  int drain();

  // Seconds until the earliest waiting item is due (0 when one is due now); nullopt when empty.
  // The loop uses it to know how long it may sleep.
  std::optional<double> nextDueIn() const;
  size_t pending() const;
  // Drops everything queued (tests, shutdown).
  void clear();

 private:
  struct Item {
    uint64_t seq;
    double due;
    bool owned;
    std::weak_ptr<void> owner;
    Work work;
  };
  void add(double delay, bool owned, std::weak_ptr<void> owner, Work work);

  mutable std::mutex mutex_;
  std::vector<Item> items_;
  uint64_t nextSeq_ = 0;
};

}  // namespace tf
