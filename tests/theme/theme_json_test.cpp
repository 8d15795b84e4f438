// The theme reader on numbers out of range (found by the theme fuzz target).
#include <gtest/gtest.h>

#include <string>

#include "core/theme/theme.h"

namespace tf {
namespace {

// Both numbers are spliced in as text, so a case can use values that no C++ integer type holds.
std::string theme(const std::string& themeId, const std::string& green) {
  return R"({"themeId": )" + themeId + R"(, "themeName": "Wood", "mergeAnimIndex": 1,
    "laneBgColor": {"r": 255, "g": 255, "b": 255, "a": 50}, "laneHighlightAlpha": 0.5,
    "outlineColor": {"r": 240, "g": )" +
         green + R"(, "b": -3, "a": 255.7},
    "textColor": {"r": 240, "g": 240, "b": 240, "a": 255}, "blockThemes": []})";
}

TEST(ThemeJson, ChannelsOfAnySizeAreClampedAndIdsOutsideTheIntRangeAreRefused) {
  // This green is too large for 64 bits, so the parser yields a floating-point number. It is
  // clamped to 255, as -3 is to 0, and 255.7 ends as 255.
  const Theme t = nlohmann::json::parse(theme("702", "24444444444444444444444440")).get<Theme>();
  EXPECT_EQ(t.outlineColor.g, 255);
  EXPECT_EQ(t.outlineColor.b, 0);
  EXPECT_EQ(t.outlineColor.a, 255);
  EXPECT_EQ(nlohmann::json::parse(theme("702", "1e300")).get<Theme>().outlineColor.g, 255);
  // 4294967997 is 2^32 + 701: cut to 32 bits it would pass for theme 701. The last id is 2^63, one
  // past the signed 64-bit range.
  for (const char* id : {"1e300", "-1e300", "4294967997", "9223372036854775808"}) {
    EXPECT_THROW((void)nlohmann::json::parse(theme(id, "1")).get<Theme>(), nlohmann::json::exception) << id;
  }
  EXPECT_EQ(nlohmann::json::parse(theme("702.0", "1")).get<Theme>().themeId, 702);
}

}  // namespace
}  // namespace tf
