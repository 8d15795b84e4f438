/*
 * Checks the stand-alone block picture that shows a value outside the board's own blocks. Set
 * takes an exponent and fills in text, sprite, font and tints from the selected theme, while its
 * longer form takes a look and a theme number and can hide the text. The tests call Set repeatedly
 * on one object, so anything left over from an earlier value would show up.
 */
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "board/block_dummy.h"

namespace tf::test {
namespace {

using BlockDummyTest = BlockFixture;

TEST_F(BlockDummyTest, ShowsAValueInTheThemesLook) {
  BlockDummy* d = BlockDummy::create(layer);
  struct Case {
    int exp;
    bool infinity;
  };
  // 607 is the last exponent shown as a number; from 608 the infinity image replaces the text,
  // which turns transparent.
  for (Case c : {Case{5, false}, Case{607, false}, Case{608, true}}) {
    SCOPED_TRACE(c.exp);
    d->Set(c.exp);
    EXPECT_EQ(d->ValueExp, c.exp);
    EXPECT_EQ(d->valueText->text(), BlockLooks::valueText(c.exp));
    EXPECT_EQ(d->bgImage->sprite(), BlockLooks::getBlockSprite(0, c.exp));
    EXPECT_EQ(d->valueText->font(), BlockLooks::GetBlockFont());
    expectColour(d->bgImage->color(), BlockLooks::GetBlockTheme(c.exp).bgColor);
    if (c.infinity) {
      EXPECT_EQ(d->valueText->alpha(), 0);
      expectColour(d->InfinityImg->color(), BlockLooks::GetInfinityColor(608));
    } else {
      EXPECT_EQ(d->InfinityImg->alpha(), 0);
      expectColour(d->valueText->color(), BlockLooks::GetBlockTextColor(c.exp));
    }
  }
  d->Set(5);
  EXPECT_DOUBLE_EQ(d->Value, 32);
}

// Four-digit values (the start-block row's 1024 to 8192) get a smaller text, as on the board.
TEST_F(BlockDummyTest, LongValuesGetASmallerText) {
  BlockDummy* d = BlockDummy::create(layer, 150);
  struct Case {
    // The size depends on the length of the text: with a side of 150, 512 (exponent 9) gets 0.4 *
    // 150 = 60, while 1024 (exponent 10) gets 60 * 62 / 86, about 43.3.
    int exp;
    float size;
  } cases[] = {{3, 60}, {9, 60}, {10, 60 * 62.f / 86.f}, {13, 60 * 62.f / 86.f}, {608, 60}};
  for (Case c : cases) {
    SCOPED_TRACE(c.exp);
    d->Set(c.exp);
    EXPECT_FLOAT_EQ(d->valueText->fontSize(), c.size) << d->valueText->text();
  }
  // Four bold digits at about 0.7 of the font size each fit the text box (0.94 of the side).
  d->Set(13);
  // About 121 units of text against 141 of box.
  EXPECT_LE(4 * 0.7f * d->valueText->fontSize(), 150 * 0.94f);
  // For a side of 86, five characters give 20.8 and six give 17.6.
  EXPECT_FLOAT_EQ(BlockDummy::fontSizeFor(86, "12345"), 0.4f * 52);
  EXPECT_FLOAT_EQ(BlockDummy::fontSizeFor(86, "123456"), 0.4f * 44);
}

TEST_F(BlockDummyTest, ThemePreviewsHideTheTextAndKeepTheFont) {
  BlockDummy* d = BlockDummy::create(layer);
  d->Set(3);
  std::string font = d->valueText->font();
  BlockLooks::selectTheme(705);
  d->Set(4, BlockLooks::GetBlockTheme(4), 705, true);
  EXPECT_EQ(d->bgImage->sprite(), BlockLooks::GetBlockSpriteByThemeId(705, 4));
  EXPECT_EQ(d->valueText->font(), font);
  EXPECT_EQ(d->valueText->text(), BlockLooks::valueText(3));  // the string is left as it was
  EXPECT_EQ(d->valueText->alpha(), 0);
  EXPECT_EQ(d->InfinityImg->alpha(), 0);
}

}  // namespace
}  // namespace tf::test
