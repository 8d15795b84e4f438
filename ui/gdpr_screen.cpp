/*
 * Builds the consent dialog from its layout and runs its three buttons. The prefab attaches the
 * component and binds the clicks; Init then needs a GDPRScreenData record, whose callback becomes
 * the one listener of acceptEvent. Accepting just invokes that event, so closing the screen is
 * left to the callback.
 */
#include "ui/gdpr_screen.h"

#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/settings.h"
#include "platform/ui_image.h"
#include "platform/tween_node.h"
#include "ui/ui_platform.h"

namespace tf {
namespace {

constexpr float kLinkDelay = 0.3f;

}  // namespace

void GDPRScreen::Init(const std::any& data) {
  view_.applyTheme();
  const auto* record = std::any_cast<GDPRScreenData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  acceptEvent.removeAllListeners();
  acceptEvent.addListener(record->acceptBtnCallback);
  Node* panel = dialog.get();
  if (!panel) return;
  // The pop-in leaves the panel at scale 0 until it plays, so the scale goes back to 1 before
  // fitting. The fitted value must be read before the panel is set to 0, because it is where the
  // tween ends.
  panel->setLocalScale(1.f);
  fitDialog(panel);
  // Pop in where it stands instead of sliding in.
  targetScale = panel->localScale();
  panel->setLocalScale(0.f);
  if (Node* self = node()) self->setLocalPosition(Vec3{0, self->localPosition().y, self->localPosition().z});
  TweenManager::cancel(panel);
  tween::scale(panel, targetScale, 0.6f).delay(0.1f).ease(Ease::OutElastic).overshoot(0.1f).period(0.5f);
}

void GDPRScreen::onBtnAcceptClick() {
  UiPlatform::click();
  acceptEvent.invoke();
}

void GDPRScreen::onBtnPrivatePolicyClick() {
  UiPlatform::click();
  // The address is looked up when the delayed call fires, 0.3 s after the click, not at the click
  // itself.
  TweenManager::delayedCall(this, kLinkDelay, [] { UiPlatform::open(Settings::text("privacyPolicyUrl")); });
}

void GDPRScreen::onBtnTermsClick() {
  UiPlatform::click();
  TweenManager::delayedCall(this, kLinkDelay, [] { UiPlatform::open(Settings::text("termsUrl")); });
}

ScreenPrefab GDPRScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("gdpr_screen", parent);
    if (!view) return nullptr;
    auto* s = view.root()->addComponent<GDPRScreen>();
    s->view_ = view;
    s->dialog = view.node("Dialog");
    s->dialogBG = view.image("Dialog");
    view.onClick("AcceptBtn", guarded(s, &GDPRScreen::onBtnAcceptClick));
    view.onClick("PrivacyBtn", guarded(s, &GDPRScreen::onBtnPrivatePolicyClick));
    view.onClick("TermsBtn", guarded(s, &GDPRScreen::onBtnTermsClick));
    return view.root();
  };
}

}  // namespace tf
