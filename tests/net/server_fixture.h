#pragma once
// A game with a temporary data folder and the shipped database, in-memory preferences, the
// virtual wall clock, a network that is up, and the game-server client pointed at a loopback
// game server. Real HTTP runs on real time; the game's own clock stays virtual.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "core/app_manager.h"
#include "core/data/database_manager.h"
#include "core/globals.h"
#include "core/net/zelk_http_request.h"
#include "core/remote_config.h"
#include "core/utils/date_time.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "support/game_server.h"
#include "support/harness.h"
#include "support/temp_dir.h"

namespace tf::test {

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::useVirtual(localInstant(2027, 1, 1, 12, 0, 0));
    Globals::resetAll();
    Prefs::openInMemory();
    Files::setDataDir(dir.path());
    Files::setAssetsDir(TF_BUILD_ASSETS);
    Reachability::install(Reachability::fixed(true));
    log::setSink([this](log::Level level, std::string_view m) {
      if (level == log::Level::Error) {
        errors.emplace_back(m);
      }
    });
    AppManager::resetInstance();
    app = &AppManager::instance();
    auto& env = ZELKHttpRequest::environment();
    env.client = &client;
    env.serverUrl = [this] { return base; };
    env.uploadUrl = [this] { return server.uploadUrl(); };
    ASSERT_NE(DatabaseManager::instance(), nullptr);
  }

  void TearDown() override {
    AppManager::resetInstance();
    Globals::resetAll();
    Reachability::install(nullptr);
    log::setSink(nullptr);
    Files::setDataDir("");
    Files::setAssetsDir("");
    Clock::useReal();
  }

  // The instant whose local time reads so.
  static Clock::WallTime localInstant(int y, int mo, int d, int h, int mi, int s) {
    return test::localInstant(y, mo, d, h, mi, s);
  }
  static std::string nowText() { return DateTime::now().toString(); }

  DatabaseManager& db() { return *DatabaseManager::instance(); }

  // The one stored profile of a player who has one.
  void givePlayerAProfile(const std::string& userId = "u-1") {
    ASSERT_FALSE(db().database().exec("delete from UserProfile"));
    UserProfile p;
    p.userId = userId;
    p.firstName = "Guest 1";
    p.deviceUID = "dev-1";
    db().SaveUserProfile(p);
  }

  static FeaturesConfig row(int type, int status, std::string tag1 = "", std::string dt = "0001-01-01 00:00:00") {
    FeaturesConfig r;
    r.type = type;
    r.status = status;
    r.tag1 = std::move(tag1);
    r.dt = std::move(dt);
    r.actDt = "2001-01-01 00:00:00";
    r.updatedAt = "2026-01-01 00:00:00";
    r.os = "android";
    return r;
  }

  // Replaces every configuration row by these.
  void setRows(const std::vector<FeaturesConfig>& rows) {
    ASSERT_FALSE(db().database().exec("delete from FeaturesConfig"));
    db().clearFeaturesCache();
    for (const auto& r : rows) {
      ASSERT_TRUE(db().SaveFeaturesConfig(r));
    }
  }

  std::optional<FeaturesConfig> storedRow(int type) {
    return records::first<FeaturesConfig>(db().database(), "SELECT * FROM FeaturesConfig where type = ?",
                                          {int64_t{type}});
  }

  // Every row of a table, each value quoted, in storage order.
  std::string dumpTable(const std::string& table) {
    std::string out;
    sql::Error error;
    auto stmt = db().database().prepare("SELECT * FROM \"" + table + "\" ORDER BY rowid", &error);
    EXPECT_TRUE(stmt) << error.message;
    while (stmt && stmt->step()) {
      for (int c = 0; c < stmt->columnCount(); ++c) {
        out += stmt->isNull(c) ? "NULL" : "'" + stmt->getText(c) + "'";
        out += c + 1 < stmt->columnCount() ? "|" : "\n";
      }
    }
    return out;
  }

  // Pumps like the main loop until nothing is in flight; real network I/O, so real time.
  bool settle(double seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (client.inFlight() > 0 && std::chrono::steady_clock::now() < end) {
      client.pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    client.pump();
    return client.inFlight() == 0;
  }

  // Sends an action and waits for its callback.
  struct Result {
    std::vector<int> statuses;
    std::any response;
  };
  Result call(int code, const std::optional<nlohmann::ordered_json>& body = std::nullopt) {
    Result r;
    app->sendServerAction(code, body, [&r](int status, const std::any& res) {
      r.statuses.push_back(status);
      r.response = res;
    });
    EXPECT_TRUE(settle());
    return r;
  }

  bool loggedError(const std::string& text) const {
    for (const auto& e : errors) {
      if (e.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  TempDir dir;
  GameServer server;
  HttpClient client{Reachability::fixed(true)};
  std::string base = server.baseUrl();
  AppManager* app = nullptr;
  std::vector<std::string> errors;
};

}  // namespace tf::test
