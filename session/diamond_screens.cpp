/*
 * Runs two overlays in which diamonds or coins fly to a target while a counter text steps upward.
 * Init checks its record, stops leftover tweens, swaps in the caller's listener, resets the nodes
 * and starts the tweens; from there tween completions drive everything, with a landing stepping
 * the shared counter type and the last stage calling pop. The isScreenPop flag is the gate: it is
 * cleared in Init and set on closing, and late callbacks test it before acting. A closed screen is
 * moved aside rather than destroyed here, so Init has to undo whatever the previous run left
 * behind.
 */
#include "session/diamond_screens.h"

#include <cmath>

#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/tween_bezier.h"
#include "platform/tween_node.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace tf {

namespace {

// Local position given to a closed screen. initAnim later sets x back to 0 and leaves y and z as
// they are.
const Vec3 kParked{3000, 0, 0};

// Falls back to 0 without a profile, so the counter can still start.
int balance() {
  auto p = Globals::userProfile;
  return p ? p->stars : 0;
}

}  // namespace

// With 100 coins and 50 added, the increment is floor(50 / 7) = 7 and the final value 150. An
// amount below 7 gives an increment of 0, so the shown number stays at the start value during the
// flights.
void DiamondCounter::start(int coins, int added) {
  userCoins = coins;
  finalCoins = coins + added;
  coinIncreament = static_cast<int>(std::floor(static_cast<float>(added) / maxIncreamnetLoop));
}

// The clamp matters when there are more landings than seven: from 100 with 50 added, seven steps
// reach 149 and an eighth shows 150, not 156.
int DiamondCounter::step() {
  userCoins = std::min(userCoins + coinIncreament, finalCoins);
  return userCoins;
}

// ---- The six diamonds --------------------------------------------------------------------------

std::vector<Vec3> DiamondsAnimScreen::bezierPoints(Vec3 s, Vec3 d, bool plain, float multiplier, float multiplier1) {
  // With s = (100, 200), d = (300, 400) and the default multipliers, the plain inner points are
  // (150, 100) and (100, 200); the mirrored ones are (-150, 100) and (-100, 200). The end points
  // are the same for both, and z is flattened to 0.
  const float sign = plain ? 1.f : -1.f;
  return {Vec3{s.x, s.y, 0}, Vec3{sign * multiplier1 * d.x, multiplier1 * s.y, 0},
          Vec3{sign * multiplier * s.x, s.y, 0}, Vec3{d.x, d.y, 0}};
}

void DiamondsAnimScreen::Init(const std::any& data) {
  const auto* record = std::any_cast<DiamondsAnimScreenData>(&data);
  // The pointer form of any_cast yields null for an empty or differently typed value instead of
  // throwing. Returning here leaves the previous state and listener untouched.
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  // Tweens of an earlier run must go before isScreenPop is cleared, or their landings would count
  // in this run.
  stopDiamonds();
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  isScreenPop = false;
  source = record->source;
  destination = record->destination;
  diamondText = record->targetText;
  diamondAdded = record->coinsAdded;
  counter.start(balance(), diamondAdded);
  if (!source || !destination) {
    log::error("DiamondsAnimScreen: no source or destination; closing at once");
    // pop still invokes OnPop, so a caller waiting for the close is not left hanging.
    pop();
    return;
  }
  initAnim();
  startAnim();
}

void DiamondsAnimScreen::initAnim() {
  Node* panel = mainPanel.get();
  Node* from = source.get();
  if (!panel || !from) return;
  // The diamonds are children of the panel, so hanging it under the source makes them start there.
  // pop and CleanUp must bring it back.
  panel->setParent(from, true);
  diamondCount = 6;
  const float first = diamondList.empty() || !diamondList[0] ? 1 : diamondList[0]->size().x;
  // Scales the diamonds to the width of the source: a source 50 wide and a diamond 100 wide give
  // 0.5. A width of zero falls back to 1 to avoid the division.
  const float s = first > 0 ? from->size().x / first : 1;
  for (size_t i = 0; i < diamondList.size(); ++i) {
    Node* d = diamondList[i].get();
    if (!d) continue;
    d->setLocalPosition(Vec3{0, 0, 0});
    d->setLocalScale(Vec3{s, s, s});
    d->setActive(i < 7);
  }
  panel->setLocalPosition(Vec3{35, 0, 0});
  Vec3 own = node()->localPosition();
  node()->setLocalPosition(Vec3{0, own.y, own.z});
}

