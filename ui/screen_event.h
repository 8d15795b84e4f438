#pragma once
// A per-push event of a screen (its close callback, a button's click): listeners are
// replaced at every Init and dropped at CleanUp, so an earlier caller never hears a later push.
#include <functional>
#include <vector>

namespace tf {

template <class... Args>
class ScreenEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void addListener(Listener fn) {
    if (fn) listeners_.push_back(std::move(fn));
  }
  void removeAllListeners() { listeners_.clear(); }
  // Listeners are copied first: one may replace the others while it runs.
  void invoke(Args... args) const {
    auto copy = listeners_;
    for (auto& fn : copy) fn(args...);
  }
  size_t listenerCount() const { return listeners_.size(); }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace tf
