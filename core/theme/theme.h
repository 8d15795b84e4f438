#pragma once
// The theme records as the theme JSON holds them: 8-bit colours, the look of one block
// value (BlockTheme), one theme (Theme) and the list of themes (ColorThemes).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/math.h"

namespace tf {

// An 8-bit-per-channel RGBA colour; JSON {"r","g","b","a"} with integers 0..255.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  Color toColor() const { return Color::rgba8(r, g, b, a); }
  bool operator==(const Color32&) const = default;
};

struct BlockTheme {
  int bgSpriteId = 0;
  int overlay1SpriteId = -1;
  int overlay2SpriteId = -1;
  Color32 bgColor{255, 255, 255, 255};
  Color32 overlay1Color;
  Color32 overlay2Color;
  Color32 textColor{255, 255, 255, 255};
  bool operator==(const BlockTheme&) const = default;
};

struct Theme {
  int themeId = 0;
  std::string themeName;
  int mergeAnimIndex = 0;
  Color32 laneBgColor;
  float laneHighlightAlpha = 0.5f;
  Color32 outlineColor;
  Color32 textColor;
  std::vector<BlockTheme> blockThemes;  // element exp - 1 for exponent exp
};

struct ColorThemes {
  std::vector<Theme> themes;
};

// Reading throws nlohmann::json::exception on a missing key or a wrong type; channel values
// outside 0..255 are clamped.
void from_json(const nlohmann::json& j, Color32& c);
void from_json(const nlohmann::json& j, BlockTheme& t);
void from_json(const nlohmann::json& j, Theme& t);
void from_json(const nlohmann::json& j, ColorThemes& t);

}  // namespace tf