void DiamondsAnimScreen::startAnim() {
  Node* from = source.get();
  Node* to = destination.get();
  if (!from || !to) return;
  const Vec3 S = from->worldPosition(), D = to->worldPosition();
  const BezierPath plain(bezierPoints(S, D, true, multiplier, multiplier1));
  const BezierPath mirrored(bezierPoints(S, D, false, multiplier, multiplier1));
  const float first = diamondList.empty() || !diamondList[0] ? 1 : diamondList[0]->size().x;
  const float t = first > 0 ? to->size().x / first : 1;
  if (Globals::gameSettings.sounds) SoundController::playMergeTextSfx();
  const int count = std::min<int>(diamondCount, static_cast<int>(diamondList.size()));
  for (int i = 0; i < count; ++i) {
    Node* d = diamondList[i].get();
    if (!d) continue;
    // The starts are spread over half a second: with six diamonds they are about 0.083 s apart, so
    // the last leaves at about 0.417 s and lands at about 0.917 s.
    const float delay = i * (0.5f / static_cast<float>(diamondCount));
    // Diamonds 0, 1, 3 and 5 take the plain curve, 2 and 4 the mirrored one.
    const bool usePlain = i == 0 || i % 2 == 1;
    tween::moveBezier(d, usePlain ? plain : mirrored, 0.5f)
        .delay(delay)
        .onComplete(guarded(this, [i](DiamondsAnimScreen& s) { s.onFinalPosReached(i); }));
    tween::scale(d, Vec3{t, t, t}, 0.5f).delay(delay).ease(Ease::InOutElastic);
  }
}

void DiamondsAnimScreen::onFinalPosReached(int index) {
  if (isScreenPop) return;
  updateCoins();
  if (index < static_cast<int>(diamondList.size()) && diamondList[index]) diamondList[index]->setActive(false);
  // Flights last equally long and start in index order, so the highest index lands last and may
  // close the screen.
  if (index >= diamondCount - 1) pop();
}

void DiamondsAnimScreen::updateCoins() {
  const int shown = counter.step();
  if (Text* t = diamondText.get()) t->setText(std::to_string(shown));
}

void DiamondsAnimScreen::stopDiamonds() {
  for (auto& d : diamondList) {
    if (Node* n = d.get()) TweenManager::cancel(n);
  }
}

void DiamondsAnimScreen::pop() {
  if (isScreenPop) return;
  // Set before OnPop is invoked, so a listener that leads back into pop or OnBtnBack finds the
  // screen already closed.
  isScreenPop = true;
  // Takes the panel back from the source node, which belongs to the caller, so this screen keeps
  // its diamonds for the next run.
  if (Node* panel = mainPanel.get()) panel->setParent(node(), true);
  stopDiamonds();
  for (auto& d : diamondList) {
    if (Node* n = d.get()) n->setActive(false);
  }
  OnPop.invoke();
  node()->setLocalPosition(kParked);
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::DiamondsAnimScreen);
}

void DiamondsAnimScreen::OnBtnBack() {
  if (isScreenPop) return;
  SoundController::playClickEffects();
  pop();
}

void DiamondsAnimScreen::CleanUp() {
  // A close from outside (a scene change) still takes the panel home and reports nothing.
  if (!isScreenPop) {
    isScreenPop = true;
    stopDiamonds();
    if (Node* panel = mainPanel.get()) panel->setParent(node(), true);
  }
  OnPop.removeAllListeners();
}

void DiamondsAnimScreen::onDestroy() {
  stopDiamonds();
  OnPop.removeAllListeners();
}

ScreenPrefab DiamondsAnimScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("diamonds_anim", parent);
    if (!view) return nullptr;
    auto* screen = view.root()->addComponent<DiamondsAnimScreen>();
    screen->view_ = view;
    screen->mainPanel = view.node("mainPanel");
    if (Node* panel = screen->mainPanel.get()) {
      // Child order in the layout becomes the index order, and with it the order of departure and
      // the choice of curve.
      for (size_t i = 0; i < panel->childCount(); ++i) screen->diamondList.emplace_back(panel->child(i));
    }
    return view.root();
  };
}

// ---- The large coin and the seven small ones ---------------------------------------------------

