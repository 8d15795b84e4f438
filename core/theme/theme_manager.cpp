/*
 * Turns a theme id into the sprite and sound names, fonts and colours the game draws with, and
 * switches theme or wallpaper. Theme data comes from a pack or from JSON into a cached list;
 * LoadTheme copies that list and picks the current theme, which the per-exponent look-ups then
 * read. The loaded themes and sprite lists sit in one State shared by the static methods, so these
 * work without a ThemeManager component. Ids become slots through clampSlot, and the slots index
 * the name tables. LoadTheme has to run before block colours are those of the selected theme.
 */
#include "core/theme/theme_manager.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/theme/theme_art.h"
#include "core/theme/theme_looks.h"
#include "core/theme/theme_pack.h"
#include "core/utils/utillites.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/services/services.h"
#include "platform/static_reset.h"

namespace tf {
namespace {

using theme_art::kFolders;
constexpr int kJewelThemeId = 705;

// parsedThemes and parsedFrom form a cache tied to the assets folder, while gameColorThemes is
// LoadTheme's own copy, which it may extend.
struct State {
  ThemeManager* instance = nullptr;
  // The built-in text is a constant of the program: parsed once per assets folder.
  std::optional<ColorThemes> parsedThemes;
  std::filesystem::path parsedFrom;
  ColorThemes gameColorThemes;
  Theme currentTheme;
  std::vector<std::string> blockSprites;
  std::vector<std::string> jewelBlocksSprites;
  std::function<void(const std::string&, bool)> analytics;
};

// A function-local static is built on first use, so other static initialisers can reach it in
// whatever order they run.
State& state() {
  static State s;
  return s;
}

std::string named(int slot, std::string_view name) {
  return std::string(kFolders[static_cast<size_t>(slot)]) + "/" + std::string(name);
}

// One name per jewel colour, numbered from 1, so exponent 1 meets both Gem_1 and the first entry
// of jewelBlockColours. Slot 4 is 705 - 701.
std::vector<std::string> defaultJewelSprites() {
  std::vector<std::string> out;
  for (size_t i = 1; i <= theme_art::kJewelColours.size(); ++i) {
    out.push_back(named(4, "Gem_" + std::to_string(i)));
  }
  return out;
}

// The slot of a theme id; before any theme is loaded (id 0) the default theme's, quietly.
int clampSlot(int themeId) {
  // Id 703 gives slot 2. Id 706 gives 5, which is past the tables, so it is logged and answered
  // with slot 0.
  int slot = themeId - ThemeManager::baseThemeId;
  if (themeId == 0) {
    return ThemeManager::defaultThemeId - ThemeManager::baseThemeId;
  }
  if (slot < 0 || slot >= kThemeCount) {
    log::error("No theme " + std::to_string(themeId) + "; using " + std::to_string(ThemeManager::baseThemeId));
    return 0;
  }
  return slot;
}

int currentSlot() { return clampSlot(state().currentTheme.themeId); }

// Element (exp - 1) mod L, for exp of 1 or more; the list must not be empty.
template <class T>
const T& wrapped(const std::vector<T>& list, int exp) {
  // Raising exp to 1 keeps e - 1 from going negative, which the cast would turn into a huge index.
  // With 7 entries, exp 7 gives index 6 and exp 8 gives 7 % 7 = 0, the first again.
  int e = std::max(exp, 1);
  return list[static_cast<size_t>(e - 1) % list.size()];
}

std::optional<Theme> parseDefaultTheme() {
  auto text = Files::readAsset(ThemeManager::defaultThemeAsset);
  if (!text) {
    log::error(std::string("Cannot read ") + ThemeManager::defaultThemeAsset);
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(*text).get<Theme>();
  } catch (const nlohmann::json::exception& e) {
    log::error(std::string("Default theme is unreadable: ") + e.what());
    return std::nullopt;
  }
}

// The default theme, made current and selected.
Theme loadDefaultTheme() {
  Theme theme;
  if (auto parsed = parseDefaultTheme()) {
    theme = std::move(*parsed);
  } else {
    theme.themeId = 702;
    theme.themeName = "Wood";
  }
  log::info("loading default theme");
  // The selection follows the theme really loaded, so a later LoadTheme asks for the same id. The
  // preference is only set here; OnThemeChanged saves it after loading.
  Globals::gameSettings.selectedThemeId = theme.themeId;
  Prefs::setInt("themeId", theme.themeId);
  return theme;
}

const std::string& emptyName() {
  static const std::string empty;
  return empty;
}

// The comma expression makes the call during static initialisation and then yields true for the
// bool; the next line registers reset the same way.
[[maybe_unused]] const bool g_hooksInstalled = (ThemeManager::installHooks(), true);
[[maybe_unused]] const bool g_resetRegistered = (StaticReset::add([] { ThemeManager::reset(); }), true);

}  // namespace

ThemeManager* ThemeManager::Instance() { return state().instance; }

// Returns a copy, so callers may alter theirs without touching the cache. A failed read is cached
// too, as an empty list, until the assets folder changes.
ColorThemes ThemeManager::getColorThemes() {
  State& s = state();
  if (!s.parsedThemes || s.parsedFrom != Files::assetsDir()) {
    ColorThemes themes;
    // The text is needed even when there is a pack, because decode checks the pack against its
    // size and hash.
    if (auto text = Files::readAsset(allThemesAsset)) {
      // The packed form made from this very text at build time, when there is one.
      std::optional<ColorThemes> packed;
      if (auto pack = Files::readAsset(allThemesPack)) {
        packed = theme_pack::decode(*pack, *text);
        if (!packed) log::warning(std::string(allThemesPack) + " does not match the theme text; reading the text");
      }
      if (packed) {
        themes = std::move(*packed);
      } else {
        try {
          themes = nlohmann::json::parse(*text).get<ColorThemes>();
        } catch (const nlohmann::json::exception& e) {
          log::error(std::string("Built-in themes are unreadable: ") + e.what());
          themes.themes.clear();
        }
      }
    } else {
      log::error(std::string("Cannot read ") + allThemesAsset);
    }
    // LoadTheme takes the first match by id, so the stable order lets the entry listed first win
    // when two share an id.
    std::stable_sort(themes.themes.begin(), themes.themes.end(),
                     [](const Theme& a, const Theme& b) { return a.themeId < b.themeId; });
    s.parsedThemes = std::move(themes);
    s.parsedFrom = Files::assetsDir();
  }
  return *s.parsedThemes;
}

void ThemeManager::LoadTheme() {
  State& s = state();
  s.gameColorThemes = getColorThemes();
  int selected = Globals::gameSettings.selectedThemeId;
  if (selected < Utillites::firstThemeId || selected > Utillites::lastThemeId) {
    log::error("Selected theme " + std::to_string(selected) + " is not a theme; using " +
               std::to_string(defaultThemeId));
    selected = defaultThemeId;
    Globals::gameSettings.selectedThemeId = selected;
  }
  // The default theme becomes the only entry, so GameColorThemes is not empty after a load. The
  // cached parse stays empty, as only the copy grows.
  if (s.gameColorThemes.themes.empty()) {
    s.currentTheme = loadDefaultTheme();
    s.gameColorThemes.themes.push_back(s.currentTheme);
    return;
  }
  auto it = std::find_if(s.gameColorThemes.themes.begin(), s.gameColorThemes.themes.end(),
                         [&](const Theme& t) { return t.themeId == selected; });
  // An id in range but absent from the list also ends in the default theme, which rewrites the
  // selection.
  s.currentTheme = it != s.gameColorThemes.themes.end() ? *it : loadDefaultTheme();
  // getSprite works from currentTheme, so these names must be taken after it is assigned.
  s.blockSprites = {getSprite(Sprite_Type::Block_Type1), getSprite(Sprite_Type::Block_Type2),
                    getSprite(Sprite_Type::Block_Type3)};
}

const Theme& ThemeManager::CurrentTheme() { return state().currentTheme; }
const ColorThemes& ThemeManager::GameColorThemes() { return state().gameColorThemes; }

// With 12 looks, exp 0 gives the first and exp 15 the last. The empty case returns early because
// clamp needs an upper bound no lower than 1. The reference points into the current theme, so it
// holds only until LoadTheme or reset replaces that theme.
const BlockTheme& ThemeManager::GetBlockTheme(int exp) {
  static const BlockTheme fallback;
  const auto& looks = state().currentTheme.blockThemes;
  if (looks.empty()) {
    return fallback;
  }
  return looks[static_cast<size_t>(std::clamp(exp, 1, static_cast<int>(looks.size())) - 1)];
}

const std::string& ThemeManager::getSprite(Sprite_Type type) {
  return GetSpriteByThemeId(state().currentTheme.themeId, type);
}

// Finds the row by type, then indexes it by slot, so an unknown theme id gets slot 0's sprite. An
// unlisted type is logged and answered with a shared static string, which stays valid as a
// reference.
const std::string& ThemeManager::GetSpriteByThemeId(int themeId, Sprite_Type type) {
  int slot = clampSlot(themeId);
  for (const auto& entry : themesSprites()) {
    if (entry.type == type) {
      return entry.sprites[static_cast<size_t>(slot)];
    }
  }
  log::error("No themed sprite of type " + std::to_string(static_cast<int>(type)));
  return emptyName();
}

const std::string& ThemeManager::getSound(Sound_Type type) {
  int slot = currentSlot();
  for (const auto& entry : themesSounds()) {
    if (entry.type == type) {
      return entry.soundClip[static_cast<size_t>(slot)];
    }
  }
  log::error("No themed sound of type " + std::to_string(static_cast<int>(type)));
  return emptyName();
}

// Going to a slot and back turns id 0 or an unknown id into one of 701 to 705 before ThemeLooks is
// asked.
const std::string& ThemeManager::GetBlockFont() { return ThemeLooks::blockFont(baseThemeId + currentSlot()); }

// Under theme 705, ids 0 and 1 show a gem picked by exponent, while id 2 keeps its ordinary
// sprite. In other themes exp plays no part.
const std::string& ThemeManager::getBlockSprite(int id, int exp) {
  if (state().currentTheme.themeId == kJewelThemeId && (id == 0 || id == 1)) {
    return wrapped(JewelBlocksSprites(), exp);
  }
  const auto& sprites = blockSprites();
  if (id < 0 || id >= static_cast<int>(sprites.size())) {
    log::error("No block sprite " + std::to_string(id));
    return sprites.front();
  }
  return sprites[static_cast<size_t>(id)];
}

// High exponents stop at the last gem here, while getBlockSprite starts over: with two sprites,
// exp 3 gives the second here and the first there.
const std::string& ThemeManager::GetBlockSpriteByThemeId(int themeId, int exp) {
  if (themeId == kJewelThemeId) {
    const auto& jewels = JewelBlocksSprites();
    return jewels[static_cast<size_t>(std::clamp(exp, 1, static_cast<int>(jewels.size())) - 1)];
  }
  return GetSpriteByThemeId(themeId, Sprite_Type::Block_Type1);
}

// An empty look table is reported and answered with full transparency; GetInfinityColor uses the
// fallback look's colour instead.
Color ThemeManager::GetBlockTextColor(int exp) {
  const Theme& theme = state().currentTheme;
  if (theme.blockThemes.empty()) {
    std::string where = "Theme_" + theme.themeName + "_" + std::to_string(exp);
    log::error(where + ": the theme has no block looks");
    Services::crashReporter().recordException("The theme has no block looks", where);
    return Color{0, 0, 0, 0};
  }
  return GetBlockTheme(exp).textColor.toColor();
}

Color ThemeManager::GetInfinityColor(int exp) {
  log::info("exp: " + std::to_string(exp) +
            ", blocksThemeCount: " + std::to_string(state().currentTheme.blockThemes.size()));
  return GetBlockTheme(exp).textColor.toColor();
}

// The jewel colour wraps with exp just as the gem sprite does, so the two stay paired while the
// default gem list is in use.
Color ThemeManager::GetMergeTailColor(int exp) {
  if (state().currentTheme.themeId == kJewelThemeId) {
    return wrapped(jewelBlockColours(), exp);
  }
  return GetBlockTheme(exp).bgColor.toColor();
}

Color ThemeManager::GetLanesHighlightColor(int exp) { return GetMergeTailColor(exp); }

int ThemeManager::getTextAnimType() { return ThemeLooks::textAnimType(baseThemeId + currentSlot()); }

// -1 stands for no wallpaper chosen; OnThemeChanged stores the same value.
int ThemeManager::CurrentWallpaperId() { return Prefs::getInt("WallpaperId", -1); }
void ThemeManager::setCurrentWallpaperId(int id) { Prefs::setInt("WallpaperId", id); }

// LoadTheme takes the selection from Globals, so that is set first. The preference is also written
// before loading, since a fall-back to the default theme overwrites it and a later write would
// undo that. One save then covers theme and wallpaper, and the event goes out last so listeners
// find the new theme in force.
void ThemeManager::OnThemeChanged(int newThemeId) {
  Globals::gameSettings.selectedThemeId = newThemeId;
  Prefs::setInt("themeId", newThemeId);
  LoadTheme();
  setCurrentWallpaperId(-1);
  Prefs::save();
  if (state().analytics) {
    state().analytics("Theme_" + std::to_string(newThemeId), true);
  }
  EventBusManager::publishEvent(EvtType::ThemeChange);
}

// Sends the same event as a theme switch, so listeners must expect ThemeChange with the theme
// itself unchanged.
void ThemeManager::OnWallpaperChanged(int id) {
  setCurrentWallpaperId(id);
  Prefs::save();
  if (state().analytics) {
    state().analytics("Wallpaper_" + std::to_string(id), true);
  }
  EventBusManager::publishEvent(EvtType::ThemeChange);
}

const std::vector<Themes_Sprites>& ThemeManager::themesSprites() {
  static const std::vector<Themes_Sprites> list = [] {
    std::vector<Themes_Sprites> out;
    for (Sprite_Type type : kAllSpriteTypes) {
      Themes_Sprites entry{type, {}};
      for (int slot = 0; slot < kThemeCount; ++slot) {
        entry.sprites[static_cast<size_t>(slot)] = named(slot, spriteTypeName(type));
      }
      out.push_back(std::move(entry));
    }
    return out;
  }();
  return list;
}

const std::vector<Themes_Sounds>& ThemeManager::themesSounds() {
  static const std::vector<Themes_Sounds> list = [] {
    std::vector<Themes_Sounds> out;
    for (Sound_Type type : kAllSoundTypes) {
      Themes_Sounds entry{type, {}};
      for (int slot = 0; slot < kThemeCount; ++slot) {
        entry.soundClip[static_cast<size_t>(slot)] = named(slot, soundTypeName(type));
      }
      out.push_back(std::move(entry));
    }
    return out;
  }();
  return list;
}

// The returned reference is to one shared array, refilled on each call.
const std::array<std::string, kThemeCount>& ThemeManager::blockFont() {
  // Read again with the looks, which follow the assets folder.
  static std::array<std::string, kThemeCount> fonts;
  for (int slot = 0; slot < kThemeCount; ++slot) {
    fonts[static_cast<size_t>(slot)] = ThemeLooks::blockFont(baseThemeId + slot);
  }
  return fonts;
}

// Slot 0's names fill the list before a load or after reset, so getBlockSprite can rely on
// front().
const std::vector<std::string>& ThemeManager::blockSprites() {
  State& s = state();
  if (s.blockSprites.empty()) {
    s.blockSprites = {named(0, "Block_Type1"), named(0, "Block_Type2"), named(0, "Block_Type3")};
  }
  return s.blockSprites;
}

const std::vector<std::string>& ThemeManager::woodAnimSprites() {
  static const std::vector<std::string> frames = [] {
    std::vector<std::string> out;
    for (int i = 0; i < theme_art::kWoodFrames; ++i) {
      out.push_back(named(1, "Merge_Frame_" + std::to_string(i)));
    }
    return out;
  }();
  return frames;
}

const std::vector<Color>& ThemeManager::jewelBlockColours() {
  static const std::vector<Color> colours = [] {
    std::vector<Color> out;
    for (const auto& c : theme_art::kJewelColours) {
      out.push_back(Color::rgba8(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)));
    }
    return out;
  }();
  return colours;
}

