#pragma once
// Crash reporting: the player's id and reported exceptions. The stand-in appends each report as
// a JSON line to reports/crashes.jsonl in the data folder.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/kit_support.h"

namespace tf {

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  virtual void setUserId(const std::string& userId) = 0;
  // An error the game caught, with a line that says where (for example "Theme_Dark_12").
  virtual void recordException(const std::string& message, const std::string& context) = 0;
};

class LocalCrashReporter : public CrashReporter {
 public:
  explicit LocalCrashReporter(const std::filesystem::path& dataDir);
  void setUserId(const std::string& userId) override;
  void recordException(const std::string& message, const std::string& context) override;

 private:
  JsonLinesFile file_;
  std::string userId_;
};

class ScriptedCrashReporter : public CrashReporter {
 public:
  struct Report {
    std::string message, context, userId;
  };
  void setUserId(const std::string& id) override { userId = id; }
  void recordException(const std::string& message, const std::string& context) override {
    reports.push_back({message, context, userId});
  }
  std::string userId;
  std::vector<Report> reports;
};

}  // namespace tf
