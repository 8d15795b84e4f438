#pragma once
// What the screens need from the device and from the layers above them, as replaceable
// functions: the app wires the real ones (back key, display size, ad banner, store page,
// quit), tests script them. Each has a harmless default.
#include <functional>
#include <string>

#include "platform/math.h"

namespace tf {

struct UiPlatform {
  // True during the frame in which the back key went down.
  static inline std::function<bool()> backKeyDown;
  // The display size in pixels.
  static inline std::function<Vec2()> displaySize;
  // The ad layer: ask for the bottom banner, take it away, and whether ads are on.
  static inline std::function<void()> showBanner;
  static inline std::function<void()> destroyBanner;
  static inline std::function<bool()> adsOn;
  // The game's page in the platform's application store, and leaving the game.
  static inline std::function<std::string()> storePageUrl;
  static inline std::function<void(const std::string&)> openUrl;
  static inline std::function<void()> quit;

  static Vec2 display() { return displaySize ? displaySize() : Vec2{1080, 1920}; }
  // Restores the defaults.
  static void reset();
};

}  // namespace tf
