#include "platform/screen.h"

#include <algorithm>

namespace tf {

void Screen::setSize(int widthPx, int heightPx) {
  width_ = std::max(1, widthPx);
  height_ = std::max(1, heightPx);
}

float Screen::canvasScale() {
  return std::min(width_ / kCanvasWidth, height_ / kCanvasHeight);
}

Vec2 Screen::canvasOrigin() {
  float s = canvasScale();
  return {(width_ - kCanvasWidth * s) * 0.5f, (height_ - kCanvasHeight * s) * 0.5f};
}

Vec2 Screen::toCanvas(Vec2 px) {
  float s = canvasScale();
  Vec2 o = canvasOrigin();
  return {(px.x - o.x) / s - kCanvasWidth * 0.5f, kCanvasHeight * 0.5f - (px.y - o.y) / s};
}

Vec2 Screen::toScreen(Vec2 c) {
  float s = canvasScale();
  Vec2 o = canvasOrigin();
  return {o.x + (c.x + kCanvasWidth * 0.5f) * s, o.y + (kCanvasHeight * 0.5f - c.y) * s};
}

}  // namespace tf
