/*
 * Feeds argument lists to App::parseArgs and checks the exit code, the message and the options it
 * fills. An empty result means the program goes on, 0 that it ends after --help or --version, and
 * 2 that the arguments were refused. A table covers the outcomes first; separate calls then check
 * the stored values, the step mode a script implies and the defaults.
 */
#include "platform/app.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(AppTest, OptionsAreReadOrRefused) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> exit;
  };
  // Several refused values sit next to a limit: seed 4294967295 is the largest 32-bit value and
  // passes, one more does not; 30 February and hour 24 have the right shape but name no real time.
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{"--help"}, 0},
      {{"--version"}, 0},
      {{"--headless", "--frames", "5", "--screenshot", "out.png"}, std::nullopt},
      {{"--window", "720x1280", "--data-dir", "/tmp/x", "--assets", "a"}, std::nullopt},
      {{"--window", "720"}, 2},
      {{"--window", "0x0"}, 2},
      {{"--window", "-5x100"}, 2},
      {{"--frames", "0"}, 2},
      {{"--frames", "many"}, 2},
      {{"--frames"}, 2},
      {{"--data-dir"}, 2},
      {{"--fullscreen"}, 2},
      {{"--script", "s.txt", "--seed", "4294967295", "--now", "2025-03-14 12:00:00"}, std::nullopt},
      {{"--script", "s.txt", "--real-time"}, std::nullopt},
      {{"--fixed-step", "--frames", "3"}, std::nullopt},
      {{"--fixed-step", "--real-time"}, 2},
      {{"--script"}, 2},
      {{"--seed", "4294967296"}, 2},
      {{"--seed", "-1"}, 2},
      {{"--seed", "7x"}, 2},
      {{"--now", "2025-03-14"}, 2},
      {{"--now", "2025-02-30 12:00:00"}, 2},
      {{"--now", "2025-03-14 24:00:00"}, 2},
      {{"--now", "2025-03-14T12:00:00"}, 2},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    AppOptions o;
    std::string message;
    EXPECT_EQ(App::parseArgs(c.args, o, message), c.exit);
    // Tests for a code being present, so exit 0 needs a message as well.
    if (c.exit) {
      EXPECT_FALSE(message.empty());
    }
  }
  AppOptions o;
  std::string message;
  App::parseArgs({"--window", "720x1280", "--headless", "--frames", "5", "--screenshot", "s.png", "--data-dir", "d"}, o,
                 message);
  EXPECT_EQ(o.width, 720);
  EXPECT_EQ(o.height, 1280);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 5);
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.dataDir, "d");
  // A script runs on a fixed step unless paced in real time.
  AppOptions scripted;
  App::parseArgs({"--script", "s.txt", "--seed", "12"}, scripted, message);
  EXPECT_TRUE(scripted.fixedStep);
  EXPECT_EQ(scripted.seed, 12u);
  AppOptions paced;
  App::parseArgs({"--script", "s.txt", "--real-time"}, paced, message);
  EXPECT_FALSE(paced.fixedStep);
  AppOptions defaults;
  // False by default, so the true seen for the scripted run came from its arguments.
  EXPECT_FALSE(defaults.fixedStep);
  EXPECT_FALSE(defaults.seed);
  EXPECT_EQ(defaults.width, 540);
  EXPECT_EQ(defaults.height, 960);
}

}  // namespace
}  // namespace tf
