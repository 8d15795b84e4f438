#pragma once
// Easing curves: each maps the linear progress t in [0, 1] of a tween to its eased
// progress, 0 at t = 0 and 1 at t = 1 (punch returns to 0 at the end). These are
// Robert Penner's formulas; overshoot and period tune the back and elastic curves.
namespace tf {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InQuart,
  OutQuart,
  InOutQuart,
  InBack,
  OutBack,
  OutElastic,
  InOutElastic,
  Punch,
};

// The knobs of the curves that take them. A period of 0 means the curve's own default.
struct EaseParams {
  float overshoot = 1;      // back: scales the classic 10 % overshoot; out elastic: amplitude (1 or more)
  float period = 0;         // elastic: one wobble in units of the tween's time (out 0.3, in-out 0.45)
  int vibrato = 4;          // punch: swings over the tween
  float elasticity = 0.5f;  // punch: 0 swings only between start and peak, 1 as far past the start
};

namespace easing {

float linear(float t);
float inSine(float t);
float outSine(float t);
float inOutSine(float t);
float inQuad(float t);
float outQuad(float t);
float inQuart(float t);
float outQuart(float t);
float inOutQuart(float t);
float inBack(float t, float overshoot = 1);
// The back curve has no period; the parameter is taken so callers can pass what they are given.
float outBack(float t, float overshoot = 1, float period = 0);
// Amplitudes below 1 read as 1, as in the standard formula (the curve must start at 0).
float outElastic(float t, float overshoot = 1, float period = 0.3f);
float inOutElastic(float t, float period = 0.45f);
// An offset that rises to 1 at once, then swings back and forth with falling strength to 0.
float punch(float t, int vibrato = 4, float elasticity = 0.5f);

}  // namespace easing

float applyEase(Ease ease, float t, const EaseParams& params = {});

}  // namespace tf
