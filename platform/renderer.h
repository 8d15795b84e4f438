#pragma once
// Draws the node tree (scene, then surviving nodes) in sibling order: plain and rounded
// rectangles, sprites, nine-sliced sprites and texts, with group alpha and masks, scaled
// from the canvas (which fills the window, see Screen) into the window. Headless it draws into an
// offscreen software surface, so screenshots and pixel probes work without a display.
// A frame whose drawing would equal the previous one draws nothing; otherwise only where it
// differs is drawn again, over the last frame kept offscreen. Upright shapes, sprites
// and texts are copied unscaled from textures cached per pixel size and tint; rotated or
// mirrored ones are drawn as textured triangles.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

struct SDL_Window;

namespace tf {

class Renderer {
 public:
  // Draws into the window (hardware renderer when there is one, else software).
  static bool initWindow(SDL_Window* window);
  // Draws into an offscreen surface of this many pixels.
  static bool initOffscreen(int widthPx, int heightPx);
  static void shutdown();
  static bool ready();

  // Draws one frame; false when nothing changed since the last one (no drawing at all).
  static bool render();
  // The next render() draws even if nothing changed (window exposed, resized).
  static void invalidate();

  // Offscreen runs that nobody watches (a fixed-step script) draw only the frames whose
  // picture is read: render() then just notes the frame, and a read draws it first.
  static void setDrawOnDemand(bool on);

  // The canvas's background.
  static void setBackground(Color c);

  // The last frame's picture: a PNG file, or one pixel (window pixels, 0..255 per channel).
  static bool saveScreenshot(const std::string& pngPath);
  struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
  };
  static Pixel pixel(int x, int y);
  // The last frame as RGBA bytes, rows top to bottom (the screen rendered to an image).
  static bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba);

  // Counters of the last drawn frame (benchmarks, tests).
  static int drawCallCount();
  static int64_t framesDrawn();
  // Fonts open now, one per family and raster size.
  static int openFontCount();
};

}  // namespace tf
