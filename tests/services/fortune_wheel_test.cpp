// The fortune wheel: sector amounts, the spin at several frame rates, the video stop and its
// credit, and the countdown when the day's spin is used.
#include <cmath>

#include "core/utils/date_time.h"
#include "platform/ui_text.h"
#include "reward_fixture.h"
#include "services/fortune_wheel_screen.h"

namespace tf::test {
namespace {

class FixedRandom : public RandomSource {
 public:
  explicit FixedRandom(int v) : v_(v) {}
  // The remainder keeps the result below n for a non-negative v: 2 with eight sectors stays 2.
  int below(int n) override { return v_ % n; }

 private:
  int v_;
};

// Labels come in pairs around the base q, plus and minus 0.2, 0.4, 0.6 and 0.8 of it, with the
// fraction cut off. For q = 112 the first step is 22.4, cut to 22, which gives 134 and 90. For q =
// 7 the third is 4.2, cut to 4, which gives 11 and 3.
TEST(WheelAmounts, SectorAmountsForSeveralBases) {
  struct Case {
    int q;
    std::vector<int> amounts;
  };
  const Case cases[] = {
      {100, {120, 80, 140, 60, 160, 40, 180, 20}},
      {50, {60, 40, 70, 30, 80, 20, 90, 10}},
      {112, {134, 90, 156, 68, 179, 45, 201, 23}},
      {7, {8, 6, 9, 5, 11, 3, 12, 2}},
      {5, {6, 4, 7, 3, 8, 2, 9, 1}},
      {0, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("q = " + std::to_string(c.q));
    EXPECT_EQ(FortuneWheelScreen::sectorAmounts(c.q, 8), c.amounts);
  }
  EXPECT_EQ(FortuneWheelScreen::sectorAmounts(100, 10).back(), 0) << "a tenth label: q - trunc(1.0 q)";
}

// Spins at a fixed frame rate, buys the stop after `boughtAfter` seconds and runs until rest.
struct SpinRun {
  bool stopped = false;
  float rotation = 0;
  double secondsAfterStop = 0;
};
// Drives the spin without a scene. The time before the stop is bought is not counted, so
// secondsAfterStop measures only how long the player waits after it.
SpinRun simulate(int fps, float target, double boughtAfter) {
  WheelSpin spin;
  spin.start();
  const float dt = 1.f / static_cast<float>(fps);
  double t = 0;
  for (; t < boughtAfter; t += dt) spin.advance(dt);
  spin.stopAt(target);
  SpinRun run;
  // At most 60 simulated seconds. A wheel that never comes to rest leaves stopped false instead of
  // hanging the test.
  for (int frame = 0; frame < fps * 60; ++frame) {
    if (spin.advance(dt)) {
      run.stopped = true;
      // The frame in which the wheel stops counts too, hence the + 1.
      run.secondsAfterStop = (frame + 1) * static_cast<double>(dt);
      break;
    }
  }
  run.rotation = spin.rotation;
  return run;
}

TEST(WheelSpin, StopsOnTheChosenAngleAtEveryFrameRate) {
  for (int fps : {30, 60, 144, 10}) {
    double longest = 0;
    for (int sector = 0; sector < 8; ++sector) {
      // The purchase times put the wheel at different angles when the stop is bought, from the
      // very start to just before three seconds.
      for (double bought : {0.0, 0.37, 1.0, 2.5, 2.99}) {
        SCOPED_TRACE(std::to_string(fps) + " fps, sector " + std::to_string(sector) + ", bought after " +
                     std::to_string(bought));
        const SpinRun run = simulate(fps, 45.f * sector, bought);
        ASSERT_TRUE(run.stopped);
        // Exact comparison on purpose: the wheel must end on the target itself and not merely near
        // it, and multiples of 45 are exact in a float.
        EXPECT_EQ(run.rotation, 45.f * sector);
        longest = std::max(longest, run.secondsAfterStop);
      }
    }
    if (fps == 60) {
      EXPECT_LE(longest, 7.0) << "about 7 s at 60 fps";
    }
    if (fps == 10) {
      EXPECT_LE(longest, 12.0) << "a long frame still stops within two turns";
    }
  }
}

TEST(WheelSpin, SlowsDownByAFifthOfADegreePerFrameToThirtySix) {
  WheelSpin spin;
  spin.start();
  spin.stopAt(0);
  int frames = 0;
  // The limit of 1000 frames ends the loop should the stop phase never begin, and the check after
  // it then reports that.
  while (!spin.doStop && frames < 1000) {
    spin.advance(1.f / 60);
    ++frames;
  }
  ASSERT_TRUE(spin.doStop);
  for (int i = 0; i < 10 && spin.doStop; ++i) spin.advance(1.f / 60);
  // Ten frames at 0.2 each take the speed from 120 to 118. The small tolerance allows for float
  // rounding.
  EXPECT_NEAR(spin.speed, 120 - 10 * 0.2f, 1e-3);
  WheelSpin slow;
  slow.start();
  // The flags are set by hand to enter the slowing phase at once, without an extra turn.
  slow.isInfiniteLoop = false;
  slow.doStop = true;
  slow.useExtraLoop = false;
  // From 120 down to 36 takes 84 / 0.2 = 420 frames, so 600 are enough to show that the speed does
  // not fall further. The last step may end slightly under 36, hence the lower limit of 35.7.
  for (int i = 0; i < 600; ++i) slow.advance(1.f / 60);
  EXPECT_LE(slow.speed, 36.f);
  EXPECT_GT(slow.speed, 35.7f);
}

class FortuneWheel : public RewardTest {
 protected:
  void SetUp() override {
    RewardTest::SetUp();
    // The fixed 2 selects the stop at 2 * 45 = 90 degrees. The source is static and outlives a
    // single test, so TearDown has to clear it.
    FortuneWheelScreen::random = std::make_shared<FixedRandom>(2);
    load();
  }
  void TearDown() override {
    FortuneWheelScreen::random.reset();
    RewardTest::TearDown();
  }
  void open() {
    results.clear();
    // The callback gets the amount won, or 0 when the screen closes without a prize. Collecting
    // the values also shows how often it was called.
    push(ScreenType::FortuneWheelScreen, FortuneWheelScreenData{[this](int qty) { results.push_back(qty); }});
    ASSERT_TRUE(isOpen(ScreenType::FortuneWheelScreen));
  }
  FortuneWheelScreen* screen() const {
    return ScreensManager::instance->screenObject(ScreenType::FortuneWheelScreen)->getComponent<FortuneWheelScreen>();
  }
  std::vector<int> results;
};

TEST_F(FortuneWheel, VideoStopAtNinetyCredits120) {
  open();
  EXPECT_TRUE(harness->active("stopBtn"));
  EXPECT_FALSE(harness->active("claimBtn"));
  EXPECT_FALSE(harness->active("timerPanel"));
  EXPECT_EQ(harness->text("label0"), "120");
  EXPECT_EQ(harness->text("label7"), "20");
  harness->stepSeconds(1);
  EXPECT_GT(harness->get("board").localRotation(), 100) << "the wheel spins on its own";

  click("stopBtn");
  harness->stepSeconds(0.3);
  EXPECT_EQ(VideoStandIn::placements, std::vector<std::string>{"Wheel"});
  EXPECT_FALSE(harness->active("stopBtn"));
  // The prize is booked as soon as the video is rewarded, so closing the game during the spin
  // cannot lose it.
  EXPECT_EQ(stars(), 1120) << "credited before the wheel has slowed down";
  EXPECT_EQ(storedStars(), 1120);
  EXPECT_EQ(Globals::userProfile->drCount, 1);
  EXPECT_TRUE(Prefs::hasKey("DailyWheelDt"));
  EXPECT_EQ(attributionValues("LuckyWheel").size(), 1u);

  double waited = 0;
  // Waits frame by frame for the claim button and gives up after 8 s, so the limit of 7 s below
  // can be checked without a hang.
  while (!harness->active("claimBtn") && waited < 8) {
    harness->step();
    waited += Harness::kFrame;
  }
  ASSERT_TRUE(harness->active("claimBtn"));
  EXPECT_LE(waited, 7.0);
  EXPECT_EQ(harness->get("board").localRotation(), 90);
  harness->stepSeconds(0.5);
  EXPECT_EQ(harness->get("board").localRotation(), 90) << "at rest";
  click("claimBtn");
  EXPECT_EQ(results, std::vector<int>{120});

  harness->stepSeconds(0.6);
  setLocalTime(2027, 3, 10, 18, 30, 15);
  open();
  EXPECT_TRUE(harness->active("timerPanel"));
  EXPECT_FALSE(harness->active("stopBtn"));
  EXPECT_EQ(harness->text("lablTimerText"), "Come back after");
  // At 18:30:15 midnight is 05:29:45 away. The opening uses part of a second and the display drops
  // the fraction, so it reads 44.
  EXPECT_EQ(harness->text("timerText"), "05:29:44");
  click("btnWheelClose");
  EXPECT_EQ(results, std::vector<int>{0});
}

// Checks the calculated prize against the layout: the board is turned by hand, and the label that
// ends up highest must carry the amount the code would pay.
TEST_F(FortuneWheel, EveryStopPaysTheLabelUnderThePointer) {
  open();
  FortuneWheelScreen* s = screen();
  // Stop angle 45 a pays label (2 - a) mod 8.
  const int expected[8] = {140, 80, 120, 20, 180, 40, 160, 60};
  for (int a = 0; a < 8; ++a) {
    SCOPED_TRACE("angle " + std::to_string(45 * a));
    // For example, angle 90 is a = 2 and pays label 0, which is 120, while a = 3 gives -1 mod 8 =
    // 7 and pays 20.
    EXPECT_EQ(s->getRewardQty(45.f * a), expected[a]);
    // The label at the top of the wheel when it rests there is that one.
    harness->get("board").setLocalRotation(45.f * a);
    int top = -1;
    float best = -1e9f;
    for (int k = 0; k < 8; ++k) {
      float y = harness->position("label" + std::to_string(k)).y;
      if (y > best) {
        best = y;
        top = k;
      }
    }
    EXPECT_EQ(harness->text("label" + std::to_string(top)), std::to_string(expected[a]));
  }
}

TEST_F(FortuneWheel, FailedVideoKeepsTheWheelSpinning) {
  VideoStandIn::reward = false;
  open();
  click("stopBtn");
  harness->stepSeconds(0.3);
  EXPECT_TRUE(harness->active("stopBtn"));
  EXPECT_EQ(stars(), 1000);
  EXPECT_FALSE(Prefs::hasKey("DailyWheelDt"));
  // Without a reward the spin has to go on, so the angle is compared over half a second rather
  // than against a fixed value.
  const float before = harness->get("board").localRotation();
  harness->stepSeconds(0.5);
  EXPECT_NE(harness->get("board").localRotation(), before);
  click("btnWheelClose");
  EXPECT_EQ(results, std::vector<int>{0});
}

TEST_F(FortuneWheel, OpenedAtTheLastSecondWithTheSpinUsedClosesAtTheFirstTick) {
  setLocalTime(2027, 3, 10, 23, 59, 59);
  // Two hours back is still the same calendar day, so the spin counts as used.
  DateTime::writePref("DailyWheelDt", DateTime::now().addHours(-2));
  // Pushed directly and stepped once, because open() would let time pass that this test has to
  // measure.
  ScreensManager::instance->pushScreen(ScreenType::FortuneWheelScreen,
                                       FortuneWheelScreenData{[this](int qty) { results.push_back(qty); }});
  harness->step();
  // Less than a second is left and the fraction is dropped, so the countdown starts at zero. The
  // screen still waits for its first tick: nothing has happened 0.9 s later, and another 0.2 s
  // takes it past one second.
  EXPECT_EQ(harness->text("timerText"), "00:00:00");
  EXPECT_TRUE(harness->active("timerPanel"));
  harness->stepSeconds(0.9);
  EXPECT_TRUE(results.empty());
  harness->stepSeconds(0.2);
  EXPECT_EQ(results, std::vector<int>{0});
  EXPECT_FALSE(isOpen(ScreenType::FortuneWheelScreen));
}

TEST_F(FortuneWheel, RefusesARecordOfAnotherType) {
  // A valid record of a different screen must be refused as well, not just a plain number.
  ScreensManager::instance->pushScreen(ScreenType::FortuneWheelScreen, std::any(DailyRewardData{}));
  harness->step();
  EXPECT_TRUE(loggedContaining("The passed object is not of expected type"));
}

TEST_F(FortuneWheel, Pictures) {
  open();
  harness->stepSeconds(0.4);
  harness->render();
  EXPECT_TRUE(harness->savePng(shotPath("fortune_wheel_spin")));
  click("stopBtn");
  // Longer than the 7 s a stop may take, so the wheel is at rest and the claim button can be
  // clicked.
  harness->stepSeconds(8);
  harness->render();
  EXPECT_TRUE(harness->savePng(shotPath("fortune_wheel_stopped")));
  click("claimBtn");
  harness->stepSeconds(0.6);
  // The day's spin is used by now, so this opening shows the countdown for the third picture.
  open();
  harness->render();
  EXPECT_TRUE(harness->savePng(shotPath("fortune_wheel_countdown")));
}

}  // namespace
}  // namespace tf::test
