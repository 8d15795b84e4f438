/*
 * Runs the five-day reward ladder: works out today's step, pays it once, directly or multiplied
 * through a video, and counts down to midnight. Init settles currentRewardIndex, and
 * loadDailyReward then shows either the open claim or the countdown; it runs again after each
 * claim, each video and when the countdown ends. Both ways of claiming meet in credit(), which
 * stores the next step through setNextRewardDT and pays. currentRewardIndex is the step to show
 * next, while unlockRewardIndex and unlockReward hold the step being paid until initRewardPanel
 * replaces them.
 */
#include "services/daily_reward_manager.h"

#include <algorithm>
#include <cmath>

#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/ui_globals.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services/services.h"
#include "platform/time.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "services/reward_support.h"
#include "session/screen_records.h"
#include "ui/info_dialog.h"

namespace tf {
namespace {

constexpr float kTickSeconds = 0.2f;
constexpr int kLastDay = DailyRewardManager::kDays - 1;

std::string text(int v) { return std::to_string(v); }

}  // namespace

DailyRewardManager::DailyRewardManager() {
  // Diamonds for day 1 to day 5. Index 2, for example, becomes the entry {2, 110, 3}.
  const int amounts[kDays] = {50, 80, 110, 140, 200};
  for (int i = 0; i < kDays; ++i) dailyRewardList.push_back(DailyReward{i, amounts[i], i + 1});
}

void DailyRewardManager::Init(const std::any& data) {
  const auto* record = screenRecord<DailyRewardData>(data);
  if (!record) return;
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  applyTheme();
  fitDialog(dialog.get());

  int stored = Prefs::getInt(currentDailyRewardKey, 0);
  // Only 0 to 4 are valid. A stored 7 would match no day in initRewardPanel: all five would be
  // ticked and unlockReward would not be set.
  if (stored < 0 || stored > kLastDay) {
    log::error("DailyRewards: the stored day " + text(stored) + " is out of the ladder; day 1 is offered");
    stored = 0;
  }
  currentRewardIndex = stored;
  const DateTime now = DateTime::now();
  // With no stored date, yesterday is assumed, so the first opening does not count as a missed
  // day.
  const DateTime last = DateTime::readPref(UIGlobals::lastDailyRewardGotDTKey, now.addDays(-1));
  // A missed calendar day starts the ladder again; the next claim stores it.
  if (now.dayNumber() - last.dayNumber() > 1) currentRewardIndex = 0;
  // Calendar days count, not hours. A claim on Monday at 23:59 and a visit on Tuesday at 00:01
  // differ by 1 and keep the step; a visit on Wednesday differs by 2 and goes back to day 1.
  loadDailyReward();

  Handle<DailyRewardManager> self(this);
  TweenManager::delayedCall(this, 1.f, [self] {
    DailyRewardManager* m = self.get();
    ScreensManager* sm = ScreensManager::instance.get();
    // Moves the screen to x = 0 only if it is still on top of the stack after one second.
    if (!m || !sm || sm->screenStack().empty() || sm->screenStack().back().get() != m->node()) return;
    Vec3 p = m->node()->localPosition();
    m->node()->setLocalPosition(Vec3{0, p.y, p.z});
  });
}

void DailyRewardManager::CleanUp() { OnPop.removeAllListeners(); }

void DailyRewardManager::OnBtnBack() {
  SoundController::playClickEffects();
  auto values = AppManager::instance().createAFEvent();
  values["dis"] = "close";
  values["val1"] = "0";
  values["val2"] = "0";
  Services::attribution().logEvent("DR", {values.begin(), values.end()});
  pop();
}

void DailyRewardManager::pop() {
  // Stops update() from refreshing or reloading a screen that is closing.
  timerRun = false;
  OnPop.invoke();
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::DailyRewardManager);
}

void DailyRewardManager::applyTheme() { view_.applyTheme(); }

void DailyRewardManager::showLog(const std::string& t) { log::info("DailyRewards: " + t); }

void DailyRewardManager::showTotal() {
  if (Text* t = totalDiamondsText.get()) {
    auto p = Globals::userProfile;
    t->setText(text(p ? p->stars : 0));
  }
}

// Sets both states in one go and ignores a missing button, so callers can pass a handle's pointer
// unchecked.
void DailyRewardManager::setButton(Button* b, bool shown, bool interactable) {
  if (!b) return;
  b->node()->setActive(shown);
  b->setInteractable(interactable);
}

// The panel and the video button are set up first for an open claim; the countdown branch then
// hides both buttons again.
void DailyRewardManager::loadDailyReward() {
  initRewardPanel();
  set2xClaimBtn();
  if (AppManager::instance().isNewDailyRewardAvailable(false)) {
    timerRun = false;
    // A reused screen object or the turn at midnight: the claim is open again.
    setButton(btnClaim.get(), true, true);
    if (Text* t = timerText.get()) t->node()->setActive(false);
    subscribe();
    return;
  }
  setButton(btnClaim2x.get(), false, false);
  if (Button* b = btnClaim.get()) b->node()->setActive(false);
  if (Text* t = timerText.get()) t->node()->setActive(true);
  startCountdown();
}

