/*
 * Runs one opening of the three-box gift, from the choice to the payout. Init draws the gifts and
 * fixes whether they are paid through a video; a tap on a box goes through onGiftSelection, which
 * plays the opening and then shows the matching button. Both the direct claim and a finished video
 * end in take(), which pays the gift and starts the diamond flight, and the end of the flight
 * closes the screen. The flags chosen_, taken_ and popped_ let each of these stages happen once
 * per opening.
 */
#include "services/daily_gift_screen.h"

#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/theme/theme_looks.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "services/reward_support.h"
#include "session/game_ui_manager.h"
#include "session/screen_records.h"

namespace tf {

// Without a valid record nothing is drawn and the earlier listeners stay. Otherwise the flags,
// boxes, amount text and buttons all go back to their starting state.
void DailyGiftScreen::Init(const std::any& data) {
  applyTheme();
  selectedIndex = 0;
  const auto* record = screenRecord<DailyGiftScreenData>(data);
  if (!record) return;
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  coinsText = record->coinsText;
  chosen_ = taken_ = flightMissing_ = popped_ = false;

  setBtnsStatus(true);
  setParticles(true);
  if (Text* t = coinsRewardText.get()) {
    t->node()->setLocalPosition(rewardTextStartPos);
    // Scale 0 hides the amount until startBocOpenAnim grows it to 1.
    t->node()->setLocalScale(0.f);
  }
  // The path is fixed now: the amounts drawn with a video ready are paid only through one.
  videoPath = rewardedVideoReady();
  dailyGiftsList = AppManager::instance().getDailyGifts();
  if (Button* b = claimBtn.get()) b->node()->setActive(false);
  if (Button* b = btnVideoClaim.get()) b->node()->setActive(false);
  fitDialog(dialog.get());

  for (int i = 0; i < kBoxes; ++i) {
    // A box without a light node does not wobble; it can still be picked.
    if (!spinnerImagesRect[i]) continue;
    if (Button* box = giftBtns[i].get()) {
      tween::punchRotation(box->node(), 5, 1).loops(-1);
    }
  }
  Handle<DailyGiftScreen> self(this);
  // After 0.1 s the screen is put at x = 0. Tweens on the node are cancelled first, since a
  // running one would overwrite the position on its next step. The handle covers a screen
  // destroyed in the meantime.
  TweenManager::delayedCall(this, 0.1f, [self] {
    DailyGiftScreen* s = self.get();
    if (!s) return;
    TweenManager::cancel(s->node());
    Vec3 p = s->node()->localPosition();
    s->node()->setLocalPosition(Vec3{0, p.y, p.z});
  });
}

void DailyGiftScreen::CleanUp() { OnPop.removeAllListeners(); }

void DailyGiftScreen::OnBtnBack() {
  SoundController::playClickEffects();
  pop();
}

void DailyGiftScreen::applyTheme() { view_.applyTheme(); }

void DailyGiftScreen::setParticles(bool on, bool play) {
  Node* p = particles.get();
  if (!p) return;
  p->setActive(on);
  // Switching off also stops the emitter. Switching on without play only activates the node, as in
  // Init; the burst waits for startBocOpenAnim.
  if (auto* e = p->getComponent<ParticleEmitter>()) {
    if (!on) {
      e->stop(true);
    } else if (play) {
      e->play();
    }
  }
}

void DailyGiftScreen::setBtnsStatus(bool interactable) {
  for (auto& b : giftBtns) {
    if (Button* box = b.get()) box->setInteractable(interactable);
  }
}

void DailyGiftScreen::onBoxClick(int index) {
  SoundController::playClickEffects();
  // The first valid choice is final: later taps only make the click sound.
  if (chosen_ || index < 0 || index >= kBoxes) return;
  selectedIndex = index;
  onGiftSelection();
}

void DailyGiftScreen::onGiftSelection() {
  // Fewer gifts than boxes may have been drawn. With two gifts, box 3 (index 2) is refused here
  // and the player can still pick another, because chosen_ is not set yet. This check also
  // protects the list access in take().
  if (selectedIndex >= static_cast<int>(dailyGiftsList.size())) {
    log::error("DailyGift: no gift was drawn for box " + std::to_string(selectedIndex + 1));
    return;
  }
  chosen_ = true;
  setBtnsStatus(false);
  if (Text* t = coinsRewardText.get()) t->setText(std::to_string(dailyGiftsList[selectedIndex].itemQty));
  for (int i = 0; i < kBoxes; ++i) {
    Button* box = giftBtns[i].get();
    if (!box) continue;
    Node* n = box->node();
    // The wobble loops without end and has to go before the box moves or shrinks. It can stop at
    // any angle, so the chosen box is turned back to 0.
    TweenManager::cancel(n);
    if (i == selectedIndex) {
      n->setLocalRotation(0);
      tween::moveLocal(n, selectedBoxEndPos, 0.3f).onComplete(guarded(this, &DailyGiftScreen::startBocOpenAnim));
    } else {
      tween::scale(n, 0.f, 0.2f);
    }
  }
  // Timed to the 0.3 s move of the chosen box, so the button arrives as the box opens.
  TweenManager::delayedCall(this, 0.3f, guarded(this, &DailyGiftScreen::showTakeButton));
}

void DailyGiftScreen::startBocOpenAnim() {
  setParticles(true, true);
  if (Node* light = spinnerImagesRect[selectedIndex].get()) {
    TweenManager::cancel(light);
    tween::rotateBy(light, -360, 10).ease(Ease::Linear).loops(-1);
  }
  if (Node* lid = giftsTopImages[selectedIndex].get()) {
    // Relative to where the lid is now: from y = 50 it rises to 250 with the default addToPosY of
    // 200.
    tween::moveLocalY(lid, lid->localPosition().y + addToPosY, 0.2f);
  }
  if (Text* t = coinsRewardText.get()) {
    tween::scale(t->node(), 1.f, 0.3f);
    tween::moveLocalY(t->node(), rewardTextEndPos.y, 0.3f);
  }
}

void DailyGiftScreen::showTakeButton() {
  // The player may have closed the screen during the delay.
  if (taken_ || popped_) return;
  if (Text* t = bottomText.get()) t->node()->setActive(false);
  if (videoPath) {
    setVideoButton();
  } else if (Button* b = claimBtn.get()) {
    b->node()->setActive(true);
    b->setInteractable(true);
  }
}

// Shows the button even when no video is ready, greyed with "Loading...". The VideoAdLoaded
// listener calls this again to enable it.
void DailyGiftScreen::setVideoButton() {
  Button* b = btnVideoClaim.get();
  if (!b || taken_) return;
  const bool ready = rewardedVideoReady();
  b->node()->setActive(true);
  b->setInteractable(ready);
  if (Text* t = btnVideoClaimText.get()) t->setText(ready ? "\u25B6 Claim" : "Loading...");
}

void DailyGiftScreen::onBtnClaimClick() {
  SoundController::playClickEffects();
  Button* b = claimBtn.get();
  // A gift drawn for the video path cannot be taken directly, and a hidden or disabled button pays
  // nothing.
  if (taken_ || videoPath || !b || !b->node()->activeSelf() || !b->interactable()) return;
  take("DG_Avail");
}

void DailyGiftScreen::onBtnVideoClaimClick() {
  SoundController::playClickEffects();
  Button* b = btnVideoClaim.get();
  if (taken_ || !b || !b->node()->activeSelf() || !b->interactable()) return;
  b->setInteractable(false);
  setParticles(false);
  // The same callback serves the finished video and a video screen that could not be pushed; the
  // latter counts as no reward.
  auto done = guarded(this, &DailyGiftScreen::onVideoAdPop);
  pushScreenOr(ScreenType::VideoAd, VideoAdData{done, "DR"}, [done] { done(false); });
}

// Without a reward the screen closes and the gift is not paid.
void DailyGiftScreen::onVideoAdPop(bool isGiveReward) {
  if (!isGiveReward) {
    pop();
    return;
  }
  take("DG_Avail_Video");
}

// Reached only after onGiftSelection accepted the box, so selectedIndex is inside the list. taken_
// is set first, which blocks both claim buttons from paying again.
void DailyGiftScreen::take(const char* event) {
  taken_ = true;
  if (Button* b = claimBtn.get()) b->setInteractable(false);
  if (Button* b = btnVideoClaim.get()) b->setInteractable(false);
  setParticles(false);
  const DailyGift gift = dailyGiftsList[selectedIndex];
  // The flight starts from the balance before the gift.
  showCoinAnim(gift.itemQty);
  AppManager::instance().availDailyGift(gift);
  AppManager::instance().logAnalyticsEvents(event, true);
  // With a flight under way, its onPop closes the screen later; without one, this branch has to do
  // it.
  if (flightMissing_) {
    // No flight to count the counter up: show the new balance at once.
    if (GameUIManager* ui = GameUIManager::instance(); ui && ui->hud.coinText) {
      ui->updateUserCoins();
    } else if (Text* t = coinsText.get()) {
      auto p = Globals::userProfile;
      t->setText(std::to_string(p ? p->stars : 0));
    }
    onCoinsAnimEnd();
  }
}

// The diamonds fly to the game screen's counter when both its icon and its text exist. Otherwise
// the target is this screen's own icon with a size of 100 by 100, and the caller's counter does
// the counting.
void DailyGiftScreen::showCoinAnim(int amount) {
  setParticles(false);
  DiamondsColletionScreenData data;
  GameUIManager* ui = GameUIManager::instance();
  if (ui && ui->hud.coinImage && ui->hud.coinText) {
    data.topBannerCoinPos = ui->hud.coinImage->node()->worldPosition();
    data.topBannerCoinSize = ui->hud.coinImage->node()->size();
    data.coinText = ui->hud.coinText;
  } else {
    data.topBannerCoinPos = coinsCollectionIcon ? coinsCollectionIcon->worldPosition() : Vec3{};
    data.topBannerCoinSize = {100, 100};
    data.coinText = coinsText;
  }
  data.coinsAdded = amount;
  data.onPop = guarded(this, &DailyGiftScreen::onCoinsAnimEnd);
  pushScreenOr(ScreenType::DiamondsColletionScreen, data, [this] { flightMissing_ = true; });
  if (flightMissing_) return;
  // The screen has to stay alive until the flight reports back, so the dialog is moved out of
  // sight and the background made transparent instead of closing.
  if (Node* d = dialog.get()) d->setLocalPosition(Vec3{3000, 0, 0});
  if (Image* bg = bgImage.get()) bg->setAlpha(0);
}

void DailyGiftScreen::onCoinsAnimEnd() { pop(); }

void DailyGiftScreen::pop() {
  if (popped_) return;
  // Set before OnPop runs, so a second close, such as the back key and then the end of the flight,
  // does nothing.
  popped_ = true;
  OnPop.invoke();
  setParticles(false);
  if (Node* lid = giftsTopImages[selectedIndex].get()) TweenManager::cancel(lid);
  if (Text* t = coinsRewardText.get()) TweenManager::cancel(t->node());
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::DailyGiftScreen);
}

