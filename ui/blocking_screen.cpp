/*
 * Puts up a final message whose button opens the store page and quits. prefab() returns a builder
 * that makes the node tree, links the message label and binds the button. awake records the screen
 * for instance(), and showBlockScreen fills in the text and brings the screen forward.
 */
#include "ui/blocking_screen.h"

#include "core/constants.h"
#include "core/texts.h"
#include "platform/guarded.h"
#include "platform/scene.h"
#include "platform/ui_text.h"
#include "ui/layout/layout.h"
#include "ui/ui_platform.h"

namespace tf {

void BlockingScreen::awake() { _instance = this; }

void BlockingScreen::onDestroy() {
  // Only the recorded screen clears the handle, so destroying an older one leaves a newer one
  // reachable.
  if (_instance.get() == this) _instance.reset();
}

void BlockingScreen::showBlockScreen() {
  if (Node* label = msg.get()) {
    if (auto* t = label->getComponent<Text>()) t->setText(Texts::PolicyContents::noDataText);
  }
  node()->setLocalPosition(Vec3{0, 0, 0});
  if (Node* manager = World::find("ScreensManager")) manager->setActive(false);
  node()->setAsLastSibling();
}

void BlockingScreen::onBtnOk() {
  // The desktop game's store page (storeUrl() is the Android one).
  UiPlatform::open(Constants::setting("storePageUrl"));
  UiPlatform::quitGame();
}

ScreenPrefab BlockingScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("blocking_screen", parent);
    if (!view) return nullptr;
    if (Text* caption = view.text("OkBtn/Text")) caption->setText(Texts::ButtonsTexts::ok);
    auto* screen = view.root()->addComponent<BlockingScreen>();
    screen->msg = view.node("Message");
    view.onClick("OkBtn", guarded(screen, &BlockingScreen::onBtnOk));
    return view.root();
  };
}

}  // namespace tf
