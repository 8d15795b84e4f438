#pragma once
// The window's size in pixels and the mapping between window pixels and the
// 1080 x 1920 reference canvas (centre origin, y up), letterboxed to keep its shape.
#include "platform/math.h"

namespace tf {

class Screen {
 public:
  static constexpr float kCanvasWidth = 1080;
  static constexpr float kCanvasHeight = 1920;

  static void setSize(int widthPx, int heightPx);
  static int width() { return width_; }
  static int height() { return height_; }

  // Pixels per canvas unit, and the canvas's top-left corner in window pixels.
  static float canvasScale();
  static Vec2 canvasOrigin();
  // Window pixels (top-left origin, y down) to canvas units and back.
  static Vec2 toCanvas(Vec2 screenPx);
  static Vec2 toScreen(Vec2 canvas);

 private:
  static inline int width_ = 540;
  static inline int height_ = 960;
};

}  // namespace tf
