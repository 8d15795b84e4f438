/*
 * Sends each request of the screens to the installed function if there is one, otherwise to the
 * engine or the sound controller; the banner calls do nothing without one. The functions are
 * shared statics that StaticReset empties, so they must be installed again after a reset.
 */
#include "ui/ui_platform.h"

#include "core/constants.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "platform/input.h"
#include "platform/main_loop.h"
#include "platform/screen.h"
#include "platform/static_reset.h"
#include "platform/url_opener.h"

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
  if (playClickEffects) {
    playClickEffects();
  } else {
    SoundController::playClickEffects();
  }
}

// Without a profile ads count as off, and that test must come first because it guards the
// dereference. Any value other than Constants::Failure turns them off.
bool UiPlatform::adsEnabled() { return Globals::userProfile && Globals::userProfile->isAddFree == Constants::Failure; }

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
    UrlOpener::open(url);
  }
}

void UiPlatform::quitGame() {
  if (quit) {
    quit();
  } else {
    MainLoop::requestQuit();
  }
}

// A function added to the struct must be cleared here too, or an override would outlast the reset.
void UiPlatform::reset() {
  backKeyDown = nullptr;
  displaySize = nullptr;
  playClickEffects = nullptr;
  showBanner = nullptr;
  destroyBanner = nullptr;
  openUrl = nullptr;
  quit = nullptr;
}

}  // namespace tf