// An empty list is swapped for the defaults, since wrapped divides by the list's size.
void ThemeManager::setJewelBlocksSprites(std::vector<std::string> sprites) {
  state().jewelBlocksSprites = sprites.empty() ? defaultJewelSprites() : std::move(sprites);
}

const std::vector<std::string>& ThemeManager::JewelBlocksSprites() {
  State& s = state();
  if (s.jewelBlocksSprites.empty()) {
    s.jewelBlocksSprites = defaultJewelSprites();
  }
  return s.jewelBlocksSprites;
}

const std::vector<std::string>& ThemeManager::wallpaperSprites() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> out;
    for (int i = 0; i < theme_art::kWallpapers; ++i) {
      out.push_back("wallpapers/Wallpaper_" + std::to_string(i));
    }
    return out;
  }();
  return list;
}

std::string ThemeManager::themeFolder(int themeId) { return kFolders[static_cast<size_t>(clampSlot(themeId))]; }

void ThemeManager::setAnalyticsLogger(std::function<void(const std::string&, bool)> logger) {
  state().analytics = std::move(logger);
}

// Runs before any theme is loaded, so the lambda looks the sound up at call time and follows the
// theme then current. Clips other than BlockMerge get the Block_Placed sound.
void ThemeManager::installHooks() {
  Utillites::setThemeLoader(&ThemeManager::LoadTheme);
  SoundController::setThemeClipLookup([](SoundController::ThemedClip clip) {
    return getSound(clip == SoundController::ThemedClip::BlockMerge ? Sound_Type::Block_Merge
                                                                    : Sound_Type::Block_Placed);
  });
}

// The parse cache and the analytics logger are kept, so a later LoadTheme in the same assets
// folder need not parse again. The instance pointer is dropped without destroying its node.
void ThemeManager::reset() {
  State& s = state();
  s.instance = nullptr;
  s.gameColorThemes = {};
  s.currentTheme = {};
  s.blockSprites.clear();
  s.jewelBlocksSprites.clear();
}

void ThemeManager::awake() {
  State& s = state();
  // The first instance stays; a later one destroys its own node and leaves the pointer alone.
  if (s.instance && s.instance != this) {
    node()->destroy();
    return;
  }
  s.instance = this;
  node()->setName("ThemeManager");
  World::dontDestroyOnLoad(node());
}

void ThemeManager::onDestroy() {
  // Without this check, a duplicate destroyed by awake would clear the pointer to the surviving
  // instance.
  if (state().instance == this) {
    state().instance = nullptr;
  }
}

}  // namespace tf
