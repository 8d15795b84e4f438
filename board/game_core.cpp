/*
 * Carries data and control between the board rules and the scene. start() builds the rules, wires
 * the lanes and overlays to them and begins play; from then on update() adds the frame time to
 * boardTime_, advances the rules to it and copies their block slots into the block view through
 * syncBlocks(). Pointer events are converted to lane coordinates, handed to the rules and followed
 * by the same sync. In the other direction the rules call the view methods here, which pass the
 * request to lanes, blocks, overlays and panels. rules_ is null until start() and blocks_ until a
 * sync has created it, hence the null checks.
 */
#include "board/game_core.h"

#include <algorithm>
#include <cmath>

#include "board/block_lane.h"
#include "board/animation_controller.h"
#include "board/power_up_overlays.h"
#include "core/sound/sound_controller.h"
#include "core/data/database_manager.h"
#include "core/globals.h"
#include "core/ui_globals.h"
#include "platform/main_loop.h"
#include "core/theme/theme_manager.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace tf {

GameCore::GameCore() = default;

GameCore::~GameCore() {
  // Another board may already have taken over the instance and the input sink in awake(), so they
  // are cleared only while they still belong to this one. After onDestroy() has cleared them this
  // does nothing.
  if (m_instance == this) {
    m_instance = nullptr;
    Block::setInputSink(nullptr);
  }
}

BoardSettings GameCore::boardSettings() {
  BoardSettings s;
  s.vibrate = Globals::gameSettings.vibrate;
  s.developer = UIGlobals::isDeveloperUser;
  if (DatabaseManager* db = DatabaseManager::instance()) {
    // Without a database, or without this row, developerWeights keeps its default.
    if (auto row = db->GetFeaturesConfig(810)) s.developerWeights = row->tag2;
  }
  // Either source turns the easy phase on: the flag that storeStartupMerges() maintains, or a
  // stored phase of inProgress. A missing key reads as notStarted and so does not turn it on.
  s.startupMergesOn = Globals::isStartupMergesTrackerOn ||
                      Prefs::getString(UIGlobals::startupMergesKey, StartupMergesTracker::notStarted) ==
                          StartupMergesTracker::inProgress;
  s.startupMergesCount = Globals::startupMergesCount;
  s.startupMergesMaxLimit = Globals::startupMergesMaxLimit;
  return s;
}

void GameCore::storeStartupMerges(const StartupMergesTracker& tracker) {
  Globals::isStartupMergesTrackerOn = tracker.isOn();
  Globals::startupMergesCount = tracker.count();
  // This runs each frame, so the preference is written just when the phase differs from the stored
  // one. An empty phase is not written and leaves the earlier value in place.
  if (!tracker.phase().empty() && Prefs::getString(UIGlobals::startupMergesKey) != tracker.phase()) {
    Prefs::setString(UIGlobals::startupMergesKey, tracker.phase());
  }
}

// The pointer can still be set when the component is no longer alive; the result is then null, so
// callers must check it.
GameCore* GameCore::Instance() { return m_instance && m_instance->isAlive() ? m_instance : nullptr; }

void GameCore::awake() {
  m_instance = this;
  Block::setInputSink(this);
  // The wake source captures a handle instead of this, so a call after the board's end finds null
  // and answers -1.
  Handle<GameCore> self(this);
  MainLoop::addWakeSource([self]() -> double {
    GameCore* core = self.get();
    if (!core || !core->rules_) return -1;
    // 0 asks for a frame at once, -1 means the board is waiting for nothing, and a positive value
    // is the wait in seconds. With the next timeline entry at 12.5 and the rules at 12.2 the
    // answer is 0.3. An overdue entry is raised to 0, because a negative number would read as
    // nothing to wait for.
    if (core->animating()) return 0;
    auto next = core->rules_->timeline().nextTime();
    return next ? std::max(0.0, *next - core->rules_->now()) : -1;
  });
}

void GameCore::applyAspectScale() {
  const Vec2 canvas = Screen::canvasSize();
  // The ratio is height over width: a canvas of 1080 by 1920 passes about 1.78.
  const float s = BoardLayout::scaleFactor(canvas.y / canvas.x);
  if (gameBoardRect) gameBoardRect->setLocalScale(Vec3{s, s, 1});
  if (screenUiObjects) {
    for (Node* n : screenUiObjects()) {
      if (n) n->setLocalScale(Vec3{s, s, 1});
    }
  }
  boardScale_ = s;
}

