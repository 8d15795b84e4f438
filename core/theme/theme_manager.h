#pragma once
// The theme service: owns the parsed themes and the theme in force, answers every theme
// look-up (block looks, sprites, sounds, fonts, colours) and switches theme or wallpaper,
// storing the choice, reporting it and announcing it on the event bus.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/theme/sound_type.h"
#include "core/theme/sprite_type.h"
#include "core/theme/theme.h"
#include "platform/component.h"
#include "platform/math.h"

namespace tf {

inline constexpr int kThemeCount = 5;

// One themed sprite kind: its sprite in each theme, indexed by theme id - 701.
struct Themes_Sprites {
  Sprite_Type type;
  std::array<std::string, kThemeCount> sprites;
};

// One themed sound kind: its clip in each theme, indexed by theme id - 701.
struct Themes_Sounds {
  Sound_Type type;
  std::array<std::string, kThemeCount> soundClip;
};

// Sprites are image names ("dark/Block_Type1" is assets/sprites/dark/Block_Type1.png), clips
// sound names ("dark/Click" is assets/sounds/dark/Click.wav) and fonts DejaVu font names.
class ThemeManager : public Component {
 public:
  static constexpr int baseThemeId = 701;
  static constexpr int defaultThemeId = 701;
  // The built-in theme texts in the assets folder.
  static constexpr const char* allThemesAsset = "themes/AllThemesDef.json";
  // Its packed form (core/theme/theme_pack.h), read instead of parsing the text when it matches.
  static constexpr const char* allThemesPack = "themes/AllThemesDef.pack";
  static constexpr const char* defaultThemeAsset = "themes/defaultThemeDef.json";

  static ThemeManager* Instance();

  // (Re)reads the themes and makes the selected one current; a selection outside 701..705
  // reads as 701. Without readable themes the default (Wood) theme is current and selected.
  static void LoadTheme();
  static const Theme& CurrentTheme();
  static const ColorThemes& GameColorThemes();
  // The built-in themes ordered by themeId; an empty list when the text cannot be read.
  static ColorThemes getColorThemes();

  // Per-exponent look-ups clamp exp to the current table (1..count).
  static const BlockTheme& GetBlockTheme(int exp);
  static const std::string& getSprite(Sprite_Type type);
  static const std::string& GetSpriteByThemeId(int themeId, Sprite_Type type);
  static const std::string& getSound(Sound_Type type);
  static const std::string& GetBlockFont();
  static const std::string& getBlockSprite(int id, int exp);
  static const std::string& GetBlockSpriteByThemeId(int themeId, int exp);
  static Color GetBlockTextColor(int exp);
  static Color GetInfinityColor(int exp);
  static Color GetMergeTailColor(int exp);
  static Color GetLanesHighlightColor(int exp);
  static int getTextAnimType();

  static int CurrentWallpaperId();
  static void setCurrentWallpaperId(int id);
  static void OnThemeChanged(int newThemeId);
  static void OnWallpaperChanged(int id);

  // The lists a scene would set up, filled with the generated art.
  static const std::vector<Themes_Sprites>& themesSprites();
  static const std::vector<Themes_Sounds>& themesSounds();
  static const std::array<std::string, kThemeCount>& blockFont();
  static const std::vector<std::string>& blockSprites();
  static const std::vector<std::string>& woodAnimSprites();
  static const std::vector<Color>& jewelBlockColours();
  // Replaces the Jewel block sprites (tests use short lists; the default has one per gem).
  static void setJewelBlocksSprites(std::vector<std::string> sprites);
  static const std::vector<std::string>& JewelBlocksSprites();
  static const std::vector<std::string>& wallpaperSprites();

  // Where a theme's art lives: "dark", "wood", "natural", "white", "jewel".
  static std::string themeFolder(int themeId);

  // Analytics events of theme and wallpaper changes go here (name, also to attribution).
  static void setAnalyticsLogger(std::function<void(const std::string&, bool)> logger);
  // Installs the theme reload and sound look-up into the core services below this layer.
  static void installHooks();
  // Back to the start state: nothing loaded, default lists; the installed hooks stay (test harness).
  static void reset();

  void awake() override;
  void onDestroy() override;
};

}  // namespace tf