void DiamondsColletionScreen::Init(const std::any& data) {
  const auto* record = std::any_cast<DiamondsColletionScreenData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  stopAll();
  // Delayed callbacks capture this number and compare it when they fire, so one left from an
  // earlier run cannot advance the new one.
  ++run_;
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
  isScreenPop = false;
  // Only the start value is taken here; the increment and final value are set in
  // onCoinsAnimCompleted, before the first step.
  counter.userCoins = balance();
  coinTargetPos = Vec3{record->topBannerCoinPos.x + 0.1f, record->topBannerCoinPos.y, 0};
  coinRefSize = record->topBannerCoinSize;
  coinText = record->coinText;
  coinsAdded = record->coinsAdded;
  initAnim();
  startAnim();
}

void DiamondsColletionScreen::initAnim() {
  // A reused screen puts its coins back where the layout has them.
  if (Node* c = mainCoin.get()) {
    c->setActive(true);
    c->setLocalPosition(Vec3{0, 0, 0});
    c->setLocalScale(0.f);
  }
  if (Node* g = mainGlow.get()) g->setLocalScale(0.f);
  for (size_t k = 0; k < coinList.size(); ++k) {
    Node* c = coinList[k].get();
    if (!c) continue;
    c->setActive(true);
    if (k < coinStart_.size()) c->setLocalPosition(coinStart_[k]);
    c->setLocalRotation(0);
    c->setLocalScale(0.f);
    if (k < starsList.size() && starsList[k]) starsList[k]->setLocalScale(0.f);
  }
  Vec3 own = node()->localPosition();
  node()->setLocalPosition(Vec3{0, own.y, own.z});
}

void DiamondsColletionScreen::startAnim() {
  const float star = starTime * timeMulti;
  const float coin = coinTime * timeMulti;
  if (Node* c = mainCoin.get()) tween::scale(c, 1.f, coin);
  if (Node* g = mainGlow.get()) tween::scale(g, 1.f, 0.33f);
  static const float a[] = {0.09f, 0.132f, 0.198f, 0.231f, 0.297f, 0.33f, 0.429f};
  for (size_t k = 0; k < coinList.size() && k < 7; ++k) {
    Node* c = coinList[k].get();
    if (!c) continue;
    auto t = tween::scale(c, 1.f, coin).delay(delayMulti * a[k]);
    // Coin 6 has the longest delay and the same duration as the others, so its completion means
    // that all the small coins have grown.
    if (k == 6)
      t.onComplete(guarded(this, [run = run_](DiamondsColletionScreen& s) {
        if (s.run_ == run && !s.isScreenPop) s.onCoinsAnimCompleted();
      }));
  }
  static const float twinkles[][2] = {{0, 0.165f}, {1, 0.198f}, {3, 0.264f}, {4, 0.297f}};
  for (auto& tw : twinkles) {
    const int i = static_cast<int>(tw[0]);
    if (i >= static_cast<int>(starsList.size()) || !starsList[i]) continue;
    TweenManager::delayedCall(starsList[i].get(), delayMulti * tw[1],
                              guarded(this, [i](DiamondsColletionScreen& s) { s.twinkle(i, true); }));
  }
  (void)star;
}

// Calls itself with the direction flipped, so a star pulses until the screen closes or endAnim
// cancels its tween. The index is not checked here; startAnim checks it before scheduling.
void DiamondsColletionScreen::twinkle(int index, bool up) {
  Node* s = starsList[index].get();
  if (!s || isScreenPop) return;
  tween::scale(s, up ? 1.f : 0.f, starTime * timeMulti)
      .onComplete(guarded(this, [index, up](DiamondsColletionScreen& m) { m.twinkle(index, !up); }));
}

