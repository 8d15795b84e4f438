/*
 * Runs the hammer offer and the pulsing hint behind it. The prefab wires the layout once; each
 * Init then takes the caller's record, subscribes its callback to OnPop and starts the opening
 * animation. The use button closes with true when the stars cover the price, otherwise it goes
 * through the shop and checks again on return. The close button answers false. Both answers leave
 * through pop, which fires OnPop before the screen is removed.
 */
#include "session/power_up_destroy_dialog.h"

#include <string>

#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/tween_node.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/game_ui_manager.h"
#include "session/screen_records.h"

namespace tf {

namespace {

// With no profile loaded the balance counts as 0, so any positive price leads to the shop.
int stars() {
  auto p = Globals::userProfile;
  return p ? p->stars : 0;
}

}  // namespace

// ---------------------------------------------------------------- hint

void PowerUpPopupAnim::startAnim() {
  if (!popupImage) return;
  popupImage->node()->setActive(true);
  pulse();
}

// One cycle fades up to maxAlpha, back to minAlpha and then calls itself, so it runs until the
// node's tweens are cancelled. With the defaults that is 0.05 to 0.4 and back in 1.4 s. The scale
// is set to scaleDown and held; only the alpha moves.
void PowerUpPopupAnim::pulse() {
  if (!popupImage) return;
  Node* n = popupImage->node();
  // startAnim runs again at each opening, so the old cycle is dropped before a new one begins.
  TweenManager::cancel(n);
  n->setLocalScale(scaleDown);
  popupImage->setAlpha(minAlpha);
  tween::alpha(popupImage, maxAlpha, scaleupTime).onComplete(guarded(this, [](PowerUpPopupAnim& a) {
    if (!a.popupImage) return;
    tween::alpha(a.popupImage, a.minAlpha, a.scaleDownTime).onComplete(guarded(&a, &PowerUpPopupAnim::pulse));
  }));
}

void PowerUpPopupAnim::onDestroy() {
  if (popupImage) TweenManager::cancel(popupImage->node());
}

// ---------------------------------------------------------------- dialog

void PowerUpDestroyDialog::Init(const std::any& data) {
  view_.applyTheme();
  // The pointer form of any_cast gives null on a wrong type instead of throwing. The early return
  // then leaves the earlier price and listeners as they were.
  const auto* record = std::any_cast<PowerUpDestroyDialogData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  // Listeners of an earlier opening go first, so one answer reaches one caller.
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  powerupDestroyCost = record->powerupDestroyCost;
  if (Text* t = coinsText.get()) t->setText(std::to_string(powerupDestroyCost));
  Node* dialog = dialogRect.get();
  if (dialog) {
    // Recorded once, because the opening animation overwrites both values. With a fit factor of
    // 0.8, recording again would start from 0.8 and shrink the dialog to 0.64.
    if (!sizeRecorded_) {
      sizeRecorded_ = true;
      dialogOrgPos = dialog->localPosition();
      dialogOrgSize = dialog->localScale();
    }
    // openingAnimation later sets x to 0; this position stays only when that method returns early
    // because dialogUiRect is missing.
    dialog->setLocalPosition(dialogOrgPos);
  }
  openingAnimation();
}

void PowerUpDestroyDialog::openingAnimation() {
  Node* dialog = dialogRect.get();
  Node* inner = dialogUiRect.get();
  if (!dialog || !inner) return;
  // The fit is taken from the scale recorded at the first opening, never from the last one.
  const float f = dialogFitFactor();
  // The factor can only shrink the dialog; at 1 or more the recorded scale is kept.
  const Vec3 target = f < 1 ? dialogOrgSize * f : dialogOrgSize;
  TweenManager::cancel(dialog);
  TweenManager::cancel(inner);
  inner->setLocalScale({0, 0, 0});
  dialog->setLocalScale(target * 0.6f);
  dialog->setLocalPosition(Vec3{0, dialogOrgPos.y, dialogOrgPos.z});
  tween::scale(inner, 1.f, 0.264f * timeMulti);
  // Grows from 60% of the target and overshoots before settling, at 0.52 s when timeMulti is 1.
  // The delays are not scaled by timeMulti.
  tween::scale(dialog, target, 0.464f * timeMulti).delay(0.056f).ease(Ease::OutBack).period(0.35f);
  for (auto& h : textList) {
    if (Node* n = h.get()) {
      TweenManager::cancel(n);
      n->setLocalScale({0, 0, 0});
      tween::scale(n, 1.f, alphaTime * timeMulti).delay(0.06f);
    }
  }
  for (auto& h : objRectList) {
    if (Image* i = h.get()) {
      TweenManager::cancel(i->node());
      i->setAlpha(0);
      tween::alpha(i, 1, alphaTime * timeMulti).delay(0.06f);
    }
  }
  TweenManager::delayedCall(this, 0.5f, guarded(this, [](PowerUpDestroyDialog& d) {
                              if (d.powerupHint) d.powerupHint->startAnim();
                              // The default of -100 means the hand was never shown. Storing 100
                              // makes later openings skip it.
                              if (Prefs::getInt(handPrefKey, -100) < 0) {
                                Prefs::setInt(handPrefKey, 100);
                                if (Node* h = d.hand.get()) {
                                  h->setActive(true);
                                  tween::punchScale(h, {0.2f, 0.2f, 0}, 1.f, 2).loops(-1);
                                }
                              }
                            }));
}

// The punch tween loops forever, so it has to be cancelled as well as hidden.
void PowerUpDestroyDialog::hideHand() {
  if (Node* h = hand.get()) {
    TweenManager::cancel(h);
    h->setActive(false);
  }
}

void PowerUpDestroyDialog::onBtnPowerupDestroy() {
  hideHand();
  // A balance equal to the price is enough. The stars are compared here, not deducted; the
  // listener learns of the choice through true.
  if (stars() >= powerupDestroyCost) {
    pop(true);
    return;
  }
  SoundController::playClickEffects();
  ScreensManager* sm = ScreensManager::instance.get();
  // If there is no manager or the shop can't be pushed, the shop's callback is run directly, so
  // the balance is still checked again.
  if (!sm ||
      !sm->pushScreen(ScreenType::ShopManager, ShopData{guarded(this, &PowerUpDestroyDialog::onShopPop), false})) {
    onShopPop();
  }
}

// When the stars still fall short, the dialog stays open for another try.
void PowerUpDestroyDialog::onShopPop() {
  if (GameUIManager* ui = GameUIManager::instance()) ui->initUserProgress();
  if (stars() >= powerupDestroyCost) pop(true);
}

void PowerUpDestroyDialog::OnBtnBack() {
  SoundController::playClickEffects();
  hideHand();
  pop(false);
}

void PowerUpDestroyDialog::pop(bool isPowerUp) {
  // Must come before popScreen, while the listeners are still attached, since CleanUp removes
  // them.
  OnPop.invoke(isPowerUp);
  if (ScreensManager::instance) ScreensManager::instance->popScreen(ScreenType::PowerUpDestroyDialog);
}

void PowerUpDestroyDialog::CleanUp() {
  OnPop.removeAllListeners();
  hideHand();
}

ScreenPrefab PowerUpDestroyDialog::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("power_up_destroy_dialog", parent);
    if (!view) return nullptr;
    auto* d = view.root()->addComponent<PowerUpDestroyDialog>();
    d->view_ = view;
    d->coinsText = view.text("coinsText");
    d->dialogRect = view.node("dialogRect");
    d->dialogUiRect = view.node("dialogUiRect");
    d->dialogBG = view.image("dialogRect");
    d->hammerBG = view.image("hammerBG");
    d->hand = view.node("Hand");
    for (const char* name : {"Title", "Message", "HammerIcon"}) d->textList.emplace_back(view.node(name));
    d->objRectList.emplace_back(view.image("hammerBG"));
    // The hint is optional. It stays at alpha 0 until startAnim runs, half a second after opening.
    if (Image* hint = view.image("powerupHint")) {
      d->powerupHint = hint->node()->addComponent<PowerUpPopupAnim>();
      d->powerupHint->popupImage = hint;
      hint->setAlpha(0);
    }
    view.onClick("useBtn", guarded(d, &PowerUpDestroyDialog::onBtnPowerupDestroy));
    view.onClick("closeBtn", guarded(d, &PowerUpDestroyDialog::OnBtnBack));
    return view.root();
  };
}

}  // namespace tf
