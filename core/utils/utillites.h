#pragma once
// Small shared services: the settings load and save, the network test, the JSON-text test,
// the Unix time and the loading of a picture file. The theme reload that follows a settings load belongs to the theme
// layer above this one, which installs it with setThemeLoader.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/game_settings.h"
#include "platform/image_codec.h"

namespace tf {

class Utillites {
 public:
  // Reads "music", "sounds", "vibrate" and "themeId" into Globals::gameSettings, writing the
  // defaults (0, 1, 1, 701) for missing keys, reloads the theme and saves the preferences.
  // A stored theme id outside 701..705 reads as 701 and is written back.
  static void loadSettings();
  // Writes "music", "sounds" and "vibrate" as 1 or 0 and saves the preferences.
  static void saveSettings();

  static bool isInternetAvailable();
  // True when the trimmed text starts with "{" and ends with "}", or starts with "[" and ends with "]".
  static bool IsJson(std::string_view input);
  // Whole seconds since 1970-01-01 00:00:00 UTC, truncated toward zero.
  static int64_t GetUnixTimestamp();
  // The file's bytes decoded (PNG or JPEG); none for a missing file or bytes that are no picture.
  static std::optional<PixelImage> LoadPNG(const std::string& filePath);

  static void setThemeLoader(std::function<void()> loader);
  // The settings record a load fills and a save writes: Globals::gameSettings, bound by the
  // shared state above this layer when the program starts.
  static void bindSettings(GameSettings* settings);

  static constexpr int firstThemeId = 701;
  static constexpr int lastThemeId = 705;
};

}  // namespace tf
