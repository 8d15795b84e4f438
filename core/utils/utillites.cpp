/*
 * Moves the player's settings between the preferences and one bound settings record, and offers
 * small independent helpers for the network, JSON text, time and pictures. Higher layers plug in
 * through bindSettings and setThemeLoader, which need to run before loadSettings: without a bound
 * record the values go into a private one, and without a loader the theme step is skipped.
 */
#include "core/utils/utillites.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/log.h"
#include "platform/net/reachability.h"
#include "platform/prefs.h"
#include "platform/time.h"

namespace tf {
namespace {

// A local static is built on first use, so other files can install a loader during their own
// static initialisation.
std::function<void()>& themeLoader() {
  static std::function<void()> loader;
  return loader;
}

GameSettings*& boundSettings() {
  static GameSettings* bound = nullptr;
  return bound;
}

GameSettings& settings() {
  static GameSettings unbound;
  return boundSettings() ? *boundSettings() : unbound;
}

// A flag key read as (value == 1); a missing key gets the default, written back.
bool readFlag(const std::string& key, bool def) {
  if (Prefs::hasKey(key)) {
    // A stored number other than 1 reads as false and is left as stored.
    return Prefs::getInt(key, 0) == 1;
  }
  Prefs::setInt(key, def ? 1 : 0);
  return def;
}

}  // namespace

void Utillites::setThemeLoader(std::function<void()> loader) { themeLoader() = std::move(loader); }

void Utillites::bindSettings(GameSettings* settings) { boundSettings() = settings; }

void Utillites::loadSettings() {
  GameSettings& s = settings();
  s.music = readFlag("music", false);
  s.sounds = readFlag("sounds", true);
  s.vibrate = readFlag("vibrate", true);
  int themeId = Prefs::getInt("themeId", firstThemeId);
  if (Prefs::hasKey("themeId") && (themeId < firstThemeId || themeId > lastThemeId)) {
    log::error("Stored themeId " + std::to_string(themeId) + " is not a theme; using " + std::to_string(firstThemeId));
    themeId = firstThemeId;
  }
  if (!Prefs::hasKey("themeId") || Prefs::getInt("themeId", 0) != themeId) {
    Prefs::setInt("themeId", themeId);
  }
  // Set before the loader runs, so the record already holds the chosen id by then; the save comes
  // last and so follows any preference the loader writes.
  s.selectedThemeId = themeId;
  if (themeLoader()) {
    themeLoader()();
  }
  Prefs::save();
}

void Utillites::saveSettings() {
  const GameSettings& s = settings();
  Prefs::setInt("music", s.music ? 1 : 0);
  Prefs::setInt("sounds", s.sounds ? 1 : 0);
  Prefs::setInt("vibrate", s.vibrate ? 1 : 0);
  Prefs::save();
}

bool Utillites::isInternetAvailable() { return Reachability::current().isReachable(); }

bool Utillites::IsJson(std::string_view input) {
  constexpr std::string_view blanks = " \t\r\n\f\v";
  size_t first = input.find_first_not_of(blanks);
  if (first == std::string_view::npos) {
    return false;
  }
  size_t last = input.find_last_not_of(blanks);
  char open = input[first];
  char close = input[last];
  // Only the outer brackets are compared, so "{x}" passes and a caller still has to parse the
  // text.
  return last > first && ((open == '{' && close == '}') || (open == '[' && close == ']'));
}

int64_t Utillites::GetUnixTimestamp() {
  using namespace std::chrono;
  return duration_cast<seconds>(Clock::wallNow().time_since_epoch()).count();
}

std::optional<PixelImage> Utillites::LoadPNG(const std::string& filePath) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ImageCodec::decode(bytes);
}

}  // namespace tf
