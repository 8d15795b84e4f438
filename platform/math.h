/*
 * Plain values passed by copy, with arithmetic that works component by component and checks
 * nothing, such as a zero divisor or a value out of range. The colour helpers convert between
 * bytes and the 0..1 floats.
 */
#pragma once
// Small value types shared by the engine: vectors, rectangles and colours.
#include <cmath>
#include <cstdint>

namespace tf {

struct Vec2 {
  float x = 0;
  float y = 0;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Compares the floats exactly, so results of different calculations may differ by rounding.
  bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  bool operator==(const Vec3&) const = default;
  Vec2 xy() const { return {x, y}; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// t is not clamped: from 10 to 20, 0.5 gives 15 and 1.5 overshoots to 25.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Rect {
  float x = 0;  // left
  float y = 0;  // bottom
  float w = 0;
  float h = 0;
  // All four edges count as inside, so a point on the border shared by two rectangles is in both.
  // A negative width or height contains nothing.
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  bool operator==(const Rect&) const = default;
};

// RGBA, each channel 0..1.
struct Color {
  // The default colour is opaque white.
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  bool operator==(const Color&) const = default;
  static Color rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  // "#RRGGBB" or "#RRGGBBAA" (the '#' is optional); false when the text is not a colour.
  static bool parseHex(const char* text, Color& out);
  Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// Alpha is blended like the other channels, without premultiplying.
inline Color lerp(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace tf