void GameCore::start() {
  // The rules are given the object hooks_ points to at this moment; a later setHooks() would not
  // reach them.
  rules_ = std::make_unique<GameCoreRules>(*hooks_, *this, random_, boardSettings());
  rules_->onCreate(Prefs::hasKey("DemoShown"));
  // Must come before the overlays are initialised below, because they take boardScale_.
  applyAspectScale();
  rules_->setSavedGameLoader([this] { return loadGame(); });
  rules_->setLanesToWorld([this](Rect r) {
    if (!lanesTransform) return r;
    // Two opposite corners are mapped and the rectangle is rebuilt from them, so a transform that
    // flips an axis still gives a positive size. Corners landing at (110, 20) and (10, 50) give x
    // 10, y 20, width 100 and height 30.
    Vec2 a = lanesTransform->localToWorld({r.x, r.y});
    Vec2 b = lanesTransform->localToWorld({r.x + r.w, r.y + r.h});
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  });
  for (size_t i = 0; i < blockLaneObjs.size(); ++i) {
    blockLaneObjs[i]->init(static_cast<int>(i), {BoardLayout::laneX(static_cast<int>(i)), 0, 0});
  }
  for (PowerUpOverlayBase* overlay :
       {static_cast<PowerUpOverlayBase*>(powerUpDestroy), static_cast<PowerUpOverlayBase*>(powerUpSwap)}) {
    if (!overlay) continue;
    overlay->init(boardScale_);
    overlay->onBack = [this] {
      if (rules_) rules_->onPowerUpBack();
      syncBlocks();
    };
  }
  ApplyTheme();
  // The loader, the lane mapping, the lanes and the overlays are set up before this, because the
  // rules can call on them as soon as they start.
  rules_->start();
  syncBlocks();
  // While playTimeCounting_ is false this adds no time; it sets lastTime and begins the count.
  updatePlayTime();
}

void GameCore::update() {
  if (!rules_) return;
  boardTime_ += FrameTime::deltaTime();
  // Both switches can change while a game runs (the pause screen, a developer check).
  rules_->setVibrate(Globals::gameSettings.vibrate);
  rules_->setDeveloper(UIGlobals::isDeveloperUser);
  // The switches are set first so that whatever falls due in this step already sees them. The easy
  // phase is stored and the blocks are drawn afterwards, from the state this step leaves.
  rules_->advanceTo(boardTime_);
  storeStartupMerges(rules_->startupMerges());
  syncBlocks();
  // A change of counting is handled at once, because updatePlayTime() closes the elapsed span
  // under the old state before it takes on the new one. Otherwise once a second is enough.
  if (playTimeCounts() != playTimeCounting_ || Clock::monotonic() - lastTime >= 1) updatePlayTime();
}

void GameCore::onEnable() {
  Handle<GameCore> self(this);
  themeListener_ = EventBusManager::subscribe(
      EvtType::ThemeChange,
      [self] {
        if (GameCore* core = self.get()) core->ApplyTheme();
      },
      lifeToken());
}

void GameCore::onDisable() {
  EventBusManager::unSubscribe(EvtType::ThemeChange, themeListener_);
  themeListener_ = 0;
}

void GameCore::onDestroy() {
  // The engine destroys the scene last when the application quits.
  if (MainLoop::quitRequested()) onApplicationQuit();
  onDisable();
  // Drops what is still scheduled, so nothing due later runs against a board being taken down. The
  // quit handling above has to come first, as it reads the rules' state.
  if (rules_) rules_->timeline().clear();
  if (m_instance == this) {
    m_instance = nullptr;
    Block::setInputSink(nullptr);
  }
}

float GameCore::getGameBoardScale() const { return gameBoardRect ? gameBoardRect->localScale().x : 1.f; }

Vec3 GameCore::getGameboardPositon() const { return gameBoardRect ? gameBoardRect->worldPosition() : Vec3{}; }

Vec3 GameCore::getDockPosition() const { return dock ? dock->worldPosition() : Vec3{}; }

