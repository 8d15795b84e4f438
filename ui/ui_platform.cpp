#include "ui/ui_platform.h"

#include "platform/input.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/screen.h"
#include "platform/static_reset.h"

namespace tf {
namespace {

const bool g_registered = [] {
  StaticReset::add([] { UiPlatform::reset(); });
  return true;
}();

}  // namespace

bool UiPlatform::backKey() { return backKeyDown ? backKeyDown() : Input::backKeyDown(); }

Vec2 UiPlatform::display() {
  if (displaySize) return displaySize();
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void UiPlatform::click() {
  if (playClickEffects) playClickEffects();
}

bool UiPlatform::adsEnabled() { return adsOn && adsOn(); }

void UiPlatform::bannerShow() {
  if (showBanner) showBanner();
}

void UiPlatform::bannerDestroy() {
  if (destroyBanner) destroyBanner();
}

void UiPlatform::open(const std::string& url) {
  if (openUrl) {
    openUrl(url);
  } else {
    log::warning("No way to open an address here: " + url);
  }
}

void UiPlatform::quitGame() {
  if (quit) {
    quit();
  } else {
    MainLoop::requestQuit();
  }
}

void UiPlatform::reset() {
  backKeyDown = nullptr;
  displaySize = nullptr;
  playClickEffects = nullptr;
  showBanner = nullptr;
  destroyBanner = nullptr;
  adsOn = nullptr;
  openUrl = nullptr;
  quit = nullptr;
}

}  // namespace tf
