/*
 * Shows and hides the hammer and swap overlays and plays their animations. init parks an overlay
 * off to the side; activating it borrows the board's block layer, fades the graphics in and starts
 * an idle loop that renews itself while open_ is set. A pick and its outcome then play on top, and
 * fadeOut only makes the graphics invisible. Deactivating is what clears open_, parks the overlay
 * and returns the block layer, so every activation needs one.
 */
#include "board/power_up_overlays.h"

#include "core/sound/sound_controller.h"
#include "platform/guarded.h"
#include "platform/node.h"
#include "platform/tween_node.h"
#include "platform/ui_image.h"

namespace tf {

namespace {

// The background may be null, but the entries of both lists may not.
void hideAll(Image* bg, const std::vector<Graphic*>& images, const std::vector<Graphic*>& texts) {
  if (bg) bg->setAlpha(0);
  for (Graphic* g : images) g->setAlpha(0);
  for (Graphic* g : texts) g->setAlpha(0);
}

// Running tweens of the node are dropped first, so that a fade in and a fade out never drive the
// same alpha together.
void fadeTo(Graphic* g, float alpha, float seconds) {
  if (!g) return;
  TweenManager::cancel(g->node());
  tween::alpha(g, alpha, seconds);
}

}  // namespace

void SmashAnim::runAnim(Vec3 worldPosition, Color color) {
  node()->setWorldPosition(worldPosition);
  if (!burst) return;
  TweenManager::cancel(burst->node());
  // Alpha is set back to 1 because the previous run faded it to 0.
  burst->setColor({color.r, color.g, color.b, 1});
  burst->node()->setLocalScale({0.4f, 0.4f, 1});
  tween::scale(burst->node(), 1.6f, clipTime).ease(Ease::OutQuart);
  tween::alpha(burst, 0, clipTime).ease(Ease::InQuad);
}

// ---------------------------------------------------------------- shared

void PowerUpOverlayBase::init(float gameBoardScale) {
  if (gameBoardReplica) gameBoardReplica->setLocalScale({gameBoardScale, gameBoardScale, 1});
  hideAll(bgImage, childImages, childTexts);
  node()->setLocalPosition(parkingPosition);
}

// The overlay does not close itself here; that is left to the onBack handler.
void PowerUpOverlayBase::onBtnBack() {
  SoundController::playClickEffects();
  if (onBack) onBack();
}

void PowerUpOverlayBase::openCommon(bool firstChild) {
  open_ = true;
  if (blocksContainer && gameBoardReplica) {
    // Index and position are saved before the layer changes parent. A second open without a close
    // would overwrite the index with the one under the copy.
    blocksContIdxInOrgGameboard = blocksContainer->siblingIndex();
    blocksContPosition = blocksContainer->localPosition();
    blocksContainer->setParent(gameBoardReplica, true);
    blocksContainer->setLocalPosition(blocksContPosition);
    if (firstChild) blocksContainer->setSiblingIndex(0);
  }
  node()->setLocalPosition(Vec3{});
  // With the panel aside, taps reach the blocks; it returns to the centre once no more picks are
  // wanted.
  if (clickBlockPanel) clickBlockPanel->setLocalPosition(parkingPosition);
  fadeTo(bgImage, activeAlpha, 0.3f);
  for (Graphic* g : childImages) fadeTo(g, 1, 0.35f);
  for (Graphic* g : childTexts) fadeTo(g, 1, 0.35f);
  if (sun) {
    TweenManager::cancel(sun);
    tween::rotateBy(sun, -360, 10).loops(-1);
  }
}

void PowerUpOverlayBase::closeCommon() {
  open_ = false;
  // The fades must stop before hideAll, or a running one would raise the alpha again.
  for (Graphic* g : childImages) TweenManager::cancel(g->node());
  for (Graphic* g : childTexts) TweenManager::cancel(g->node());
  if (bgImage) TweenManager::cancel(bgImage->node());
  hideAll(bgImage, childImages, childTexts);
  if (sun) TweenManager::cancel(sun);
  node()->setLocalPosition(parkingPosition);
  // A layer that is already back under the board is left alone, so closing twice does not move it.
  if (blocksContainer && gameBoard && blocksContainer->parent() != gameBoard) {
    blocksContainer->setParent(gameBoard, true);
    blocksContainer->setSiblingIndex(blocksContIdxInOrgGameboard);
    blocksContainer->setLocalPosition(blocksContPosition);
  }
}

void PowerUpOverlayBase::fadeOut(float seconds) {
  fadeTo(bgImage, 0, seconds);
  for (Graphic* g : childImages) fadeTo(g, 0, seconds);
  for (Graphic* g : childTexts) fadeTo(g, 0, seconds);
}

// ---------------------------------------------------------------- hammer

void PowerUpDestroy::activatePowerUpScreen() {
  openCommon(false);
  if (clickBlockPanel) clickBlockPanel->setLocalPosition(Vec3{3000, 0, 0});
  if (hammer) {
    // Read after openCommon has centred the overlay, as smash later flies the hammer back to this
    // world point.
    hammerHome_ = hammer->worldPosition();
    TweenManager::cancel(hammer);
    hammer->setLocalScale({0, 0, 1});
    tween::scale(hammer, 1.f, 0.25f);
  }
  idle();
}

// One round lasts 1.65 s: 1 s of waiting and 0.65 s of swing. Its last callback starts the next
// round only while the overlay is open.
void PowerUpDestroy::idle() {
  strike(1.0f, true, false, guarded(this, [](PowerUpDestroy& d) {
           if (d.isOpen()) d.idle();
         }));
}

// The blow lands 0.35 s after the delay (0.15 s wind-up, 0.2 s swing) and the hammer is back 0.3 s
// later. With a delay of 1 s the flash shows from 1.35 to 1.45 s.
void PowerUpDestroy::strike(float delay, bool flash, bool sound, std::function<void()> onComp) {
  if (!hammer) return;
  auto seq = TweenManager::sequence(hammer);
  seq.appendInterval(delay);
  seq.append(tween::rotate(hammer, 10, 0.15f));
  seq.append(tween::rotate(hammer, -55, 0.2f).ease(Ease::InQuart));
  Node* flashNode = hammerStrike;
  seq.appendCallback([flashNode, flash, sound] {
    if (flash && flashNode) flashNode->setActive(true);
    if (sound) SoundController::playSmashSfx();
  });
  seq.append(tween::rotate(hammer, 45, 0.3f));
  // Inserted at a fixed time, since an appended callback would run only after the return swing.
  seq.insertCallback(delay + 0.35f + 0.1f, [flashNode] {
    if (flashNode) flashNode->setActive(false);
  });
  seq.appendCallback(std::move(onComp));
}

void PowerUpDestroy::onBlockClick(Vec3 blockWorld) {
  if (clickBlockPanel) clickBlockPanel->setLocalPosition(Vec3{});
  if (!hammer) return;
  TweenManager::cancel(hammer);
  // The cancelled idle strike may have been in mid-flash, and its callback that hides the flash is
  // gone with it.
  if (hammerStrike) hammerStrike->setActive(false);
  hammerHome_ = hammer->worldPosition();
  Vec3 scale = hammer->lossyScale();
  // Aims up and to the left of the block, scaled with the hammer: at scale 1 a block at (0, 0)
  // gives (-76.8, 76.8).
  Vec3 to{blockWorld.x - 0.4f * 192 * scale.x, blockWorld.y + 0.4f * 192 * scale.y, blockWorld.z};
  Handle<PowerUpDestroy> self(this);
  // The blow lands 1.3 s after the pick: 0.75 s of flight, 0.2 s of delay and 0.35 s of swing.
  tween::move(hammer, to, 0.75f).ease(Ease::InQuad).onComplete([self] {
    if (PowerUpDestroy* d = self.get()) d->strike(0.2f, false, true, nullptr);
  });
}

void PowerUpDestroy::smash(Vec3 blockWorld, Color blockColor) {
  fadeOut(0.45f);
  if (hammer) {
    TweenManager::cancel(hammer);
    tween::move(hammer, hammerHome_, 0.35f);
  }
  if (!smashAnim) return;
  // The whitening of the block takes 0.5 s; the smash follows where the block was.
  TweenManager::delayedCall(this, 0.5f, guarded(this, [blockWorld, blockColor](PowerUpDestroy& d) {
                              if (d.smashAnim) d.smashAnim->runAnim(blockWorld, blockColor);
                            }));
}

void PowerUpDestroy::deactivatePowerUpScreen() {
  closeCommon();
  if (hammer) {
    TweenManager::cancel(hammer);
    hammer->setWorldPosition(hammerHome_);
    hammer->setLocalRotation(-45);
    hammer->setLocalScale({0, 0, 1});
  }
  if (hammerStrike) hammerStrike->setActive(false);
}

// ---------------------------------------------------------------- swap

void PowerUpSwap::activatePowerUpScreen() {
  openCommon(true);
  for (Node* m : marquees) m->setLocalPosition(parkingPosition);
  // Saved before idle starts moving the icons, so that deactivating in the middle of an exchange
  // can put them back.
  if (iconBlock1) iconBlock1OrgPosition = iconBlock1->localPosition();
  if (iconBlock2) iconBlock2OrgPosition = iconBlock2->localPosition();
  if (swapIcon) {
    TweenManager::cancel(swapIcon);
    swapIcon->setLocalScale({0, 0, 1});
    tween::scale(swapIcon, 1.f, 0.25f);
  }
  idle();
}

// Each round reads the current places and swaps them, so the next round swaps them back. It takes
// about 1.17 s: 30 frames of waiting and 40 of movement at 60 per second.
void PowerUpSwap::idle() {
  if (!iconBlock1 || !iconBlock2) return;
  constexpr float frame = 1 / 60.f;
  Vec3 a = iconBlock1->localPosition();
  Vec3 b = iconBlock2->localPosition();
  iconBlock1->setSiblingIndex(iconBlock2->siblingIndex());
  tween::moveLocal(iconBlock1, b, 40 * frame).delay(30 * frame).ease(Ease::OutQuart);
  tween::moveLocal(iconBlock2, a, 40 * frame)
      .delay(30 * frame)
      .ease(Ease::OutQuart)
      .onComplete(guarded(this, [](PowerUpSwap& s) {
        if (s.isOpen()) s.idle();
      }));
}

void PowerUpSwap::onBlockClick(int index, Vec3 blockWorld) {
  // A pick without a marquee of its own is ignored.
  if (index < 0 || index >= static_cast<int>(marquees.size())) return;
  marquees[index]->setWorldPosition(blockWorld);
}

void PowerUpSwap::onExchange(float seconds) {
  if (clickBlockPanel) clickBlockPanel->setLocalPosition(Vec3{});
  TweenManager::delayedCall(this, seconds, guarded(this, [](PowerUpSwap& s) { s.fadeOut(0.3f); }));
}

void PowerUpSwap::deactivatePowerUpScreen() {
  closeCommon();
  for (Node* n : {swapIcon, iconBlock1, iconBlock2}) {
    if (n) TweenManager::cancel(n);
  }
  if (iconBlock1) iconBlock1->setLocalPosition(iconBlock1OrgPosition);
  if (iconBlock2) iconBlock2->setLocalPosition(iconBlock2OrgPosition);
  if (swapIcon) swapIcon->setLocalScale({0, 0, 1});
  for (Node* m : marquees) m->setLocalPosition(parkingPosition);
}

}  // namespace tf
