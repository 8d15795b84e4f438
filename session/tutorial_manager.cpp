/*
 * Leads a new player through three shots by moving a stored state from step to step. Setup acts on
 * the current state: it puts the cut-out and the hand over the step's lane and fades in the texts.
 * A placed block calls onBlockPlacement, which advances the state, opens the cut-out wide and
 * queues Setup again. After the third shot Setup shows the closing message and queues endTutorial,
 * which hands over to the board's rules and the HUD. The mask reads the manager's state to choose
 * how it closes, so build links the two before a step can run.
 */
#include "session/tutorial_manager.h"

#include <algorithm>
#include <cmath>

#include "board/block_lane.h"
#include "board/game_core.h"
#include "board/rules/board_layout.h"
#include "board/rules/game_core_rules.h"
#include "board/rules/startup_merges_tracker.h"
#include "core/sound/sound_controller.h"
#include "core/theme/sprite_type.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/screen.h"
#include "platform/tween_node.h"
#include "platform/ui_canvas_group.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/game_ui_manager.h"
#include "ui/layout/layout.h"

namespace tf {

namespace {

constexpr float kCanvasW = 1080;
constexpr float kCanvasH = 1920;
const Vec3 kMaskPark{5000, 5000, 5000};

}  // namespace

// ---- Mask ------------------------------------------------------------------------------------

Rect TutorialMask::cutoutRect() const {
  // The world position is the cut-out's centre, so half the scaled size is taken off to get the
  // lower corner. A node of 100 by 100 at scale 1.02 by 1.19 gives 102 by 119.
  if (!cutout) return {};
  const Vec3 c = cutout->worldPosition();
  const Vec3 s = cutout->localScale();
  const float w = cutout->size().x * std::fabs(s.x);
  const float h = cutout->size().y * std::fabs(s.y);
  return {c.x - w / 2, c.y - h / 2, w, h};
}

// False lets a hit fall through the overlay to what lies behind it; true makes the overlay swallow
// it.
bool TutorialMask::isRaycastLocationValid(Vec2 canvas) const { return !(touchFilter && cutoutRect().contains(canvas)); }

// Works from any earlier state: the overlay may still be parked by Hide, and the cut-out may still
// be growing from HideCutout, so the node is brought back and the old tween cancelled first. The
// filter stays off until the new tween completes, so no touch reaches the board through a hole
// that is still closing.
void TutorialMask::Set(Vec3 position, Vec2 size, bool isCircular) {
  node()->setLocalPosition(Vec3{});
  if (circularFrame) circularFrame->setActive(isCircular);
  touchFilter = false;
  if (!cutout) return;
  cutout->setSize(size);
  cutout->setWorldPosition(position);
  TweenManager::cancel(cutout);
  const bool combo = tutorialManager && tutorialManager->CurrentState() == TutorialState::Step2;
  TweenRef closing;
  // The combo step closes from whatever scale the cut-out has, normally the 10 left by HideCutout,
  // to exactly 1, because setMaskAtLane has already measured its height to include the dock. Other
  // steps start at 8 and stop slightly larger than the given size.
  if (combo) {
    closing = tween::scale(cutout, Vec3{1, 1, 1}, 1).ease(Ease::InSine);
  } else {
    cutout->setLocalScale(8);
    closing = tween::scale(cutout, Vec3{1.02f, 1.19f, 1}, 1).ease(Ease::InSine);
  }
  closing.onComplete(guarded(this, [](TutorialMask& m) { m.touchFilter = true; }));
  layoutShades();
}

// The board looks uncovered, yet the overlay still takes every hit because the filter is off. This
// blocks shots between two steps until the next Set has closed.
void TutorialMask::HideCutout() {
  touchFilter = false;
  if (!cutout) return;
  TweenManager::cancel(cutout);
  tween::scale(cutout, 10.f, 1).ease(Ease::OutSine);
}

void TutorialMask::Hide() {
  touchFilter = false;
  if (!group) return;
  TweenManager::cancel(group);
  // Parking waits for the fade to end, since moving the node earlier would make the overlay vanish
  // at once.
  tween::alpha(group, 0, 0.5f).onComplete(guarded(this, [](TutorialMask& m) {
    m.node()->setLocalPosition(kMaskPark);
  }));
}

// The scale tween changes the hole from frame to frame, so the shades are fitted again after each
// update.
void TutorialMask::lateUpdate() { layoutShades(); }

// The four shades fill the canvas around the cut-out, in the overlay's own space.
void TutorialMask::layoutShades() {
  // The cut-out is measured in world space but the shades are placed locally, hence the
  // subtraction. Clamping keeps a hole larger than the canvas from giving shades of negative size:
  // 200 by 1000 at scale 8 covers the whole canvas, and all four shades shrink to nothing.
  const Vec3 origin = node()->worldPosition();
  Rect r = cutoutRect();
  const float left = -kCanvasW / 2, right = kCanvasW / 2, bottom = -kCanvasH / 2, top = kCanvasH / 2;
  const float x0 = std::clamp(r.x - origin.x, left, right), x1 = std::clamp(r.x + r.w - origin.x, left, right);
  const float y0 = std::clamp(r.y - origin.y, bottom, top), y1 = std::clamp(r.y + r.h - origin.y, bottom, top);
  auto place = [](Node* n, float l, float b, float rt, float t) {
    if (!n) return;
    n->setSize({std::max(0.f, rt - l), std::max(0.f, t - b)});
    n->setLocalPosition(Vec2{(l + rt) / 2, (b + t) / 2});
  };
  // Top and bottom run the full width, while left and right fill only the hole's height, so no two
  // shades overlap and darken twice. For a centred hole of 200 by 1000 the top shade is 1080 by
  // 460, centred at y 730.
  place(shades[0], left, y1, right, top);
  place(shades[1], left, bottom, right, y0);
  place(shades[2], left, y0, x0, y1);
  place(shades[3], x1, y0, right, y1);
}

// ---- Manager ---------------------------------------------------------------------------------

TutorialManager* TutorialManager::build(Node& parent, GameCore* board, GameUIManager* gameUI) {
  Node* holder = Node::create("TutorialManager", &parent);
  holder->setSize({kCanvasW, kCanvasH});
  auto* m = holder->addComponent<TutorialManager>();
  m->board = board;
  m->gameUI = gameUI;
  LayoutView view = buildLayout("tutorial", holder);
  // Without a layout the manager is still returned with its node pointers null, which is why the
  // later methods check them before use.
  if (!view) return m;
  m->tutorialCanvas = view.root();
  Node* maskNode = view.node("TutorialMask");
  if (maskNode) {
    m->tutorialMask = maskNode->addComponent<TutorialMask>();
    m->tutorialMask->tutorialManager = m;
    m->tutorialMask->cutout = view.node("Cutout");
    m->tutorialMask->circularFrame = view.node("CircularFrame");
    m->tutorialMask->shades = {view.node("ShadeTop"), view.node("ShadeBottom"), view.node("ShadeLeft"),
                               view.node("ShadeRight")};
    m->tutorialMask->group = view.get<CanvasGroup>("TutorialMask");
  }
  m->hand = view.node("Hand");
  m->ripplesContainer = view.node("RipplesContainer");
  for (const char* name : {"Ripple0", "Ripple1", "Ripple2"}) {
    if (Image* i = view.image(name)) m->ripples.push_back(i);
  }
  m->textsBackground = view.image("TextsBackground");
  m->textsGroup = view.get<CanvasGroup>("TextsBackground");
  m->headText = view.text("HeadText");
  m->subTextOne = view.text("SubTextOne");
  m->skipButton = view.node("tutorialSkipBtn");
  view.onClick("tutorialSkipBtn", guarded(m, &TutorialManager::onBtnSkipClick));
  if (gameUI) {
    if (Image* skip = view.image("tutorialSkipBtn"))
      gameUI->hud.themedImages.emplace_back(skip, static_cast<int>(Sprite_Type::Btn_Type_Small));
  }
  view.applyTheme();

  // The manager's start: everything parked, the layer off, the board's lanes taken.
  if (m->hand) m->hand->setWorldPosition(m->pointerParkPosition);
  if (m->ripplesContainer) m->ripplesContainer->setWorldPosition(m->pointerParkPosition);
  m->tutorialCanvas->setActive(false);
  // The lanes are taken once, so the board must have filled its list by now; with an empty list
  // setMaskAtLane returns without showing a hole or a hand.
  if (board) m->blockLanes = board->blockLaneObjs;
  return m;
}

GameCoreRules* TutorialManager::rules() const { return board ? board->rules() : nullptr; }

TutorialState TutorialManager::CurrentState() const {
  // -1 marks a state not read yet. The restart applies only to this first read: a stored 2 becomes
  // 0, a stored 10 stays 10, and steps reached later in the session are kept as they are.
  if (m_currentState == -1) {
    const int stored = Prefs::getInt(stateKey, static_cast<int>(TutorialState::Step0));
    // An unfinished tutorial starts again from its first step.
    m_currentState = stored < static_cast<int>(TutorialState::Phase1Finished) ? 0 : stored;
  }
  return static_cast<TutorialState>(m_currentState);
}

void TutorialManager::setCurrentState(TutorialState state) {
  m_currentState = static_cast<int>(state);
  Prefs::setInt(stateKey, m_currentState);
  Prefs::save();
}

std::string TutorialManager::stateName(TutorialState state) {
  switch (state) {
    case TutorialState::None: return "None";
    case TutorialState::Step0: return "Step0";
    case TutorialState::Step1: return "Step1";
    case TutorialState::Step2: return "Step2";
    case TutorialState::Phase1Finished: return "Phase1Finished";
    case TutorialState::Finished: return "Finished";
  }
  return std::to_string(static_cast<int>(state));
}

// The first two shots get the same value and go to the same lane, so the second can merge with the
// first.
int TutorialManager::getNewBlockExp() const {
  TutorialState s = CurrentState();
  return s == TutorialState::Step0 || s == TutorialState::Step1 ? 1 : 2;
}

// These lanes must agree with those Setup passes to setMaskAtLane, or the hole would show a lane
// that refuses the shot. Outside the three steps no lane is valid.
bool TutorialManager::isLaneValidForTutorialStep(int laneId) const {
  switch (CurrentState()) {
    case TutorialState::Step0:
    case TutorialState::Step1: return laneId == 1;
    case TutorialState::Step2: return laneId == 2;
    default: return false;
  }
}

// The id is kept so that stopRoutines can cancel a step that is still waiting.
TweenId TutorialManager::later(float seconds, void (TutorialManager::*step)()) {
  TweenId id = TweenManager::delayedCall(this, seconds, guarded(this, step));
  delayed_.push_back(id);
  return id;
}

void TutorialManager::Setup() {
  if (tutorialCanvas) tutorialCanvas->setActive(true);
  GameCoreRules* r = rules();
  switch (CurrentState()) {
    case TutorialState::Step0:
    case TutorialState::Step1: setMaskAtLane(1); break;
    case TutorialState::Step2:
      if (r) r->generateBlockAt(2, 0, 3);
      setMaskAtLane(2);
      break;
    case TutorialState::Phase1Finished: {
      if (r) r->pauseCurrentActiveBlockOnPowerUpClick();
      // Must come before the call to later below, because it cancels every queued step and would
      // drop endTutorial too.
      stopRoutines();
      if (tutorialMask) tutorialMask->Hide();
      if (skipButton) skipButton->setActive(false);
      if (r) r->startupMerges().enableBlockScreen();
      log::info("State" + stateName(CurrentState()));
      if (textsBackground) {
        TweenManager::cancel(textsBackground);
        tween::alpha(textsBackground, 0.5f, 0.5f);
      }
      // The second text line is fully visible after 1.5 s, which leaves a second to read it.
      later(2.5f, &TutorialManager::endTutorial);
      break;
    }
    default: break;
  }
  setTexts();
}

// The closing message has shown: the easy phase starts from its blocks, the HUD gets ready,
// and the layer fades out.
void TutorialManager::endTutorial() {
  if (GameCoreRules* r = rules()) r->startupMerges().onTutorialEnd();
  if (gameUI) gameUI->onTutorialFinished();
  // With no group to fade, the layer is switched off at once.
  if (!textsGroup) {
    if (tutorialCanvas) tutorialCanvas->setActive(false);
    return;
  }
  TweenManager::cancel(textsGroup);
  tween::alpha(textsGroup, 0, 1).onComplete(guarded(this, [](TutorialManager& m) {
    if (m.tutorialCanvas) m.tutorialCanvas->setActive(false);
  }));
}

void TutorialManager::setTexts() {
  if (!headText || !subTextOne) return;
  // The fade-out begun by onBlockPlacement may still be running and would work against the
  // fade-in.
  TweenManager::cancel(headText);
  TweenManager::cancel(subTextOne);
  headText->setAlpha(0);
  subTextOne->setAlpha(0);
  const float b = board ? board->getGameboardPositon().y : 0.f;
  const int state = static_cast<int>(CurrentState());
  int index = 3;
  float headY = b + 0.6f * worldUnit, subY = b - 0.4f * worldUnit;
  // States below 10 use their own number as the text index, clamped to 0 to 2; later ones use the
  // closing text at 3. Step texts sit high, the headline 2.9 * 192 = 556.8 above the board's
  // position, while the closing pair sits around it.
  if (state < 10) {
    index = std::clamp(state, 0, 2);
    headY = b + 2.9f * worldUnit;
    subY = b + 2.f * worldUnit;
  }
  headText->setText(headerTexts[index]);
  subTextOne->setText(subTexts[index]);
  Vec3 hp = headText->node()->worldPosition();
  headText->node()->setWorldPosition({hp.x, headY, hp.z});
  Vec3 sp = subTextOne->node()->worldPosition();
  subTextOne->node()->setWorldPosition({sp.x, subY, sp.z});
  tween::alpha(headText, 1, 1);
  tween::alpha(subTextOne, 1, 1).delay(0.5f);
}

// The cut-out and the hand over a lane. The hand comes in from the lower right and points at
// the lane's landing row; in the combo step it starts at the block in play, and the cut-out
// reaches up over the dock so the block itself can be dragged.
void TutorialManager::setMaskAtLane(int laneId) {
  if (laneId < 0 || laneId >= static_cast<int>(blockLanes.size()) || !blockLanes[laneId]) return;
  Node* lane = blockLanes[laneId]->node();
  const float s = board ? board->getGameBoardScale() : 1.f;
  const Vec2 size = lane->size();
  const Vec3 at = lane->worldPosition();
  handStartPosition = Vec3{8 * worldUnit, -10 * worldUnit, 0};
  handTargetPosition = Vec3{at.x, at.y + (-s * size.y / 250 + 2) * worldUnit, 0};
  Vec3 centre = at;
  float height = s * size.y + 10;
  if (CurrentState() == TutorialState::Step2) {
    const Vec3 dock = board ? board->getDockPosition() : at;
    handStartPosition = dock;
    const float laneTop = at.y + s * size.y / 2;
    // Growing the height by extra and raising the centre by half of it keeps the bottom edge
    // still, given a dock above the lane. With scale 1, a lane top at 500, a dock at 600 and a
    // block of 100, extra is 150: the centre rises 75 and the height goes from 1010 to 1160.
    const float extra = std::fabs(dock.y - laneTop) + s * BoardLayout::blockSize / 2;
    height += extra;
    centre.y += extra / 2;
  }
  if (tutorialMask) tutorialMask->Set(centre, {s * size.x + 10, height}, false);
  animateHand();
}

// ---- Hand ------------------------------------------------------------------------------------

bool TutorialManager::handRoutineRunning() const { return handRoutine_ != 0 && Routines::isRunning(handRoutine_); }

void TutorialManager::animateHand() {
  // A running routine is stopped first, so repeated calls never leave two loops moving the same
  // hand.
  if (handRoutine_) Routines::stop(handRoutine_);
  handRoutine_ = Routines::start(*this, handRoutine());
}

Routine TutorialManager::handRoutine() {
  // The wait matches the second the cut-out needs to close. Each round then reads the start and
  // target members afresh.
  co_await WaitSeconds{1};
  for (;;) {
    startHandAnimation(handStartPosition, handTargetPosition);
    co_await WaitSeconds{4.5f};
  }
}

void TutorialManager::startHandAnimation(Vec3 start, Vec3 target) {
  if (!hand) return;
  TweenManager::cancel(hand);
  if (ripplesContainer) ripplesContainer->setWorldPosition(pointerParkPosition);
  hand->setWorldPosition(start);
  hand->setLocalScale(1);
  // The target is captured by value, so the ripples appear where this hand went even if the
  // members change meanwhile.
  auto done = guarded(this, [target](TutorialManager& m) {
    m.startRipples(target);
    tween::scale(m.hand, 1.f, 0.5f).onComplete(guarded(&m, [](TutorialManager& t) {
      t.hand->setWorldPosition(t.pointerParkPosition);
    }));
  });
  // The move ends at 1.5 s and the shrink, started at 1 s, ends at 2 s; the callback follows both,
  // so the ripples start when the press is complete.
  TweenManager::sequence(hand)
      .insert(0, tween::move(hand, target, 1.5f).ease(Ease::InSine))
      .insert(1, tween::scale(hand, 0.7f, 1))
      .appendCallback(done);
}

void TutorialManager::startRipples(Vec3 position) {
  if (!ripplesContainer) return;
  ripplesContainer->setWorldPosition(position);
  for (size_t i = 0; i < ripples.size(); ++i) {
    Image* r = ripples[i];
    // Scale runs on the node and alpha on the image, so both targets need cancelling before the
    // values are reset.
    TweenManager::cancel(r);
    TweenManager::cancel(r->node());
    r->node()->setLocalScale(0);
    r->setColor(Color{1, 1, 1, 1});
    // With three ripples the delays are 0, 0.5 and 1 s, so the last one ends after 3 s.
    const float delay = 0.5f * static_cast<float>(i);
    tween::scale(r->node(), 1.f, 2).ease(Ease::OutQuad).delay(delay);
    tween::alpha(r, 0, 2).ease(Ease::OutQuad).delay(delay);
  }
}

void TutorialManager::stopHandAnimation() {
  if (handRoutine_) Routines::stop(handRoutine_);
  handRoutine_ = 0;
  if (hand) {
    TweenManager::cancel(hand);
    hand->setWorldPosition(pointerParkPosition);
  }
  if (ripplesContainer) ripplesContainer->setWorldPosition(pointerParkPosition);
}

void TutorialManager::stopRoutines() {
  stopHandAnimation();
  for (TweenId id : delayed_) TweenManager::cancel(id);
  delayed_.clear();
}

// ---- Steps -----------------------------------------------------------------------------------

void TutorialManager::onValidLaneMouseDown() { stopHandAnimation(); }

void TutorialManager::onMouseDownBlock() {
  if (CurrentState() == TutorialState::Step2) stopHandAnimation();
}

// Undoes the stop made by onValidLaneMouseDown: the shot was not made, so the hint starts again.
void TutorialManager::onInvalidLaneMouseUp() { animateHand(); }

void TutorialManager::onBlockPlacement() {
  stopHandAnimation();
  switch (CurrentState()) {
    case TutorialState::Step0: setCurrentState(TutorialState::Step1); break;
    case TutorialState::Step1:
      setCurrentState(TutorialState::Step2);
      // Set at once rather than in the delayed Setup, so the active lane already matches the new
      // step.
      if (GameCoreRules* r = rules()) r->setActiveLane(2);
      break;
    case TutorialState::Step2: setCurrentState(TutorialState::Phase1Finished); break;
    // Once the steps are over, a placement must not queue Setup again.
    default: return;
  }
  if (tutorialMask) tutorialMask->HideCutout();
  if (headText) tween::alpha(headText, 0, 1);
  if (subTextOne) tween::alpha(subTextOne, 0, 1);
  // The delay lets the texts fade out first. After either of the first two shots the board takes
  // touches again about 2 s later: 1 s here and 1 s for the cut-out to close.
  later(1, &TutorialManager::Setup);
}

void TutorialManager::onBtnSkipClick() {
  SoundController::playClickEffects();
  // A second tap, or one during the closing message, must not finish the tutorial twice.
  if (!isRunning()) return;
  setCurrentState(TutorialState::Phase1Finished);
  // A Setup still queued by the last placement would switch the layer on again after the skip.
  stopRoutines();
  if (tutorialMask) tutorialMask->Hide();
  if (tutorialCanvas) tutorialCanvas->setActive(false);
  if (gameUI) {
    gameUI->onTutorialFinished();
    gameUI->logAnalyticsEvent("Tutorial Skip", true);
  }
}

void TutorialManager::onDestroy() {
  // The scene ends: nothing of the tutorial may run on without it.
  stopRoutines();
}

}  // namespace tf
