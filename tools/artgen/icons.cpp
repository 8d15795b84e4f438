/*
 * Describes each icon as a signed distance: given a point, a function returns a negative value
 * inside the shape and a positive one outside. Coordinates run roughly from -1 to 1 with y
 * pointing down. The icons are built from basic shapes joined by unite() and carved by cut(), and
 * the on and off variants share the same private helpers.
 */
#include "icons.h"

namespace art::icons {
namespace {

constexpr float kPi = 3.14159265f;

float unite(float a, float b) { return std::min(a, b); }
// Keeps what is in a but not in b. With a = -0.3 and b = -0.1 the result is max(-0.3, 0.1) = 0.1,
// so the point is outside.
float cut(float a, float b) { return std::max(a, -b); }

// Subtracting 0.04 from the distance grows the outline and rounds its corners.
float speaker(V2 u) {
  return sdPolygon(
             u,
             {{-0.75f, -0.25f}, {-0.35f, -0.25f}, {0.05f, -0.62f}, {0.05f, 0.62f}, {-0.35f, 0.25f}, {-0.75f, 0.25f}}) -
         0.04f;
}

// The wider gap is cut out first and the bar added afterwards; the other way round the gap would
// erase the bar.
float slashed(float shape, V2 u) {
  float gap = sdSegment(u, {-0.8f, -0.8f}, {0.8f, 0.8f}, 0.2f);
  return unite(cut(shape, gap), sdSegment(u, {-0.78f, -0.78f}, {0.78f, 0.78f}, 0.08f));
}

float note(V2 u) {
  float d = sdCircle(u, {-0.3f, 0.48f}, 0.22f);
  d = unite(d, sdCircle(u, {0.45f, 0.33f}, 0.22f));
  d = unite(d, sdSegment(u, {-0.1f, 0.48f}, {-0.1f, -0.55f}, 0.065f));
  d = unite(d, sdSegment(u, {0.65f, 0.33f}, {0.65f, -0.7f}, 0.065f));
  // The slanted beam covers the tops of both stems, which end at -0.55 and -0.7.
  d = unite(d, sdPolygon(u, {{-0.16f, -0.62f}, {0.71f, -0.78f}, {0.71f, -0.52f}, {-0.16f, -0.36f}}));
  return d;
}

float phone(V2 u) {
  // The absolute value turns the filled body into an outline reaching 0.06 to either side of its
  // edge.
  float body = std::fabs(sdRoundRect(u, {0, 0}, {0.3f, 0.55f}, 0.1f)) - 0.06f;
  return unite(body, sdCircle(u, {0, 0.38f}, 0.06f));
}

// dir is 1 or -1 and mirrors the bends to the right or left of x.
float zigzag(V2 u, float x, float dir) {
  float d = 1e9f;
  V2 pts[] = {{x, -0.45f}, {x + 0.14f * dir, -0.22f}, {x, 0}, {x + 0.14f * dir, 0.22f}, {x, 0.45f}};
  for (int i = 0; i < 4; ++i) {
    d = unite(d, sdSegment(u, pts[i], pts[i + 1], 0.05f));
  }
  return d;
}

}  // namespace

float soundOn(V2 u) {
  float d = speaker(u);
  d = unite(d, sdArc(u, {0.05f, 0}, 0.38f, -0.8f, 0.8f, 0.07f));
  return unite(d, sdArc(u, {0.05f, 0}, 0.68f, -0.85f, 0.85f, 0.07f));
}

float soundOff(V2 u) {
  float d = speaker(u);
  d = unite(d, sdSegment(u, {0.35f, -0.3f}, {0.85f, 0.3f}, 0.08f));
  return unite(d, sdSegment(u, {0.35f, 0.3f}, {0.85f, -0.3f}, 0.08f));
}

float musicOn(V2 u) { return note(u); }
float musicOff(V2 u) { return slashed(note(u), u); }

float vibrationOn(V2 u) { return unite(phone(u), unite(zigzag(u, -0.62f, -1), zigzag(u, 0.62f, 1))); }
float vibrationOff(V2 u) { return slashed(phone(u), u); }

float pause(V2 u) {
  return unite(sdRoundRect(u, {-0.28f, 0}, {0.14f, 0.55f}, 0.06f), sdRoundRect(u, {0.28f, 0}, {0.14f, 0.55f}, 0.06f));
}

// The columns share a foot: 0.35 + 0.3, 0.05 + 0.6 and 0.22 + 0.43 all give 0.65, where the base
// bar begins.
float leaderboard(V2 u) {
  float d = sdRoundRect(u, {-0.52f, 0.35f}, {0.2f, 0.3f}, 0.05f);
  d = unite(d, sdRoundRect(u, {0, 0.05f}, {0.2f, 0.6f}, 0.05f));
  d = unite(d, sdRoundRect(u, {0.52f, 0.22f}, {0.2f, 0.43f}, 0.05f));
  return unite(d, sdRoundRect(u, {0, 0.7f}, {0.78f, 0.05f}, 0.03f));
}

float shop(V2 u) {
  float body = sdRoundRect(u, {0, 0.22f}, {0.6f, 0.48f}, 0.1f);
  // With y pointing down, the angles from -kPi to 0 trace the upper half of the circle.
  float handle = sdArc(u, {0, -0.25f}, 0.3f, -kPi, 0, 0.07f);
  return unite(body, handle);
}

float themes(V2 u) {
  float d = sdCircle(u, {0, 0}, 0.8f);
  d = cut(d, sdCircle(u, {0.38f, 0.38f}, 0.18f));
  for (V2 c : {V2{-0.38f, -0.3f}, V2{0.05f, -0.48f}, V2{0.45f, -0.15f}, V2{-0.45f, 0.18f}}) {
    d = cut(d, sdCircle(u, c, 0.12f));
  }
  return d;
}

float profile(V2 u) {
  float head = sdCircle(u, {0, -0.35f}, 0.32f);
  // The maximum with u.y - 0.78 cuts the rounded shape off flat at y = 0.78.
  float shoulders = std::max(sdRoundRect(u, {0, 0.6f}, {0.62f, 0.38f}, 0.36f), u.y - 0.78f);
  return unite(head, shoulders);
}

float close(V2 u) {
  return unite(sdSegment(u, {-0.52f, -0.52f}, {0.52f, 0.52f}, 0.12f),
               sdSegment(u, {-0.52f, 0.52f}, {0.52f, -0.52f}, 0.12f));
}

float settings(V2 u) {
  float d = sdCircle(u, {0, 0}, 0.55f);
  for (int k = 0; k < 8; ++k) {
    // Turns the point instead of the tooth, so one upright tooth serves all eight positions, 45
    // degrees apart.
    V2 r = rotate(u, -k * kPi / 4);
    d = unite(d, sdRoundRect(r, {0, -0.68f}, {0.14f, 0.2f}, 0.04f));
  }
  return cut(d, sdCircle(u, {0, 0}, 0.22f));
}

float tutorial(V2 u) {
  const V2 c{0, -0.28f};
  const float r = 0.34f, end = 0.7f;
  float d = sdArc(u, c, r, -kPi, end, 0.1f);
  // The end point of the arc, about (0.26, -0.06), so the stem starts exactly where the hook
  // stops.
  V2 tip = c + V2{std::cos(end), std::sin(end)} * r;
  d = unite(d, sdSegment(u, tip, {0.02f, 0.28f}, 0.1f));
  return unite(d, sdCircle(u, {0.02f, 0.68f}, 0.12f));
}

float play(V2 u) { return sdPolygon(u, {{-0.32f, -0.56f}, {0.6f, 0}, {-0.32f, 0.56f}}) - 0.06f; }

float hammer(V2 u) {
  V2 r = rotate(u, -kPi / 4);
  float head = sdRoundRect(r, {0, -0.42f}, {0.52f, 0.2f}, 0.06f);
  return unite(head, sdSegment(r, {0, -0.3f}, {0, 0.8f}, 0.1f));
}

float zoom(V2 u) {
  float lens = std::fabs(sdCircle(u, {-0.15f, -0.15f}, 0.42f)) - 0.1f;
  return unite(lens, sdSegment(u, {0.2f, 0.2f}, {0.68f, 0.68f}, 0.13f));
}

float diamond(V2 u) {
  return sdPolygon(u, {{-0.7f, -0.22f}, {-0.35f, -0.62f}, {0.35f, -0.62f}, {0.7f, -0.22f}, {0, 0.7f}}) - 0.03f;
}

float star(V2 u) {
  std::vector<V2> pts;
  // Outer and inner radii alternate, beginning straight up at (0, -0.95), which gives four points.
  for (int i = 0; i < 8; ++i) {
    float a = -kPi / 2 + i * kPi / 4;
    float r = i % 2 == 0 ? 0.95f : 0.22f;
    pts.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  return sdPolygon(u, pts);
}

float infinity(V2 u) {
  // Two loops that meet at the centre, as a stroke.
  V2 q{std::fabs(u.x), u.y};
  return std::fabs(len(V2{q.x - 0.4f, q.y * 1.15f}) - 0.4f) - 0.1f;
}

}  // namespace art::icons
