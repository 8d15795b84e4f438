/*
 * Shows a "Combo x" caption and, from a count of 4, a praise word in one of three animated styles.
 * create() builds the nodes once and start() moves them to a parking position, which serves as the
 * hidden state. Each playTextAnim() cancels the calls still pending from the previous one, picks a
 * style and a word, lets begin() reset the shared nodes and then runs that style's tween
 * sequences. Their final callbacks park the nodes again, so a caption that is interrupted relies
 * on the next begin() to clean up.
 */
#include "board/good_job_anim.h"

#include <algorithm>
#include <cctype>

#include "board/block_looks.h"
#include "core/theme/theme_looks.h"
#include "core/ui_globals.h"
#include "platform/tween_node.h"

namespace tf {

namespace {

// Durations in the green style are written as counts of this step: 8 steps are 0.264 s and 18
// steps are 0.594 s.
constexpr float kStep = 0.033f;         // green style step
constexpr float kMoveStep = 0.033334f;  // move style step
// Half of the 1080 units that create() gives the root node as its width.
constexpr float kCanvasHalfWidth = 540;

Text* makeText(Node* parent, const char* name, Vec2 size, float fontSize, Color colour, Color outline) {
  Node* n = Node::create(name, parent);
  n->setSize(size);
  auto* t = n->addComponent<Text>();
  t->setFont("DejaVuSans-Bold");
  t->setFontSize(fontSize);
  t->setWordWrap(false);
  // Texts start transparent whatever alpha the colour has; the animations raise it.
  t->setColor(colour.withAlpha(0));
  t->setOutline(outline, 3);
  return t;
}

std::string upper(std::string s) {
  // The cast to unsigned char is required, because toupper is undefined for negative values. It
  // works byte by byte, which suits the plain ASCII words of texts().
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

const std::vector<std::vector<std::string>>& GoodJobAnim::texts() {
  // The outer index is the result of tierFor(), which runs from 0 to 3, so four lists must remain.
  // None may be empty: pickWord() takes size() - 1, which would wrap around to a huge index.
  static const std::vector<std::vector<std::string>> tiers = {
      {"Great", "Neat", "Well Done", "WoW", "Gifted", "Exciting", "Superb", "Amazing", "Impressive", "Wonderful",
       "Awesome"},
      {"Excellent", "Splendid", "Satisfying", "Perfect", "Skilled", "Elegant", "Fantastic", "Stunning", "Terrific",
       "Brilliant"},
      {"Incredible", "Genius", "First Class", "Fascinating", "Majestic", "Spectacular", "Masterful", "Magnificent"},
      {"Outstanding", "Marvelous", "Exceptional", "Glorious", "Celestial", "Unbelievable", "Extraordinary", "Fabulous"},
  };
  return tiers;
}

GoodJobAnim* GoodJobAnim::create(Node* hud, Node* blocksPanel) {
  Node* n = Node::create("GoodJobAnim", hud);
  n->setSize({1080, 600});
  auto* g = n->addComponent<GoodJobAnim>();
  // Kept so that begin() can copy the scale of this panel's parent.
  g->BlocksPanel = blocksPanel;
  const Color dark{0.12f, 0.08f, 0.05f, 1};
  g->comboText = makeText(n, "ComboText", {340, 90}, 58, {1, 1, 1, 1}, dark);

  // Yellow style: a gold word with a burst of sparks.
  g->goodjobText = makeText(n, "GoodJobText", {900, 150}, 88, {1, 0.84f, 0.22f, 1}, {0.45f, 0.22f, 0.02f, 1});
  g->particles = Node::create("GoodJobParticles", n)->addComponent<ParticleEmitter>();
  g->particles->settings() = ThemeLooks::particles("goodJob");
  g->particles->settings().playOnEnable = false;
  g->particles->stop(true);  // it played when it was switched on

  // Move style: a capitalised word on a flash, rising into view.
  g->new_goodJobParent = Node::create("NewGoodJob", n);
  g->new_goodJobParent->setSize({900, 220});
  g->new_goodJobBgImage = g->new_goodJobParent->addComponent<Image>();
  g->new_goodJobBgImage->setColor({1, 0.93f, 0.6f, 0});
  g->new_goodJobBgImage->setCornerRadius(110);
  g->new_goodJobBgImage->setRaycastTarget(false);
  // The word is a child of the flash node, so moving or scaling that node carries both.
  g->new_goodJobText =
      makeText(g->new_goodJobParent, "NewGoodJobText", {880, 160}, 92, {1, 1, 1, 1}, {0.2f, 0.1f, 0.35f, 1});

  // Green style: a green word over a sparkle sequence.
  g->greenSpriteAnimImage = Node::create("GreenSprite", n)->addComponent<Image>();
  g->greenSpriteAnimImage->node()->setSize({260, 260});
  g->greenSpriteAnimImage->setRaycastTarget(false);
  g->green_goodJobText = makeText(n, "GreenGoodJobText", {900, 150}, 84, {0.5f, 1, 0.4f, 1}, {0.03f, 0.25f, 0.05f, 1});
  // The ten frames are the same star; runSpriteSequence() tells them apart by scale and rotation.
  g->greenParticleSprites.assign(10, BlockLooks::starSprite());
  return g;
}

void GoodJobAnim::start() {
  park();
  parkCaption();
  for (Text* t : {goodjobText, new_goodJobText, green_goodJobText}) t->setText("");
  screenHalfWidth = kCanvasHalfWidth;
  // Half the caption's width plus a margin of 100: 340 * 0.5 + 100 = 270. getXPos() compares this
  // with the screen's half width.
  textHalfWidth = comboText->node()->size().x * 0.5f + 100;
  greenSpriteAnimImage->setColor({1, 1, 1, 0});
  index = 0;
  run = false;
}

void GoodJobAnim::onDestroy() { TweenManager::cancel(goodjobText->node()); }

// Counts up to 5 give tier 0, 6 gives 1, 7 gives 2, and 8 or more give 3.
int GoodJobAnim::tierFor(int n) { return n > 4 ? std::min(n - 5, 3) : 0; }

std::string GoodJobAnim::pickWord(int n) {
  const auto& words = texts()[static_cast<size_t>(tierFor(n))];
  std::uniform_int_distribution<size_t> pick(0, words.size() - 1);
  return words[pick(rng_)];
}

// Moves a caption near a side edge 90 units towards the middle. With half widths of 270 and 540, x
// = 360 reaches 630 and becomes 270, x = -360 becomes -270, and x = 200 reaches 470 and stays. The
// shift is fixed and not a clamp, so x = 400 becomes 310.
float GoodJobAnim::getXPos(float x) const {
  if (x > 0 && x + textHalfWidth > screenHalfWidth) return x - 90;
  if (x < 0 && textHalfWidth - x > screenHalfWidth) return x + 90;
  return x;
}

TweenId GoodJobAnim::later(float seconds, std::function<void()> fn) {
  TweenId id = TweenManager::delayedCall(this, seconds, std::move(fn));
  // The id is recorded so that the next playTextAnim() can cancel the call. Ids of calls that have
  // already run stay in the list until then.
  pending_.push_back(id);
  return id;
}

void GoodJobAnim::park() { node()->setWorldPosition(parkingPosition); }

void GoodJobAnim::parkCaption() { comboText->node()->setWorldPosition(parkingPosition); }

void GoodJobAnim::playTextAnim(Vec3 position, int n, bool enable, Node* lastBlockRect) {
  // The newest caption wins: what the previous one still had scheduled is dropped.
  for (TweenId id : pending_) TweenManager::cancel(id);
  pending_.clear();
  // Counts below the minimum get the combo sound alone. Both sounds go through later(), so a newer
  // caption silences those not yet played.
  if (n >= UIGlobals::minMergeCountForAnim) later(0.7f, [] { BlockLooks::play(BlockSfx::MergeText); });
  later(0.1f, [] { BlockLooks::play(BlockSfx::ComboText); });
  int style = BlockLooks::textAnimType();
  UIGlobals::mergeTextAnimType = style;
  std::string word = pickWord(n);
  float captionX = 0;
  // This mapping must agree with the switch below, since begin() makes just this word transparent
  // before the style runs. Values other than 0 and 1 mean the move style.
  Text* styleWord = style == 0 ? green_goodJobText : style == 1 ? goodjobText : new_goodJobText;
  // Has to run before the caption is placed: it fills captionX and brings the root node back from
  // the parking position.
  begin(position, n, styleWord, lastBlockRect, captionX);
  float blockY = lastBlockRect ? lastBlockRect->localPosition().y : 0;
  Node* caption = comboText->node();
  switch (style) {
    case 0:
      caption->setLocalPosition(Vec3{captionX, blockY - 30, 0});
      playGreen(n, lastBlockRect, word);
      break;
    case 1:
      // Puts the caption at the block's lower edge: a block at y 100 with height 120 gives 40.
      // Without a block the caption sits at y 0.
      caption->setLocalPosition(Vec3{captionX, blockY - (lastBlockRect ? lastBlockRect->size().y / 2 : 0), 0});
      playYellow(n, enable, lastBlockRect, word);
      break;
    default:
      caption->setLocalPosition(Vec3{captionX, blockY - (lastBlockRect ? lastBlockRect->size().y / 2 : 0), 0});
      playMove(n, lastBlockRect, word);
      break;
  }
}

void GoodJobAnim::begin(Vec3 position, int n, Text* word, Node* lastBlock, float& captionX) {
  // The board's scale is copied once, on the first caption for which the panel has a parent.
  if (!isScaleSet && BlocksPanel && BlocksPanel->parent()) {
    node()->setLocalScale(BlocksPanel->parent()->localScale());
    isScaleSet = true;
  }
  Node* caption = comboText->node();
  caption->setAsLastSibling();
  comboText->setText("Combo x" + std::to_string(n));
  // Old tweens are cancelled before alpha and position are set, otherwise they would go on
  // overwriting the new values.
  TweenManager::cancel(caption);
  // Every style's word, so a caption of an earlier theme cannot park this one either.
  for (Text* w : {goodjobText, new_goodJobText, green_goodJobText}) TweenManager::cancel(w->node());
  TweenManager::cancel(new_goodJobParent);
  comboText->setAlpha(0);
  word->setAlpha(0);
  node()->setWorldPosition(position);
  captionX = getXPos(lastBlock ? lastBlock->localPosition().x : 0);
  caption->setLocalPosition(Vec3{captionX, caption->localPosition().y, 0});
}

void GoodJobAnim::playGreen(int n, Node* /*lastBlock*/, const std::string& word) {
  Node* caption = comboText->node();
  Node* wordNode = green_goodJobText->node();
  green_goodJobText->setText(word + " !");
  wordNode->setLocalScale(0);
  tween::moveLocalY(caption, caption->localPosition().y - 90, 0.66668f);
  // The caption's steps add up to 0.66668 s, the same as its fall. From a count of 4 the word is
  // still running at that moment, so just the caption is parked; parking the root would carry the
  // word away with it.
  bool captionOnly = n >= 4;
  TweenManager::sequence(caption)
      .append(tween::alpha(comboText, 1, 0.133336f))
      .appendInterval(0.300006f)
      .append(tween::alpha(comboText, 0.3f, 0.233338f))
      .appendCallback([this, captionOnly] { captionOnly ? parkCaption() : park(); });
  if (!captionOnly) return;
  // The word starts while the caption is still fading. The nested later() records its id as well,
  // so a newer caption can also stop a sparkle sequence that has not begun.
  later(0.416675f, [this, wordNode] {
    later(18 * kStep, [this] { runSpriteSequence(); });
    tween::alpha(green_goodJobText, 1, 8 * kStep);
    // The word grows for 16 steps (0.528 s), settles for 18 (0.594 s) and fades for 15 (0.495 s).
    // The sparkles start at step 18, just after the word has reached its largest size.
    TweenManager::sequence(wordNode)
        .append(tween::scale(wordNode, 1.5f, 16 * kStep))
        .append(tween::scale(wordNode, 1.1f, 18 * kStep))
        .append(tween::alpha(green_goodJobText, 0, 15 * kStep))
        .appendInterval(time18)
        .appendCallback([this] { park(); });
  });
}

void GoodJobAnim::runSpriteSequence() {
  Node* image = greenSpriteAnimImage->node();
  TweenManager::cancel(image);  // a new sequence restarts a running one
  index = 0;
  run = true;
  greenSpriteAnimImage->setColor({1, 1, 1, 1});
  size_t frames = greenParticleSprites.size();
  // Frame i is drawn at scale 0.5 + 0.18 * i and turned by 12 * i, so frame 0 has scale 0.5 and no
  // rotation, and frame 9 has scale 2.12 and rotation 108.
  auto show = [this, image](size_t i) {
    index = static_cast<int>(i);
    greenSpriteAnimImage->setSprite(greenParticleSprites[i]);
    image->setLocalScale(0.5f + 0.18f * static_cast<float>(i));
    image->setLocalRotation(12.f * static_cast<float>(i));
  };
  if (frames == 0) {
    greenSpriteAnimImage->setColor({1, 1, 1, 0});
    run = false;
    return;
  }
  show(0);
  // Frame 0 is shown at once, so the calls start at 1. The loop runs one past the last frame on
  // purpose: with 10 frames the call at 10 * coTime shows nothing new but hides the image and
  // clears run. The calls belong to the image node, which is what lets the cancel above stop them.
  for (size_t i = 1; i <= frames; ++i) {
    TweenManager::delayedCall(image, coTime * static_cast<float>(i), [this, i, frames, show] {
      if (i < frames) {
        show(i);
        return;
      }
      greenSpriteAnimImage->setColor({1, 1, 1, 0});
      run = false;
    });
  }
}

// The fall starts from the caption's current height, so playTextAnim() must have placed it first.
// It lasts time15 + time8 while the fades and the hold take time15 longer, so the caption comes to
// rest before it has faded out.
void GoodJobAnim::captionFallAndFade(float drop) {
  Node* caption = comboText->node();
  tween::moveLocalY(caption, caption->localPosition().y - drop, time15 + time8);
  TweenManager::sequence(caption)
      .append(tween::alpha(comboText, 1, time15))
      .appendInterval(time15)
      .append(tween::alpha(comboText, 0, time8))
      .appendCallback([this] { parkCaption(); });
}

void GoodJobAnim::playYellow(int n, bool enable, Node* /*lastBlock*/, const std::string& word) {
  if (!enable) return;
  Node* wordNode = goodjobText->node();
  goodjobText->setText(word + " !");
  wordNode->setLocalScale(0);
  captionFallAndFade(75);
  time8 = 0.264f;
  time18 = 0.594f;
  time28 = 0.924f;
  if (n < 4) {
    park();
    return;
  }
  particles->play();
  tween::alpha(goodjobText, 1, time8);
  // After 0.594 s of growing and 0.264 s of settling, the fade and the last scaling run together
  // for 0.924 s, because join() starts with the step before it. With the closing wait of 0.594 s
  // the node is parked after 2.376 s.
  TweenManager::sequence(wordNode)
      .append(tween::scale(wordNode, scaleNormal, time18))
      .append(tween::scale(wordNode, scaleDown, time8))
      .append(tween::alpha(goodjobText, 0, time28))
      .join(tween::scale(wordNode, scaleUp, time28))
      .appendInterval(time18)
      .appendCallback([this] { park(); });
}

void GoodJobAnim::playMove(int n, Node* /*lastBlock*/, const std::string& word) {
  new_goodJobText->setText(upper(word));
  new_goodJobBgImage->setAlpha(0);
  Node* box = new_goodJobParent;
  box->setLocalScale(0.4f);
  box->setLocalPosition(Vec3{0, 200, 0});
  // The heights derive from the y of 200 set just above: p1 = 200 is the resting place, p2 = 0 the
  // dip and p3 = 600 the exit. The next line then moves the box far down, from where it rises to
  // p1.
  float p1 = box->localPosition().y, p2 = p1 - 200, p3 = p1 + 400;
  box->setLocalPosition(Vec3{0, node()->localPosition().y - 1000, 0});
  captionFallAndFade(75);
  if (n < 4) {
    park();
    return;
  }
  const float s = kMoveStep;
  new_goodJobText->setAlpha(1);
  // Three sequences run side by side on the box, and begin() stops them together by cancelling
  // that node. This one is the first flash, over by step 24, well before the second flash at step
  // 46.
  TweenManager::sequence(box)
      .append(tween::alpha(new_goodJobBgImage, 1, 8 * s).delay(4 * s))
      .append(tween::alpha(new_goodJobBgImage, 0, 12 * s));
  // This sequence sets the length: 15 + 25 + 6 + 5 + 5 + 10 = 66 steps, about 2.2 s, and its
  // callback parks the node. The text fades during the same 10 steps in which the box rises to p3.
  TweenManager::sequence(box)
      .append(tween::moveLocalY(box, p1, 15 * s))
      .appendInterval(25 * s)
      .append(tween::moveLocalY(box, p2, 6 * s))
      .append(tween::alpha(new_goodJobBgImage, 1, 5 * s))
      .append(tween::alpha(new_goodJobBgImage, 0, 5 * s))
      .append(tween::alpha(new_goodJobText, 0, 10 * s))
      .join(tween::moveLocalY(box, p3, 10 * s))
      .appendCallback([this] { park(); });
  // The scaling ends at step 28, while the box is still holding at p1.
  TweenManager::sequence(box).append(tween::scale(box, 1.5f, 20 * s)).append(tween::scale(box, 1.1f, 8 * s));
}

}  // namespace tf
