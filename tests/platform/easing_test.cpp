/*
 * Compares easing curves with a table of expected values at five points in time. Each row becomes
 * its own named test through the parameterised suite, which calls applyEase with the row's curve
 * and knobs. A separate test samples the punch curve more finely and checks its bounds.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/easing.h"

namespace tf {
namespace {

struct EaseCase {
  const char* name;
  Ease ease;
  EaseParams params;
  std::array<float, 5> expected;  // at t = 0, 0.25, 0.5, 0.75, 1
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EaseCase; without it a failure would print raw bytes.
void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }

// Sets both values, so the InBack and OutBack rows that vary just the overshoot pass 0 as period.
// OutBackPeriodHasNoEffect gives a period and expects the plain OutBack numbers.
EaseParams knobs(float overshoot, float period) {
  EaseParams p;
  p.overshoot = overshoot;
  p.period = period;
  return p;
}

// vibrato counts the swings and elasticity scales the negative side: three swings at 0.5 expect
// -0.409091 at t = 0.25, half of the 0.818182 left after the decay.
EaseParams punchKnobs(int vibrato, float elasticity) {
  EaseParams p;
  p.vibrato = vibrato;
  p.elasticity = elasticity;
  return p;
}

// Expected values worked out from the formulas independently of the code.
const EaseCase kCases[] = {
    {"Linear", Ease::Linear, {}, {0, 0.25f, 0.5f, 0.75f, 1}},
    {"InSine", Ease::InSine, {}, {0, 0.076120f, 0.292893f, 0.617317f, 1}},
    {"OutSine", Ease::OutSine, {}, {0, 0.382683f, 0.707107f, 0.923880f, 1}},
    {"InOutSine", Ease::InOutSine, {}, {0, 0.146447f, 0.5f, 0.853553f, 1}},
    {"InQuad", Ease::InQuad, {}, {0, 0.0625f, 0.25f, 0.5625f, 1}},
    {"OutQuad", Ease::OutQuad, {}, {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {"InQuart", Ease::InQuart, {}, {0, 0.003906f, 0.0625f, 0.316406f, 1}},
    {"OutQuart", Ease::OutQuart, {}, {0, 0.683594f, 0.9375f, 0.996094f, 1}},
    {"InOutQuart", Ease::InOutQuart, {}, {0, 0.03125f, 0.5f, 0.96875f, 1}},
    {"InBack", Ease::InBack, {}, {0, -0.064137f, -0.087698f, 0.182590f, 1}},
    {"InBackHalfOvershoot", Ease::InBack, knobs(0.5f, 0), {0, -0.024256f, 0.018651f, 0.302233f, 1}},
    {"OutBack", Ease::OutBack, {}, {0, 0.817410f, 1.087697f, 1.064137f, 1}},
    {"OutBackDoubleOvershoot", Ease::OutBack, knobs(2, 0), {0, 1.056694f, 1.300395f, 1.143898f, 1}},
    {"OutBackPeriodHasNoEffect", Ease::OutBack, knobs(1, 0.35f), {0, 0.817410f, 1.087697f, 1.064137f, 1}},
    {"OutElastic", Ease::OutElastic, {}, {0, 0.911612f, 1.015625f, 1.005524f, 1}},
    {"OutElasticSmallAmplitudeReadsAsOne",
     Ease::OutElastic,
     knobs(0.1f, 0.5f),
     {0, 1.176777f, 0.968750f, 1.005524f, 1}},
    {"OutElasticAmplitudeTwo", Ease::OutElastic, knobs(2, 0.45f), {0, 1.061394f, 1.010853f, 0.994476f, 1}},
    {"InOutElastic", Ease::InOutElastic, {}, {0, 0.011969f, 0.5f, 0.988031f, 1}},
    {"PunchThreeSwings", Ease::Punch, punchKnobs(3, 0.5f), {0, -0.409091f, 0, 0.272727f, 0}},
    {"PunchOneFullSwing", Ease::Punch, punchKnobs(1, 1), {0, 1, 0, -0.333333f, 0}},
};

class EasingTable : public testing::TestWithParam<EaseCase> {};

TEST_P(EasingTable, MatchesItsFormula) {
  const EaseCase& c = GetParam();
  const float ts[] = {0, 0.25f, 0.5f, 0.75f, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(applyEase(c.ease, ts[i], c.params), c.expected[i], 2e-5f) << c.name << " at t = " << ts[i];
  }
}

// The row name becomes the test name, so it must be unique and hold just letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Easings, EasingTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EaseCase>& p) { return p.param.name; });

TEST(EasingTest, PunchPeaksAtFullStrengthAndStaysInsideItsSwing) {
  // With four swings, one is 1/4 wide and crests a quarter of the way in, at 1/16.
  EXPECT_FLOAT_EQ(easing::punch(1.f / 16), 1.f);  // first crest of four swings
  for (int i = 0; i <= 100; ++i) {
    float v = easing::punch(i / 100.f, 4, 0.5f);
    EXPECT_LE(v, 1.f);
    // The lower bound is the elasticity passed above, negated.
    EXPECT_GE(v, -0.5f);
  }
}

}  // namespace
}  // namespace tf
