/*
 * Exercises the tween engine on plain float targets: start values, delays, easing, loops, pausing,
 * cancelling, destruction, callbacks that change the running tweens, sequences and Bezier paths. A
 * test creates tweens, steps frames of chosen lengths and compares the values reached with ones
 * worked out by hand. The frame helper first begins a FrameTime frame and then passes its scaled
 * and unscaled deltas to TweenManager, which is how a time scale reaches the tweens. Both classes
 * are static and are reset around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/time.h"
#include "platform/tween.h"

namespace tf {
namespace {

// A tween target that a test can destroy the way the engine does: handles read
// dead at once, the memory goes later.
struct Target : Object {
  float x = 0;
  void destroy() { markDead(); }
};

constexpr float kFrame = 1.f / 60;

class TweenTest : public testing::Test {
 protected:
  void SetUp() override {
    TweenManager::reset();
    FrameTime::reset();
  }
  void TearDown() override {
    TweenManager::reset();
    FrameTime::reset();
  }

  // Runs n frames through the frame clock, as the main loop does.
  static void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) {
      FrameTime::beginFrame(dt);
      TweenManager::update(FrameTime::deltaTime(), FrameTime::unscaledDeltaTime());
    }
  }

  // The getter and setter hold the target by reference, so they are valid only while it lives. The
  // pointer passed first is what cancel, pause and isTweening look tweens up by, and what tells
  // the manager that the target has died.
  static TweenRef moveX(Target& t, float to, float duration) {
    return TweenManager::to<float>(
        &t, [&t] { return t.x; }, [&t](const float& v) { t.x = v; }, to, duration);
  }
};

TEST_F(TweenTest, StartValueIsTakenAtFirstUpdateNotAtCreation) {
  Target t;
  moveX(t, 10, 1);
  t.x = 6;  // moved between creation and the first frame
  frames(1, 0.5f);
  // Halfway from 6 to 10 is 8; a start read at creation would have been 0 and given 5.
  EXPECT_FLOAT_EQ(t.x, 8);

  Target late;
  moveX(late, 10, 1).delay(0.5f);
  frames(1, 0.25f);
  late.x = 2;  // still waiting: the start is read when the delay has passed
  // The second quarter second uses up the delay exactly, so progress is 0 and x stays 2. The next
  // half second gives 2 + 8 / 2 = 6.
  frames(1, 0.25f);
  EXPECT_FLOAT_EQ(late.x, 2);
  frames(1, 0.5f);
  EXPECT_FLOAT_EQ(late.x, 6);
}

TEST_F(TweenTest, OutElasticMoveIsAtItsTargetAtOneSecondAndNotSettledBefore) {
  Target t;
  bool done = false;
  moveX(t, 100, 1).ease(Ease::OutElastic).onComplete([&] { done = true; });
  float highest = 0;
  // These 59 frames stay inside the one-second tween; the sixtieth, after the loop, ends it. At
  // frame 45 the spring must still be visibly off its target.
  for (int i = 1; i < 60; ++i) {
    frames(1);
    highest = std::max(highest, t.x);
    if (i == 45) {
      EXPECT_GT(std::abs(t.x - 100), 0.1f);
    }
  }
  EXPECT_FALSE(done);
  EXPECT_GT(highest, 101.f);  // it overshoots on the way
  EXPECT_NE(t.x, 100.f);
  frames(1);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(t.x, 100);
}

TEST_F(TweenTest, CancelByTargetRunsCompletionsOnlyWhenAsked) {
  for (bool run : {false, true}) {
    SCOPED_TRACE(run ? "with completions" : "without completions");
    Target a, b;
    int doneA = 0, doneB = 0;
    moveX(a, 10, 1).onComplete([&] { ++doneA; });
    TweenManager::delayedCall(&a, 0.5f, [&] { ++doneA; });
    moveX(b, 10, 1).onComplete([&] { ++doneB; });
    frames(15);
    float stoppedAt = a.x;
    // With run set, the cancel itself calls the move's completion and the pending delayed call, so
    // doneA is 2 at once. Without it both are dropped unheard.
    TweenManager::cancel(&a, run);
    EXPECT_EQ(doneA, run ? 2 : 0);
    EXPECT_FALSE(TweenManager::isTweening(&a));
    frames(60);
    EXPECT_FLOAT_EQ(a.x, stoppedAt);  // left where it was
    EXPECT_EQ(doneA, run ? 2 : 0);    // and never again
    EXPECT_EQ(doneB, 1);              // the other target runs on
    EXPECT_FLOAT_EQ(b.x, 10);
  }
}

TEST_F(TweenTest, CancelByIdAndCancelAll) {
  Target t;
  TweenId first = moveX(t, 10, 1);
  int calls = 0;
  // A null target is allowed: the tween runs without an owner and cancelAll still reaches it.
  TweenManager::value(nullptr, 0, 1, 1, [&](float) { ++calls; });
  TweenManager::cancel(first);
  frames(1);
  EXPECT_FLOAT_EQ(t.x, 0);
  EXPECT_EQ(calls, 1);
  TweenManager::cancelAll();
  frames(5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(TweenManager::activeCount(), 0u);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsTimeAndNeverWhenCancelled) {
  int kept = 0, cancelled = 0;
  TweenManager::delayedCall(0.5f, [&] { ++kept; });
  TweenId id = TweenManager::delayedCall(0.5f, [&] { ++cancelled; });
  // 29 frames are about 0.483 s, just short of the 0.5 s delay; two more pass it.
  frames(29);
  EXPECT_EQ(kept, 0);
  TweenManager::cancel(id);
  frames(2);
  EXPECT_EQ(kept, 1);
  frames(60);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(TweenManager::isTweening(id));
}

TEST_F(TweenTest, PingPongReturnsToItsStart) {
  Target t;
  t.x = 2;
  bool done = false;
  // Each of the two loops lasts 0.5 s: the first goes from 2 to 10 and the second back, so
  // completion comes after one second with x at its start.
  moveX(t, 10, 0.5f).ease(Ease::OutSine).loops(2, LoopType::PingPong).onComplete([&] { done = true; });
  frames(30);
  EXPECT_NEAR(t.x, 10, 1e-4f);
  frames(15);
  EXPECT_GT(t.x, 2);
  EXPECT_LT(t.x, 10);
  frames(15);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(t.x, 2);

  Target endless;
  // A count of -1 repeats until cancelled, so this tween is still active at the end.
  moveX(endless, 1, 0.25f).loops(-1, LoopType::PingPong);
  frames(1, 1.f);  // two full there-and-back trips in one long frame
  EXPECT_NEAR(endless.x, 0, 1e-5f);
  // Half of a 0.25 s leg further on, x is halfway up again.
  frames(1, 0.125f);
  EXPECT_NEAR(endless.x, 0.5f, 1e-5f);
  EXPECT_TRUE(TweenManager::isTweening(&endless));
}

TEST_F(TweenTest, RestartLoopsRunTheirCountThenComplete) {
  Target t;
  int done = 0;
  moveX(t, 4, 1).loops(3).onComplete([&] { ++done; });
  // 1.5 s is one whole loop and half of the second, and each loop starts from 0 again, so x = 4 *
  // 0.5 = 2. At 2.5 s the third loop gives the same value, and 3 s ends it at 4.
  frames(1, 1.5f);
  EXPECT_FLOAT_EQ(t.x, 2);
  frames(1, 1.f);
  EXPECT_FLOAT_EQ(t.x, 2);
  EXPECT_EQ(done, 0);
  frames(1, 0.5f);
  EXPECT_FLOAT_EQ(t.x, 4);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, PauseAndResumeContinueWhereTheyStopped) {
  Target byTarget, byId;
  moveX(byTarget, 100, 1);
  TweenId id = moveX(byId, 100, 1);
  frames(30);
  TweenManager::pause(&byTarget);
  TweenManager::pause(id);
  frames(60);
  EXPECT_NEAR(byTarget.x, 50, 1e-3f);
  EXPECT_NEAR(byId.x, 50, 1e-3f);
  TweenManager::resume(&byTarget);
  TweenManager::resume(id);
  // The 60 paused frames do not count: 30 + 15 running frames of 60 give 75 of 100.
  frames(15);
  EXPECT_NEAR(byTarget.x, 75, 1e-3f);
  EXPECT_NEAR(byId.x, 75, 1e-3f);
  frames(15);
  EXPECT_FLOAT_EQ(byTarget.x, 100);
  EXPECT_FALSE(TweenManager::isTweening(&byTarget));
}

TEST_F(TweenTest, TweenOfADestroyedTargetIsDroppedWithoutItsCompletion) {
  auto t = std::make_unique<Target>();
  int done = 0;
  moveX(*t, 10, 1).onComplete([&] { ++done; });
  TweenManager::delayedCall(t.get(), 0.2f, [&] { ++done; });
  frames(5);
  t->destroy();
  t.reset();  // the memory is gone too: nothing may touch it
  // These two seconds pass both due times, 1 s and 0.2 s, so a count of 0 shows that neither
  // callback ran.
  frames(120);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(TweenManager::activeCount(), 0u);
}

TEST_F(TweenTest, TargetDestroyedInsideItsOwnCallbacksIsSafe) {
  auto a = std::make_unique<Target>();
  auto b = std::make_unique<Target>();
  int bDone = 0;
  moveX(*a, 10, 1).onUpdate([&](float p) {
    // p is the progress, so the target dies about a fifth of the way through, while its own tween
    // is being updated.
    if (p > 0.2f) a->destroy();
  });
  // b's completion destroys b and starts a tween on it, which must never run.
  moveX(*b, 10, 0.1f).onComplete([&] {
    ++bDone;
    b->destroy();
    moveX(*b, 20, 1);
  });
  frames(20);
  // The memory is released only after the frames in which the targets died, in the engine's order
  // of marking first and freeing later.
  a.reset();
  b.reset();
  frames(60);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(TweenManager::activeCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayCancelAndStartTweens) {
  Target t, other;
  std::vector<float> steps;
  // A chain: each completion cancels the target's tweens and starts the next step.
  std::function<void(int)> next = [&](int n) {
    steps.push_back(t.x);
    if (n == 3) return;
    // This runs inside the completion of the step that just ended. That completion must not be
    // called a second time here, or the chain would recurse and steps would not read 0, 1, 2.
    TweenManager::cancel(&t, true);
    // n is copied because the completion runs after this call has returned, when a reference to
    // the parameter would dangle. The other captures are locals of the test and outlive the chain.
    moveX(t, t.x + 1, 0.1f).onComplete([&, n] { next(n + 1); });
  };
  next(0);
  moveX(other, 5, 1).onUpdate([&](float p) {
    if (p > 0.5f) TweenManager::cancelAll();
  });
  // 12 frames are two steps of 0.1 s: 0 is recorded at once, 1 after the first step and 2 after
  // the second.
  frames(12);
  EXPECT_EQ(steps, (std::vector<float>{0, 1, 2}));
  frames(60);  // the cancel-all above stopped the chain as well
  EXPECT_EQ(TweenManager::activeCount(), 0u);
  EXPECT_LT(other.x, 5);
}

TEST_F(TweenTest, TimeScaleZeroStopsScaledTweensNotUnscaledOnes) {
  Target scaled, unscaled;
  int scaledCalls = 0, unscaledCalls = 0;
  moveX(scaled, 10, 1);
  moveX(unscaled, 10, 1).unscaled();
  TweenManager::delayedCall(0.5f, [&] { ++scaledCalls; });
  // The final true makes the delay count unscaled time.
  TweenManager::delayedCall(
      0.5f, [&] { ++unscaledCalls; }, true);
  FrameTime::setTimeScale(0);
  frames(60);
  EXPECT_FLOAT_EQ(scaled.x, 0);
  EXPECT_FLOAT_EQ(unscaled.x, 10);
  EXPECT_EQ(scaledCalls, 0);
  EXPECT_EQ(unscaledCalls, 1);
  FrameTime::setTimeScale(2);
  // At scale 2 these 15 frames are 0.5 s of scaled time, so the one-second move is halfway and the
  // 0.5 s call comes due.
  frames(15);
  EXPECT_NEAR(scaled.x, 5, 1e-3f);
  EXPECT_EQ(scaledCalls, 1);
}

TEST_F(TweenTest, IdleLoopIsToldWhenTheNextTweenNeedsAFrame) {
  // A negative answer means that no tween needs a frame.
  EXPECT_LT(TweenManager::secondsToNextFrame(1), 0);
  Target t;
  TweenId call = TweenManager::delayedCall(2, [] {});
  EXPECT_DOUBLE_EQ(TweenManager::secondsToNextFrame(1), 2);
  // The argument is the time scale: 2 s of scaled waiting take 2 / 0.5 = 4 s of real time.
  EXPECT_DOUBLE_EQ(TweenManager::secondsToNextFrame(0.5), 4);
  EXPECT_LT(TweenManager::secondsToNextFrame(0), 0);  // scaled time stands still
  TweenId move = moveX(t, 1, 1).unscaled();
  // The move runs on unscaled time, so it needs a frame at once even at scale 0.
  EXPECT_EQ(TweenManager::secondsToNextFrame(0), 0);
  TweenManager::pause(move);
  TweenManager::cancel(call);
  // A paused tween asks for no frames, and the delayed call is gone.
  EXPECT_LT(TweenManager::secondsToNextFrame(1), 0);
}

TEST_F(TweenTest, RelativeAndPunchTweensEndWhereTheyShould) {
  Target turn, punch;
  turn.x = 30;
  punch.x = 1;
  auto get = [](Target& t) { return [&t] { return t.x; }; };
  auto set = [](Target& t) { return [&t](const float& v) { t.x = v; }; };
  // by adds its amount to the start, 30 - 360 = -330, while punch swings out by its amount and
  // comes back.
  TweenManager::by<float>(&turn, get(turn), set(turn), -360, 1);
  TweenManager::punch<float>(&punch, get(punch), set(punch), 0.2f, 1);
  float peak = 0;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    peak = std::max(peak, punch.x);
  }
  EXPECT_FLOAT_EQ(turn.x, -330);
  // The crest is 1 + 0.2; it is sampled once a frame, hence the wider tolerance.
  EXPECT_NEAR(peak, 1.2f, 0.01f);
  EXPECT_FLOAT_EQ(punch.x, 1);
}

TEST_F(TweenTest, BezierMoveCoversEqualDistancesInEqualTimes) {
  // Control points bunched at one end: the raw curve parameter runs very unevenly here.
  BezierPath single({{0, 0, 0}, {0, 0, 0}, {10, 300, 0}, {400, 0, 0}});
  // Four segments, as a swinging badge uses.
  std::vector<Vec3> points;
  float xs[] = {8, 7, 6, 5, 4, 3, 2, 1};
  for (int seg = 0; seg < 4; ++seg) {
    for (int k = 0; k < 4; ++k) {
      // Neighbouring segments share an end point: segment 0 uses i from 0 to 3, segment 1 from 3
      // to 6, and the last one ends at 12. Past i = 7 the table is read backwards with a minus
      // sign, so i = 8 gives -xs[7] = -1 and x = -1/3.
      int i = seg * 3 + k;
      float x = (i < 8 ? xs[i] : -xs[15 - i]) / 3.f;
      points.push_back({x, x * x, 0});
    }
  }
  BezierPath swing(points);
  for (const BezierPath* path : {&single, &swing}) {
    Target t;
    // Starting on the path's first point makes the first leg count from there.
    Vec3 pos = path->pointAtDistance(0);
    TweenManager::bezier(
        &t, [&](const Vec3& p) { pos = p; }, *path, 1);
    // Distance along the path in each sixteenth of the time, summed over small steps.
    std::vector<float> legs;
    Vec3 last = pos;
    for (int leg = 0; leg < 16; ++leg) {
      float covered = 0;
      for (int i = 0; i < 32; ++i) {
        // 16 legs of 32 steps of 1/512 s make exactly one second, and chords this short add up to
        // nearly the arc length.
        frames(1, 1.f / 512);
        covered += (pos - last).length();
        last = pos;
      }
      legs.push_back(covered);
    }
    float expected = path->length() / 16;
    for (float leg : legs) EXPECT_NEAR(leg, expected, expected * 0.02f);
    EXPECT_LT((pos - path->pointAtDistance(1)).length(), 1e-3f);
  }
}

TEST_F(TweenTest, BezierPathJumpsAGapBetweenSegments) {
  // Two straight segments of 90 units with a 60-unit gap between them.
  BezierPath path({{0, 0, 0}, {30, 0, 0}, {60, 0, 0}, {90, 0, 0}, {150, 0, 0}, {180, 0, 0}, {210, 0, 0}, {240, 0, 0}});
  EXPECT_NEAR(path.length(), 180, 1e-3f);
  // The gap adds no length. A quarter of 180 is 45 units in; three quarters are 135, which is 45
  // into the second segment, at 150 + 45 = 195. Just past one half, the point is already across
  // the gap.
  EXPECT_NEAR(path.pointAtDistance(0.25f).x, 45, 0.01f);
  EXPECT_NEAR(path.pointAtDistance(0.75f).x, 195, 0.01f);
  EXPECT_NEAR(path.pointAtDistance(0.5f + 1e-4f).x, 150, 0.1f);
}

TEST_F(TweenTest, SequenceRunsItsStepsInOrder) {
  Target t, side;
  t.x = 1;
  std::vector<std::string> log;
  auto seq = TweenManager::sequence(&t);
  // append starts a step at the sequence's current end, join starts it together with the last
  // appended one, and insertCallback takes a time from the sequence's start. So x grows from 0 to
  // 0.1 s, side runs from 0 to 0.2 s, and x shrinks from 0.2 to 0.3 s.
  seq.append(moveX(t, 1.5f, 0.1f).onComplete([&] { log.push_back("grown"); }))
      .join(moveX(side, 1, 0.2f))
      .appendCallback([&] { log.push_back("at 0.2"); })
      .append(moveX(t, 1, 0.1f))
      .insertCallback(0.05f, [&] { log.push_back("at 0.05"); });
  seq.onComplete([&] { log.push_back("done"); });
  frames(1, 0.06f);
  EXPECT_EQ(log, (std::vector<std::string>{"at 0.05"}));
  frames(1, 0.09f);  // 0.15 s
  EXPECT_FLOAT_EQ(t.x, 1.5f);
  EXPECT_FLOAT_EQ(side.x, 0.75f);
  frames(1, 0.1f);  // 0.25 s: the shrink step took its start (1.5) when it began
  EXPECT_FLOAT_EQ(t.x, 1.25f);
  frames(1, 0.1f);
  EXPECT_FLOAT_EQ(t.x, 1);
  // The log follows time, not the order of adding: the callback at 0.05 s was added last and comes
  // first.
  EXPECT_EQ(log, (std::vector<std::string>{"at 0.05", "grown", "at 0.2", "done"}));
  EXPECT_FALSE(TweenManager::isTweening(&t));
}

TEST_F(TweenTest, PingPongSequenceRewindsItsSteps) {
  Target t;
  auto seq = TweenManager::sequence(&t);
  seq.append(moveX(t, 1, 0.5f)).append(moveX(t, 3, 0.5f));
  // The loop covers the whole one-second sequence. On the way back, 0.25 s in, the second step is
  // halfway between 3 and 1, so x is 2; at 0.75 s the first is halfway, at 0.5, and at 1 s x is 0.
  seq.loops(2, LoopType::PingPong);
  frames(1, 1.f);
  EXPECT_FLOAT_EQ(t.x, 3);
  frames(1, 0.25f);
  EXPECT_FLOAT_EQ(t.x, 2);
  frames(1, 0.5f);
  EXPECT_FLOAT_EQ(t.x, 0.5f);
  frames(1, 0.25f);
  EXPECT_FLOAT_EQ(t.x, 0);
}

}  // namespace
}  // namespace tf
