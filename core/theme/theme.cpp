/*
 * Fills the theme records from parsed JSON. The library finds these from_json overloads through
 * namespace tf, so reading a ColorThemes descends to its themes, their block themes and their
 * colours. Errors travel up as exceptions, and a BlockTheme or Theme that fails midway keeps the
 * fields already read.
 */
#include "core/theme/theme.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace tf {
namespace {

// A number of any kind clamped to 0..255 (a NaN-free double, so no cast can overflow).
uint8_t channel(const nlohmann::json& j, const char* key) {
  // Clamping comes before the cast: 300 gives 255, -5 gives 0 and 127.9 is cut to 127.
  return static_cast<uint8_t>(std::clamp(j.at(key).get<double>(), 0.0, 255.0));
}

// An int member; a number outside the int range is refused like a member of the wrong kind.
int intMember(const nlohmann::json& j, const char* key) {
  const nlohmann::json& v = j.at(key);
  // Each stored form is compared in its own type, because get<int>() converts without a range
  // check. Unsigned is tested before integer since is_number_integer() is true for both;
  // 3000000000 is stored unsigned and refused here.
  const bool outside = v.is_number_float()      ? !(v.get<double>() >= INT_MIN && v.get<double>() <= INT_MAX)
                       : v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)
                       : v.is_number_integer()  ? v.get<int64_t>() < INT_MIN || v.get<int64_t>() > INT_MAX
                                                : false;
  if (outside) {
    throw nlohmann::json::type_error::create(302, std::string(key) + " is outside the int range", &v);
  }
  // A fraction inside the range is cut, so 2.7 gives 2; a text gets this far and makes get<int>()
  // throw.
  return v.get<int>();
}

}  // namespace

void from_json(const nlohmann::json& j, Color32& c) {
  // All four channels are read before the assignment, so a missing key leaves c as it was.
  c = {channel(j, "r"), channel(j, "g"), channel(j, "b"), channel(j, "a")};
}

void from_json(const nlohmann::json& j, BlockTheme& t) {
  t.bgSpriteId = intMember(j, "bgSpriteId");
  t.overlay1SpriteId = intMember(j, "overlay1SpriteId");
  t.overlay2SpriteId = intMember(j, "overlay2SpriteId");
  t.bgColor = j.at("bgColor").get<Color32>();
  t.overlay1Color = j.at("overlay1Color").get<Color32>();
  t.overlay2Color = j.at("overlay2Color").get<Color32>();
  t.textColor = j.at("textColor").get<Color32>();
}

void from_json(const nlohmann::json& j, Theme& t) {
  t.themeId = intMember(j, "themeId");
  t.themeName = j.at("themeName").get<std::string>();
  t.mergeAnimIndex = intMember(j, "mergeAnimIndex");
  t.laneBgColor = j.at("laneBgColor").get<Color32>();
  t.laneHighlightAlpha = j.at("laneHighlightAlpha").get<float>();
  t.outlineColor = j.at("outlineColor").get<Color32>();
  t.textColor = j.at("textColor").get<Color32>();
  t.blockThemes = j.at("blockThemes").get<std::vector<BlockTheme>>();
}

// One bad theme rejects the whole list, and t.themes then keeps its earlier content.
void from_json(const nlohmann::json& j, ColorThemes& t) { t.themes = j.at("themes").get<std::vector<Theme>>(); }

}  // namespace tf