void DiamondsColletionScreen::onCoinsAnimCompleted() {
  counter.start(counter.userCoins, coinsAdded);
  // One-based departure order: 2, 1, 4 means indexes 1, 0, 3.
  static const int order[] = {2, 1, 4, 3, 6, 5, 7};
  if (Node* c = mainCoin.get()) {
    const float w = c->size().x > 0 ? c->size().x : 1;
    tween::scale(c, coinRefSize.x / w, timeMulti * 0.265f);
    Handle<Node> h(c);
    tween::move(c, coinTargetPos, timeMulti * 0.168f)
        .delay(timeMulti * 0.1f)
        .onComplete(guarded(this, [h](DiamondsColletionScreen& s) {
          if (s.isScreenPop) return;
          s.updateCoins();
          if (Node* n = h.get()) n->setActive(false);
        }));
  }
  // With both multipliers at 0.3 this is 0.0804 s, exactly when the large coin lands (0.03 delay
  // plus 0.0504 flight). Later coins follow 0.0504 s apart, so one leaves as another lands and the
  // counter steps one at a time.
  float delay = timeMulti * 0.1f + delayMulti * 0.168f;
  const int n = static_cast<int>(coinList.size());
  for (int i = 0; i < n && i < 7; ++i) {
    const int c = order[i] - 1;
    if (c >= n) continue;
    Node* coin = coinList[c].get();
    Node* own = coinList[i].get();
    if (coin) {
      const float w = own && own->size().x > 0 ? own->size().x : 1;
      const float t = timeMulti * 0.168f;
      tween::scale(coin, coinRefSize.x / w, t).delay(delay);
      tween::move(coin, coinTargetPos, t).delay(delay).onComplete(guarded(this, [c](DiamondsColletionScreen& s) {
        s.onFinalPosReached(c);
      }));
      tween::rotateBy(coin, 30, t).delay(delay);
    }
    // Advanced even when a coin node is absent, so the timing and the closing call below still
    // hold.
    delay += delayMulti * 0.168f;
    if (i == n - 3) {
      if (Node* g = mainGlow.get()) tween::scale(g, 0.f, timeMulti * 0.165f).delay(delay);
    }
    // The delay now equals the landing time of the last coin. endAnim leaves isScreenPop false for
    // another 0.2 s, so that landing still counts whichever callback runs first.
    if (i == n - 1) {
      TweenManager::delayedCall(this, delay, guarded(this, [run = run_](DiamondsColletionScreen& s) {
                                  if (s.run_ == run) s.endAnim();
                                }));
    }
  }
}

void DiamondsColletionScreen::onFinalPosReached(int index) {
  if (isScreenPop) return;
  updateCoins();
  if (index < static_cast<int>(coinList.size()) && coinList[index]) coinList[index]->setActive(false);
}

void DiamondsColletionScreen::updateCoins() {
  const int shown = counter.step();
  if (Text* t = coinText.get()) t->setText(std::to_string(shown));
}

void DiamondsColletionScreen::endAnim() {
  if (isScreenPop) return;
  for (auto& s : starsList) {
    if (Node* n = s.get()) {
      // Ends the endless twinkle first; otherwise its tween would compete with the shrink.
      TweenManager::cancel(n);
      tween::scale(n, 0.f, 0.2f);
    }
  }
  TweenManager::delayedCall(this, 0.2f, guarded(this, [run = run_](DiamondsColletionScreen& s) {
                              if (s.run_ == run) s.pop();
                            }));
}

void DiamondsColletionScreen::stopAll() {
  for (auto* list : {&coinList, &starsList}) {
    for (auto& c : *list) {
      if (Node* n = c.get()) TweenManager::cancel(n);
    }
  }
  if (Node* c = mainCoin.get()) TweenManager::cancel(c);
  if (Node* g = mainGlow.get()) TweenManager::cancel(g);
  // Delayed calls to endAnim and pop are registered on the component, not on a node, so they need
  // their own cancel.
  TweenManager::cancel(this);
}

void DiamondsColletionScreen::pop() {
  if (isScreenPop) return;
  isScreenPop = true;
  stopAll();
  OnPop.invoke();
  node()->setLocalPosition(kParked);
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::DiamondsColletionScreen);
}

void DiamondsColletionScreen::OnBtnBack() {
  if (isScreenPop) return;
  SoundController::playClickEffects();
  pop();
}

void DiamondsColletionScreen::CleanUp() {
  if (!isScreenPop) {
    isScreenPop = true;
    stopAll();
  }
  OnPop.removeAllListeners();
}

void DiamondsColletionScreen::onDestroy() {
  stopAll();
  OnPop.removeAllListeners();
}

ScreenPrefab DiamondsColletionScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("diamonds_collection", parent);
    if (!view) return nullptr;
    auto* screen = view.root()->addComponent<DiamondsColletionScreen>();
    screen->view_ = view;
    screen->mainGlow = view.node("mainGlow");
    screen->mainCoin = view.node("mainCoin");
    for (int k = 0; k < 7; ++k) {
      Node* c = view.node("coin" + std::to_string(k));
      // A node not found still takes a slot, keeping coinList and coinStart_ aligned by index.
      screen->coinList.emplace_back(c);
      screen->coinStart_.push_back(c ? c->localPosition() : Vec3{});
    }
    for (int k = 0; k < 5; ++k) screen->starsList.emplace_back(view.node("star" + std::to_string(k)));
    return view.root();
  };
}

}  // namespace tf
