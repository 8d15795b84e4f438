#include "session/tap_to_continue_screen.h"

#include "platform/guarded.h"
#include "platform/node.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/game_flow_board.h"
#include "ui/layout/layout.h"

namespace tf {

void TapToContinueScreen::start() {
  if (Text* t = TapToContinue.get()) {
    tween::scale(t->node(), Vec3{1.25f, 1.25f, 1}, 1).ease(Ease::Linear).loops(-1, LoopType::PingPong);
  }
}

void TapToContinueScreen::onTapToContinueBtnClick() {
  flowboard::continueAfterTap();
  node()->setLocalPosition(Vec3{5000, 0, 0});
  flowboard::finishCycle();
}

TapToContinueScreen* TapToContinueScreen::build(Node* panel) {
  if (!panel) return nullptr;
  panel->setSize({1080, 1920});
  if (!panel->getComponent<Image>()) panel->addComponent<Image>()->setColor(Color::rgba8(0, 0, 0, 0x60));
  LayoutView view = buildLayout("tap_to_continue", panel);
  Text* caption = view ? view.text("TapToContinue") : nullptr;
  if (caption) caption->setOutline(Color::rgba8(0, 0, 0, 0xA0), 4);
  auto* screen = panel->addComponent<TapToContinueScreen>();
  screen->TapToContinue = caption;
  panel->addComponent<Button>()->onClick(guarded(screen, &TapToContinueScreen::onTapToContinueBtnClick));
  return screen;
}

}  // namespace tf
