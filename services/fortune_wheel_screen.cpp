/*
 * Runs a prize wheel that turns freely until a rewarded video lets it stop. init() works out the
 * amounts and sector angles, and update() moves the WheelSpin and copies its rotation to the
 * board. The video's callback draws a random sector and passes its amount on at once, so the
 * remaining motion just shows a settled result and the claim button merely closes the screen. When
 * the wheel isn't available, a countdown to the end of the day is shown instead and closes the
 * screen at zero.
 */
#include "services/fortune_wheel_screen.h"

#include <cmath>

#include "core/app_manager.h"
#include "core/sound/sound_controller.h"
#include "core/utils/date_time.h"
#include "platform/game_random.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "services/reward_support.h"
#include "session/screen_records.h"

namespace tf {
namespace {

// The offset from `from` forward to `to`, in [0, 360).
float forwardOffset(float from, float to) {
  // fmod keeps the sign of its first argument: from 350 to 10 it gives -340, which becomes 20.
  float off = std::fmod(to - from, 360.f);
  return off < 0 ? off + 360.f : off;
}

float wrap(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0) r += 360.f;
  // Adding 360 to a tiny negative float can round to exactly 360, which would break the [0, 360)
  // range.
  return r >= 360.f ? 0.f : r;
}

}  // namespace

// ---- Motion ---------------------------------------------------------------------------------

void WheelSpin::start() {
  rotation = 0;
  doStop = false;
  speed = kStartSpeed;
  firstRangeCount = 0;
  useExtraLoop = false;
  isInfiniteLoop = true;
}

// Just records the target; advance() keeps the free turn going until the wheel passes it.
void WheelSpin::stopAt(float angle) {
  finalAngle = wrap(angle);
  useExtraLoop = true;
}

// Returns true in the one frame where the wheel comes to rest. The first pass over finalAngle ends
// the free turn and starts the slowdown; the second, a full turn later, stops the wheel there.
bool WheelSpin::advance(float dt) {
  if (stopped() || dt <= 0) return false;
  currentAngle = speed * dt;
  const float off = forwardOffset(rotation, finalAngle);
  // An offset of 0 means the wheel stands on the target and doesn't count as a pass. From 350 with
  // a step of 20, a target of 0 lies 10 ahead and is crossed; a step of 360 or more crosses any
  // target.
  const bool crossed = useExtraLoop && (currentAngle >= 360.f || (off > 0 && off <= currentAngle));
  rotation = wrap(rotation + currentAngle);
  if (isInfiniteLoop && !doStop) {
    if (crossed) {
      ++firstRangeCount;
      isInfiniteLoop = false;
      doStop = true;
      log::info("stop enable");
    }
    return false;
  }
  if (speed > kMinSpeed) speed -= kSlowDownPerFrame;
  if (!crossed) return false;
  // Snaps back from the overshoot, so the board rests exactly on the angle the amount was taken
  // from.
  rotation = finalAngle;
  doStop = false;
  return true;
}

// ---- Screen ---------------------------------------------------------------------------------

std::vector<int> FortuneWheelScreen::sectorAmounts(int q, int count) {
  std::vector<int> out;
  float factor = 0;
  int k = 0;
  for (int i = 0; i < count; ++i) {
    for (; k < i / 2 + 1; ++k) factor += 0.2f;
    const int part = static_cast<int>(std::trunc(factor * static_cast<float>(q)));
    out.push_back(i % 2 == 0 ? q + part : q - part);
  }
  return out;
}

void FortuneWheelScreen::Init(const std::any& data) {
  const auto* record = screenRecord<FortuneWheelScreenData>(data);
  if (!record) return;
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  applyTheme();
  fitDialog(dialog.get());
  init();
}

void FortuneWheelScreen::applyTheme() { view_.applyTheme(); }

void FortuneWheelScreen::init() {
  if (Button* b = claimBtn.get()) b->node()->setActive(false);
  if (Button* b = stopBtn.get()) b->node()->setActive(true);
  rewardQty = 0;
  countdownRun_ = false;
  AppManager& app = AppManager::instance();
  if (app.isWheelAvailable()) {
    if (Node* p = countdownPanel.get()) p->setActive(false);
  } else {
    const DateTime now = DateTime::now();
    const int64_t secondsToday = now.hour() * 3600 + now.minute() * 60 + now.second();
    // Counts to 23:59:59, so at 22:00:00 it is 86399 - 79200 = 7199 seconds.
    remainingTime = (23 * 3600 + 59 * 60 + 59) - secondsToday;
    if (Text* t = lablTimerText.get()) t->setText("Come back after");
    if (Text* t = timerText.get()) t->setText(clockText(remainingTime));
    if (Node* p = countdownPanel.get()) p->setActive(true);
    if (Button* b = stopBtn.get()) b->node()->setActive(false);
    countdownRun_ = true;
    countdownClock_ = 0;
  }
  if (auto reward = app.getReward(kRewardVideo)) videoRewardQty = reward->hints;
  rewardsList = sectorAmounts(videoRewardQty, static_cast<int>(rewardTextsList.size()));
  const int n = static_cast<int>(rewardObjectsList.size());
  sectorsAngles.clear();
  // The step is a whole number of degrees, 45 for eight sectors; getRewardQty() must divide by the
  // same step to find the sector again.
  for (int i = 0; i < n; ++i) sectorsAngles.push_back(static_cast<float>(i * (360 / n)));
  for (size_t i = 0; i < rewardTextsList.size(); ++i) {
    if (Text* t = rewardTextsList[i].get()) t->setText(std::to_string(rewardsList[i]));
  }
  if (Node* b = board.get()) b->setLocalRotation(0);
  spin.start();
}

