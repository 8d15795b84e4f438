// The generated built-in themes text, read as shipped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tf {
namespace {

using Json = nlohmann::ordered_json;

// Channels as whole numbers from 0 to 255, the way the JSON text holds them.
struct Rgba {
  int r, g, b, a;
};

// A braced list of string and value pairs becomes a JSON object. ordered_json keeps the order of
// insertion and compares objects in that order, so r, g, b, a must match the order in the text.
Json rgba(Rgba c) { return Json{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}; }

class ThemeText : public ::testing::Test {
 protected:
  // Both files are parsed once for the whole suite, because the themes text holds thousands of
  // looks. The tests share the result and must not change it.
  static void SetUpTestSuite() {
    auto text = Files::readAsset("themes/AllThemesDef.json");
    ASSERT_TRUE(text.has_value());
    all = new Json(Json::parse(*text));
    auto def = Files::readAsset("themes/defaultThemeDef.json");
    ASSERT_TRUE(def.has_value());
    deflt = new Json(Json::parse(*def));
  }
  // Deleting a null pointer does nothing, so this also holds when set-up stopped before filling
  // both.
  static void TearDownTestSuite() {
    delete all;
    delete deflt;
  }
  // Searches by id because the position in the file does not follow the ids. The reference points
  // into the shared document and is valid until the suite is torn down. A missing id throws, which
  // fails the test that asked.
  static const Json& themeById(int id) {
    for (const auto& t : (*all)["themes"]) {
      if (t["themeId"] == id) return t;
    }
    throw std::runtime_error("no theme " + std::to_string(id));
  }
  static inline Json* all = nullptr;
  static inline Json* deflt = nullptr;
};

TEST_F(ThemeText, FiveThemesInTheShippedOrderWith608LooksEach) {
  ASSERT_EQ(all->size(), 1u) << "one key, \"themes\"";
  const Json& themes = (*all)["themes"];
  ASSERT_EQ(themes.size(), 5u);
  std::vector<int> ids;
  for (const auto& t : themes) {
    ids.push_back(t["themeId"]);
    EXPECT_EQ(t["blockThemes"].size(), 608u);
  }
  // The order in the file, not by id; loading through ThemeManager sorts the themes afterwards.
  EXPECT_EQ(ids, (std::vector<int>{702, 701, 704, 703, 705}));
}

// Fixes the values of each header and also the exact order of its keys.
TEST_F(ThemeText, HeadersAsTheTableGivesThem) {
  struct Header {
    int id;
    const char* name;
    int anim;
    Rgba lane, outline, text;
  } headers[] = {
      {701, "Dark", 0, {255, 255, 255, 35}, {255, 255, 255, 255}, {255, 255, 255, 255}},
      {702, "Wood", 1, {255, 255, 255, 50}, {240, 240, 240, 255}, {240, 240, 240, 255}},
      {703, "Natural", 0, {0, 0, 0, 50}, {255, 255, 255, 255}, {255, 255, 255, 255}},
      {704, "White", 0, {0, 0, 0, 50}, {53, 53, 53, 255}, {0, 0, 0, 255}},
      {705, "Jewel", 2, {0, 0, 0, 50}, {255, 255, 255, 255}, {255, 255, 255, 255}},
  };
  for (const auto& h : headers) {
    SCOPED_TRACE(h.name);
    const Json& t = themeById(h.id);
    EXPECT_EQ(t["themeName"], h.name);
    EXPECT_EQ(t["mergeAnimIndex"], h.anim);
    EXPECT_EQ(t["laneBgColor"], rgba(h.lane));
    EXPECT_DOUBLE_EQ(t["laneHighlightAlpha"].get<double>(), 0.5);
    EXPECT_EQ(t["outlineColor"], rgba(h.outline));
    EXPECT_EQ(t["textColor"], rgba(h.text));
    std::vector<std::string> keys;
    // ordered_json iterates in file order, so comparing the key lists checks the order as well as
    // the names.
    for (auto it = t.begin(); it != t.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"themeId", "themeName", "mergeAnimIndex", "laneBgColor",
                                              "laneHighlightAlpha", "outlineColor", "textColor", "blockThemes"}));
    std::vector<std::string> lookKeys;
    // Only the first look of each theme has its keys checked here.
    for (auto it = t["blockThemes"][0].begin(); it != t["blockThemes"][0].end(); ++it) lookKeys.push_back(it.key());
    EXPECT_EQ(lookKeys, (std::vector<std::string>{"bgSpriteId", "overlay1SpriteId", "overlay2SpriteId", "bgColor",
                                                  "overlay1Color", "overlay2Color", "textColor"}));
  }
}

