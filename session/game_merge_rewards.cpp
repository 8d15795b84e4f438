// The feedback of a merge cycle without a milestone dialog: an ad break that has fallen due,
// or the combo caption and the diamonds of a long chain flown to the counter; and the
// ad-break clock that decides when an ad break is due.
#include <cmath>

#include "board/game_core.h"
#include "board/rules/game_core_rules.h"
#include "board/good_job_anim.h"
#include "core/app_manager.h"
#include "core/globals.h"
#include "core/scheduler_manager.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/particles.h"
#include "platform/time.h"
#include "platform/tween_node.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/game_flow_screens.h"
#include "session/session_timers.h"
#include "session/game_ui_manager.h"
#include "session/screen_records.h"
#include "ui/screens_manager.h"

namespace tf {

namespace {

constexpr int kMinMergesForFeedback = 4;
// The caption starts 0.6 of the old world's units (192 canvas units each) above the board.
constexpr float kCaptionRise = 0.6f * 192.f;
// The counter is checked once per 2 s step, so a 15 s limit is met on a step boundary: seven steps
// give about 14 s, and the eighth, at about 16 s, asks for the ad break.
constexpr double kClockStep = 2;
constexpr double kAdBreakEvery = 15;
constexpr float kAdBreakPushDelay = 0.5f;
// Local to the star's holder, unlike the start of a merge flight, which is a world position.
const Vec3 kStarTarget{28, 0, 0};

void stopParticles(Node* n) {
  if (auto* e = n ? n->getComponent<ParticleEmitter>() : nullptr) e->stop();
}
void playParticles(Node* n) {
  if (auto* e = n ? n->getComponent<ParticleEmitter>() : nullptr) e->play();
}

}  // namespace

int GameUIManager::getDiamondsForMerges(int noOfMerges) {
  // Chains of 4 and 5 earn one diamond, 6 earns two, and 7 or more earn three. Shorter chains do
  // not get here from the merge feedback, which stops below 4.
  if (noOfMerges <= 5) return 1;
  if (noOfMerges == 6) return 2;
  return 3;
}

// ---- The cycle's feedback ----------------------------------------------------------------------

void GameUIManager::CheckAndShowDialogsAndAnimation(int mergeCount, bool, Rect lastBlockRect) {
  // An ad break replaces the caption and the diamonds of this cycle. The due flag is not cleared
  // here, so a break that is called off below stays due.
  if (doShowAdbreak && !anyScreenOpen() && mergeCount >= Globals::minMergeCount) {
    if (GameCoreRules* b = board()) {
      // The game is saved before the block is moved back and paused, so the save does not hold the
      // state prepared for the dialog.
      services_->saveGame(b, false);
      b->resetNewBlockPositionOnPushDialog();
      b->pauseCurrentActiveBlockOnPowerUpClick();
    }
    const int request = ++adBreakRequest_;
    const int pushes = screenPushes_;
    callLater(this, kAdBreakPushDelay, guarded(this, [request, pushes](GameUIManager& m) {
                // A newer request has its own timer and takes over the paused block, so this one
                // leaves without resuming it.
                if (m.adBreakRequest_ != request) return;
                // A screen opened meanwhile: the ad break stays due for a later cycle.
                if (m.screenPushes_ != pushes || m.anyScreenOpen()) {
                  // A screen that opened and closed within the half second leaves nobody to lift
                  // the pause, so it is lifted here. While a screen is still open the block stays
                  // paused.
                  if (!m.anyScreenOpen()) m.resumeCurrentBlock();
                  return;
                }
                m.pushAdBreak(request);
              }));
    return;
  }
  if (mergeCount < kMinMergesForFeedback) return;
  Vec3 at{};
  Node* boardNode = nullptr;
  if (GameCore* core = GameCore::Instance()) boardNode = core->node();
  if (boardNode) at = boardNode->worldPosition();
  at.y += kCaptionRise;
  at.z = 0;
  if (lastMergedBlock) {
    Node* layer = lastMergedBlock->parent();
    Vec2 centre{lastBlockRect.x + lastBlockRect.w / 2, lastBlockRect.y + lastBlockRect.h / 2};
    // The rectangle is in world coordinates and the marker needs those of its parent. A block at x
    // 100 with width 80 has its centre at 140, which is then converted.
    Vec2 local = layer ? layer->worldToLocal(centre) : centre;
    lastMergedBlock->setLocalPosition(Vec3{local.x, local.y, 0});
    // Measures how long one local unit is in the world. In a layer drawn at half size the result
    // is 0.5, so a block 80 wide in the world needs a local width of 160. The x scale serves for
    // both axes, and a zero scale is replaced by 1 to avoid dividing by it.
    float scale = layer ? std::abs(layer->localToWorld({1, 0}).x - layer->localToWorld({0, 0}).x) : 1.f;
    if (scale <= 0) scale = 1;
    lastMergedBlock->setSize({lastBlockRect.w / scale, lastBlockRect.h / scale});
  }
  if (goodJobAnim) goodJobAnim->playTextAnim(at, mergeCount, mergeTextAnimStatus, lastMergedBlock);
  const Vec3 from{lastBlockRect.x + lastBlockRect.w / 2, lastBlockRect.y + lastBlockRect.h / 2, 0};
  startStarsUpAnim(mergeCount, mergeDiamondAnimStatus, from);
}

// ---- The merge diamonds ------------------------------------------------------------------------

void GameUIManager::startStarsUpAnim(int mergeCount, bool enable, Vec3 startPos) {
  if (!enable) return;
  const int diamonds = getDiamondsForMerges(mergeCount);
  // The chain's diamonds are always paid; a flight already under way only skips this one.
  AppManager::instance().giveCurrency(diamonds);
  if (isStarAnimRunning) {
    // No new flight will bring these diamonds to the counter, so it is updated at once.
    updateUserCoins();
    return;
  }
  isStarAnimRunning = true;
  float hideAfter = 3;
  // Longer chains start the flight later. With 5 merges the star leaves after 1.5 s and lands at
  // about 2.3 s, before the hide at 4 s. With 4 merges it lands at about 1.3 s, before the hide at
  // 3 s. A longer delay or flight needs a later hide.
  if (mergeCount > 4) {
    starAnimDelay = 1.5f;
    hideAfter = 4;
  } else {
    starAnimDelay = 0.5f;
  }
  // Scheduled before the check for a missing star, because hideMovingStar clears
  // isStarAnimRunning. Without it, a HUD with no star would block later flights for good.
  SchedulerManager::addNewEvent(guarded(this, &GameUIManager::hideMovingStar), hideAfter, false, lifeToken());
  Node* star = hud.movingStar;
  if (hud.diamondValue) hud.diamondValue->setText("+" + std::to_string(diamonds));
  if (!star) {
    updateUserCoins();
    return;
  }
  // Tweens left from an earlier flight would go on changing the same nodes, so they are cancelled
  // before the start values are set.
  TweenManager::cancel(star);
  if (hud.diamondValue) TweenManager::cancel(hud.diamondValue->node());
  if (hud.coinImage) TweenManager::cancel(hud.coinImage->node());
  star->setWorldPosition(startPos);
  star->setLocalScale(0.f);
  if (hud.diamondValue) {
    hud.diamondValue->node()->setLocalScale(0.f);
    // The ad-break flight fades this text and the picture to 0.3, so both are made opaque again.
    hud.diamondValue->setColor(hud.diamondValue->color().withAlpha(1));
  }
  if (Image* i = hud.adbreakDiamondRwdImage) i->setColor(i->color().withAlpha(1));
  callLater(this, starAnimDelay, guarded(this, [](GameUIManager& m) {
              Node* s = m.hud.movingStar;
              if (!s) return;
              if (m.hud.diamondValue) tween::scale(m.hud.diamondValue->node(), 1.f, 0.35f);
              auto seq = TweenManager::sequence(s);
              seq.append(tween::scale(s, 2.f, 0.35f));
              seq.append(tween::scale(s, 1.f, 0.6f));
              tween::moveLocal(s, kStarTarget, 0.8f).onComplete(guarded(&m, [](GameUIManager& g) {
                if (g.hud.diamondValue) g.hud.diamondValue->setText("");
                if (g.hud.movingStar) g.hud.movingStar->setLocalScale(0.f);
                g.updateUserCoins();
                g.flyStar(kStarTarget);
              }));
            }));
}

// The counter's punch after an arrival; the star is parked when it ends.
void GameUIManager::flyStar(Vec3) {
  playParticles(hud.starParticle);
  Node* coin = hud.coinImage ? hud.coinImage->node() : nullptr;
  if (!coin) return;
  // A punch cut short leaves the icon at some odd scale. Cancelling and resetting to 1 first keeps
  // repeated arrivals from adding up.
  TweenManager::cancel(coin);
  coin->setLocalScale(1.f);
  tween::punchScale(coin, Vec3{-0.3f, -0.3f, 0}, 1.8f).onComplete(guarded(this, [](GameUIManager& m) {
    if (m.hud.movingStar) m.hud.movingStar->setLocalPosition(m.parkingPos);
    stopParticles(m.hud.starParticle);
  }));
}

// The timed end of both kinds of flight. It repeats the counter update and the parking, so the HUD
// ends up right even when a tween was cancelled and its completion did not run.
void GameUIManager::hideMovingStar() {
  updateUserCoins();
  if (hud.movingStar) hud.movingStar->setLocalPosition(parkingPos);
  stopParticles(hud.starParticle);
  isStarAnimRunning = false;
}

// ---- The ad break ------------------------------------------------------------------------------

Routine GameUIManager::adBreakClock() {
  co_await WaitSeconds{static_cast<float>(kClockStep)};
  for (;;) {
    adBreakClockStep();
    co_await WaitSeconds{static_cast<float>(kClockStep)};
  }
}

void GameUIManager::adBreakClockStep() {
  if (!isPaused) {
    const double now = Clock::monotonic();
    // Adds the time measured since the last step instead of a fixed 2 s, so late steps do not slow
    // the clock. A lastTime ahead of now adds nothing.
    adBreakTimeCounter += std::max(0.0, now - lastTime);
    lastTime = now;
  }
  if (adBreakTimeCounter >= kAdBreakEvery) {
    // Reset whatever the answer, so after a refusal the rule is asked again about 15 s later. The
    // answer overwrites the flag and can also withdraw a break that was due.
    adBreakTimeCounter = 0;
    doShowAdbreak = GameFlow::hooks().doShowIntersialForGame("AdBreak");
  }
}

void GameUIManager::pushAdBreak(int) {
  auto reward = guarded(this, &GameUIManager::showAdbreakRewardAnim);
  auto show = guarded(this, &GameUIManager::showIntersialInGamePlay);
  // If the screen is missing, neither of its callbacks will run, so the close resumes the block
  // paused for the break.
  push(ScreenType::AdBreakScreen, AdBreakScreenData{show, reward},
       guarded(this, [](GameUIManager& m) { m.resumeCurrentBlock(); }));
}

void GameUIManager::showIntersialInGamePlay() {
  doShowAdbreak = false;
  adBreakTimeCounter = 0;
  lastTime = Clock::monotonic();
  GameFlow::hooks().showInterstitial("AdBreak");
}

void GameUIManager::onAdbreakInterstitialClosed() {
  // The clock starts again from the close, so the time the ad was on screen does not count towards
  // the next break.
  doShowAdbreak = false;
  adBreakTimeCounter = 0;
  lastTime = Clock::monotonic();
  if (!anyScreenOpen()) resumeCurrentBlock();
}

void GameUIManager::showAdbreakRewardAnim() {
  callLater(this, 0.3f, guarded(this, &GameUIManager::startAdbreakRewardAnim));
}

void GameUIManager::startAdbreakRewardAnim() {
  const int qty = Globals::adbreakRewardQty;
  // Paid before the animation, so the reward does not depend on the flight or on the star being
  // there.
  AppManager::instance().giveCurrency(qty);
  if (hud.diamondValue) hud.diamondValue->setText("+" + std::to_string(qty));
  if (!anyScreenOpen()) resumeCurrentBlock();
  Node* star = hud.movingStar;
  if (star) TweenManager::cancel(star);
  if (hud.diamondValue) TweenManager::cancel(hud.diamondValue->node());
  if (hud.coinImage) TweenManager::cancel(hud.coinImage->node());
  SchedulerManager::addNewEvent(guarded(this, &GameUIManager::hideMovingStar), 3, false, lifeToken());
  if (!star) {
    updateUserCoins();
    return;
  }
  star->setLocalPosition(adbreakRewardStartPos);
  // A merge flight leaves the star at scale 0 on arrival, and this flight does not animate the
  // scale, so it must be made visible first.
  if (star->localScale().x <= 0) star->setLocalScale(1.f);
  if (Image* i = hud.adbreakDiamondRwdImage) i->setColor(i->color().withAlpha(1));
  if (hud.diamondValue) {
    hud.diamondValue->setColor(hud.diamondValue->color().withAlpha(1));
    hud.diamondValue->node()->setLocalScale(1.f);
  }
  // The star waits 0.2 s and flies for 0.5 s while the picture and the amount fade, so it lands at
  // about 0.7 s, well before the hide at 3 s.
  callLater(this, 0.2f, guarded(this, [](GameUIManager& m) {
              if (Image* i = m.hud.adbreakDiamondRwdImage) tween::alpha(i, 0.3f, 0.5f);
              if (m.hud.diamondValue) tween::alpha(m.hud.diamondValue, 0.3f, 0.5f);
              if (Node* s = m.hud.movingStar) {
                tween::moveLocal(s, kStarTarget, 0.5f).onComplete(guarded(&m, [](GameUIManager& g) {
                  g.updateUserCoins();
                  g.flyStar(kStarTarget);
                }));
              }
            }));
}

}  // namespace tf
