#pragma once
// A temporary data folder with the shipped database as the asset, in-memory preferences,
// the virtual clock and captured log lines.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/database_manager.h"
#include "core/globals.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "support/temp_dir.h"

namespace tf::test {

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace std::chrono;
    Clock::useVirtual(system_clock::time_point{} + seconds(1798761600));  // 2027-01-01
    Globals::resetAll();
    Prefs::openInMemory();
    Files::setDataDir(dir.path());
    Files::setAssetsDir(TF_BUILD_ASSETS);
    log::setSink([this](log::Level level, std::string_view m) {
      (level == log::Level::Error ? errors : lines).emplace_back(m);
    });
  }
  void TearDown() override {
    Globals::resetAll();
    log::setSink(nullptr);
    Files::setDataDir("");
    Files::setAssetsDir("");
    Clock::useReal();
  }

  std::filesystem::path playerPath() const { return dir.path() / "db.sqlite"; }
  std::filesystem::path pristinePath() const { return dir.path() / (Globals::AppVersion + ".sqlite"); }
  static std::filesystem::path shippedPath() { return std::filesystem::path(TF_BUILD_ASSETS) / "db.sqlite"; }

  static std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Opens a database file directly, outside the gateway.
  static std::unique_ptr<sql::Database> openFile(const std::filesystem::path& p) {
    sql::Error error;
    auto db = sql::Database::open(p.string(), sql::Database::Mode::ReadWrite, &error);
    EXPECT_TRUE(db) << error.message;
    return db;
  }

  bool logged(std::string_view text) const {
    for (const auto& l : lines) {
      if (l.find(text) != std::string::npos) return true;
    }
    for (const auto& l : errors) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }

  TempDir dir;
  std::vector<std::string> lines;
  std::vector<std::string> errors;
};

}  // namespace tf::test
