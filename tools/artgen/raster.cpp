/*
 * Painting here is a loop over pixels: a distance function says how far a pixel centre lies from a
 * shape's edge, that distance becomes a coverage between 0 and 1, and the coverage blends a paint
 * colour into a float RGBA buffer. Canvas::fill drives this and paintAll reuses it, while clip
 * only scales alpha. Later fills lie over earlier ones, so call order is layer order. Values
 * become 8-bit only in savePng.
 */
#include "raster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>

namespace art {

float sdCircle(V2 p, V2 c, float r) { return len(p - c) - r; }

float sdRoundRect(V2 p, V2 c, V2 half, float radius) {
  // q is measured from the corner of the rectangle shrunk by radius, so taking radius off the
  // result rounds the corners. Keep radius within the smaller half size.
  V2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
  V2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
  return len(outside) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

float sdSegment(V2 p, V2 a, V2 b, float radius) {
  V2 pa = p - a, ba = b - a;
  // The floor of 1e-6 keeps a segment with equal ends from dividing by zero; it then acts as a
  // circle.
  float h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-6f), 0.f, 1.f);
  return len(pa - ba * h) - radius;
}

float sdPolygon(V2 p, const std::vector<V2>& v) {
  float d = dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    V2 e = v[j] - v[i];
    V2 w = p - v[i];
    V2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.f, 1.f);
    d = std::min(d, dot(b, b));
    // An edge counts as crossed when p.y lies from one end up to, but not including, the other, so
    // a shared vertex is not counted twice. Each crossing flips the sign.
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
      s = -s;
    }
  }
  return s * std::sqrt(d);
}

float sdArc(V2 p, V2 c, float r, float a0, float a1, float t) {
  V2 q = p - c;
  float a = std::atan2(q.y, q.x);
  // atan2 answers in -pi..pi, so the angle is lifted by whole turns to reach a0. With a0 = 3 and
  // a1 = 4, a point at -2.5 becomes 3.78 and lies on the arc.
  if (a < a0) {
    a += 6.2831853f * std::ceil((a0 - a) / 6.2831853f);
  }
  if (a <= a1) {
    return std::fabs(len(q) - r) - t;
  }
  V2 e0 = c + V2{std::cos(a0), std::sin(a0)} * r;
  V2 e1 = c + V2{std::cos(a1), std::sin(a1)} * r;
  return std::min(len(p - e0), len(p - e1)) - t;
}

namespace {

float hash(int x, int y, unsigned seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / static_cast<float>(0xffffff);
}

}  // namespace

float noise(V2 p, unsigned seed) {
  int ix = static_cast<int>(std::floor(p.x)), iy = static_cast<int>(std::floor(p.y));
  float fx = p.x - ix, fy = p.y - iy;
  float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  float a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed);
  float c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
  return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

float fbm(V2 p, int octaves, unsigned seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * noise(p, seed + static_cast<unsigned>(i) * 101u);
    // Dividing by the summed weights keeps the result in 0..1; four octaves weigh 0.9375 together.
    // At least one octave is needed.
    norm += amp;
    p = p * 2.03f;
    amp *= 0.5f;
  }
  return sum / norm;
}

void Canvas::blend(size_t i, RGBA c, float coverage) {
  float sa = std::clamp(c.a * coverage, 0.f, 1.f);
  if (sa <= 0) {
    return;
  }
  RGBA& d = px_[i];
  // Colours are stored without alpha multiplied in, hence the division by outA below. White at 0.5
  // over an empty pixel stays white with alpha 0.5.
  float outA = sa + d.a * (1 - sa);
  if (outA <= 0) {
    return;
  }
  d.r = (c.r * sa + d.r * d.a * (1 - sa)) / outA;
  d.g = (c.g * sa + d.g * d.a * (1 - sa)) / outA;
  d.b = (c.b * sa + d.b * d.a * (1 - sa)) / outA;
  d.a = outA;
}

void Canvas::fill(const Sdf& shape, const Paint& paint, float soft, Box box) {
  const int x0 = std::max(0, static_cast<int>(std::floor(box.x0)));
  const int y0 = std::max(0, static_cast<int>(std::floor(box.y0)));
  const int x1 = std::min(w_, static_cast<int>(std::ceil(box.x1)));
  const int y1 = std::min(h_, static_cast<int>(std::ceil(box.y1)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      V2 p{x + 0.5f, y + 0.5f};
      float d = shape(p);
      // An edge through the pixel centre gives 0.5. With soft = 1 the ramp runs from d = -0.5 to
      // 0.5, with soft = 10 from -5 to 5.
      float cov = std::clamp(0.5f - d / soft, 0.f, 1.f);
      if (cov > 0) {
        blend(static_cast<size_t>(y) * w_ + x, paint(p), cov);
      }
    }
  }
}

void Canvas::paintAll(const Paint& paint) {
  fill([](V2) { return -1.f; }, paint);
}

void Canvas::clip(const Sdf& shape) {
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      float cov = std::clamp(0.5f - shape({x + 0.5f, y + 0.5f}), 0.f, 1.f);
      px_[static_cast<size_t>(y) * w_ + x].a *= cov;
    }
  }
}

bool Canvas::savePng(const std::string& path) const {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    return false;
  }
  auto* out = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      const RGBA& c = px_[static_cast<size_t>(y) * w_ + x];
      uint8_t* o = out + y * s->pitch + x * 4;
      o[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.f, 1.f) * 255));
      o[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.f, 1.f) * 255));
      o[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.f, 1.f) * 255));
      o[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.f, 1.f) * 255));
    }
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace art
