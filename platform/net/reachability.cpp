/*
 * Tells whether a network is up, either by walking the machine's interface list afresh on each
 * call or with a constant, and keeps one shared answer that current() hands out and install()
 * replaces.
 */
#include "platform/net/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace tf {
namespace {

class SystemReachability : public Reachability {
 public:
  bool isReachable() const override {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
      return false;
    }
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
      unsigned flags = i->ifa_flags;
      // An entry can come without an address, so that is tested along with the flags. The loop
      // stops at the first match.
      up = i->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return up;
  }
};

class FixedReachability : public Reachability {
 public:
  explicit FixedReachability(bool value) : value_(value) {}
  bool isReachable() const override { return value_; }

 private:
  bool value_;
};

std::shared_ptr<Reachability>& installed() {
  static std::shared_ptr<Reachability> current = Reachability::system();
  return current;
}

}  // namespace

std::shared_ptr<Reachability> Reachability::system() { return std::make_shared<SystemReachability>(); }

std::shared_ptr<Reachability> Reachability::fixed(bool reachable) {
  return std::make_shared<FixedReachability>(reachable);
}

Reachability& Reachability::current() { return *installed(); }

void Reachability::install(std::shared_ptr<Reachability> reachability) {
  // Null puts the system answer back, which lets current() dereference the pointer unchecked.
  installed() = reachability ? std::move(reachability) : system();
}

}  // namespace tf
