/*
 * Checks how theme looks and particle effects are read from JSON and what a lookup answers when an
 * entry is faulty or absent. Some tests use the shipped file, which is read without an explicit
 * load; others pass text to loadFromText(). The looks and the log sink are global, so the fixture
 * resets them around each test and gathers error messages to compare. Throughout, a fault must be
 * logged, and the getters must still answer with plain defaults.
 */
#include "core/theme/theme_looks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace tf {
namespace {

// The sink holds a pointer to this fixture, so TearDown() has to remove it before the fixture and
// its error list are gone. Messages below Error level are ignored.
class ThemeLooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ThemeLooks::reset();
    log::setSink([this](log::Level level, std::string_view m) {
      if (level == log::Level::Error) errors.emplace_back(m);
    });
  }
  void TearDown() override {
    log::setSink(nullptr);
    ThemeLooks::reset();
  }
  // Both texts must occur in the same message; two messages with one each do not count.
  bool logged(const std::string& a, const std::string& b = "") const {
    for (const auto& e : errors) {
      if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> errors;
};

// One well-formed theme and effect, into which each case puts one fault.
std::string looksWith(const std::string& theme, const std::string& effect) {
  // Each argument lands after a comma in the list or object, so each must be a complete entry:
  // nothing at all would leave a trailing comma and break the JSON.
  return R"({ "themes": [ { "themeId": 702, "blockFont": "DejaVuSerif-Bold", "textAnimType": 1,
      "plain": { "gameBg": "#102030", "dialogBg": "#203040", "topBanner": "#304050", "mainBtn": "#405060",
                 "smallBtn": "#506070", "closeBtn": "#607080", "text": "#FFFFFF", "outline": "#000000" } }, )" +
         theme + R"( ], "particles": { "good": { "burst": 9, "lifetime": [0.5, 1], "color": ["#FF0000", [0, 0, 1, 1]],
      "alphaOverLife": [[1, 0], [0, 1]] }, )" +
         effect + " } }";
}

TEST_F(ThemeLooksTest, TheShippedLooksHaveEveryThemeAndEveryEffectTheGameUses) {
  for (int id = 701; id <= 705; ++id) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(ThemeLooks::blockFont(id).empty());
    // Differing from a default-constructed look shows that the colour came from the file and is
    // not the fallback.
    EXPECT_NE(ThemeLooks::plainLook(id).gameBg, PlainLook{}.gameBg);
  }
  for (const char* effect : {"touchBurst", "goodJob", "mergeJewels", "mergeSmoke", "mergeSparks", "mergeGlints",
                             "movingStar", "dailyGift"}) {
    SCOPED_TRACE(effect);
    EXPECT_GT(ThemeLooks::particles(effect).burst, 0);
  }
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(ThemeLooks::plainLook(704).text, Color::rgba8(0, 0, 0));
  EXPECT_EQ(ThemeLooks::textAnimType(703), 2);
}

TEST_F(ThemeLooksTest, AGoodEntryReadsWhole) {
  ThemeLooks::loadFromText(looksWith(R"({ "themeId": 703, "blockFont": "DejaVuSans", "textAnimType": 2,
      "plain": { "gameBg": "#000000", "dialogBg": "#000000", "topBanner": "#000000", "mainBtn": "#000000",
                 "smallBtn": "#000000", "closeBtn": "#000000", "text": "#000000", "outline": "#000000" } })",
                                     R"("other": { "gravity": [0, -100] })"),
                           "looks");
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(ThemeLooks::blockFont(702), "DejaVuSerif-Bold");
  EXPECT_EQ(ThemeLooks::textAnimType(702), 1);
  // "#607080" splits into the bytes 0x60, 0x70 and 0x80.
  EXPECT_EQ(ThemeLooks::plainLook(702).closeBtn, Color::rgba8(0x60, 0x70, 0x80));
  const ParticleSettings p = ThemeLooks::particles("good");
  EXPECT_EQ(p.burst, 9);
  EXPECT_FLOAT_EQ(p.lifetime.max, 1);
  // The two ends of this colour range are written differently, one as a hex string and one as an
  // array of four fractions, so both notations are covered.
  EXPECT_EQ(p.color.min, Color::rgba8(255, 0, 0));
  EXPECT_EQ(p.color.max, (Color{0, 0, 1, 1}));
  EXPECT_TRUE(p.colorOverLife);
  ASSERT_EQ(p.colorOverLifetime.alphas.size(), 2u);
  EXPECT_FLOAT_EQ(p.colorOverLifetime.alphas[1].time, 1);
  // This effect sets gravity alone and logged no error above, so the other settings may be left
  // out.
  EXPECT_FLOAT_EQ(ThemeLooks::particles("other").gravity.y, -100);
}

