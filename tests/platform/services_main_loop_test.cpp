/*
 * Drives the main loop by hand on a virtual clock to show that the attached push inbox is checked
 * about once a second and that the loop's reported wait reaches to the next check.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/main_loop.h"
#include "platform/services/services.h"
#include "platform/static_reset.h"
#include "platform/time.h"
#include "support/temp_dir.h"

namespace tf {
namespace {

TEST(ServicesMainLoopTest, TheLoopReadsThePushInboxAndWakesForIt) {
  StaticReset::runAll();
  MainLoop::reset();
  Clock::useVirtual(Clock::WallTime{});
  test::TempDir data;
  Services::useLocal(data.path());
  Services::attachToMainLoop();
  struct Listener : PushListener {
    std::vector<std::string> clicked;
    void onRegistrationId(const std::string&, const std::string&) override {}
    void onNotificationsReceived(const std::vector<PushNotification>&) override {}
    void onNotificationClicked(const PushNotification& n) override { clicked.push_back(n.id); }
  } l;
  Services::push().init(&l);
  std::ofstream(data.path() / "push" / "inbox" / "n.json") << R"({"id": "n1", "title": "t", "text": "x"})";
  MainLoop::frame(1.0 / 60);
  double wait = MainLoop::secondsToNextFrame();
  EXPECT_GT(wait, 0.9);
  EXPECT_LE(wait, 1.0) << "an idle loop wakes for the next inbox check";
  // The wait is at most one second, so moving the virtual clock on by a full second makes the next
  // inbox check due.
  Clock::advance(1.0);
  MainLoop::frame(1.0);
  MainLoop::frame(1.0 / 60);
  EXPECT_EQ(l.clicked, (std::vector<std::string>{"n1"}));
  // The push service was given the address of l, so these resets run while l still exists.
  MainLoop::reset();
  StaticReset::runAll();
  Clock::useReal();
}

}  // namespace
}  // namespace tf
