/*
 * Turns linear tween progress into eased progress with pure functions that share no state.
 * applyEase picks the curve and hands it the knobs it uses from EaseParams. The back and elastic
 * curves leave the range 0 to 1 on the way, so callers must accept values outside it.
 */
#include "platform/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tf::easing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;

float pow4(float x) { return x * x * x * x; }

}  // namespace

float linear(float t) { return t; }
float inSine(float t) { return 1 - std::cos(t * kPi / 2); }
float outSine(float t) { return std::sin(t * kPi / 2); }
float inOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }
float inQuad(float t) { return t * t; }
float outQuad(float t) { return t * (2 - t); }
float inQuart(float t) { return pow4(t); }
float outQuart(float t) { return 1 - pow4(1 - t); }
float inOutQuart(float t) { return t < 0.5f ? 8 * pow4(t) : 1 - 8 * pow4(1 - t); }

float inBack(float t, float overshoot) {
  float s = kBack * overshoot;
  // Negative until t reaches s / (s + 1), about 0.63 at overshoot 1, which gives the pull back
  // before the start.
  return t * t * ((s + 1) * t - s);
}

float outBack(float t, float overshoot, float /*period*/) {
  float s = kBack * overshoot;
  float u = t - 1;
  return u * u * ((s + 1) * u + s) + 1;
}

float outElastic(float t, float overshoot, float period) {
  if (t <= 0) return 0;
  // The decay is still about 0.001 at t = 1, so the end is pinned to land exactly.
  if (t >= 1) return 1;
  float p = period > 0 ? period : 0.3f;
  float a = std::max(overshoot, 1.f);
  // This phase shift makes the curve start at 0: at t = 0 the sine is -1 / a, which a scales to
  // -1. An a below 1 would put asin out of its domain.
  float s = p / (2 * kPi) * std::asin(1 / a);
  return a * std::exp2(-10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}

float inOutElastic(float t, float period) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  float p = period > 0 ? period : 0.45f;
  float s = p / 4;
  // u runs from -1 to 1; at u = 0 the sine is -1, so both branches give 0.5 and join there.
  float u = 2 * t - 1;
  float wave = std::sin((u - s) * 2 * kPi / p);
  if (u < 0) return -0.5f * std::exp2(10 * u) * wave;
  return 0.5f * std::exp2(-10 * u) * wave + 1;
}

float punch(float t, int vibrato, float elasticity) {
  if (t <= 0 || t >= 1) return 0;
  float swings = static_cast<float>(std::max(vibrato, 1));
  float peak = 1 / (4 * swings);  // the first crest, reached at full strength
  float strength = t <= peak ? 1 : (1 - t) / (1 - peak);
  float wave = std::sin(2 * kPi * swings * t);
  // Only the swings past the start are scaled: with 4 swings and elasticity 0.5, the trough at t =
  // 3/16 has strength 13/15 and gives about -0.43.
  if (wave < 0) wave *= std::clamp(elasticity, 0.f, 1.f);
  return strength * wave;
}

}  // namespace tf::easing

namespace tf {

float applyEase(Ease ease, float t, const EaseParams& k) {
  using namespace easing;
  switch (ease) {
    case Ease::Linear: return linear(t);
    case Ease::InSine: return inSine(t);
    case Ease::OutSine: return outSine(t);
    case Ease::InOutSine: return inOutSine(t);
    case Ease::InQuad: return inQuad(t);
    case Ease::OutQuad: return outQuad(t);
    case Ease::InQuart: return inQuart(t);
    case Ease::OutQuart: return outQuart(t);
    case Ease::InOutQuart: return inOutQuart(t);
    case Ease::InBack: return inBack(t, k.overshoot);
    case Ease::OutBack: return outBack(t, k.overshoot, k.period);
    case Ease::OutElastic: return outElastic(t, k.overshoot, k.period > 0 ? k.period : 0.3f);
    case Ease::InOutElastic: return inOutElastic(t, k.period > 0 ? k.period : 0.45f);
    case Ease::Punch: return punch(t, k.vibrato, k.elasticity);
  }
  return t;
}

}  // namespace tf
