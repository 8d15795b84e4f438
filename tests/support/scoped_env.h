#pragma once
// What tests of a whole game session share: an environment variable set for one scope (the
// game's settings folder, its secrets) and the report files the session left.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tf::test {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The files under a data folder that a support request would collect: logs and JSON-lines
// reports.
inline std::vector<std::filesystem::path> reportFiles(const std::filesystem::path& dataDir) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dataDir)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".log" || ext == ".jsonl" || ext == ".ndjson")) out.push_back(e.path());
  }
  return out;
}

}  // namespace tf::test
