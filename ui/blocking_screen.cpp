#include "ui/blocking_screen.h"

#include "platform/scene.h"
#include "ui/ui_platform.h"

namespace tf {

void BlockingScreen::awake() { _instance = this; }

void BlockingScreen::onDestroy() {
  if (_instance.get() == this) _instance.reset();
}

void BlockingScreen::showBlockScreen() {
  node()->setLocalPosition(Vec3{0, 0, 0});
  if (Node* manager = World::find("ScreensManager")) manager->setActive(false);
  node()->setAsLastSibling();
}

void BlockingScreen::onBtnOk() {
  if (UiPlatform::openUrl && UiPlatform::storePageUrl) UiPlatform::openUrl(UiPlatform::storePageUrl());
  if (UiPlatform::quit) UiPlatform::quit();
}

}  // namespace tf
