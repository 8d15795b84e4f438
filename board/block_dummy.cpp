/*
 * Builds a small tree of background, overlays, infinity sign and text, then paints an exponent's
 * look onto it. The Set overloads differ in where the look and the background sprite come from,
 * and they all end in applyLook. The overload that takes a theme id leaves the font as it was; the
 * other two set the current one.
 */
#include "board/block_dummy.h"

#include <cmath>

namespace tf {

namespace {

constexpr Color kClear{1, 1, 1, 0};

Image* makeImage(Node* parent, const char* name, Vec2 size) {
  Node* n = Node::create(name, parent);
  n->setSize(size);
  auto* img = n->addComponent<Image>();
  // Stays invisible until applyLook hands out colours.
  img->setColor(kClear);
  img->setRaycastTarget(false);
  return img;
}

}  // namespace

BlockDummy* BlockDummy::create(Node* parent, float size) {
  Node* n = Node::create("BlockDummy", parent);
  n->setSize({size, size});
  auto* d = n->addComponent<BlockDummy>();
  d->size_ = size;
  d->bgImage = makeImage(n, "BG", {size, size});
  d->bgImage->setCornerRadius(size * 0.14f);
  d->overlay1 = makeImage(n, "Overlay1", {size, size});
  d->overlay2 = makeImage(n, "Overlay2", {size, size});
  d->InfinityImg = makeImage(n, "Infinity", {size * 0.81f, size * 0.45f});
  d->InfinityImg->setSprite(BlockLooks::infinitySprite());
  Node* t = Node::create("Value", n);
  t->setSize({size * 0.94f, size * 0.65f});
  d->valueText = t->addComponent<Text>();
  d->valueText->setWordWrap(false);
  // An empty text counts as zero characters and so gets the full share: 74 for a side of 185.
  d->valueText->setFontSize(fontSizeFor(size, ""));
  return d;
}

float BlockDummy::fontSizeFor(float size, const std::string& text) {
  // Characters, not bytes: "∞" is one.
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so only a character's first
  // byte counts.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  // Up to three characters keep the dummy's own size; longer texts step down as the board's
  // blocks do (86, 62, 52, 44 for two, four, five and more characters), scaled to that size.
  constexpr float dummyShare = 0.4f;
  float board = n <= 3 ? 86.f : n == 4 ? 62.f : n == 5 ? 52.f : 44.f;
  // For a side of 185, three characters give 74 and four give 74 * 62 / 86, about 53.3.
  return size * dummyShare * board / 86.f;
}

void BlockDummy::Set(int exp) { Set(exp, BlockLooks::GetBlockTheme(exp), false); }

void BlockDummy::Set(int exp, const BlockLook& blockTheme, bool hideText) {
  valueText->setFont(BlockLooks::GetBlockFont());
  applyLook(exp, blockTheme, BlockLooks::getBlockSprite(blockTheme.bgSpriteId, exp), hideText);
}

void BlockDummy::Set(int exp, const BlockLook& blockTheme, int themeId, bool hideText) {
  applyLook(exp, blockTheme, BlockLooks::GetBlockSpriteByThemeId(themeId, exp), hideText);
}

void BlockDummy::applyLook(int exp, const BlockLook& look, const std::string& bgSprite, bool hideText) {
  ValueExp = exp;
  Value = std::pow(2.0, exp);
  bgImage->setSprite(bgSprite);
  // A negative id keeps the sprite of an earlier Set; the look's overlay colour alone then decides
  // whether it shows.
  if (look.overlay1SpriteId >= 0) overlay1->setSprite(BlockLooks::getBlockSprite(look.overlay1SpriteId, exp));
  if (look.overlay2SpriteId >= 0) overlay2->setSprite(BlockLooks::getBlockSprite(look.overlay2SpriteId, exp));
  bgImage->setColor(look.bgColor);
  overlay1->setColor(look.overlay1Color);
  overlay2->setColor(look.overlay2Color);
  if (hideText) {
    // Only the alpha drops. Text and font size keep their earlier values, because this path
    // returns before they are set.
    valueText->setColor(valueText->color().withAlpha(0));
    InfinityImg->setColor(InfinityImg->color().withAlpha(0));
    return;
  }
  valueText->setText(BlockLooks::valueText(exp));
  valueText->setFontSize(fontSizeFor(size_, valueText->text()));
  // Exactly one of the two is given a visible colour: the number below the infinity exponent, the
  // sign from it on.
  if (exp < BlockLooks::infinityExp) {
    InfinityImg->setColor(kClear);
    valueText->setColor(BlockLooks::GetBlockTextColor(exp));
  } else {
    InfinityImg->setColor(BlockLooks::GetInfinityColor(exp));
    valueText->setColor(kClear);
  }
}

}  // namespace tf