// The current theme's lane colour and highlight strength, and every shown block's look.
void GameCore::ApplyTheme() {
  // A board scene without the HUD loads the stored theme itself.
  if (ThemeManager::CurrentTheme().themeId == 0) ThemeManager::LoadTheme();
  const Theme& theme = ThemeManager::CurrentTheme();
  SetLanesBgColor(theme.laneBgColor.toColor());
  SetLanesHighlightAlpha(theme.laneHighlightAlpha);
  // start() applies the theme ahead of its own sync, when there may be no block view yet.
  if (blocks_) blocks_->UpdateBlocksUI();
}

void GameCore::SetLanesBgColor(Color c) {
  for (auto* lane : blockLaneObjs) lane->setBgColor(c);
}

void GameCore::SetLanesHighlightAlpha(float alpha) {
  for (auto* lane : blockLaneObjs) lane->highlightAlpha = alpha;
}

void GameCore::SetLanesHighlightColor(Color c) {
  for (auto* lane : blockLaneObjs) lane->setHighlightColor(c);
}

// The inverse of lanesToWorld(). Without a lanes node both pass the point through unchanged.
Vec2 GameCore::toLanes(Vec2 canvas) const { return lanesTransform ? lanesTransform->worldToLocal(canvas) : canvas; }

void GameCore::onMouseDown(Vec2 canvas) {
  if (rules_) rules_->onMouseDown(toLanes(canvas));
  // Syncing here shows the outcome of the event without waiting for the next update(). The drag,
  // release and block click handlers do the same.
  syncBlocks();
}

void GameCore::onMouseDrag(Vec2 canvas) {
  if (rules_) rules_->onMouseDrag(toLanes(canvas));
  syncBlocks();
}

void GameCore::onMouseUp(Vec2 canvas) {
  if (rules_) rules_->onMouseUp(toLanes(canvas));
  syncBlocks();
}

void GameCore::onBlockClick(Block& block) {
  if (rules_ && blocks_) rules_->onBlockClick(blocks_->refOf(block));
  syncBlocks();
}

void GameCore::setLaneHighlight(int lane, bool on) {
  // An index outside the lanes, such as -1, is ignored.
  if (lane < 0 || lane >= static_cast<int>(blockLaneObjs.size())) return;
  if (on) {
    blockLaneObjs[lane]->highlight();
  } else {
    blockLaneObjs[lane]->clearHighlight();
  }
}

void GameCore::setLanesHighlightColorForExp(int exp) {
  SetLanesHighlightColor(ThemeManager::GetLanesHighlightColor(exp));
}

float GameCore::runMergeAnimation(int newExp, BlockRef anchor, const std::vector<BlockRef>& merging) {
  // The caller needs a float back even when there is no block view, so the base class supplies it.
  if (!blocks_) return BoardView::runMergeAnimation(newExp, anchor, merging);
  return blocks_->runMergeAnimation(newExp, anchor, merging);
}

void GameCore::setupStarsOnMergeComp(BlockRef block, bool isCombo) {
  if (blocks_) blocks_->setupStarsOnMergeComp(block, isCombo);
}

void GameCore::stopStarsAnimOnBlocks(BlockRef block) {
  if (blocks_) blocks_->stopStarsAnimOnBlocks(block);
}

void GameCore::setupStarsOnNewBlockOpen(BlockRef block) {
  if (blocks_) blocks_->setupStarsOnNewBlockOpen(block);
}

void GameCore::setupStarsOnInit(BlockRef block) {
  // A restored block may not have its block object yet.
  syncBlocks();
  if (blocks_) blocks_->setupStarsOnInit(block);
}

void GameCore::placementSound() {
  if (blocks_) blocks_->placementSound();
}

void GameCore::showTapToContinuePanel(bool shown) {
  // The panel is not switched off but moved aside, 5000 units to the right; the startup blocker
  // below works the same way with 9000.
  if (TapToContinuePanel) TapToContinuePanel->setWorldPosition(shown ? Vec3{} : Vec3{5000, 0, 0});
}

void GameCore::showStartupBlockScreen(bool shown) {
  if (startupBlockScreen) startupBlockScreen->setLocalPosition(shown ? Vec3{} : Vec3{9000, 0, 0});
}

Vec3 GameCore::lanesToWorld(Vec2 p) const {
  Vec2 w = lanesTransform ? lanesTransform->localToWorld(p) : p;
  return {w.x, w.y, 0};
}

