#pragma once
// A small software painter for the generated art: RGBA canvases filled through signed
// distance functions with anti-aliased edges, value noise, and PNG output.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct V2 {
  float x = 0, y = 0;
  V2 operator+(V2 o) const { return {x + o.x, y + o.y}; }
  V2 operator-(V2 o) const { return {x - o.x, y - o.y}; }
  V2 operator*(float s) const { return {x * s, y * s}; }
  V2 operator/(float s) const { return {x / s, y / s}; }
};
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float len(V2 a) { return std::sqrt(dot(a, a)); }
inline V2 rotate(V2 p, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

struct RGBA {
  float r = 0, g = 0, b = 0, a = 1;
};
// From 0..255 channels.
inline RGBA rgb(int r, int g, int b, float a = 1) { return {r / 255.f, g / 255.f, b / 255.f, a}; }
inline RGBA mix(RGBA a, RGBA b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline RGBA shade(RGBA c, float f) {
  return {std::clamp(c.r * f, 0.f, 1.f), std::clamp(c.g * f, 0.f, 1.f), std::clamp(c.b * f, 0.f, 1.f), c.a};
}
inline RGBA withAlpha(RGBA c, float a) { return {c.r, c.g, c.b, a}; }
inline float smoothstep(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

using Sdf = std::function<float(V2)>;
using Paint = std::function<RGBA(V2)>;

// Distances in pixels; negative inside.
float sdCircle(V2 p, V2 c, float r);
float sdRoundRect(V2 p, V2 c, V2 half, float radius);
float sdSegment(V2 p, V2 a, V2 b, float radius);
float sdPolygon(V2 p, const std::vector<V2>& pts);
// A ring arc of centre c and radius r between angles a0 < a1 (radians, y down), half thickness t.
float sdArc(V2 p, V2 c, float r, float a0, float a1, float t);

// Value noise in 0..1 and its fractal sum.
float noise(V2 p, unsigned seed);
float fbm(V2 p, int octaves, unsigned seed);

// A pixel rectangle [x0, x1) x [y0, y1); painting is limited to it and the canvas.
struct Box {
  float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
  static Box around(V2 c, float r) { return {c.x - r, c.y - r, c.x + r, c.y + r}; }
};

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, RGBA{0, 0, 0, 0}) {}
  int width() const { return w_; }
  int height() const { return h_; }
  V2 centre() const { return {w_ / 2.f, h_ / 2.f}; }

  // Paints over the shape, the edge anti-aliased over one pixel; soft widens it (glows).
  void fill(const Sdf& shape, const Paint& paint, float soft = 1, Box box = {});
  void fill(const Sdf& shape, RGBA colour, float soft = 1, Box box = {}) {
    fill(
        shape, [colour](V2) { return colour; }, soft, box);
  }
  // Paints every pixel.
  void paintAll(const Paint& paint);
  // Multiplies every pixel's alpha by the mask's coverage (keeps only what is inside).
  void clip(const Sdf& shape);

  bool savePng(const std::string& path) const;

 private:
  void blend(size_t i, RGBA c, float coverage);
  int w_, h_;
  std::vector<RGBA> px_;
};

}  // namespace art
