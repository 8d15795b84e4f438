/*
 * Checks how tagged text is parsed into runs of text, gaps and line breaks, and how escaping and
 * UTF-8 splitting treat awkward input. Small helpers build the expected runs, which are compared
 * field by field with the parser's result; the escaping test sends its result through both the
 * text component and the parser.
 */
#include "platform/rich_text.h"

#include <gtest/gtest.h>

#include "platform/ui_text.h"

namespace tf {
namespace {

using K = RichRun::Kind;

// Fields that are not given keep their defaults, so comparing every field also shows that a tag
// changed nothing else.
RichRun text(std::string s, float size, float rise = 0, float mspace = 0) {
  RichRun r;
  r.kind = K::Text;
  r.text = std::move(s);
  r.size = size;
  r.rise = rise;
  r.mspace = mspace;
  return r;
}
RichRun gap(float g) {
  RichRun r;
  r.kind = K::Gap;
  r.gap = g;
  return r;
}
RichRun brk(float size) {
  RichRun r;
  r.kind = K::Break;
  r.size = size;
  return r;
}

TEST(RichTextTest, TagsBecomeRuns) {
  struct Case {
    const char* name;
    const char* input;
    std::vector<RichRun> want;
  };
  // The base size is 40, and relative values are taken from it: 50% is 20 and .07em is 2.8.
  // Superscript gives size 24 with a rise of 18. Unknown tags and bad values stay visible as text,
  // while a stray closing tag disappears.
  const std::vector<Case> cases = {
      {"plain", "2048", {text("2048", 40)}},
      {"size", "1<size=50>K</size>2", {text("1", 40), text("K", 50), text("2", 40)}},
      {"size in percent", "<size=50%>a", {text("a", 20)}},
      {"space in em", "12<space=.07em>K", {text("12", 40), gap(2.8f), text("K", 40)}},
      {"mspace", "<mspace=14>123</mspace>4", {text("123", 40, 0, 14), text("4", 40)}},
      {"superscript", "2<sup>10</sup>", {text("2", 40), text("10", 24, 18)}},
      {"line break character", "a\nb", {text("a", 40), brk(40), text("b", 40)}},
      {"line break escape", "a\\nb", {text("a", 40), brk(40), text("b", 40)}},
      {"unknown tag stays text", "<b>x</b>", {text("<b>x</b>", 40)}},
      {"bad value stays text", "<size=big>x", {text("<size=big>x", 40)}},
      {"unclosed bracket", "a < b", {text("a < b", 40)}},
      {"stray closing tag", "</size></sup>x", {text("x", 40)}},
      {"empty", "", {}},
      {"noparse keeps tags and escapes", "<size=50>a<noparse><sup>\\n</noparse>b", {text("a<sup>\\nb", 50)}},
      {"noparse breaks on real breaks only", "<noparse>a\nb", {text("a", 40), brk(40), text("b", 40)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = parseRichText(c.input, 40);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kind, c.want[i].kind) << i;
      EXPECT_EQ(got[i].text, c.want[i].text) << i;
      EXPECT_NEAR(got[i].size, c.want[i].size, 1e-4) << i;
      EXPECT_NEAR(got[i].rise, c.want[i].rise, 1e-4) << i;
      EXPECT_NEAR(got[i].mspace, c.want[i].mspace, 1e-4) << i;
      EXPECT_NEAR(got[i].gap, c.want[i].gap, 1e-4) << i;
    }
  }
}

TEST(RichTextTest, PlainTextDropsTagsAndKeepsBreaks) {
  Text t;
  // The doubled backslash puts a backslash and an n into the text, which comes out as a real line
  // break. The gap leaves no character behind.
  t.setText("Best<space=.07em>K\\n<size=50><sup>2</sup></size>∞");
  EXPECT_EQ(t.plainText(), "BestK\n2∞");
}

TEST(RichTextTest, EscapedTextReadsExactlyAsGiven) {
  // The hard inputs hold the closing noparse tag itself, whole or cut short, since it could end
  // the escaping early. The last one has bytes that are not valid UTF-8 and must come back
  // unchanged.
  for (const std::string raw : {"", "plain", "<size=200>Big</size>", "a\\nb", "</noparse><sup>x", "<noparse>",
                                "x</noparse></noparse>y", "<", "tail<", "</noparse", "\xff\xfe<b>"}) {
    SCOPED_TRACE(raw);
    Text t;
    t.setText(escapeRichText(raw));
    EXPECT_EQ(t.plainText(), raw);
    for (const RichRun& run : parseRichText(t.text(), 40)) {
      // A tag or escape that took effect would show up as another kind of run or another size,
      // even where the plain text happened to match.
      EXPECT_EQ(run.kind, RichRun::Kind::Text);
      EXPECT_EQ(run.size, 40);
    }
  }
}

TEST(RichTextTest, Utf8SplitsCodePointsAndReplacesBadBytes) {
  auto parts = splitUtf8("a∞é\xff");
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[1], "∞");
  EXPECT_EQ(parts[2], "é");
  // The lone bad byte becomes the three bytes of U+FFFD, so it still takes one place among the
  // four parts.
  EXPECT_EQ(parts[3], "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tf
