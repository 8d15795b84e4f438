#include "session/tap_to_continue_screen.h"

#include <cmath>

#include "platform/canvas_fill.h"
#include "platform/guarded.h"
#include "platform/node.h"
#include "platform/screen.h"
#include "platform/tween.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/game_flow_board.h"
#include "ui/layout/layout.h"
#include "ui/screens_manager.h"

namespace tf {

// The panel is parked off screen while not in use, and a screen opened over it (the pause
// screen) covers it: the caption pulses only while it shows, so a hidden panel keeps no frame busy.
void TapToContinueScreen::update() {
  Text* t = TapToContinue.get();
  if (!t) return;
  const Vec3 at = node()->worldPosition();
  ScreensManager* screens = ScreensManager::instance.get();
  const bool covered = screens && screens->covers(node());
  const bool shown = !covered && std::fabs(at.x) < Screen::canvasWidth() && std::fabs(at.y) < Screen::canvasHeight();
  if (shown == pulsing_) return;
  pulsing_ = shown;
  TweenManager::cancel(t->node());
  t->node()->setLocalScale(1);
  if (shown) tween::scale(t->node(), Vec3{1.25f, 1.25f, 1}, 1).ease(Ease::Linear).loops(-1, LoopType::PingPong);
}

void TapToContinueScreen::onTapToContinueBtnClick() {
  flowboard::continueAfterTap();
  node()->setLocalPosition(Vec3{5000, 0, 0});
  flowboard::finishCycle();
}

TapToContinueScreen* TapToContinueScreen::build(Node* panel) {
  if (!panel) return nullptr;
  if (!panel->getComponent<CanvasFill>()) CanvasFill::add(panel);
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