// Each fault is logged naming the file and the entry; that value falls back, the rest reads.
TEST_F(ThemeLooksTest, ABadEntryIsLoggedByNameAndFallsBackAlone) {
  const std::string goodTheme = R"({ "themeId": 705, "blockFont": "F", "textAnimType": 2, "plain": {} })";
  struct Case {
    const char* what;
    std::string text;
    std::string logged;
  } cases[] = {
      {"a theme without its font", looksWith(R"({ "themeId": 703, "textAnimType": 2, "plain": {} })", R"("x": {})"),
       "theme 703"},
      {"a caption style out of range",
       looksWith(R"({ "themeId": 703, "blockFont": "F", "textAnimType": 7, "plain": {} })", R"("x": {})"),
       "textAnimType"},
      {"a colour that is no colour",
       looksWith(R"({ "themeId": 703, "blockFont": "F", "textAnimType": 0,
          "plain": { "gameBg": "#XYZ" } })",
                 R"("x": {})"),
       "plain.gameBg"},
      {"a negative burst", looksWith(goodTheme, R"("x": { "burst": -3, "size": [4, 8] })"), "particles.x.burst"},
      {"a range that is no range", looksWith(goodTheme, R"("x": { "speed": 40, "size": [4, 8] })"),
       "particles.x.speed"},
      {"an unknown key", looksWith(goodTheme, R"("x": { "bursts": 3, "size": [4, 8] })"), "particles.x.bursts"},
  };
  // Only the presence of the expected message is checked, not the number of messages, so a case
  // may log others too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a message from an earlier case could satisfy the check.
    errors.clear();
    ThemeLooks::loadFromText(c.text, "looks.json");
    EXPECT_TRUE(logged("looks.json", c.logged)) << (errors.empty() ? "nothing logged" : errors.front());
    // The good theme and the good effect beside it still read.
    EXPECT_EQ(ThemeLooks::blockFont(702), "DejaVuSerif-Bold");
    EXPECT_EQ(ThemeLooks::particles("good").burst, 9);
  }
  // The faulty values fell back to plain defaults.
  ThemeLooks::loadFromText(cases[0].text, "looks.json");
  // The cases are picked by index from here on, so their order in the table matters: 0 is the
  // font, 1 the caption style, 2 the colour and 3 the burst.
  EXPECT_EQ(ThemeLooks::blockFont(703), ThemeLooks::defaultBlockFont);
  ThemeLooks::loadFromText(cases[1].text, "looks.json");
  EXPECT_EQ(ThemeLooks::textAnimType(703), 0);
  ThemeLooks::loadFromText(cases[2].text, "looks.json");
  EXPECT_EQ(ThemeLooks::plainLook(703).gameBg, PlainLook{}.gameBg);
  ThemeLooks::loadFromText(cases[3].text, "looks.json");
  // The burst of -3 became 0, while the size beside it kept its upper end of 8: a bad value does
  // not discard its whole effect.
  EXPECT_EQ(ThemeLooks::particles("x").burst, 0);
  EXPECT_FLOAT_EQ(ThemeLooks::particles("x").size.max, 8);
}

TEST_F(ThemeLooksTest, AMissingThemeOrEffectIsLoggedOnceAndAnswersPlainDefaults) {
  ThemeLooks::loadFromText(
      looksWith(R"({ "themeId": 701, "blockFont": "F", "textAnimType": 0, "plain": {} })", R"("x": {})"), "looks");
  // Drops whatever loading logged, so the count below covers the lookups alone.
  errors.clear();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ThemeLooks::blockFont(709), ThemeLooks::defaultBlockFont);
    EXPECT_EQ(ThemeLooks::plainLook(709).text, PlainLook{}.text);
    EXPECT_EQ(ThemeLooks::particles("nope").burst, 0);
  }
  // Nine lookups leave two messages: one for theme 709, though two getters ask for it, and one for
  // the effect.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(logged("theme 709"));
  EXPECT_TRUE(logged("particle effect \"nope\""));
}

TEST_F(ThemeLooksTest, AnUnreadableOrMissingFileGivesPlainLooks) {
  ThemeLooks::loadFromText("{ not json", "looks.json");
  EXPECT_TRUE(logged("looks.json", "not a JSON object"));
  EXPECT_EQ(ThemeLooks::blockFont(701), ThemeLooks::defaultBlockFont);
  EXPECT_EQ(ThemeLooks::particles("touchBurst").burst, 0);

  errors.clear();
  // Forgets the broken text, so the next lookup has to go to the file in the empty folder.
  ThemeLooks::reset();
  test::TempDir dir;
  const auto original = Files::assetsDir();
  Files::setAssetsDir(dir.path());
  // An EXPECT lets the test go on after a failure, so the shared assets folder is put back below
  // either way.
  EXPECT_EQ(ThemeLooks::textAnimType(702), 0);
  EXPECT_TRUE(logged(ThemeLooks::asset, "cannot be read"));
  // No reset() follows, so the change of folder alone must be enough to make the next lookup read
  // again after the failed one.
  Files::setAssetsDir(original);
  // Back in the shipped folder the shipped looks are read again.
  EXPECT_EQ(ThemeLooks::textAnimType(702), 1);
}

}  // namespace
}  // namespace tf