// With every sprite id at 0, looks within a theme can differ only in background and text colour.
// ASSERT stops at the first bad look, where EXPECT could report thousands from 5 x 608 looks.
TEST_F(ThemeText, EveryLookUsesSpriteZeroWithoutOverlays) {
  for (const auto& t : (*all)["themes"]) {
    for (const auto& look : t["blockThemes"]) {
      ASSERT_EQ(look["bgSpriteId"], 0);
      // -1 means no overlay, and its colour is then fully transparent.
      ASSERT_EQ(look["overlay1SpriteId"], -1);
      ASSERT_EQ(look["overlay2SpriteId"], -1);
      ASSERT_EQ(look["overlay1Color"], rgba({0, 0, 0, 0}));
      ASSERT_EQ(look["overlay2Color"], rgba({0, 0, 0, 0}));
    }
  }
}

// A white background colour leaves the sprite untinted, so in these four themes the picture itself
// gives the block its colour. Dark is left out because its looks differ by exponent.
TEST_F(ThemeText, UniformThemesHaveOneWhiteLookWithTheirTextColour) {
  struct Uniform {
    int id;
    Rgba text;
  } themes[] = {
      {702, {123, 53, 20, 255}}, {703, {120, 117, 35, 255}}, {704, {255, 255, 255, 255}}, {705, {247, 199, 93, 255}}};
  for (const auto& u : themes) {
    SCOPED_TRACE(u.id);
    for (const auto& look : themeById(u.id)["blockThemes"]) {
      ASSERT_EQ(look["bgColor"], rgba({255, 255, 255, 255}));
      ASSERT_EQ(look["textColor"], rgba(u.text));
    }
  }
}

// Text colours for the Dark tables below: L is light grey, D dark grey for the paler backgrounds,
// and W pure white, used by exponents 26 and 608 alone.
constexpr Rgba L{240, 240, 240, 255};
constexpr Rgba D{64, 64, 64, 255};
constexpr Rgba W{255, 255, 255, 255};

// One expected Dark look. exp counts from 1, so its entry in blockThemes is at exp - 1.
struct DarkCase {
  int exp;
  Rgba bg;
  Rgba text;
};

// These exponents are listed one by one because their colours repeat without a fixed step: the
// blue of 1 returns at 21, the orange of 2 at 18.
TEST_F(ThemeText, DarkColoursOfExponentsOneToFortyOne) {
  const DarkCase rows[] = {
      {1, {37, 155, 209, 255}, L},   {2, {236, 137, 59, 255}, L},   {3, {227, 90, 136, 255}, L},
      {4, {175, 78, 123, 255}, L},   {5, {167, 62, 76, 255}, L},    {6, {141, 110, 188, 255}, L},
      {7, {17, 128, 128, 255}, L},   {8, {85, 213, 178, 255}, D},   {9, {249, 150, 141, 255}, D},
      {10, {152, 218, 93, 255}, D},  {11, {252, 64, 97, 255}, L},   {12, {71, 120, 241, 255}, L},
      {13, {254, 202, 138, 255}, D}, {14, {206, 132, 234, 255}, D}, {15, {222, 18, 94, 255}, L},
      {16, {254, 197, 76, 255}, D},  {17, {219, 102, 89, 255}, L},  {18, {236, 137, 59, 255}, L},
      {19, {230, 84, 137, 255}, L},  {20, {175, 79, 124, 255}, L},  {21, {37, 155, 209, 255}, L},
      {22, {141, 112, 186, 255}, L}, {23, {249, 150, 141, 255}, D}, {24, {117, 200, 234, 255}, D},
      {25, {11, 93, 148, 255}, L},   {26, {188, 23, 158, 255}, W},  {27, {152, 218, 93, 255}, D},
      {28, {252, 64, 97, 255}, L},   {29, {17, 128, 128, 255}, L},  {30, {167, 62, 76, 255}, L},
      {31, {116, 52, 179, 255}, L},  {32, {254, 102, 101, 255}, L}, {33, {254, 197, 76, 255}, D},
      {34, {132, 74, 254, 255}, L},  {35, {215, 0, 103, 255}, L},   {36, {235, 187, 128, 255}, D},
      {37, {209, 202, 0, 255}, D},   {38, {175, 78, 123, 255}, L},  {39, {0, 165, 194, 255}, L},
      {40, {0, 129, 181, 255}, L},   {41, {230, 84, 136, 255}, L},
  };
  const Json& looks = themeById(701)["blockThemes"];
  for (const auto& r : rows) {
    SCOPED_TRACE(r.exp);
    EXPECT_EQ(looks[r.exp - 1]["bgColor"], rgba(r.bg));
    EXPECT_EQ(looks[r.exp - 1]["textColor"], rgba(r.text));
  }
}

