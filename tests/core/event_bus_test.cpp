/*
 * Exercises the static subscribe, publish and unsubscribe calls of the event bus against a real
 * bus component that lives in a scene. The fixture builds a fresh world for each test and loads
 * the scene that creates the bus. Handlers append letters to one shared string, so its content
 * shows both which listeners ran and in what order. The cases then change the listener list
 * between or during publishes, end the life of a listener's owner, switch scenes, or take the bus
 * itself away.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace tf {
namespace {

class EventBusTest : public ::testing::Test {
 protected:
  // World and globals are both cleared before the scene is registered, so no bus, listener or
  // setting from an earlier test can affect the result. Loading Splash right away means a test
  // body can subscribe on its first line.
  void SetUp() override {
    World::reset();
    Globals::resetAll();
    World::registerScene("Splash", 0,
                         [](Node& root) { Node::create("EventBusManager", &root)->addComponent<EventBusManager>(); });
    World::registerScene("Game", 1, [](Node&) {});
    World::loadSceneNow("Splash");
  }
  void TearDown() override {
    World::reset();
    Globals::resetAll();
  }
  std::string calls;
};

// The music listener is subscribed between the two theme listeners. A bus that ignored the type
// would give "amb", and one that lost the order would give "ba".
TEST_F(EventBusTest, CallsListenersOfTheTypeInSubscriptionOrder) {
  EventBusManager::subscribe(EvtType::ThemeChange, [this] { calls += "a"; });
  EventBusManager::subscribe(EvtType::MusicSettingChange, [this] { calls += "m"; });
  EventBusManager::subscribe(EvtType::ThemeChange, [this] { calls += "b"; });
  EventBusManager::publishEvent(EvtType::ThemeChange);
  EXPECT_EQ(calls, "ab");
  EventBusManager::publishEvent(EvtType::GiftAvailable);  // nobody listens: nothing happens
  EXPECT_EQ(calls, "ab");
}

TEST_F(EventBusTest, UnsubscribedListenerIsNotCalled) {
  auto a = EventBusManager::subscribe(EvtType::VideoAdLoaded, [this] { calls += "a"; });
  EventBusManager::subscribe(EvtType::VideoAdLoaded, [this] { calls += "b"; });
  EventBusManager::unSubscribe(EvtType::VideoAdLoaded, a);
  EventBusManager::unSubscribe(EvtType::VideoAdLoaded, a);       // twice: harmless
  EventBusManager::unSubscribe(EvtType::OnInputsDisabled, 999);  // no list: harmless
  EventBusManager::publishEvent(EvtType::VideoAdLoaded);
  EXPECT_EQ(calls, "b");
}

TEST_F(EventBusTest, HandlersMayChangeSubscriptionsWhilePublishing) {
  // Both ids are declared before the handlers and captured by reference, because an id is known
  // only after subscribe returns. By the time the first publish runs the handler, self and second
  // hold their real values.
  EventBusManager::ListenerId second = 0;
  EventBusManager::ListenerId self = 0;
  // In the first publish this handler adds "1", removes itself and the listener after it, and
  // appends a new one. The second publish then finds just the new listener, which adds "3", giving
  // "13".
  self = EventBusManager::subscribe(EvtType::ReturnFromBackground, [&] {
    calls += "1";
    EventBusManager::unSubscribe(EvtType::ReturnFromBackground, self);
    EventBusManager::unSubscribe(EvtType::ReturnFromBackground, second);
    EventBusManager::subscribe(EvtType::ReturnFromBackground, [&] { calls += "3"; });
  });
  second = EventBusManager::subscribe(EvtType::ReturnFromBackground, [&] { calls += "2"; });
  EventBusManager::publishEvent(EvtType::ReturnFromBackground);
  EXPECT_EQ(calls, "1");  // the removed one is skipped, the new one waits for the next publish
  EventBusManager::publishEvent(EvtType::ReturnFromBackground);
  EXPECT_EQ(calls, "13");
}

TEST_F(EventBusTest, ListenerOfADestroyedOwnerIsDropped) {
  // Gives the test a way to mark the object dead while its memory still exists, so that state can
  // be checked apart from real destruction.
  struct Owner : Object {
    void kill() { markDead(); }
  };
  auto owner = std::make_unique<Owner>();
  EventBusManager::subscribe(
      EvtType::OnInterstitialClosed, [this] { calls += "x"; }, owner->lifeToken());
  EventBusManager::publishEvent(EvtType::OnInterstitialClosed);
  // The owner is first marked dead and later freed, with a publish after each step. Only the
  // publish made while it was alive adds an "x". The final count of 0 shows that the entry leaves
  // the list and is not merely skipped.
  owner->kill();
  EventBusManager::publishEvent(EvtType::OnInterstitialClosed);
  owner.reset();
  EventBusManager::publishEvent(EvtType::OnInterstitialClosed);
  EXPECT_EQ(calls, "x");
  EXPECT_EQ(EventBusManager::instance()->listenerCount(EvtType::OnInterstitialClosed), 0u);
}

TEST_F(EventBusTest, BusFoundOnceSurvivesSceneLoads) {
  EventBusManager::subscribe(EvtType::ThemeChange, [this] { calls += "a"; });
  World::loadSceneNow("Game");
  EventBusManager::publishEvent(EvtType::ThemeChange);
  EXPECT_EQ(calls, "a");
}

TEST_F(EventBusTest, WithoutABusEverythingIsLostAndLogged) {
  // Removes the bus that SetUp created, so the calls below have nothing to find.
  World::reset();
  Globals::resetAll();
  std::string errors;
  log::setSink([&](log::Level level, std::string_view m) {
    if (level == log::Level::Error) errors += m;
  });
  EXPECT_EQ(EventBusManager::subscribe(EvtType::ThemeChange, [this] { calls += "a"; }), 0u);
  EventBusManager::publishEvent(EvtType::ThemeChange);
  // The sink holds a reference to the local errors string, so it must be detached before that
  // string goes out of scope.
  log::setSink(nullptr);
  EXPECT_EQ(calls, "");
  EXPECT_NE(errors.find("event-bus component is needed"), std::string::npos);
}

// The id was valid when it was issued, but its bus is gone by the time it is handed back. Unlike
// the use of a missing bus in the test before, this late cleanup has to stay silent.
TEST_F(EventBusTest, UnsubscribingAfterTheBusIsDestroyedDoesNothing) {
  auto id = EventBusManager::subscribe(EvtType::ThemeChange, [this] { calls += "a"; });
  EventBusManager::instance()->node()->destroy();
  std::string errors;
  log::setSink([&](log::Level level, std::string_view m) {
    if (level == log::Level::Error) errors += m;
  });
  EventBusManager::unSubscribe(EvtType::ThemeChange, id);
  log::setSink(nullptr);
  EXPECT_EQ(errors, "");  // no lookup, no error
}

TEST_F(EventBusTest, DestroyingTheBusInsideAHandlerStopsThatPublish) {
  EventBusManager::subscribe(EvtType::ThemeChange, [this] {
    calls += "a";
    EventBusManager::instance()->node()->destroy();
  });
  // This listener was already in the list when the publish began, yet it must not run once the
  // first handler has destroyed the bus.
  EventBusManager::subscribe(EvtType::ThemeChange, [this] { calls += "b"; });
  EventBusManager::publishEvent(EvtType::ThemeChange);
  EXPECT_EQ(calls, "a");
}

}  // namespace
}  // namespace tf