void DailyRewardManager::initRewardPanel() {
  showTotal();
  // Each day is first reset to its plain look, because the object is reused and the step may have
  // moved or gone back. With currentRewardIndex = 2, days 1 and 2 are then dimmed and ticked, day
  // 3 is highlighted and days 4 and 5 stay plain.
  for (int i = 0; i < kDays; ++i) {
    if (Text* t = diaQtyTextList[i].get()) {
      t->setText(text(dailyRewardList[i].itemQty));
      t->node()->setActive(true);
    }
    if (Image* d = dimImageList[i].get()) d->setAlpha(0);
    if (Graphic* g = tickImageList[i].get()) g->setAlpha(0);
    if (Image* a = animationsImageList[i].get()) a->node()->setActive(false);
    Image* h = highLightedImageList[i].get();
    if (h) {
      // The highlight turns without end, so the old rotation is cancelled before another is
      // started.
      TweenManager::cancel(h->node());
      h->node()->setLocalRotation(0);
      h->setAlpha(0);
    }
    if (i == currentRewardIndex) {
      if (Image* a = animationsImageList[i].get()) a->node()->setActive(true);
      if (h) {
        h->setAlpha(0.4f);
        tween::rotateBy(h->node(), -360, 10).ease(Ease::Linear).loops(-1);
      }
      // What credit() and the video path pay is fixed here.
      unlockRewardIndex = i;
      unlockReward = dailyRewardList[i];
    } else if (i < currentRewardIndex) {
      if (Text* t = diaQtyTextList[i].get()) t->node()->setActive(false);
      if (Graphic* g = tickImageList[i].get()) g->setAlpha(1);
      if (Image* d = dimImageList[i].get()) d->setAlpha(0.3f);
    }
  }
}

void DailyRewardManager::set2xClaimBtn() {
  const bool video = rewardedVideoReady();
  setButton(btnClaim2x.get(), video, video);
  if (Text* t = btnClaim2xText.get()) t->setText(video ? "x" + text(rewardMultiRV) : "Loading...");
}

void DailyRewardManager::onVideoAdloaded() {
  Button* b = btnClaim2x.get();
  // onEnable subscribes without asking whether a claim is open, so a video that loads during the
  // countdown is ignored here. A button already usable needs no change.
  if (!b || timerRun || (b->node()->activeSelf() && b->interactable())) return;
  const bool video = rewardedVideoReady();
  setButton(b, video, video);
  if (video) {
    if (Text* t = btnClaim2xText.get()) t->setText("x" + text(rewardMultiRV));
  }
}

void DailyRewardManager::startCountdown() {
  timerRun = true;
  // The next local midnight, found from the start of today plus one day.
  timerTarget_ = startOfDay(DateTime::now()).addDays(1);
  timerClock_ = 0;
  updateRemainingTime();
}

void DailyRewardManager::update() {
  if (!timerRun) return;
  timerClock_ += FrameTime::unscaledDeltaTime();
  // The small tolerance lets frames that add up to just under 0.2 s still count as a full tick.
  if (timerClock_ + 1e-6 < kTickSeconds) return;
  // The rest is carried over: at 0.25 s a tick leaves 0.05 s. The time shown is worked out from
  // the clock at each tick, so rounding here does not add up.
  timerClock_ -= kTickSeconds;
  updateRemainingTime();
}

void DailyRewardManager::updateRemainingTime() {
  const double left = timerTarget_.secondsSince(DateTime::now());
  if (left <= 0) {
    timerRun = false;
    // Past midnight the claim opens without reopening the screen. Should no reward be available
    // yet, the countdown restarts towards the following midnight.
    loadDailyReward();
    return;
  }
  if (Text* t = timerText.get()) t->setText(clockText(static_cast<int64_t>(std::floor(left))));
}

void DailyRewardManager::setNextRewardDT() {
  // The step stops at index 4, so after day 5 each further day without a gap offers 200 again.
  currentRewardIndex = std::min(currentRewardIndex + 1, kLastDay);
  // This also stores a restart after a missed day: Init sets 0 in memory only, and the claim then
  // writes 1.
  Prefs::setInt(currentDailyRewardKey, currentRewardIndex);
  DateTime::writePref(UIGlobals::lastDailyRewardGotDTKey, DateTime::now());
  Prefs::save();
  AppManager::instance().drAvail();
}

