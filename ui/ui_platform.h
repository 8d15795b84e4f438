#pragma once
// What the screens need from the device and from the layers above them, as replaceable
// functions. Left empty, the back key, display size, opening an address and quitting are
// the engine's, the click is the sound controller's, and ads are on when the player's
// profile says so (isAddFree -100); the ad layer above installs the banner calls. Tests
// script any of them.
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
  static inline std::function<void(const std::string&)> openUrl;
  static inline std::function<void()> quit;

  static bool backKey();
  static Vec2 display();
  static void click();
  // Ads are on for this player (profile's isAddFree is -100).
  static bool adsEnabled();
  static void bannerShow();
  static void bannerDestroy();
  static void open(const std::string& url);
  static void quitGame();
  // Empties every function.
  static void reset();
};

}  // namespace tf