void DailyGiftScreen::onEnable() {
  // Drops an earlier subscription first, so repeated enabling leaves a single listener.
  onDisable();
  loadedListener_ =
      EventBusManager::subscribe(EvtType::VideoAdLoaded,
                                 guarded(this,
                                         [](DailyGiftScreen& s) {
                                           // The button is active only after showTakeButton, so a
                                           // video that loads while the boxes are still closed
                                           // does not bring it up early.
                                           if (s.videoPath && s.btnVideoClaim && s.btnVideoClaim->node()->activeSelf())
                                             s.setVideoButton();
                                         }),
                                 lifeToken());
}

void DailyGiftScreen::onDisable() {
  if (loadedListener_) EventBusManager::unSubscribe(EvtType::VideoAdLoaded, loadedListener_);
  loadedListener_ = 0;
}

void DailyGiftScreen::onDestroy() {
  onDisable();
  OnPop.removeAllListeners();
}

ScreenPrefab DailyGiftScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("daily_gift", parent);
    if (!view) return nullptr;
    auto* s = view.root()->addComponent<DailyGiftScreen>();
    s->view_ = view;
    s->dialog = view.node("dialog");
    s->bgImage = view.image("bgImage");
    s->particles = view.node("particles");
    s->coinsCollectionIcon = view.node("coinsCollectionIcon");
    s->claimBtn = view.button("claimBtn");
    s->btnVideoClaim = view.button("btnVideoClaim");
    s->btnVideoClaimText = view.text("btnVideoClaimText");
    s->bottomText = view.text("bottomText");
    s->coinsRewardText = view.text("coinsRewardText");
    auto positionOf = [&view](const char* name) {
      Node* at = view.node(name);
      // A marker missing from the layout gives the origin.
      return at ? at->localPosition() : Vec3{};
    };
    s->selectedBoxEndPos = positionOf("selectedBoxEndPos");
    s->rewardTextStartPos = positionOf("rewardTextStartPos");
    s->rewardTextEndPos = positionOf("rewardTextEndPos");
    for (int i = 0; i < kBoxes; ++i) {
      // Layout names count from 1 and the arrays from 0: "gift1", "lid1" and "spinner1" go to
      // index 0.
      const std::string n = std::to_string(i + 1);
      s->giftBtns[i] = view.button("gift" + n);
      s->giftsTopImages[i] = view.node("lid" + n);
      s->spinnerImagesRect[i] = view.node("spinner" + n);
    }
    if (Node* p = s->particles.get()) {
      auto* e = p->addComponent<ParticleEmitter>();
      e->settings() = ThemeLooks::particles("dailyGift");
      // Init activates the node, which must not set off the burst before a box is opened.
      e->settings().playOnEnable = false;
    }
    view.onClick("gift1", guarded(s, &DailyGiftScreen::onBtnGift1Click));
    view.onClick("gift2", guarded(s, &DailyGiftScreen::onBtnGift2Click));
    view.onClick("gift3", guarded(s, &DailyGiftScreen::onBtnGift3Click));
    view.onClick("claimBtn", guarded(s, &DailyGiftScreen::onBtnClaimClick));
    view.onClick("btnVideoClaim", guarded(s, &DailyGiftScreen::onBtnVideoClaimClick));
    view.onClick("btnClose", guarded(s, &DailyGiftScreen::OnBtnBack));
    return view.root();
  };
}

}  // namespace tf
