#pragma once
// The game's own scene table run headless on the virtual clock: a temporary data folder with
// the shipped database, in-memory preferences, scripted service kits and, unless a test says
// otherwise, no network.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/app_manager.h"
#include "core/data/database_manager.h"
#include "core/globals.h"
#include "platform/log.h"
#include "platform/net/reachability.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/services/services.h"
#include "platform/tween.h"
#include "support/harness.h"

namespace tf::test {

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }

  // A new run: a new harness, data folder and kits, the shared state reset, the log emptied.
  void fresh() {
    harness.reset();
    harness = std::make_unique<Harness>();
    logs.clear();
    Globals::resetAll();
    AppManager::resetInstance();
    Reachability::install(Reachability::fixed(false));
    ServiceKits kits;
    kits.ads = ads;
    kits.analytics = analytics;
    kits.attribution = attribution;
    kits.social = social;
    Services::install(kits);
    TweenManager::attachToMainLoop();
    log::setSink([this](log::Level level, std::string_view m) { logs.emplace_back(level, std::string(m)); });
  }

  void TearDown() override {
    harness.reset();
    AppManager::resetInstance();
    Globals::resetAll();
    Reachability::install(nullptr);
    log::setSink(nullptr);
    log::setEnabled(true);
  }

  DatabaseManager& db() {
    DatabaseManager* d = DatabaseManager::instance();
    EXPECT_NE(d, nullptr);
    return *d;
  }

  // A stored player profile with this country.
  void storeProfile(const std::string& country) {
    UserProfile p;
    p.userId = "stored-player";
    p.firstName = "Guest 1";
    p.deviceUID = "dev-1";
    p.country = country;
    ASSERT_TRUE(db().SaveUserProfile(p));
    Globals::userProfile.reset();
  }

  size_t logsStartingWith(const std::string& prefix) const {
    size_t n = 0;
    for (const auto& [level, m] : logs) n += m.rfind(prefix, 0) == 0;
    return n;
  }
  bool logged(const std::string& part, log::Level level = log::Level::Debug) const {
    for (const auto& [l, m] : logs) {
      if (l >= level && m.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::string scene() const { return World::activeSceneName(); }

  std::unique_ptr<Harness> harness;
  std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
  std::shared_ptr<ScriptedAnalytics> analytics = std::make_shared<ScriptedAnalytics>();
  std::shared_ptr<ScriptedAttribution> attribution = std::make_shared<ScriptedAttribution>();
  std::shared_ptr<ScriptedSocialNetwork> social = std::make_shared<ScriptedSocialNetwork>();
  std::vector<std::pair<log::Level, std::string>> logs;
};

}  // namespace tf::test
