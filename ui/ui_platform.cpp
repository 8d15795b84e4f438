#include "ui/ui_platform.h"

namespace tf {

void UiPlatform::reset() {
  backKeyDown = [] { return false; };
  displaySize = [] { return Vec2{1080, 1920}; };
  showBanner = [] {};
  destroyBanner = [] {};
  adsOn = [] { return false; };
  storePageUrl = [] { return std::string(); };
  openUrl = [](const std::string&) {};
  quit = [] {};
}

}  // namespace tf
