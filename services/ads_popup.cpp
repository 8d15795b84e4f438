/*
 * Shows one server pop-up and carries out its action. Init fills the dialog from the record and
 * decides whether a share reward is on offer; a press on the main button leads, after a short
 * delay, to runAction, which logs in, opens the store page or shares. Login and store end in
 * pop(), while a share leaves the dialog open so that the reward can be claimed through showClaim
 * and onBtnClaimClick. popped_ keeps late callbacks from acting on a closed pop-up, and
 * isRewardPending and giveReward record how far a rewarded share has come.
 */
#include "services/ads_popup.h"

#include <filesystem>

#include "core/app_manager.h"
#include "core/constants.h"
#include "core/native_share_older.h"
#include "core/reward_def.h"
#include "core/sound/sound_controller.h"
#include "core/texts.h"
#include "core/ui_globals.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/renderer.h"
#include "platform/tween.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "services/reward_support.h"
#include "session/screen_records.h"
#include "ui/info_dialog.h"
#include "ui/ui_platform.h"

namespace tf {
namespace {

constexpr int kAlignMiddleCenter = 4;

}  // namespace

void AdsPopup::Init(const std::any& data) {
  view_.applyTheme();
  const auto* record = screenRecord<AdsPopupData>(data);
  if (!record) return;
  popped_ = false;
  // The object may be shown again, so delayed calls from an earlier showing are dropped; a
  // leftover runAction or claim timer would otherwise act on the new pop-up.
  TweenManager::cancel(this);
  currentObj = record->popupObj;
  if (Text* t = titleText.get()) t->setText(currentObj.Title);
  if (Text* t = msgText.get()) t->setText(currentObj.Message);
  if (Text* t = btnText.get()) t->setText(currentObj.BtnOkText);

  // A picture taken for a share hides both for a frame.
  setActive(shade, true);
  setActive(dialogPanel, true);
  setActive(rewardedShareLayout, false);
  setActive(iconImage, true);
  setActive(noThanksBtn, true);
  setActive(shareBtn, true);
  setActive(claimBtn, false);
  isRewardPending = false;
  giveReward = false;

  const std::string& type = currentObj.PopUpType;
  // Each picture is switched both ways, so a reused dialog does not keep the previous type's
  // picture. An unknown type shows none of the three.
  setActive(fbSprite, type == PopUpType::FB_LOGIN);
  setActive(rateUsSprite, type == PopUpType::APP_REVIEW);
  setActive(shareSprite, type == PopUpType::SHARE);
  // The one-time reward is offered only while it can actually be given.
  auto reward = type == PopUpType::SHARE && !Prefs::hasKey(UIGlobals::shareRewardKey)
                    ? AppManager::instance().getReward(RewardTypes::SHARE)
                    : std::nullopt;
  // Decided once per showing. sharePicture and onBtnClaimClick still look at the stored key again,
  // because the reward may be taken after this point.
  offersReward_ = reward.has_value();
  if (offersReward_) {
    rewardQty = reward->hints;
    setActive(iconImage, false);
    setActive(rewardedShareLayout, true);
    if (Text* t = rewardQtyText.get()) t->setText("+" + std::to_string(rewardQty));
    if (Text* t = msgText.get()) t->setText("");
    if (Node* spinner = spinnerImageRect.get()) {
      // The spin loops without end, so a previous one is cancelled before a new one starts; two at
      // once would both turn the node.
      TweenManager::cancel(spinner);
      spinner->setLocalRotation(0);
      tween::rotateBy(spinner, -360, kSpinnerTurnTime).ease(Ease::Linear).loops(-1);
    }
  }

  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  fitDialog(dialogPanel.get());
  // Only x is reset; y and z stay as fitDialog left them.
  if (Node* d = dialogPanel.get()) {
    Vec3 p = d->localPosition();
    d->setLocalPosition(Vec3{0, p.y, p.z});
  }
}

void AdsPopup::CleanUp() {
  OnPop.removeAllListeners();
  if (Node* spinner = spinnerImageRect.get()) TweenManager::cancel(spinner);
}

void AdsPopup::onBtnOKClick() {
  SoundController::playClickEffects();
  if (popped_) return;
  // Set before the hand-over, so that performActionOnPopUp can tell which button was pressed.
  currentObj.BtnOkPressed = true;
  AppManager::instance().performActionOnPopUp(currentObj);
  TweenManager::delayedCall(this, kActionDelay, guarded(this, &AdsPopup::runAction));
}

void AdsPopup::runAction() {
  // The player may have closed the pop-up during the 0.3 s since the press.
  if (popped_) return;
  const std::string& type = currentObj.PopUpType;
  if (type == PopUpType::FB_LOGIN) {
    auto done = guarded(this, [](AdsPopup& p, bool) { p.onFbScreenPop(); });
    // The login screen's push closes at once where the scene has none.
    pushScreenOr(ScreenType::FBScreen, FBScreenData{"", "", FBAction::Login, done}, [done] { done(false); });
  } else if (type == PopUpType::APP_REVIEW) {
    openStorePage();
    pop();
  } else if (type == PopUpType::SHARE) {
    shareGame();
  } else {
    log::error("AdsPopup: no action for the pop-up type \"" + type + "\"");
    pop();
  }
}

// Runs whether or not the login succeeded, since the result is ignored. The developer flag is read
// again because the login may have changed the user.
void AdsPopup::onFbScreenPop() {
  UIGlobals::isDeveloperUser = AppManager::instance().isDeveloper();
  pop();
}

void AdsPopup::openStorePage() {
  // The desktop build's store page (storeUrl() is the Android one).
  const std::string url = Constants::setting("storePageUrl");
  if (url.rfind("https://", 0) != 0) {
    log::error("AdsPopup: the store page setting is not an https address");
    return;
  }
  UiPlatform::open(url);
}

void AdsPopup::shareGame() {
  std::error_code ec;
  // A picture in memory or on disk is reused. The error_code overload makes a failed file check
  // count as "no picture" instead of throwing.
  if (share2DTexture.valid() || std::filesystem::exists(NativeShareOlder::sharedPicturePath(), ec)) {
    sharePicture();
  } else {
    // The first share pictures the game itself, with the pop-up and its shade out of the way
    // for a frame.
    setActive(shade, false);
    setActive(dialogPanel, false);
    // The delay lets a frame be drawn without the dialog before the pixels are read. A failed read
    // empties the picture, and the dialog comes back either way before the share goes on.
    TweenManager::delayedCall(this, kShareCaptureDelay, guarded(this, [](AdsPopup& p) {
                                PixelImage& picture = p.share2DTexture;
                                if (!Renderer::readPixels(picture.width, picture.height, picture.rgba)) {
                                  log::error("Share: the game screen could not be pictured");
                                  picture = {};
                                }
                                setActive(p.shade, true);
                                setActive(p.dialogPanel, true);
                                p.sharePicture();
                              }));
    return;
  }
}

void AdsPopup::sharePicture() {
  if (popped_) return;
  if (NativeShareOlder::ensureSharedPicture(share2DTexture)) {
    NativeShareOlder().imageShare(Texts::shareTextGame, NativeShareOlder::sharedPicturePath().string(), "", "");
  }
  if (!offersReward_ || Prefs::hasKey(UIGlobals::shareRewardKey)) return;
  isRewardPending = true;
  TweenManager::delayedCall(this, kClaimDelay, guarded(this, [](AdsPopup& p) {
                              // Either flag will do: pending if the game was not paused,
                              // giveReward if it was. A claim or pop() clears both, which turns
                              // this timer into a no-op.
                              if (p.isRewardPending || p.giveReward) p.showClaim();
                            }));
}

void AdsPopup::showClaim() {
  setActive(claimBtn, true);
  setActive(noThanksBtn, false);
  setActive(shareBtn, false);
}

// Leaving the game turns a pending reward into a due one, and coming back shows the claim. With a
// share at 0 s and a return at 2 s, the button appears at 2 s instead of 4 s.
void AdsPopup::onApplicationPause(bool paused) {
  if (paused) {
    if (isRewardPending) {
      isRewardPending = false;
      giveReward = true;
    }
  } else if (giveReward) {
    showClaim();
  }
}

void AdsPopup::onBtnClaimClick() {
  SoundController::playClickEffects();
  // Once the key is stored, a second tap stops here, even while the info dialog is still open.
  if (popped_ || !offersReward_ || Prefs::hasKey(UIGlobals::shareRewardKey)) return;
  isRewardPending = false;
  giveReward = false;
  auto reward = AppManager::instance().giveReward(RewardTypes::SHARE);
  if (!reward) {
    // The definition went away meanwhile: nothing was given, so nothing is stored or announced.
    log::error("AdsPopup: the share reward could not be given");
    pop();
    return;
  }
  // Stored only after giveReward succeeded. The checks in this class ask whether the key exists,
  // not what it holds.
  Prefs::setInt(UIGlobals::shareRewardKey, 100);
  InfoData info;
  info.title = "REWARD";
  info.infoText = "You have been rewarded with " + std::to_string(reward->hints) + " Diamonds.";
  info.showOppsImage = false;
  info.textAlignment = kAlignMiddleCenter;
  // The pop-up closes when the info dialog does, or at once through the fallback if the dialog
  // cannot be pushed.
  info.onPop = guarded(this, &AdsPopup::pop);
  auto fallback = info.onPop;
  pushScreenOr(ScreenType::InfoDialog, info, fallback);
}

void AdsPopup::OnBtnBack() {
  if (popped_) return;
  if (isRewardPending || giveReward) {
    onBtnClaimClick();
    return;
  }
  SoundController::playClickEffects();
  currentObj.BtnCancelPressed = true;
  AppManager::instance().performActionOnPopUp(currentObj);
  pop();
}

void AdsPopup::pop() {
  if (popped_) return;
  // Set before the listeners run, so a listener that leads back here does not close the screen
  // twice.
  popped_ = true;
  isRewardPending = giveReward = false;
  OnPop.invoke();
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::AdsPopup);
}

