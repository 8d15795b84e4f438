#pragma once
// The looks of the themes that are data rather than art, read from the theme-looks asset
// (themes/ThemeLooks.json): each theme's block font, merge-caption style and the plain
// colours drawn where a themed sprite has no art; and the particle effects by name.
//
// The file:
//   { "themes": [ { "themeId": 701, "blockFont": "DejaVuSans-Bold", "textAnimType": 0,
//                   "plain": { "gameBg": "#RRGGBB", "dialogBg", "topBanner", "mainBtn",
//                              "smallBtn", "closeBtn", "text", "outline" } }, ... ],
//     "particles": { "<name>": { "duration": 1, "looping": false, "burst": 0, "rate": 0,
//                                "maxParticles": 500, "lifetime": [min, max], "speed": [..],
//                                "direction": [..], "size": [..], "rotation": [..],
//                                "spin": [..], "gravity": [x, y], "color": [c, c],
//                                "alphaOverLife": [[alpha, time], ...],
//                                "colorOverLife": [[c, time], ...], "sprite": "name" } } }
// A colour is "#RRGGBB[AA]" or [r, g, b, a] in 0..1. The file is read once per assets
// folder. A missing file, entry or bad value is logged naming the file and the entry, and
// that look falls back to a plain default.
#include <string>
#include <string_view>

#include "platform/math.h"
#include "platform/particles.h"

namespace tf {

struct PlainLook {
  Color gameBg{0.2f, 0.2f, 0.2f, 1};
  Color dialogBg{0.3f, 0.3f, 0.3f, 1};
  Color topBanner{0.35f, 0.35f, 0.35f, 1};
  Color mainBtn{0.25f, 0.55f, 0.3f, 1};
  Color smallBtn{0.25f, 0.4f, 0.7f, 1};
  Color closeBtn{0.7f, 0.25f, 0.25f, 1};
  Color text{1, 1, 1, 1};
  Color outline{1, 1, 1, 1};
};

class ThemeLooks {
 public:
  static constexpr const char* asset = "themes/ThemeLooks.json";
  static constexpr const char* defaultBlockFont = "DejaVuSans-Bold";

  static const std::string& blockFont(int themeId);
  // 0: green sparkle, 1: yellow burst, 2: rising word.
  static int textAnimType(int themeId);
  static const PlainLook& plainLook(int themeId);
  // The named effect's settings (plain defaults for an unknown name, logged).
  static ParticleSettings particles(std::string_view name);

  // Reads a looks text; `name` is what errors call it (tests).
  static void loadFromText(std::string_view text, const std::string& name);
  // Forgets what was read: the next look-up reads the asset again.
  static void reset();
};

}  // namespace tf
