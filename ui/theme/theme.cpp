/*
 * Fills the theme records from parsed JSON: the theme list reads its themes, each theme reads its
 * block themes, and colours go through the Color32 overload. The library's get<T>() finds these
 * overloads by argument-dependent lookup, so they must stay in the namespace of their types.
 * Fields are read with at(), so a missing key throws instead of leaving a default value.
 */
#include "ui/theme/theme.h"

#include <algorithm>

namespace tf {
namespace {

// Clamps before narrowing to a byte: 300 becomes 255 and -5 becomes 0, where a plain cast would
// wrap them to 44 and 251.
uint8_t channel(const nlohmann::json& j, const char* key) {
  return static_cast<uint8_t>(std::clamp(j.at(key).get<int>(), 0, 255));
}

}  // namespace

void from_json(const nlohmann::json& j, Color32& c) {
  c = {channel(j, "r"), channel(j, "g"), channel(j, "b"), channel(j, "a")};
}

void from_json(const nlohmann::json& j, BlockTheme& t) {
  t.bgSpriteId = j.at("bgSpriteId").get<int>();
  t.overlay1SpriteId = j.at("overlay1SpriteId").get<int>();
  t.overlay2SpriteId = j.at("overlay2SpriteId").get<int>();
  t.bgColor = j.at("bgColor").get<Color32>();
  t.overlay1Color = j.at("overlay1Color").get<Color32>();
  t.overlay2Color = j.at("overlay2Color").get<Color32>();
  t.textColor = j.at("textColor").get<Color32>();
}

void from_json(const nlohmann::json& j, Theme& t) {
  t.themeId = j.at("themeId").get<int>();
  t.themeName = j.at("themeName").get<std::string>();
  t.mergeAnimIndex = j.at("mergeAnimIndex").get<int>();
  t.laneBgColor = j.at("laneBgColor").get<Color32>();
  t.laneHighlightAlpha = j.at("laneHighlightAlpha").get<float>();
  t.outlineColor = j.at("outlineColor").get<Color32>();
  t.textColor = j.at("textColor").get<Color32>();
  t.blockThemes = j.at("blockThemes").get<std::vector<BlockTheme>>();
}

void from_json(const nlohmann::json& j, ColorThemes& t) { t.themes = j.at("themes").get<std::vector<Theme>>(); }


}  // namespace tf