ScreenPrefab AdsPopup::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("ads_popup", parent);
    if (!view) return nullptr;
    auto* p = view.root()->addComponent<AdsPopup>();
    p->view_ = view;
    p->dialogPanel = view.node("dialogPanel");
    p->shade = view.node("shade");
    p->iconImage = view.node("iconImage");
    p->fbSprite = view.node("fbSprite");
    p->shareSprite = view.node("shareSprite");
    p->rateUsSprite = view.node("rateUsSprite");
    p->rewardedShareLayout = view.node("rewardedShareLayout");
    p->spinnerImageRect = view.node("spinnerImageRect");
    p->titleText = view.text("titleText");
    p->msgText = view.text("msgText");
    p->btnText = view.text("dialogPanel/shareBtn/Text");
    p->rewardQtyText = view.text("rewardQtyText");
    p->claimBtn = view.button("claimBtn");
    p->noThanksBtn = view.button("noThanksBtn");
    p->shareBtn = view.button("shareBtn");
    view.onClick("shareBtn", guarded(p, &AdsPopup::onBtnOKClick));
    view.onClick("claimBtn", guarded(p, &AdsPopup::onBtnClaimClick));
    // Both closing buttons share the back key's handler, so while a reward is pending they claim
    // it too.
    view.onClick("noThanksBtn", guarded(p, &AdsPopup::OnBtnBack));
    view.onClick("closeBtn", guarded(p, &AdsPopup::OnBtnBack));
    return view.root();
  };
}

}  // namespace tf
