/*
 * Builds the world the ad tests run in and takes it apart again. SetUp resets the process-wide
 * state and installs the scripted kits; loadGame then creates the scene, installs the ad rules and
 * starts the ad manager. Because the two are separate, a test can change the player, the kit or
 * the environment before the ads start. TearDown clears the shared state again, so one test's
 * settings do not reach the next.
 */
#pragma once
// A "Game" scene headless with the standard dialogs and the ad screens in its screen table,
// the shipped database, a player with ads on, a network that is up and a scripted ad kit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app_manager.h"
#include "core/data/database_manager.h"
#include "core/data/records.h"
#include "core/data/user_profile.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/remote_config.h"
#include "core/scheduler_manager.h"
#include "core/utils/date_time.h"
#include "platform/net/reachability.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/services/services.h"
#include "platform/tween.h"
#include "services/ad_screens.h"
#include "services/ads_manager.h"
#include "services/iron_source_manager.h"
#include "support/harness.h"
#include "ui/standard_dialogs.h"
#include "ui/ui_platform.h"

namespace tf::test {

class AdsTest : public ::testing::Test {
 public:
  void SetUp() override {
    harness = std::make_unique<Harness>();
    TweenManager::attachToMainLoop();
    Globals::resetAll();
    DatabaseManager::resetInstance();
    AppManager::resetInstance();
    Reachability::install(Reachability::fixed(true));
    Globals::userProfile = std::make_shared<UserProfile>();
    // -100 is a player who gets ads; the ad-free tests set 100.
    Globals::userProfile->isAddFree = -100;
    ServiceKits kits;
    kits.ads = kit;
    kits.engineAnalytics = analytics;
    Services::install(kits);
    ASSERT_NE(DatabaseManager::instance(), nullptr);
  }
  void TearDown() override {
    Services::reset();
    harness.reset();
    Reachability::install(nullptr);
    Globals::resetAll();
    DatabaseManager::resetInstance();
    AppManager::resetInstance();
  }

  // The game scene with its screen manager; the ad rules installed and started.
  void loadGame() {
    harness->loadScene(
        "Game",
        [](Node& root) {
          Node::create("EventBus", &root)->addComponent<EventBusManager>();
          Node::create("Scheduler", &root)->addComponent<SchedulerManager>();
          Node::create("ScreensManager", &root)
              ->addComponent<ScreensManager>(standardScreensSettings(adScreenTemplates()));
        },
        1);
    installAdRules();
    // With no presenter no ad is drawn, and the events come from the scripted kit alone.
    Services::setAdPresenter(nullptr);
    AdsManager::instance().init();
    harness->step(2);
  }

  std::shared_ptr<FeaturesConfig> row(int type) { return DatabaseManager::instance()->GetFeaturesConfig(type); }
  ScreensManager& screens() { return *ScreensManager::instance.get(); }
  bool onStack(ScreenType type) {
    Node* n = screens().screenObject(type);
    for (auto& h : screens().screenStack()) {
      // The test of n matters: a screen without an object gives null, which would otherwise equal
      // an empty stack entry.
      if (h.get() == n && n) return true;
    }
    return false;
  }
  int analyticsCount(const std::string& name) const {
    int n = 0;
    // Whole names are compared, so INT_ would not count INT_Shown.
    for (auto& e : analytics->events) n += e == name;
    return n;
  }

  std::unique_ptr<Harness> harness;
  // Shared with Services, so a test can script the kit before loadGame and read its counters
  // later.
  std::shared_ptr<ScriptedAds> kit = std::make_shared<ScriptedAds>();
  std::shared_ptr<ScriptedEngineAnalytics> analytics = std::make_shared<ScriptedEngineAnalytics>();
};

}  // namespace tf::test
