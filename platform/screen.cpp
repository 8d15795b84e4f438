/*
 * Derives the canvas size and scale from the stored window size on every call, so both point
 * conversions follow a resize at once.
 */
#include "platform/screen.h"

#include <algorithm>

namespace tf {

void Screen::setSize(int widthPx, int heightPx) {
  // At least one pixel each way keeps the divisions below away from zero.
  width_ = std::max(1, widthPx);
  height_ = std::max(1, heightPx);
}

Vec2 Screen::canvasSize() {
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  // Taller than the reference: the width holds; wider: the height holds.
  if (h * kCanvasWidth >= w * kCanvasHeight) return {kCanvasWidth, kCanvasWidth * h / w};
  return {kCanvasHeight * w / h, kCanvasHeight};
}

float Screen::canvasScale() { return static_cast<float>(width_) / canvasWidth(); }

Vec2 Screen::toCanvas(Vec2 px) {
  const float s = canvasScale();
  const Vec2 c = canvasSize();
  // In a 540 by 960 window the scale is 0.5, so pixel (0, 0) becomes (-540, 960).
  return {px.x / s - c.x * 0.5f, c.y * 0.5f - px.y / s};
}

Vec2 Screen::toScreen(Vec2 p) {
  const float s = canvasScale();
  const Vec2 c = canvasSize();
  return {(p.x + c.x * 0.5f) * s, (c.y * 0.5f - p.y) * s};
}

}  // namespace tf
