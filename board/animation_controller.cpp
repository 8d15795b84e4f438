/*
 * Plays a merge in the style that BlockLooks::mergeAnimIndex picks. The controller takes free
 * visuals from that style's pool, creating more when too few are free, starts them together with
 * the anchor block's own animation, and returns how long the caller should count on. A visual
 * marks itself busy when its run starts; its last callback parks it off-screen and marks it free
 * again, so the isFree flag is what the pools and the running animations share.
 */
#include "board/animation_controller.h"

#include <algorithm>
#include <cmath>

#include "core/theme/theme_looks.h"
#include "platform/static_reset.h"
#include "platform/tween_node.h"

namespace tf {

namespace {

constexpr float kTailColourTime = 0.333334f;
constexpr float kTailMoveTime = 0.166667f;
constexpr float kWoodStep = 0.0166667f;
constexpr float kJewelSlide = 0.36f;
// A jewel visual stays taken well after the 0.36 s slide, so the particles can play out. With a
// merge every 0.36 s up to four are busy at once (1.2 / 0.36 = 3.3), and the pool grows to match.
constexpr float kJewelBusy = 1.2f;
constexpr int kChildIndex = 6;

void registerReset() {
  static bool done = false;
  if (done) return;
  done = true;
  StaticReset::add([] { AnimationController::instance = nullptr; });
}

// An emitter with the named effect of the theme looks, played only when asked.
ParticleEmitter* makeEmitter(Node* parent, const char* name, const char* effect) {
  Node* n = Node::create(name, parent);
  auto* e = n->addComponent<ParticleEmitter>();
  e->settings() = ThemeLooks::particles(effect);
  // Has to follow the assignment above, which overwrites the whole settings object, this flag
  // included.
  e->settings().playOnEnable = false;
  return e;
}

}  // namespace

AnimationController* AnimationController::instance = nullptr;

// --- MergeAnim ---

MergeAnim* MergeAnim::create(Node* parent, int style) {
  Node* n = Node::create("MergeAnim", parent);
  n->setLocalPosition(parkedPosition);
  auto* m = n->addComponent<MergeAnim>();
  // Jewel visuals return early without a tail image or text, and plain ones get no text, so a
  // visual must be run in the style it was built with.
  if (style == 2) {
    m->jewelParticles = makeEmitter(n, "Jewels", "mergeJewels");
    m->smokeParticles = makeEmitter(n, "Smoke", "mergeSmoke");
    m->jewelSubParticles.push_back(makeEmitter(n, "Sparks", "mergeSparks"));
    m->jewelSubParticles.push_back(makeEmitter(n, "Glints", "mergeGlints"));
    // They played when they were switched on.
    m->jewelParticles->stop(true);
    m->smokeParticles->stop(true);
    for (ParticleEmitter* sub : m->jewelSubParticles) sub->stop(true);
    return m;
  }
  Node* tail = Node::create("Tail", n);
  tail->setPivot({0.5f, 1});
  tail->setSize(style == 1 ? Vec2{192, 192} : Vec2{120, 260});
  m->tailImage = tail->addComponent<Image>();
  m->tailImage->setRaycastTarget(false);
  m->tailImage->setColor({1, 1, 1, 0});
  if (style == 1) {
    Node* t = Node::create("Value", n);
    t->setSize({180, 110});
    t->setLocalPosition(Vec3{0, 4, 0});
    m->valueText = t->addComponent<Text>();
    m->valueText->setWordWrap(false);
    m->valueText->setFontSize(70);
    m->textOrgPos = t->localPosition();
  }
  return m;
}

// The column is compared first, so the row counts just for blocks in the same column. For an
// anchor at (2, 3), a block at (2, 2) gives -90, (2, 4) gives 90, (3, 3) gives -180 and (1, 3)
// gives 0.
float MergeAnim::tailRotation(int anchorRow, int anchorCol, int mergingRow, int mergingCol) {
  if (mergingCol < anchorCol) return -90;
  if (mergingCol > anchorCol) return 90;
  if (mergingRow > anchorRow) return -180;
  return 0;
}

void MergeAnim::applyTailDirection(const Block& anchor, const Block& merging) {
  node()->setLocalRotation(tailRotation(anchor.row, anchor.col, merging.row, merging.col));
  if (merging.col != anchor.col) {
    doScaleX = true;
  } else if (merging.row > anchor.row) {
    doScaleX = false;
  }
}

void MergeAnim::park() { node()->setLocalPosition(parkedPosition); }

void MergeAnim::runAnim(Block& anchor, Block& merging, int style) {
  node()->setLocalPosition(anchor.node()->localPosition());
  Color tailColour = BlockLooks::GetMergeTailColor(merging.ValueExp);
  Color target = BlockLooks::GetMergeTailColor(anchor.ValueExp);
  isFree = false;
  applyTailDirection(anchor, merging);
  Node* tail = tailImage->node();
  // The wood steps are delayed calls owned by this component; any left from an earlier run would
  // park the visual in the middle of the new one.
  TweenManager::cancel(this);
  if (style != 1) {
    tailImage->setSprite(BlockLooks::blockMergeTailSprite());
    tailImage->setColor(tailColour);
    tail->setLocalPosition(Vec3{0, -65, 0});
    TweenManager::cancel(tail);
    tween::color(tailImage, target, kTailColourTime);
    // The move takes half as long as the colour fade, so the rest of the fade is cancelled here.
    // The visual is freed last, once it is parked and nothing drives it.
    tween::moveLocalY(tail, 100, kTailMoveTime).onComplete([this, tail] {
      park();
      TweenManager::cancel(tail);
      isFree = true;
    });
    return;
  }
  doScaleX = false;
  Node* text = valueText->node();
  TweenManager::cancel(text);
  valueText->setText("");
  // Undoes the turn of the parent node, so the number stays upright whichever side the block came
  // from.
  text->setLocalRotation(-node()->localRotation());
  text->setLocalScale(1);
  text->setLocalPosition(textOrgPos);
  valueText->setText(BlockLooks::valueText(merging.ValueExp));
  valueText->setFont(BlockLooks::GetBlockFont());
  valueText->setColor(BlockLooks::GetBlockTextColor(merging.ValueExp));
  auto frames = BlockLooks::woodAnimSprites();
  tailImage->setSprite(frames.empty() ? std::string() : frames.front());
  tailImage->setColor(tailColour);
  tail->setLocalPosition(Vec3{0, 100, 0});
  TweenManager::cancel(tail);
  tween::color(tailImage, target, kTailColourTime);
  runWoodFrames(std::move(frames));
}

void MergeAnim::runWoodFrames(std::vector<std::string> frames) {
  // Every frame is scheduled up front, one step apart, so the steps do not drift.
  for (size_t i = 0; i <= frames.size(); ++i) {
    // Call i shows frame i, and one extra call at the end parks and frees the visual: three frames
    // give sprites at steps 1, 2 and 3 and the release at step 4. An empty list still schedules
    // that release, so the visual cannot stay busy. Each call holds its own copy of the names.
    TweenManager::delayedCall(this, kWoodStep * static_cast<float>(i + 1), [this, i, frames] {
      if (i == frames.size()) {
        park();
        TweenManager::cancel(tailImage->node());
        isFree = true;
        return;
      }
      tailImage->setSprite(frames[i]);
      Node* text = valueText->node();
      if (i < textScaleValue.size() && i < textYPosValue.size()) {
        TweenManager::cancel(text);
        Vec3 s = text->localScale();
        (doScaleX ? s.x : s.y) = textScaleValue[i];
        text->setLocalScale(s);
        Vec3 p = text->localPosition();
        // The offsets add up while the scales are absolute: with the default table the text goes
        // from y 4 to 4, 9, 19, 39 and 59. Later frames blank it.
        p.y += textYPosValue[i];
        text->setLocalPosition(p);
      } else {
        valueText->setText("");
      }
    });
  }
}

// One burst serves the whole group. It starts at the first merging block, whose position and value
// set its direction and colours, while every merging block slides and fades. An empty group
// returns before the visual is marked busy.
void MergeAnim::runParticleAnim(Block& anchor, const std::vector<Block*>& mergingBlocks) {
  if (mergingBlocks.empty()) return;
  Block& first = *mergingBlocks.front();
  applyTailDirection(anchor, first);
  Color c1 = BlockLooks::GetMergeTailColor(first.ValueExp);
  // The second smoke colour is that of the next value up, capped so that the lookup does not go
  // past the infinity value.
  Color c2 = BlockLooks::GetMergeTailColor(std::min(first.ValueExp + 1, BlockLooks::infinityExp));
  node()->setLocalPosition(first.node()->localPosition());
  isFree = false;

  // The gems fly from the merging block toward the anchor, in the colours of the values.
  Vec3 from = first.node()->localPosition(), to = anchor.node()->localPosition();
  // Degrees from the first merging block to the anchor. An anchor straight to the right gives 0
  // and a spread of -55 to 55; one at a higher y in the same column gives 90 and 35 to 145.
  float heading = std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
  ParticleSettings& main = jewelParticles->settings();
  main.color = {c1, c1};
  main.direction = {heading - 55, heading + 55};
  for (ParticleEmitter* sub : jewelSubParticles) {
    ParticleSettings& s = sub->settings();
    s.color = {c1, c1};
    s.colorOverLife = true;
    s.colorOverLifetime.colors = {{c1, 1.2f}};
  }
  ParticleSettings& smoke = smokeParticles->settings();
  smoke.color = {{1, 1, 1, 1}, {1, 1, 1, 1}};
  smoke.colorOverLife = true;
  smoke.colorOverLifetime.colors = {{c1, 0.5f}, {c2, 0.7f}};

  jewelParticles->play();
  smokeParticles->play();
  for (ParticleEmitter* sub : jewelSubParticles) sub->play();
  for (Block* b : mergingBlocks) {
    // This moves the blocks' own nodes and leaves them on the anchor's cell, so a block must be
    // positioned again before it is reused.
    tween::moveLocal(b->node(), to, kJewelSlide);
    tween::alpha(b->bgImage, 0, kJewelSlide);
    // A block shows either its number or the infinity image; the fade goes to the one in use.
    Graphic* sign = b->ValueExp < BlockLooks::infinityExp ? static_cast<Graphic*>(b->valueText) : b->InfinityImg;
    tween::alpha(sign, 0, kJewelSlide);
  }
  TweenManager::cancel(this);
  TweenManager::delayedCall(this, kJewelBusy, [this] {
    jewelParticles->stop();
    park();
    isFree = true;
  });
}

// --- AnimationController ---

void AnimationController::awake() {
  registerReset();
  instance = this;
}

void AnimationController::onDestroy() {
  // A newer controller may have taken over the pointer in awake, and destroying the older one must
  // not clear it.
  if (instance == this) instance = nullptr;
}

void AnimationController::keepEffectsOnTop() {
  // The jewel pool is raised last and so ends above the wood pool. The plain tails are left out
  // because they belong under the blocks.
  for (Pool* p : {&wood_mergeAnimObjs, &jewel_mergeAnimObjs}) {
    if (p->parent) p->parent->setAsLastSibling();
  }
}

void AnimationController::setup(Node* blockLayer) {
  const char* names[] = {"OthersMergeAnims", "WoodMergeAnims", "JewelMergeAnims"};
  Pool* pools[] = {&others_mergeAnimObjs, &wood_mergeAnimObjs, &jewel_mergeAnimObjs};
  for (int i = 0; i < 3; ++i) {
    // A pool that already has its parent is skipped, so calling setup again keeps the existing
    // visuals.
    if (pools[i]->parent) continue;
    pools[i]->parent = Node::create(names[i], blockLayer);
    // Tails slide in under the blocks; the wood frames crumble and the jewels burst over them.
    if (i == 0) pools[i]->parent->setAsFirstSibling();
  }
}

int AnimationController::freeCount(const Pool& pool) {
  return static_cast<int>(std::count_if(pool.objs.begin(), pool.objs.end(), [](MergeAnim* m) { return m->isFree; }));
}

int AnimationController::ensureFree(Pool& pool, size_t needed) {
  // Without an earlier setup call, the controller's own node serves as the block layer.
  if (!pool.parent) setup(node());
  // Signed on purpose: with four free and one needed this is -3, the loop does not run and the
  // result is 0. With one free and three needed, two are created.
  int missing = static_cast<int>(needed) - freeCount(pool);
  for (int i = 0; i < missing; ++i) {
    MergeAnim* m = MergeAnim::create(pool.parent, pool.style);
    m->node()->setLocalPosition(MergeAnim::parkedPosition);
    m->node()->setSiblingIndex(kChildIndex);
    pool.objs.push_back(m);
  }
  return std::max(missing, 0);
}

// Picks visuals without marking them; they turn busy in runAnim or runParticleAnim. Start them
// before taking more from the same pool, or the same ones come back.
std::vector<MergeAnim*> AnimationController::takeFree(Pool& pool, size_t count) {
  ensureFree(pool, count);
  std::vector<MergeAnim*> out;
  for (MergeAnim* m : pool.objs) {
    if (out.size() == count) break;
    if (m->isFree) out.push_back(m);
  }
  return out;
}

float AnimationController::runMergeAnimation(int newExp, Block& anchor, const std::vector<Block*>& mergingBlocks,
                                             std::function<void()> onComp) {
  switch (BlockLooks::mergeAnimIndex()) {
    case 1: {
      // Hiding clears the colours but keeps ValueExp, which runAnim still reads for the tail
      // colour and the number.
      for (Block* b : mergingBlocks) b->hide();
      auto objs = takeFree(wood_mergeAnimObjs, mergingBlocks.size());
      for (size_t i = 0; i < objs.size(); ++i) objs[i]->runAnim(anchor, *mergingBlocks[i], 1);
      anchor.wood_RunMergeAnim(newExp, std::move(onComp));
      // Covers the anchor's swell of 22 frames, about 0.37 s. onComp comes earlier, when the
      // anchor's colour fade ends at about 0.33 s.
      return 0.4f;
    }
    case 2: {
      auto objs = takeFree(jewel_mergeAnimObjs, 1);
      objs.front()->runParticleAnim(anchor, mergingBlocks);
      return anchor.jewel_RunParticleMergeAnim(newExp, std::move(onComp));
    }
    default: {
      for (Block* b : mergingBlocks) b->hide();
      auto objs = takeFree(others_mergeAnimObjs, mergingBlocks.size());
      // Set before the tails start, because runAnim reads the anchor's value for the colour they
      // fade to. The hidden update leaves the visible colours for RunMergeAnim to fade.
      anchor.SetValue(newExp, true);
      for (size_t i = 0; i < objs.size(); ++i) objs[i]->runAnim(anchor, *mergingBlocks[i], 0);
      anchor.RunMergeAnim(std::move(onComp));
      return 0.36f;
    }
  }
}

}  // namespace tf
