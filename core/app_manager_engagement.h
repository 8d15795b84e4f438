#pragma once
// The engagement services behind AppManager: the analytics events (engine, analytics service
// with its waiting queue, attribution).
#include <string>

namespace tf {

class AppManager;

class Engagement {
 public:
  explicit Engagement(AppManager& app) : app_(app) {}

  // The engine's analytics always; the analytics service once it is ready (queued until
  // then); the attribution service, with no parameters, when attribution is set.
  void logAnalyticsEvents(const std::string& evt, bool attribution);

 private:
  [[maybe_unused]] AppManager& app_;
};

}  // namespace tf
