/*
 * Builds a board block and runs everything it shows: its value and theme look, merges in three
 * styles, moves, removal and twinkling stars. SetValue is the centre, storing the exponent and
 * refreshing the look; a hidden refresh leaves the colours for a following merge animation to
 * bring in. Merge animations first cancel what is running on the block, then tween its parts and
 * settle the look in callbacks. Pointer events go to one sink and removed blocks to one pool
 * callback, both shared by all blocks.
 */
#include "board/block.h"

#include <cmath>
#include <string>

#include "platform/static_reset.h"
#include "platform/tween_node.h"

namespace tf {

namespace {

constexpr float kFrame = 0.016667f;
constexpr float kColourTime = 0.33334f;

// Shared by all blocks. The sink is a plain pointer that is not owned here, so whoever sets it
// must clear it before the sink is destroyed.
struct BlockStatics {
  BlockInputSink* sink = nullptr;
  std::function<void(Block&)> poolReturn;
};

BlockStatics& statics() {
  static BlockStatics s;
  static bool registered = false;
  // The reset hook is added once, on first use; it empties the same static object that every
  // caller gets a reference to.
  if (!registered) {
    registered = true;
    StaticReset::add([] { s = BlockStatics{}; });
  }
  return s;
}

Image* makeImage(Node* parent, const char* name, Vec2 size, Color colour, bool raycast) {
  Node* n = Node::create(name, parent);
  n->setSize(size);
  auto* img = n->addComponent<Image>();
  img->setColor(colour);
  img->setRaycastTarget(raycast);
  return img;
}

void cancelOn(Component* part, bool runCompletions) {
  if (part) TweenManager::cancel(part->node(), runCompletions);
}

}  // namespace

Block* Block::create(Node* parent) {
  Node* n = Node::create("[-1, -1]", parent);
  n->setSize({size, size});
  Block* b = n->addComponent<Block>();
  b->body = Node::create("Body", n);
  b->body->setSize({size, size});
  // Of the parts built here, the background alone takes raycasts, so overlays, sign and stars do
  // not get in the way of a press. The parts start transparent, and Init gives them their colours.
  b->bgImage = makeImage(b->body, "BG", {size, size}, clearWhite, true);
  b->bgImage->setCornerRadius(26);
  b->overlay1 = makeImage(b->body, "Overlay1", {size, size}, clearWhite, false);
  b->overlay2 = makeImage(b->body, "Overlay2", {size, size}, clearWhite, false);
  b->InfinityImg = makeImage(b->body, "Infinity", {150, 84}, clearWhite, false);
  b->InfinityImg->setSprite(BlockLooks::infinitySprite());
  Node* textNode = Node::create("Value", b->body);
  textNode->setSize({size - 12, 120});
  b->valueText = textNode->addComponent<Text>();
  b->valueText->setColor(clearWhite);
  b->valueText->setWordWrap(false);
  // Three stars on the corners, each with its own twinkle period.
  const Vec2 spots[] = {{-58, 58}, {62, 36}, {40, -62}};
  const float sizes[] = {38, 28, 32};
  const float periods[] = {0.55f, 0.7f, 0.85f};
  for (int i = 0; i < 3; ++i) {
    Image* star =
        makeImage(b->body, ("Star" + std::to_string(i)).c_str(), {sizes[i], sizes[i]}, {1, 1, 1, 0.95f}, false);
    star->setSprite(BlockLooks::starSprite());
    star->setCornerRadius(sizes[i] / 2);
    star->node()->setLocalPosition(spots[i]);
    star->node()->setLocalScale(0);
    b->stars.push_back(star->node());
    b->starAnimDurations.push_back(periods[i]);
  }
  return b;
}

void Block::setInputSink(BlockInputSink* sink) { statics().sink = sink; }

void Block::setPoolReturn(std::function<void(Block&)> giveBack) { statics().poolReturn = std::move(giveBack); }

void Block::Init(int r, int c, int exp) {
  // Both scales need restoring on reuse: eliminate shrinks the node to 0, and a merge cut short
  // can leave the body swollen. Position and running tweens are not touched here, so the caller
  // places the block, for instance with move.
  node()->setLocalScale(1);
  body->setLocalScale(1);
  UpdateRowCol(r, c);
  SetValue(exp, false);
  stopStars(false);
  // stopStars does nothing when the twinkle is not running, so the scales are zeroed here in any
  // case.
  for (Node* s : stars) s->setLocalScale(0);
}

void Block::DeInit() {
  // -1, -1 marks a block that is on no cell, the same as a newly created one.
  UpdateRowCol(-1, -1);
  Value = 0;
  ValueExp = 0;
  valueText->setText("");
  hide();
  for (Node* s : stars) s->setLocalScale(0);
}

void Block::UpdateRowCol(int r, int c) {
  row = r;
  col = c;
  std::string name = "[";
  name += std::to_string(r);
  name += ", ";
  name += std::to_string(c);
  name += ']';
  node()->setName(std::move(name));
}

void Block::SetValue(int exp, bool isHiddenUpdate) {
  ValueExp = exp;
  // The exponent is the working value: 10 gives 1024. An exponent of 0 gives 1, so the Value of 0
  // set by DeInit stands apart from any real block.
  Value = std::pow(2.0, exp);
  UpdateBlockUI(isHiddenUpdate);
}

void Block::UpdateBlockUI(bool isHiddenUpdate) {
  blockTheme = BlockLooks::GetBlockTheme(ValueExp);
  bgImage->setSprite(BlockLooks::getBlockSprite(blockTheme.bgSpriteId, ValueExp));
  // A negative sprite id means the theme has no such overlay; the old sprite then stays and the
  // theme's overlay colour decides what is seen.
  if (blockTheme.overlay1SpriteId >= 0) {
    overlay1->setSprite(BlockLooks::getBlockSprite(blockTheme.overlay1SpriteId, ValueExp));
  }
  if (blockTheme.overlay2SpriteId >= 0) {
    overlay2->setSprite(BlockLooks::getBlockSprite(blockTheme.overlay2SpriteId, ValueExp));
  }
  valueText->setFont(BlockLooks::GetBlockFont());
  valueText->setText(BlockLooks::valueText(ValueExp));
  fitText();
  // The background and overlays keep their present colours so that the merge can fade from them.
  // The number already has its new text and colour but no alpha, ready to be faded in.
  if (isHiddenUpdate) {
    InfinityImg->setColor(clearWhite);
    valueText->setColor(blockTheme.textColor.withAlpha(0));
    stopStars(false);
    return;
  }
  bgImage->setColor(blockTheme.bgColor);
  overlay1->setColor(blockTheme.overlay1Color);
  overlay2->setColor(blockTheme.overlay2Color);
  applyTextColourFor(ValueExp);
}

// Number and infinity sign exclude each other: whichever is not in use is made transparent.
void Block::applyTextColourFor(int exp) {
  if (exp < BlockLooks::infinityExp) {
    InfinityImg->setColor(clearWhite);
    valueText->setColor(BlockLooks::GetBlockTextColor(exp));
  } else {
    valueText->setColor(clearWhite);
    InfinityImg->setColor(BlockLooks::GetInfinityColor(exp));
  }
}

void Block::fitText() {
  size_t n = valueText->text().size();
  // Longer text gets a smaller font to stay within the block: two characters give 86, four such as
  // 1024 give 62, and six or more give 44.
  valueText->setFontSize(n <= 2 ? 86.f : n == 3 ? 74.f : n == 4 ? 62.f : n == 5 ? 52.f : 44.f);
}

// Covers the block, its body and the coloured parts. Star nodes are not in the list, so a twinkle
// goes on through a merge until stopStars ends it.
void Block::cancelTweens(bool runCompletions) {
  TweenManager::cancel(node(), runCompletions);
  TweenManager::cancel(this, runCompletions);
  TweenManager::cancel(body, runCompletions);
  for (Component* part :
       {static_cast<Component*>(bgImage), static_cast<Component*>(overlay1), static_cast<Component*>(overlay2),
        static_cast<Component*>(InfinityImg), static_cast<Component*>(valueText)}) {
    cancelOn(part, runCompletions);
  }
}

// Expects SetValue with a hidden update to have run already, since it fades toward blockTheme and
// shows the sign of the current ValueExp.
void Block::RunMergeAnim(std::function<void()> onComp) {
  cancelTweens();
  bgImage->setSprite(BlockLooks::blockMergeSprite());
  if (blockTheme.overlay1SpriteId >= 0) tween::color(overlay1, blockTheme.overlay1Color, kColourTime);
  if (blockTheme.overlay2SpriteId >= 0) tween::color(overlay2, blockTheme.overlay2Color, kColourTime);
  Graphic* sign = ValueExp < BlockLooks::infinityExp ? static_cast<Graphic*>(valueText) : InfinityImg;
  // The sign fades in from frame 7 to 19, while the body swells from frame 8 and is back to size
  // at frame 20, when the colour fade ends too.
  tween::alpha(sign, 1, 12 * kFrame).delay(7 * kFrame);
  TweenManager::sequence(body)
      .appendInterval(8 * kFrame)
      .append(tween::scale(body, 1.17f, 6 * kFrame).ease(Ease::OutSine))
      .append(tween::scale(body, 1.f, 6 * kFrame).ease(Ease::OutSine));
  tween::color(bgImage, blockTheme.bgColor, kColourTime).onComplete([this, onComp] {
    // Fades still running on the sign would overwrite the final colours, so they are cancelled
    // before those are set. The merge sprite then gives way to the value's own.
    cancelOn(valueText, false);
    cancelOn(InfinityImg, false);
    bgImage->setSprite(BlockLooks::getBlockSprite(blockTheme.bgSpriteId, ValueExp));
    applyTextColourFor(ValueExp);
    if (onComp) onComp();
  });
}

// Unlike RunMergeAnim, this takes the new exponent itself and keeps the old value until the old
// sign has faded out at frame 12 (8 + 4), about 0.2 s in. Code reading ValueExp before then sees
// the old value.
void Block::wood_RunMergeAnim(int newExp, std::function<void()> onComp) {
  cancelTweens();
  BlockLook target = BlockLooks::GetBlockTheme(newExp);
  if (target.overlay1SpriteId >= 0) tween::color(overlay1, target.overlay1Color, kColourTime);
  if (target.overlay2SpriteId >= 0) tween::color(overlay2, target.overlay2Color, kColourTime);
  Graphic* sign = ValueExp < BlockLooks::infinityExp ? static_cast<Graphic*>(valueText) : InfinityImg;
  tween::alpha(sign, 0, 4 * kFrame).delay(8 * kFrame).onComplete([this, newExp] { SetValue(newExp, false); });
  TweenManager::sequence(body)
      .appendInterval(10 * kFrame)
      .append(tween::scale(body, 1.17f, 6 * kFrame).ease(Ease::OutSine))
      .append(tween::scale(body, 1.f, 6 * kFrame).ease(Ease::OutSine));
  // onComp runs at frame 20, while the body is still shrinking back until frame 22 (10 + 6 + 6).
  tween::color(bgImage, target.bgColor, kColourTime).onComplete([this, onComp] {
    cancelOn(valueText, false);
    cancelOn(InfinityImg, false);
    applyTextColourFor(ValueExp);
    if (onComp) onComp();
  });
}

float Block::jewel_RunParticleMergeAnim(int newExp, std::function<void()> onComp) {
  constexpr float fade = 0.16f, swell = 0.24f, tail = 0.32f;
  cancelTweens();
  tween::alpha(bgImage, 0.2f, fade).onComplete([this, newExp] {
    // SetValue paints the background in the theme colour, so the opaque white has to come after
    // it.
    SetValue(newExp, false);
    bgImage->setColor({1, 1, 1, 1});
  });
  // onComp is due at 0.16 + 0.32 = 0.48 s, the same time that is returned.
  TweenManager::delayedCall(this, fade + tail, [onComp] {
    if (onComp) onComp();
  });
  // The swell lasts 0.16 + 0.24 + 0.24 = 0.64 s, longer than the returned time. A next merge may
  // start before it ends; cancelTweens then cuts it, and the new swell brings the body back to 1.
  TweenManager::sequence(body)
      .appendInterval(fade)
      .append(tween::scale(body, 1.1f, swell).ease(Ease::OutSine))
      .append(tween::scale(body, 1.f, swell).ease(Ease::OutSine))
      .appendCallback([this] { body->setLocalScale(1); });
  return fade + tail;
}

// Clears colours only: the node stays active and the value, cell and sprites are kept.
void Block::hide() {
  bgImage->setColor(clearWhite);
  overlay1->setColor(clearWhite);
  overlay2->setColor(clearWhite);
  InfinityImg->setColor(clearWhite);
  valueText->setColor(clearWhite);
  stopStars(false);
}

void Block::place(Vec3 targetPosition, float animTime) {
  BlockLooks::play(BlockSfx::BlockPlaced);
  cancelTweens();
  tween::moveLocal(node(), targetPosition, animTime).ease(Ease::OutSine);
}

void Block::move(Vec3 targetPosition, bool immediate) {
  // Passing true lets the completions of the cut tweens run, so a merge interrupted by a move
  // still settles its look and calls back.
  cancelTweens(true);
  if (immediate) {
    node()->setLocalPosition(targetPosition);
  } else {
    tween::moveLocal(node(), targetPosition, moveAnimTime).ease(Ease::OutSine);
  }
}

void Block::eliminate(std::function<void()> onComp) {
  stopStars(false);
  cancelTweens();
  tween::scale(node(), 0.f, 0.25f).ease(Ease::InBack).onComplete([this, onComp] {
    // Blanked before it is handed over, so the pool receives a block with no cell or value. The
    // caller's onComp comes last, when the block may already be in the pool and should not be used
    // as the old one.
    DeInit();
    if (statics().poolReturn) {
      statics().poolReturn(*this);
    } else {
      node()->setActive(false);
    }
    if (onComp) onComp();
  });
}

void Block::setRaycast(bool on) { bgImage->setRaycastTarget(on); }

void Block::startStars() {
  for (size_t i = 0; i < stars.size(); ++i) {
    // Each star has its own period, so they drift out of step. A star without an entry uses 0.7.
    float period = (i < starAnimDurations.size() ? starAnimDurations[i] : 0.7f) * timeMultiplier;
    stars[i]->setLocalScale(1);
    tween::scale(stars[i], 0.f, period).ease(Ease::InSine).loops(-1, LoopType::PingPong);
  }
  isStarAnimRunning = true;
}

void Block::stopStars(bool animated) {
  // Makes repeated calls harmless, which Init, hide and the component callbacks rely on.
  if (!isStarAnimRunning) return;
  for (Node* s : stars) TweenManager::cancel(s);
  if (delayedStopStarsAnimId) TweenManager::cancel(delayedStopStarsAnimId);
  delayedStopStarsAnimId = 0;
  for (Node* s : stars) {
    if (animated) {
      tween::scale(s, 0.f, 0.33f);
    } else {
      s->setLocalScale(0);
    }
  }
  isStarAnimRunning = false;
}

void Block::setupStarsOnInit() {
  if (ValueExp >= BlockLooks::infinityExp && !isStarAnimRunning) startStars();
}

void Block::setupStarsOnMergeComp(bool isCombo) {
  int best = BlockLooks::bestExp();
  // Without a combo, stars need a best exponent above 8 and a block that reaches it: with a best
  // of 10, exponent 9 gets none and 10 does.
  if (!isCombo && !(best > 8 && ValueExp >= best)) return;
  if (!isStarAnimRunning) startStars();
  // A combo lights any block, but for 3 s unless it also reaches such a best. Another combo in
  // that time cancels the old timer and starts the 3 s again.
  if (isCombo && (best < 9 || ValueExp < best)) {
    if (delayedStopStarsAnimId) TweenManager::cancel(delayedStopStarsAnimId);
    delayedStopStarsAnimId = TweenManager::delayedCall(this, 3.f, [this] {
      // Cleared first, so that stopStars does not try to cancel the very call that is running.
      delayedStopStarsAnimId = 0;
      stopStars(true);
    });
  }
}

void Block::stopStarsAnimOnBlocks() { stopStars(false); }

void Block::onDisable() { stopStars(false); }

// The star tweens are endless and the delayed stop holds this block, so neither may outlive it.
void Block::onDestroy() { stopStars(false); }

void Block::onPointerDown(const PointerEvent& e) {
  // With no sink set, pointer events are dropped.
  if (statics().sink) statics().sink->onMouseDown(e.position);
}

void Block::onPointerUp(const PointerEvent& e) {
  if (statics().sink) statics().sink->onMouseUp(e.position);
}

void Block::onPointerClick(const PointerEvent&) {
  if (statics().sink) statics().sink->onBlockClick(*this);
}

void Block::onDrag(const PointerEvent& e) {
  if (statics().sink) statics().sink->onMouseDrag(e.position);
}

}  // namespace tf
