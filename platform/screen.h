#pragma once
// The window's size in pixels and the mapping between window pixels and the canvas (centre
// origin, y up). The canvas is 1080 units wide and as tall as the window's shape makes it;
// on a window wider than 9:16 it is 1920 units high and as wide as the shape makes it, so it
// always fills the window.
#include "platform/math.h"

namespace tf {

class Screen {
 public:
  // The reference shape the game is designed on.
  static constexpr float kCanvasWidth = 1080;
  static constexpr float kCanvasHeight = 1920;

  static void setSize(int widthPx, int heightPx);
  static int width() { return width_; }
  static int height() { return height_; }

  // The canvas for the current window, in canvas units.
  static Vec2 canvasSize();
  static float canvasWidth() { return canvasSize().x; }
  static float canvasHeight() { return canvasSize().y; }
  // Pixels per canvas unit; the canvas's top-left corner is the window's.
  static float canvasScale();
  // Window pixels (top-left origin, y down) to canvas units and back.
  static Vec2 toCanvas(Vec2 screenPx);
  static Vec2 toScreen(Vec2 canvas);

 private:
  static inline int width_ = 540;
  static inline int height_ = 960;
};

}  // namespace tf
