#include "ui/blocking_screen.h"

#include "core/constants.h"
#include "core/texts.h"
#include "platform/scene.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/dialog_layout.h"
#include "ui/ui_platform.h"

namespace tf {

void BlockingScreen::awake() { _instance = this; }

void BlockingScreen::onDestroy() {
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
  return [](Node* parent) {
    Node* root = layout::screenRoot(parent, "BlockingScreen");
    layout::image(root, "BG", {0, 0}, {1080, 1920}, UiSprite::GameBG);
    Text* message = layout::text(root, "Message", {0, 150}, {900, 900}, 50, false);
    message->setLineSpacing(14);
    auto ok = layout::button(root, "OkBtn", {0, -560}, {520, 160}, UiSprite::Btn_Type_Main,
                             Texts::ButtonsTexts::ok, 60);
    auto* screen = root->addComponent<BlockingScreen>();
    screen->msg = message->node();
    Handle<BlockingScreen> self(screen);
    ok.button->onClick([self] {
      if (self) self->onBtnOk();
    });
    return root;
  };
}

}  // namespace tf
