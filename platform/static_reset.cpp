#include "platform/static_reset.h"

#include <vector>

namespace tf {
namespace {
// A function-local list, so holders may register from their own static initialisers.
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace

void StaticReset::add(std::function<void()> fn) { resets().push_back(std::move(fn)); }

void StaticReset::runAll() {
  for (auto& fn : resets()) {
    if (fn) fn();
  }
}

}  // namespace tf
