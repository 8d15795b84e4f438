#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/main_loop.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"
#include "platform/static_reset.h"
#include "support/loopback_http_server.h"

namespace tf {
namespace {

TEST(ServicesMainLoopTest, TheLoopPumpsHttpAndWakesWhileRequestsAreInFlight) {
  MainLoop::reset();
  Reachability::install(Reachability::fixed(true));
  Services::attachToMainLoop();
  test::LoopbackHttpServer server;
  server.on("/geo", [](const test::LoopbackRequest&) {
    return test::LoopbackReply::ok(R"({"geolocation_data":{"country_name":"Germany"}})");
  });
  EXPECT_LT(MainLoop::secondsToNextFrame(), 0) << "idle";
  std::optional<HttpResponse> got;
  HttpClient::shared().get(server.url("/geo"), {.totalTimeout = 5}, [&](const HttpResponse& r) { got = r; });
  EXPECT_NEAR(MainLoop::secondsToNextFrame(), 1.0 / 60, 1e-9);
  for (int i = 0; i < 2000 && !got; ++i) {
    MainLoop::frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->ok());
  EXPECT_LT(MainLoop::secondsToNextFrame(), 0);
  MainLoop::reset();
  StaticReset::runAll();
}

}  // namespace
}  // namespace tf
