// The packed form of the built-in themes reads as their text does, and is refused when it does
// not belong to the text beside it.
#include "core/theme/theme_pack.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/files.h"

namespace tf {
namespace {

// Compares themes by position, so order counts as well as content. The size check is an ASSERT
// because the loop indexes both lists by the first one's length; it leaves only this helper, not
// the calling test.
void expectSame(const ColorThemes& a, const ColorThemes& b) {
  ASSERT_EQ(a.themes.size(), b.themes.size());
  for (size_t i = 0; i < a.themes.size(); ++i) {
    const Theme& x = a.themes[i];
    const Theme& y = b.themes[i];
    EXPECT_EQ(x.themeId, y.themeId);
    EXPECT_EQ(x.themeName, y.themeName);
    EXPECT_EQ(x.mergeAnimIndex, y.mergeAnimIndex);
    EXPECT_EQ(x.laneBgColor, y.laneBgColor);
    EXPECT_EQ(x.laneHighlightAlpha, y.laneHighlightAlpha);
    EXPECT_EQ(x.outlineColor, y.outlineColor);
    EXPECT_EQ(x.textColor, y.textColor);
    EXPECT_EQ(x.blockThemes, y.blockThemes) << "theme " << x.themeId;
  }
}

// The pack must keep the order of the text, since neither side is sorted before comparing.
TEST(ThemePack, TheShippedPackReadsAsItsText) {
  auto text = Files::readAsset("themes/AllThemesDef.json");
  auto pack = Files::readAsset("themes/AllThemesDef.pack");
  ASSERT_TRUE(text && pack);
  auto packed = theme_pack::decode(*pack, *text);
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->themes.size(), 5u);
  expectSame(*packed, nlohmann::json::parse(*text).get<ColorThemes>());
}

TEST(ThemePack, APackOfAnotherTextOrDamagedIsRefused) {
  ColorThemes themes;
  // The second theme gets no looks, so an empty list has to survive the round trip too.
  themes.themes.resize(2);
  themes.themes[0].themeId = 701;
  themes.themes[0].themeName = "Dark";
  themes.themes[0].laneHighlightAlpha = 0.25f;
  themes.themes[0].blockThemes.resize(3);
  // Only the last of the three looks is given a colour, so looks read back at a wrong offset would
  // show up.
  themes.themes[0].blockThemes[2].textColor = {1, 2, 3, 4};
  themes.themes[1].themeId = 705;
  const std::string text = "the text it was made from";
  // The text goes into encoding as well, which lets decode refuse the pack beside any other text.
  const std::string pack = theme_pack::encode(themes, text);
  auto back = theme_pack::decode(pack, text);
  ASSERT_TRUE(back);
  expectSame(*back, themes);

  EXPECT_FALSE(theme_pack::decode(pack, text + " ")) << "an edited text";
  EXPECT_FALSE(theme_pack::decode(pack.substr(0, pack.size() - 1), text)) << "cut short";
  EXPECT_FALSE(theme_pack::decode(pack + "x", text)) << "bytes past the end";
  EXPECT_FALSE(theme_pack::decode("", text));
  std::string huge = pack;
  // The count now claims far more themes than the two stored, so decode must refuse it and not
  // read past the data.
  huge[24] = '\xff';  // the theme count
  EXPECT_FALSE(theme_pack::decode(huge, text));
  std::string wrongMagic = pack;
  wrongMagic[0] = 'X';
  EXPECT_FALSE(theme_pack::decode(wrongMagic, text));
}

}  // namespace
}  // namespace tf
