#pragma once
// Whether a network is up. The HTTP client asks before sending; tests install a fixed answer.
#include <memory>

namespace tf {

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual bool isReachable() const = 0;

  // The machine's own answer: some interface other than loopback is up and running.
  static std::shared_ptr<Reachability> system();
  // Always the given answer.
  static std::shared_ptr<Reachability> fixed(bool reachable);

  // The answer the game uses (the system one unless something else was installed).
  static Reachability& current();
  static void install(std::shared_ptr<Reachability> reachability);
};

}  // namespace tf
