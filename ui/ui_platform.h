#pragma once
// What the screens need from the device and from the layers above them, as replaceable
// functions. Left empty, the back key and display size are the engine's and quitting asks
// the main loop; the layers above install the ad banner, the click sound and opening an
// address. Tests script any of them.
#include <functional>
#include <string>

#include "platform/math.h"

namespace tf {

struct UiPlatform {
  static inline std::function<bool()> backKeyDown;  // the back key went down in this frame
  static inline std::function<Vec2()> displaySize;  // in pixels
  static inline std::function<void()> playClickEffects;
  static inline std::function<void()> showBanner;
  static inline std::function<void()> destroyBanner;
  static inline std::function<bool()> adsOn;
  static inline std::function<void(const std::string&)> openUrl;
  static inline std::function<void()> quit;

  static bool backKey();
  static Vec2 display();
  static void click();
  static bool adsEnabled();
  static void bannerShow();
  static void bannerDestroy();
  static void open(const std::string& url);
  static void quitGame();
  // Empties every function.
  static void reset();
};

}  // namespace tf
