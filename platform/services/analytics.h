#pragma once
// Analytics: named events with no or one integer parameter, the standard events, the user id, and
// a dependency check that completes on another thread; its answer is handed to the main thread.
// The engine's own analytics takes custom events by name. The stand-ins append every event as a
// JSON line to reports/analytics.jsonl (reports/engine_analytics.jsonl) in the data folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/kit_support.h"

namespace tf {

enum class DependencyStatus { Available, UnavailableMissing, UnavailableOther };
const char* dependencyStatusName(DependencyStatus status);

enum class StandardEvent { SpendVirtualCurrency, EarnVirtualCurrency, PresentOffer, Login, Share };
// "spend_virtual_currency", "earn_virtual_currency", "present_offer", "login", "share".
const char* standardEventName(StandardEvent event);

class Analytics {
 public:
  virtual ~Analytics() = default;
  // Completes later on a thread of its own; done runs on the main loop.
  virtual void checkAndFixDependencies(Callback<DependencyStatus> done) = 0;
  virtual void logEvent(const std::string& name) = 0;
  virtual void logEvent(const std::string& name, const std::string& parameter, int64_t value) = 0;
  virtual void logStandardEvent(StandardEvent event, const std::string& parameter, int64_t value) = 0;
  virtual void setUserId(const std::string& userId) = 0;
};

class EngineAnalytics {
 public:
  virtual ~EngineAnalytics() = default;
  virtual void customEvent(const std::string& name) = 0;
};

class LocalAnalytics : public Analytics {
 public:
  explicit LocalAnalytics(const std::filesystem::path& dataDir);
  ~LocalAnalytics() override;
  // The check makes sure the report folder can be written.
  void checkAndFixDependencies(Callback<DependencyStatus> done) override;
  void logEvent(const std::string& name) override;
  void logEvent(const std::string& name, const std::string& parameter, int64_t value) override;
  void logStandardEvent(StandardEvent event, const std::string& parameter, int64_t value) override;
  void setUserId(const std::string& userId) override;

 private:
  void write(const std::string& event, const std::optional<std::pair<std::string, int64_t>>& parameter);
  std::filesystem::path folder_;
  JsonLinesFile file_;
  std::string userId_;
  std::vector<std::thread> checks_;
};

class LocalEngineAnalytics : public EngineAnalytics {
 public:
  explicit LocalEngineAnalytics(const std::filesystem::path& dataDir);
  void customEvent(const std::string& name) override;

 private:
  JsonLinesFile file_;
};

// Script op: "checkAndFixDependencies" (success: Available, failure: UnavailableOther).
// Every answer is posted from a thread of its own, like the real check.
class ScriptedAnalytics : public Analytics {
 public:
  struct Event {
    std::string name;
    std::string parameter;  // "" when none
    int64_t value = 0;
    bool operator==(const Event&) const = default;
  };
  ~ScriptedAnalytics() override;
  void checkAndFixDependencies(Callback<DependencyStatus> done) override;
  void logEvent(const std::string& name) override { events.push_back({name, "", 0}); }
  void logEvent(const std::string& name, const std::string& parameter, int64_t value) override {
    events.push_back({name, parameter, value});
  }
  void logStandardEvent(StandardEvent event, const std::string& parameter, int64_t value) override {
    events.push_back({standardEventName(event), parameter, value});
  }
  void setUserId(const std::string& id) override { userId = id; }

  Script script;
  std::vector<Event> events;
  std::string userId;

 private:
  void postFromThread(Callback<DependencyStatus> done, DependencyStatus status);
  std::vector<std::thread> threads_;
};

class ScriptedEngineAnalytics : public EngineAnalytics {
 public:
  void customEvent(const std::string& name) override { events.push_back(name); }
  std::vector<std::string> events;
};

}  // namespace tf
