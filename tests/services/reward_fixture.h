#pragma once
// A scene with its own screen manager holding the standard dialogs and the reward screens, a
// stand-in rewarded video that answers as the test says, a stored player profile, recording
// analytics and attribution kits, and the virtual wall clock set to a local time of day.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app_manager.h"
#include "core/data/database_manager.h"
#include "core/data/user_profile.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/ui_globals.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/services/services.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui_button.h"
#include "services/reward_screens.h"
#include "session/screen_records.h"
#include "support/harness.h"
#include "ui/i_screen.h"
#include "ui/screens_manager.h"
#include "ui/standard_dialogs.h"

namespace tf::test {

// Stands in for the rewarded-video screen: answers `reward` a moment after it opens.
class VideoStandIn : public Component, public IScreen {
 public:
  // Read when the delayed answer fires, not when the screen opens, so a test can still change it
  // in between.
  static inline bool reward = true;
  static inline std::vector<std::string> placements;
  void Init(const std::any& data) override {
    const auto* d = std::any_cast<VideoAdData>(&data);
    ASSERT_NE(d, nullptr);
    placements.push_back(d->adPlacement);
    auto done = d->onPop;
    // The result is delivered before the pop, so the caller's handler runs while the video screen
    // is still on the stack.
    TweenManager::delayedCall(this, 0.1f, [done] {
      if (done) done(reward);
      if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::VideoAd);
    });
  }
  void CleanUp() override {}
  void OnBtnBack() override {}
};

// Records the flights of diamonds and ends them at once.
class FlightStandIn : public Component, public IScreen {
 public:
  static inline std::vector<DiamondsColletionScreenData> flights;
  static inline std::vector<std::string> counterAtPush;
  void Init(const std::any& data) override;
  void CleanUp() override {}
  void OnBtnBack() override {}
};

// Wraps a component in a plain 1080 by 1920 node, so the real ScreensManager can open it under the
// given type.
template <class T>
ScreenTemplate standIn(ScreenType type) {
  return ScreenTemplate(type, [](Node* parent) {
    Node* n = Node::create("StandIn", parent);
    n->setSize({1080, 1920});
    n->addComponent<T>();
    return n;
  });
}

class RewardTest : public ::testing::Test {
 protected:
  // The resets come before the profile is stored, since a later database reset would drop the
  // instance it was saved through.
  void SetUp() override {
    harness = std::make_unique<Harness>();
    TweenManager::attachToMainLoop();
    Prefs::setInt("TutorialState", 10);  // the game scene's menu, past the first game's tutorial
    Globals::resetAll();
    UIGlobals::reset();
    DatabaseManager::resetInstance();
    AppManager::resetInstance();
    VideoStandIn::reward = true;
    VideoStandIn::placements.clear();
    FlightStandIn::flights.clear();
    FlightStandIn::counterAtPush.clear();
    ServiceKits kits;
    kits.analytics = analytics;
    kits.attribution = attribution;
    kits.engineAnalytics = engineAnalytics;
    Services::install(kits);
    setLocalTime(2027, 3, 10, 12, 0, 0);
    DatabaseManager* db = DatabaseManager::instance();
    ASSERT_NE(db, nullptr);
    UserProfile p;
    p.userId = "u-1";
    p.stars = 1000;
    db->SaveUserProfile(p);
    // Read back through the database, so the tests start from the profile as it was stored.
    Globals::userProfile = db->GetUserProfile();
    ASSERT_TRUE(Globals::userProfile);
    // Captures the fixture, so changing `video` in the middle of a test affects the next
    // availability check.
    AppManager::instance().rewardedVideoCheck = [this] { return video; };
    log::setSink([this](log::Level level, std::string_view m) {
      if (level == log::Level::Error) errors.emplace_back(m);
    });
  }
  void TearDown() override {
    // The scene goes first, while the services and singletons its components may use still exist.
    // The log sink is dropped next because it captures this fixture.
    harness.reset();
    log::setSink(nullptr);
    Services::reset();
    Globals::resetAll();
    DatabaseManager::resetInstance();
    AppManager::resetInstance();
  }

  // The virtual wall clock at this local time.
  static void setLocalTime(int y, int mo, int d, int h, int mi, int s) {
    auto target = localInstant(y, mo, d, h, mi, s);
    // The shift is relative to the current wall time: at 11:59:30 a target of 12:00:00 passes 30
    // seconds, and an earlier target passes a negative number.
    Clock::shiftWall(std::chrono::duration<double>(target - Clock::wallNow()).count());
  }

  // The scene; with a flight stand-in unless the flight is to be missing.
  void load(bool withFlight = true) {
    harness->loadScene(
        "Rewards",
        [withFlight](Node& root) {
          Node::create("EventBus", &root)->addComponent<EventBusManager>();
          auto settings = standardScreensSettings(rewardScreenTemplates());
          settings.screenTemplates.push_back(standIn<VideoStandIn>(ScreenType::VideoAd));
          if (withFlight)
            settings.screenTemplates.push_back(standIn<FlightStandIn>(ScreenType::DiamondsColletionScreen));
          Node::create("ScreensManager", &root)->addComponent<ScreensManager>(std::move(settings));
        },
        1);
    harness->step(2);
  }

  void push(ScreenType type, const std::any& data) {
    ScreensManager::instance->pushScreen(type, data);
    harness->stepSeconds(0.6);
  }

  // Having a node is not enough: the screen counts as open when that node is also on the screen
  // stack.
  bool isOpen(ScreenType t) const {
    ScreensManager* sm = ScreensManager::instance.get();
    Node* n = sm ? sm->screenObject(t) : nullptr;
    if (!n) return false;
    for (auto& h : sm->screenStack()) {
      if (h.get() == n) return true;
    }
    return false;
  }
  // Clicks a button of the named node at once (no pointer).
  void click(const std::string& name) {
    Button* b = harness->get(name).getComponent<Button>();
    ASSERT_NE(b, nullptr) << name;
    b->click();
    harness->step();
  }
  bool clickable(const std::string& name) const {
    Node* n = harness->find(name);
    Button* b = n ? n->getComponent<Button>() : nullptr;
    return b && n->activeInHierarchy() && b->interactable();
  }
  // The live profile in Globals, whereas storedStars() asks the database, so comparing both shows
  // whether a payout was saved as well as displayed.
  int stars() const { return Globals::userProfile->stars; }
  int storedStars() const { return DatabaseManager::instance()->GetUserProfile()->stars; }
  bool loggedContaining(const std::string& part) const {
    for (auto& e : errors) {
      if (e.find(part) != std::string::npos) return true;
    }
    return false;
  }
  // Copies the values of the matching events in the order they were recorded; the result is empty
  // when none has that name.
  std::vector<std::map<std::string, std::string>> attributionValues(const std::string& name) const {
    std::vector<std::map<std::string, std::string>> out;
    for (auto& e : attribution->events) {
      if (e.name == name) out.push_back(e.values);
    }
    return out;
  }
  std::string shotPath(const std::string& name) const { return std::string(TF_TEST_BINARY_DIR) + "/" + name + ".png"; }

  std::unique_ptr<Harness> harness;
  bool video = true;
  std::vector<std::string> errors;
  // The kits are shared with Services, so a test can read here what the code under test reported.
  std::shared_ptr<ScriptedAnalytics> analytics = std::make_shared<ScriptedAnalytics>();
  std::shared_ptr<ScriptedAttribution> attribution = std::make_shared<ScriptedAttribution>();
  std::shared_ptr<ScriptedEngineAnalytics> engineAnalytics = std::make_shared<ScriptedEngineAnalytics>();
};

}  // namespace tf::test