void FortuneWheelScreen::update() {
  if (spin.advance(FrameTime::deltaTime())) {
    if (Button* b = claimBtn.get()) b->node()->setActive(true);
  }
  if (Node* b = board.get()) b->setLocalRotation(spin.rotation);
  if (!countdownRun_) return;
  countdownClock_ += FrameTime::unscaledDeltaTime();
  // The small tolerance lets frame times that add up to a hair under one second still count as a
  // tick.
  if (countdownClock_ + 1e-6 < 1.0) return;
  // Subtracting keeps the remainder, so the countdown doesn't drift; after a long frame it catches
  // up by one tick per frame.
  countdownClock_ -= 1.0;
  nextRewardUnlockCounter();
}

void FortuneWheelScreen::nextRewardUnlockCounter() {
  remainingTime -= 1;
  if (Text* t = timerText.get()) t->setText(clockText(remainingTime));
  if (remainingTime <= 0) {
    countdownRun_ = false;
    OnBtnBack();
  }
}

void FortuneWheelScreen::onBtnWheelStopClick() {
  SoundController::playClickEffects();
  Button* b = stopBtn.get();
  // useExtraLoop doubles as the sign that a stop has already been requested.
  if (!b || !b->node()->activeSelf() || spin.useExtraLoop) return;
  auto done = guarded(this, &FortuneWheelScreen::onVideoAdPop);
  pushScreenOr(ScreenType::VideoAd, VideoAdData{done, "Wheel"}, [done] { done(false); });
}

void FortuneWheelScreen::onVideoAdPop(bool isGiveReward) {
  // Checked again here, because a stop may have been set between the click and the video's answer;
  // a second one would pay twice.
  if (!isGiveReward || spin.useExtraLoop || sectorsAngles.empty()) return;
  if (Button* b = stopBtn.get()) b->node()->setActive(false);
  // Must come before getRewardQty(), which reads the finalAngle set here.
  makeWheelStop();
  rewardQty = getRewardQty(spin.finalAngle);
  AppManager::instance().availWheelReward(rewardQty);
}

void FortuneWheelScreen::makeWheelStop() {
  // Created at the first stop unless a generator has already been put in place.
  if (!random) random = std::make_shared<Mt19937Random>(GameRandom::seedFor("wheel"));
  const int a = random->below(static_cast<int>(sectorsAngles.size()));
  spin.stopAt(sectorsAngles[a]);
  log::info("Wheel: stop at " + std::to_string(spin.finalAngle) + ", now at " + std::to_string(spin.rotation) +
            ", amount " + std::to_string(getRewardQty(spin.finalAngle)));
}

int FortuneWheelScreen::getRewardQty(float angle) const {
  log::info("Wheel: stop angle " + std::to_string(angle));
  const int n = static_cast<int>(sectorsAngles.size());
  if (n == 0) return 100;
  const int step = 360 / n;
  // The modulo folds angles just below a full turn back to the first sector: with a step of 45,
  // 350 rounds to 8 and becomes 0.
  const int sector = static_cast<int>(std::lround(static_cast<int>(angle) / static_cast<double>(step))) % n;
  // The pointer is at the top: the sector a quarter turn from the wheel's right-hand axis.
  const int atPointer = static_cast<int>(std::lround(90.0 / step));
  // Turning the wheel forward brings lower labels to the pointer. With eight sectors atPointer is
  // 2: sector 2 gives label 0, and sector 7 gives -5, which the added n turns into 3.
  const int label = ((atPointer - sector) % n + n) % n;
  if (label >= static_cast<int>(rewardsList.size())) {
    log::error("Wheel: no label for sector " + std::to_string(sector) + "; 100 is paid");
    return 100;
  }
  return rewardsList[label];
}

void FortuneWheelScreen::onBtnClaimClick() {
  SoundController::playClickEffects();
  pop();
}

void FortuneWheelScreen::CleanUp() { OnPop.removeAllListeners(); }

void FortuneWheelScreen::OnBtnBack() {
  SoundController::playClickEffects();
  pop();
}

void FortuneWheelScreen::pop() {
  countdownRun_ = false;
  // Reports 0 if no stop was granted, since init() resets the amount; it precedes popScreen()
  // because CleanUp() removes the listeners.
  OnPop.invoke(rewardQty);
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::FortuneWheelScreen);
}

ScreenPrefab FortuneWheelScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("fortune_wheel", parent);
    if (!view) return nullptr;
    auto* s = view.root()->addComponent<FortuneWheelScreen>();
    s->view_ = view;
    s->dialog = view.node("dialog");
    s->board = view.node("board");
    s->timerText = view.text("timerText");
    s->lablTimerText = view.text("lablTimerText");
    s->countdownPanel = s->lablTimerText ? s->lablTimerText->node()->parent() : nullptr;
    s->stopBtn = view.button("stopBtn");
    s->claimBtn = view.button("claimBtn");
    if (Node* sectors = view.node("Sectors")) {
      // Child order sets the sector order, and labels are matched by number: child 0 goes with
      // label0. Both lists grow together, which keeps their indexes aligned.
      for (size_t i = 0; i < sectors->childCount(); ++i) {
        Node* sector = sectors->child(i);
        s->rewardObjectsList.emplace_back(sector);
        s->rewardTextsList.emplace_back(view.text("label" + std::to_string(i)));
      }
    }
    view.onClick("stopBtn", guarded(s, &FortuneWheelScreen::onBtnWheelStopClick));
    view.onClick("claimBtn", guarded(s, &FortuneWheelScreen::onBtnClaimClick));
    view.onClick("btnWheelClose", guarded(s, &FortuneWheelScreen::OnBtnBack));
    return view.root();
  };
}

}  // namespace tf
