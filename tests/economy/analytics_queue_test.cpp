// The analytics events: the engine and attribution at once, the analytics service only once
// its dependency check has succeeded, with the events logged before that released in order.
#include <chrono>
#include <thread>

#include "core/crashlytics_init.h"
#include "economy/economy_fixture.h"
#include "platform/dispatcher.h"
#include "platform/node.h"
#include "platform/scene.h"

namespace tf::test {
namespace {

class AnalyticsQueue : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    ServiceKits kits;
    kits.crashReporter = crashes;
    Services::install(kits);
    app->setupUserProfile();
    analytics->script.set("checkAndFixDependencies", Reply::Hold);
  }

  // Drains the main-thread queue until the check's answer has been posted from its thread.
  bool waitForAnswerPosted() {
    for (int i = 0; i < 2000; ++i) {
      if (Dispatcher::main().pending() > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Releases the held check and delivers its answer to the main thread.
  void answerCheck(bool succeed) {
    ASSERT_EQ(analytics->script.release(succeed), 1);
    Dispatcher::main().drain();  // the fake starts its thread
    ASSERT_TRUE(waitForAnswerPosted());
  }
  std::vector<std::string> analyticsNames() const {
    std::vector<std::string> names;
    for (const auto& e : analytics->events) names.push_back(e.name);
    return names;
  }
  const std::vector<std::string>& queued() { return app->engagement().firebasePendingEvtList(); }

  std::shared_ptr<ScriptedCrashReporter> crashes = std::make_shared<ScriptedCrashReporter>();
};

TEST_F(AnalyticsQueue, EarlyEventsReachTheServiceOnlyAfterTheReleaseInOrder) {
  app->logAnalyticsEvents("a", true);
  app->logAnalyticsEvents("b", false);
  app->engagement().checkAnalyticsDependencies();
  app->logAnalyticsEvents("c", true);
  EXPECT_EQ(engineAnalytics->events, (std::vector<std::string>{"a", "b", "c"})) << "the engine at once";
  EXPECT_EQ(attributionNames(), (std::vector<std::string>{"a", "c"})) << "attribution at once, when asked";
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_EQ(queued(), (std::vector<std::string>{"a", "b", "c"}));

  answerCheck(true);
  // The answer waits for the main thread: an event logged now still queues behind the others.
  app->logAnalyticsEvents("d", false);
  EXPECT_FALSE(app->engagement().isFirebaseInit());
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_TRUE(crashes->userId.empty());

  Dispatcher::main().drain();
  EXPECT_TRUE(app->engagement().isFirebaseInit());
  EXPECT_EQ(analyticsNames(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(crashes->userId, Globals::userProfile->userId);

  app->logAnalyticsEvents("e", true);
  Dispatcher::main().drain();
  EXPECT_EQ(analyticsNames(), (std::vector<std::string>{"a", "b", "c", "d", "e"})) << "none lost or repeated";
  EXPECT_EQ(engineAnalytics->events, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(attributionNames(), (std::vector<std::string>{"a", "c", "e"}));

  app->engagement().checkAnalyticsDependencies();
  EXPECT_EQ(analytics->script.count("checkAndFixDependencies"), 1) << "asked once per run";
}

TEST_F(AnalyticsQueue, AFailedCheckKeepsTheEventsQueuedForTheRun) {
  app->logAnalyticsEvents("a", true);
  app->engagement().checkAnalyticsDependencies();
  answerCheck(false);
  Dispatcher::main().drain();
  EXPECT_TRUE(loggedError("Could not resolve all analytics dependencies: UnavailableOther"));
  app->logAnalyticsEvents("b", true);
  EXPECT_FALSE(app->engagement().isFirebaseInit());
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_TRUE(crashes->userId.empty());
  EXPECT_EQ(queued(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(engineAnalytics->events, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(attributionNames(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(AnalyticsQueue, AnAnswerAfterTheFacadeIsGoneIsDropped) {
  app->logAnalyticsEvents("a", false);
  app->engagement().checkAnalyticsDependencies();
  AppManager::resetInstance();
  answerCheck(true);
  Dispatcher::main().drain();
  EXPECT_TRUE(analytics->events.empty());
}

TEST_F(AnalyticsQueue, TheComponentAsksWhenItsObjectStarts) {
  World::registerScene("Start", 0,
                       [](Node& root) { Node::create("CrashlyticsInit", &root)->addComponent<CrashlyticsInit>(); });
  ASSERT_TRUE(World::loadSceneNow("Start"));
  World::update();  // start runs with the first frame
  EXPECT_EQ(analytics->script.count("checkAndFixDependencies"), 1);
  World::reset();
}

}  // namespace
}  // namespace tf::test