void DailyRewardManager::credit(int qty, const char* how) {
  // Days are reported from 1, so index 2 goes out as day 3, in "dr_d3" as well.
  const int day = unlockRewardIndex + 1;
  AppManager& app = AppManager::instance();
  auto values = app.createAFEvent();
  values["dis"] = how;
  values["val1"] = text(qty);
  values["val2"] = text(day);
  Services::attribution().logEvent("DR", {values.begin(), values.end()});
  // The claim is recorded before the diamonds are added, so the same day is not offered again once
  // it has been paid.
  setNextRewardDT();
  // Passing the current visibility greys the buttons out without showing a hidden one;
  // loadDailyReward decides afterwards what is visible.
  setButton(btnClaim.get(), btnClaim && btnClaim->node()->activeSelf(), false);
  setButton(btnClaim2x.get(), btnClaim2x && btnClaim2x->node()->activeSelf(), false);
  app.giveCurrency(qty);
  if (ScreensManager* sm = ScreensManager::instance.get()) {
    sm->pushScreen(ScreenType::InfoDialog,
                   InfoData{"Daily Reward", "Congratulations!\n+" + text(qty) + " Diamonds Rewarded!", false, 7, {}});
  }
  showTotal();
  app.logAnalyticsEvents("dr_d" + text(day), true);
  app.logAnalyticsEvents("dr", true);
}

void DailyRewardManager::onBtnClaimClick() {
  SoundController::playClickEffects();
  Button* b = btnClaim.get();
  if (!b || !b->node()->activeSelf() || !b->interactable()) return;
  // Has to come before credit(): a VideoAdLoaded event in between would find the video button
  // disabled and enable it again. loadDailyReward subscribes again if a claim is open.
  unsubscribe();
  credit(unlockReward.itemQty, "claim");
  loadDailyReward();
}

void DailyRewardManager::onBtnClaim2xClick() {
  SoundController::playClickEffects();
  Button* b = btnClaim2x.get();
  if (!b || !b->interactable()) return;
  // Both buttons are blocked until the video ends, so the day cannot also be claimed directly
  // meanwhile.
  setButton(btnClaim.get(), btnClaim && btnClaim->node()->activeSelf(), false);
  setButton(b, true, false);
  unsubscribe();
  if (Text* t = btnClaim2xText.get()) t->setText("x" + text(rewardMultiRV));
  Handle<DailyRewardManager> self(this);
  TweenManager::delayedCall(this, 0.2f, [self] {
    // The screen may be gone after the 0.2 s delay.
    if (!self) return;
    auto done = guarded(self.get(), &DailyRewardManager::onVideoAdPop);
    pushScreenOr(ScreenType::VideoAd, VideoAdData{done, "DR"}, [done] { done(false); });
  });
}

void DailyRewardManager::onVideoAdPop(bool isGiveReward) {
  if (isGiveReward) {
    // On day 3 this is 110 times rewardMultiRV, paid in place of the plain 110 and not on top of
    // it.
    const int n = unlockReward.itemQty * rewardMultiRV;
    credit(n, "multi");
    showLog("added Diamonds for video: " + text(n));
  } else {
    // No reward was earned, so the day stays unclaimed and both ways of claiming are offered
    // again.
    setButton(btnClaim.get(), true, true);
    set2xClaimBtn();
    subscribe();
  }
  showTotal();
  loadDailyReward();
}

void DailyRewardManager::subscribe() {
  // Called from onEnable and again from loadDailyReward, so the old listener goes first; otherwise
  // one loaded video would be handled twice.
  unsubscribe();
  loadedListener_ = EventBusManager::subscribe(EvtType::VideoAdLoaded,
                                               guarded(this, &DailyRewardManager::onVideoAdloaded), lifeToken());
}

void DailyRewardManager::unsubscribe() {
  if (loadedListener_) EventBusManager::unSubscribe(EvtType::VideoAdLoaded, loadedListener_);
  loadedListener_ = 0;
}

void DailyRewardManager::onEnable() { subscribe(); }
void DailyRewardManager::onDisable() { unsubscribe(); }
void DailyRewardManager::onDestroy() {
  unsubscribe();
  OnPop.removeAllListeners();
}

ScreenPrefab DailyRewardManager::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("daily_reward", parent);
    if (!view) return nullptr;
    auto* m = view.root()->addComponent<DailyRewardManager>();
    m->view_ = view;
    m->dialog = view.node("dialog");
    m->timerText = view.text("timerText");
    m->totalDiamondsText = view.text("totalDiamondsText");
    m->btnClaim = view.button("btnClaim");
    m->btnClaim2x = view.button("btnClaim2x");
    m->btnClaim2xText = view.text("btnClaim2xText");
    for (int i = 0; i < kDays; ++i) {
      const std::string n = text(i + 1);
      m->diaQtyTextList[i] = view.text("diaQty" + n);
      m->dimImageList[i] = view.image("dim" + n);
      // The tick is a text in the layout but is kept as its Graphic base, since only its alpha is
      // changed.
      m->tickImageList[i] = Handle<Graphic>(static_cast<Graphic*>(view.text("tick" + n)));
      m->highLightedImageList[i] = view.image("highLight" + n);
      m->animationsImageList[i] = view.image("anim" + n);
    }
    view.onClick("btnClaim", guarded(m, &DailyRewardManager::onBtnClaimClick));
    view.onClick("btnClaim2x", guarded(m, &DailyRewardManager::onBtnClaim2xClick));
    view.onClick("closeBtn", guarded(m, &DailyRewardManager::OnBtnBack));
    return view.root();
  };
}

}  // namespace tf
