/*
 * Replaces the global services that the data code reads (clock, preferences, folders, log sink and
 * Globals) with test values before each test, and takes the folders, the sink and the clock back
 * afterwards. It also prepares input files, either as raw bytes or as a player's database of an
 * older schema version. A test has to write these before its first DatabaseManager::instance()
 * call, because opening is what acts on them. Results can be checked in the captured log lines or
 * through openFile(), which reads a file without the gateway.
 */
#pragma once
// A temporary data folder with the shipped database as the asset, in-memory preferences,
// the virtual clock and captured log lines.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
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
    // The lambda keeps a pointer to this test object, so the sink must be removed before the
    // object dies; TearDown() does that. Errors go to a list of their own, so a test can require
    // that there were none.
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
  // The name follows the app version at the time of the call, whereas the player's file keeps one
  // fixed name across versions.
  std::filesystem::path pristinePath() const { return dir.path() / (Globals::AppVersion + ".sqlite"); }
  static std::filesystem::path shippedPath() { return std::filesystem::path(TF_BUILD_ASSETS) / "db.sqlite"; }

  // A file that cannot be opened gives an empty string, just like an empty file, so a test that
  // must tell them apart has to check for existence.
  static std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replaces the whole content. The stream closes on return, so the bytes are in place when the
  // gateway opens the file next.
  static void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Opens a database file directly, outside the gateway.
  static std::unique_ptr<sql::Database> openFile(const std::filesystem::path& p) {
    // The caller owns the connection, and it closes with the pointer. In openFile(path)->exec(...)
    // it lives for that one statement.
    sql::Error error;
    auto db = sql::Database::open(p.string(), sql::Database::Mode::ReadWrite, &error);
    EXPECT_TRUE(db) << error.message;
    return db;
  }

  // Looks for a part of a line in both lists, so the caller need not know the level. After
  // lines.clear() alone, older errors can still match.
  bool logged(std::string_view text) const {
    for (const auto& l : lines) {
      if (l.find(text) != std::string::npos) return true;
    }
    for (const auto& l : errors) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Profile columns that a database of the given schema version lacks (added by the chain).
  static std::set<std::string> columnsMissingAt(int version) {
    std::set<std::string> missing;
    auto add = [&](bool when, std::initializer_list<const char*> names) {
      if (when) missing.insert(names.begin(), names.end());
    };
    // Each number is the last version without the column. At version 13, loginType and blocks
    // exist while network and everything below it are missing. A column added to UserProfile needs
    // an entry here, or old test files would already contain it.
    add(version <= 11, {"loginType"});
    add(version <= 12, {"blocks"});
    add(version <= 14, {"network", "campaign", "siteId"});
    add(version <= 16, {"abTestId", "abTest"});
    add(version <= 18, {"adRev", "exp", "maxExp"});
    add(version <= 19, {"hammer", "swap", "undo"});
    add(version <= 20, {"installVersion", "installDt", "afId"});
    return missing;
  }

  // A player's database as an older version left it: the old profile columns with one row,
  // a few milestone rows (one of them inactive) and configuration rows of the player's.
  void writeOldDatabase(int version, const std::string& score = std::string(120, '0') + "12345678") {
    sql::Error error;
    auto db = sql::Database::open(playerPath().string(), sql::Database::Mode::ReadWriteCreate, &error);
    ASSERT_TRUE(db) << error.message;
    const auto missing = columnsMissingAt(version);
    // Takes today's field list minus the missing columns and writes only names and types, so the
    // old table has no primary key.
    std::string cols;
    for (const auto& f : UserProfile::fields()) {
      if (!missing.count(f.name)) cols += std::string(cols.empty() ? "" : ", ") + f.name + " " + f.sqlType;
    }
    ASSERT_FALSE(db->exec("CREATE TABLE UserProfile (" + cols + ")"));
    ASSERT_FALSE(
        db->exec("INSERT INTO UserProfile (userId, firstName, stars, facebookId, score) VALUES "
                 "('p1', 'Ann', 321, '100000000000001', ?)",
                 {score}));
    // Skips columns that this version lacks, since updating them would fail. A column name cannot
    // be bound as a parameter and is pasted in; the value is bound.
    auto setIfPresent = [&](const char* col, sql::Value v) {
      if (!missing.count(col)) {
        ASSERT_FALSE(db->exec(std::string("UPDATE UserProfile SET ") + col + " = ?", {v}));
      }
    };
    setIfPresent("loginType", std::string("NA"));
    setIfPresent("blocks", std::string("b1"));
    setIfPresent("network", std::string("adnet"));
    setIfPresent("abTest", std::string("B"));
    setIfPresent("adRev", std::string("1.5"));
    setIfPresent("exp", int64_t{7});
    setIfPresent("maxExp", int64_t{9});
    ASSERT_FALSE(
        db->exec("CREATE TABLE MilestoneDef (blockExp integer primary key, offers integer, availed integer, "
                 "reward integer, duCost integer, offerMsg varchar, status integer)"));
    ASSERT_FALSE(db->exec("INSERT INTO MilestoneDef VALUES (9, 2, 1, 1, 77, 'old', 1), (11, 0, 0, 1, 5, 'off', 0)"));
    ASSERT_FALSE(records::createTable<FeaturesConfig>(*db));
    // Type 0 also exists in the shipped file, with another tag1, and type 5000 does not. Together
    // they show whether the configuration was replaced or kept.
    FeaturesConfig own;
    own.type = 0;
    own.tag1 = "9";
    ASSERT_FALSE(records::save(*db, own));
    own.type = 5000;
    ASSERT_FALSE(records::save(*db, own));
    ASSERT_FALSE(db->setUserVersion(version));
  }

  // GoogleTest builds a new fixture object for each test, so the folder and both lists start
  // afresh.
  TempDir dir;
  std::vector<std::string> lines;
  std::vector<std::string> errors;
};

}  // namespace tf::test