void GameCore::showPowerUpOverlay(PowerUpType type, bool open) {
  // The block layer's blocks take taps only while an overlay is open.
  syncBlocks();
  if (type == PowerUpType::Destroy && powerUpDestroy) {
    if (open) {
      powerUpDestroy->activatePowerUpScreen();
    } else {
      powerUpDestroy->deactivatePowerUpScreen();
    }
  } else if (type == PowerUpType::Swap && powerUpSwap) {
    if (open) {
      powerUpSwap->activatePowerUpScreen();
    } else {
      powerUpSwap->deactivatePowerUpScreen();
    }
  }
}

void GameCore::hammerStrike(Vec2 lanesPoint) {
  if (powerUpDestroy) powerUpDestroy->onBlockClick(lanesToWorld(lanesPoint));
}

void GameCore::hammerSmash(Vec2 lanesPoint, int exp) {
  if (powerUpDestroy) powerUpDestroy->smash(lanesToWorld(lanesPoint), ThemeManager::GetLanesHighlightColor(exp));
}

void GameCore::swapPicked(int index, BlockRef block) {
  if (!powerUpSwap || !rules_) return;
  const BlockState* s = rules_->block(block);
  if (!s) return;
  // The marker goes to the centre of the block's cell, not to its current animated position. A
  // reference the rules no longer know has already returned above.
  powerUpSwap->onBlockClick(index, lanesToWorld(BoardLayout::cellCentre(s->row, s->col)));
  // Index 0 just marks a block; index 1 also starts the exchange, which is given the rules' bounce
  // and move times added together so that overlay and blocks keep the same length.
  if (index == 1)
    powerUpSwap->onExchange(static_cast<float>(GameCoreRules::swapBounceTime + GameCoreRules::swapMoveTime));
}

void GameCore::smashSound() { SoundController::playSmashSfx(); }

// Tells the wake source whether frames are needed now. It reads rules_ unchecked, so the caller
// must have tested it.
bool GameCore::animating() const {
  double now = rules_->now();
  for (const auto& s : rules_->blockSlots()) {
    // A paused motion (the pause screen, tap to continue) needs no frames until it resumes.
    auto runs = [now](const auto& m) { return m.moving(now) && !m.paused; };
    if (s.role != BlockRole::Free && (runs(s.position) || runs(s.scale))) return true;
  }
  return false;
}

void GameCore::syncBlocks() {
  if (!rules_ || !gameBoardRect || !blocksContainerRect) return;
  // The block view is created on the first sync that finds both nodes, reusing an
  // AnimationController already on the container if there is one.
  if (!blocks_) {
    auto* animations = blocksContainerRect->getComponent<AnimationController>();
    if (!animations) animations = blocksContainerRect->addComponent<AnimationController>();
    animations->setup(blocksContainerRect);
    blocks_ = std::make_unique<BlockBoardView>(blocksContainerRect, gameBoardRect, animations);
  }
  const auto& slots = rules_->blockSlots();
  double now = rules_->now();
  using Place = BlockSlotState::Place;
  for (size_t i = 0; i < slots.size(); ++i) {
    const BlockState& s = slots[i];
    BlockSlotState st;
    // The order of the tests matters: a leaving block stays Leaving even when it is hidden, while
    // a hidden block in another role is treated as a free slot.
    if (s.role == BlockRole::Leaving) {
      st.place = Place::Leaving;
    } else if (s.role == BlockRole::Free || s.hidden) {
      st.place = Place::Free;
    } else if (s.role == BlockRole::Current || s.role == BlockRole::Next) {
      st.place = Place::Waiting;
    } else {
      st.place = Place::Board;
    }
    st.row = s.row;
    st.col = s.col;
    st.exp = s.ValueExp;
    // Position and scale are sampled at the rules' own time, so the blocks are drawn at the moment
    // the rules have reached.
    st.position = s.position.at(now);
    st.scale = s.scale.at(now);
    st.drawOrder = s.drawOrder;
    st.raycast = s.raycast;
    BlockRef ref = rules_->refOfSlot(static_cast<int>(i));
    blocks_->sync(ref, st);
    if (st.place == Place::Waiting) {
      // The name follows the role, so a slot that goes from Next to Current is renamed from
      // SecondBlock to NewBlock at the next sync.
      blocks_->blockOf(ref)->node()->setName(s.role == BlockRole::Current ? "NewBlock" : "SecondBlock");
    }
  }
}

}  // namespace tf