// The table fixes the first round of the cycle, 42 to 58, and the loop after it ties every later
// exponent up to 607 to that round.
TEST_F(ThemeText, DarkCyclesSeventeenColoursFromFortyTwoAndInfinityHasItsOwn) {
  const DarkCase cycle[] = {
      {42, {249, 150, 141, 255}, D}, {43, {230, 58, 88, 255}, L},   {44, {89, 194, 107, 255}, D},
      {45, {117, 200, 234, 255}, D}, {46, {0, 120, 141, 255}, L},   {47, {167, 62, 76, 255}, L},
      {48, {167, 87, 191, 255}, L},  {49, {254, 197, 76, 255}, D},  {50, {230, 108, 18, 255}, L},
      {51, {188, 22, 158, 255}, L},  {52, {254, 202, 138, 255}, D}, {53, {254, 102, 101, 255}, L},
      {54, {109, 44, 179, 255}, L},  {55, {191, 9, 95, 255}, L},    {56, {0, 115, 184, 255}, L},
      {57, {230, 83, 137, 255}, L},  {58, {209, 202, 0, 255}, D},
  };
  const Json& looks = themeById(701)["blockThemes"];
  for (const auto& c : cycle) {
    SCOPED_TRACE(c.exp);
    EXPECT_EQ(looks[c.exp - 1]["bgColor"], rgba(c.bg));
    EXPECT_EQ(looks[c.exp - 1]["textColor"], rgba(c.text));
  }
  for (int e = 42; e <= 607; ++e) {
    // Maps e to its place in the first round, then to a zero-based index. For e = 100, (100 - 42)
    // % 17 = 7 gives exponent 49 at index 48. Whole looks are compared, not just their colours.
    ASSERT_EQ(looks[e - 1], looks[42 + (e - 42) % 17 - 1]) << e;
  }
  EXPECT_EQ(looks[59 - 1]["bgColor"], rgba({249, 150, 141, 255})) << "59 has the colour of 42";
  EXPECT_EQ(looks[607 - 1]["bgColor"], rgba({0, 120, 141, 255})) << "607 has the colour of 46";
  // If the cycle went on, 608 would take the colour of 47, as (608 - 42) % 17 = 5; the infinity
  // block has its own instead.
  EXPECT_EQ(looks[608 - 1]["bgColor"], rgba({249, 69, 101, 255}));
  EXPECT_EQ(looks[608 - 1]["textColor"], rgba(W));
}

TEST_F(ThemeText, DefaultThemeIsTheWoodHeaderWith120WoodLooks) {
  const Json& wood = themeById(702);
  // The default file holds a single theme object, with no "themes" list around it. Its looks stop
  // at 120, so blockThemes is left out of the key comparison below and checked separately.
  ASSERT_EQ((*deflt)["blockThemes"].size(), 120u);
  for (const char* key :
       {"themeId", "themeName", "mergeAnimIndex", "laneBgColor", "laneHighlightAlpha", "outlineColor", "textColor"}) {
    EXPECT_EQ((*deflt)[key], wood[key]) << key;
  }
  for (const auto& look : (*deflt)["blockThemes"]) {
    // Comparing with the first Wood look is enough, because all looks of that theme are checked to
    // be alike in the tests above.
    ASSERT_EQ(look, wood["blockThemes"][0]);
  }
}

}  // namespace
}  // namespace tf
