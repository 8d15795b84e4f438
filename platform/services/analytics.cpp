/*
 * Records analytics events as JSON lines and answers a dependency check from worker threads. The
 * local logging calls all go through one writer, which adds the current user id, so an id marks
 * only events logged after it was set. Each check runs on its own thread, kept in a list until the
 * destructor joins it. The scripted variant takes the check's outcome from a script but still
 * posts it from a thread.
 */
#include "platform/services/analytics.h"

#include <fstream>

namespace tf {

const char* dependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the enum, such as one made by a cast.
  return "?";
}

const char* standardEventName(StandardEvent event) {
  switch (event) {
    case StandardEvent::SpendVirtualCurrency: return "spend_virtual_currency";
    case StandardEvent::EarnVirtualCurrency: return "earn_virtual_currency";
    case StandardEvent::PresentOffer: return "present_offer";
    case StandardEvent::Login: return "login";
    case StandardEvent::Share: return "share";
  }
  return "?";
}

// An empty data folder leaves both paths empty. file_ is built from folder_, so folder_ must stay
// declared first in the class.
LocalAnalytics::LocalAnalytics(const std::filesystem::path& dataDir)
    : folder_(dataDir.empty() ? std::filesystem::path() : dataDir / "reports"),
      file_(folder_.empty() ? std::filesystem::path() : folder_ / "analytics.jsonl") {}

LocalAnalytics::~LocalAnalytics() {
  // Destroying a std::thread that is still joinable terminates the program, so destruction waits
  // here for any check still at work on the disk.
  for (std::thread& t : checks_) {
    t.join();
  }
}

void LocalAnalytics::checkAndFixDependencies(Callback<DependencyStatus> done) {
  // Off the main thread: touches only the file system and hands the answer back through the
  // main-thread dispatcher.
  checks_.emplace_back([folder = folder_, done = std::move(done)] {
    // This answer stands when there is no folder to probe.
    DependencyStatus status = DependencyStatus::UnavailableMissing;
    if (!folder.empty()) {
      // The error_code overloads report failure without throwing; an exception that escaped this
      // thread's function would terminate the program.
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      auto probe = folder / ".check";
      std::ofstream(probe) << "ok";
      status = std::filesystem::exists(probe, ec) ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
      std::filesystem::remove(probe, ec);
    }
    done.later(status);
  });
}

void LocalAnalytics::write(const std::string& event, const std::optional<std::pair<std::string, int64_t>>& parameter) {
  nlohmann::ordered_json record = {{"event", event}};
  if (parameter) {
    // The parameter becomes a nested object: logEvent("win", "level", 3) with no user id gives
    // {"event":"win","parameters":{"level":3}}.
    record["parameters"] = nlohmann::ordered_json{{parameter->first, parameter->second}};
  }
  if (!userId_.empty()) {
    record["userId"] = userId_;
  }
  file_.append(record);
}

void LocalAnalytics::logEvent(const std::string& name) { write(name, std::nullopt); }

void LocalAnalytics::logEvent(const std::string& name, const std::string& parameter, int64_t value) {
  write(name, std::make_pair(parameter, value));
}

void LocalAnalytics::logStandardEvent(StandardEvent event, const std::string& parameter, int64_t value) {
  write(standardEventName(event), std::make_pair(parameter, value));
}

void LocalAnalytics::setUserId(const std::string& userId) { userId_ = userId; }

LocalEngineAnalytics::LocalEngineAnalytics(const std::filesystem::path& dataDir)
    : file_(dataDir.empty() ? std::filesystem::path() : dataDir / "reports" / "engine_analytics.jsonl") {}

void LocalEngineAnalytics::customEvent(const std::string& name) { file_.append({{"event", name}}); }

ScriptedAnalytics::~ScriptedAnalytics() {
  for (std::thread& t : threads_) {
    t.join();
  }
}

void ScriptedAnalytics::postFromThread(Callback<DependencyStatus> done, DependencyStatus status) {
  threads_.emplace_back([done = std::move(done), status] { done.later(status); });
}

void ScriptedAnalytics::checkAndFixDependencies(Callback<DependencyStatus> done) {
  // done is copied into both lambdas because either one may be the outcome that runs.
  script.deliver(
      "checkAndFixDependencies", [this, done] { postFromThread(done, DependencyStatus::Available); },
      [this, done] { postFromThread(done, DependencyStatus::UnavailableOther); });
}

}  // namespace tf
