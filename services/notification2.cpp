/*
 * create builds the toast with both parts at alpha zero, and no time runs until show starts the
 * fade in. update then counts remainingTime down and starts the fade out, whose end destroys the
 * node.
 */
#include "services/notification2.h"

#include "platform/guarded.h"
#include "platform/node.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/tween_node.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace tf {

Notification2* Notification2::create(Node* parent) {
  LayoutView view = buildLayout("notification2", parent);
  if (!view) return nullptr;
  auto* toast = view.root()->addComponent<Notification2>();
  toast->msgText = view.text("msgText");
  toast->panel = view.image("panel");
  if (Text* t = toast->msgText.get()) t->setAlpha(0);
  if (Image* i = toast->panel.get()) i->setAlpha(0);
  return toast;
}

void Notification2::show(const std::string& text) {
  if (Text* t = msgText.get()) t->setText(text);
  // The time counts from the start of the fade in: of the 3 seconds, 0.5 go to fading and about
  // 2.5 to full opacity.
  remainingTime = 3;
  shown_ = true;
  leaving_ = false;
  fade(1);
}

void Notification2::fade(float to) {
  Text* t = msgText.get();
  Image* i = panel.get();
  if (t) TweenManager::cancel(t->node());
  if (i) TweenManager::cancel(i->node());
  // A finished fade in does nothing here, since to is 1. A show during the fade out clears
  // leaving_, which keeps the node.
  auto done = [this, to] {
    if (to == 0 && leaving_) node()->destroy();
  };
  if (i) tween::alpha(i, to, kFadeSeconds).onComplete(guarded(this, [done](Notification2&) { done(); }));
  if (t) tween::alpha(t, to, kFadeSeconds).onComplete(guarded(this, [done](Notification2&) { done(); }));
  // With neither part there is no tween whose end could remove the node.
  if (!i && !t && to == 0) node()->destroy();
}

void Notification2::update() {
  if (!shown_ || leaving_) return;
  remainingTime -= FrameTime::deltaTime();
  if (remainingTime <= 0) {
    leaving_ = true;
    fade(0);
  }
}

void Notification2::onDestroy() {
  if (Text* t = msgText.get()) TweenManager::cancel(t->node());
  if (Image* i = panel.get()) TweenManager::cancel(i->node());
}

}  // namespace tf
