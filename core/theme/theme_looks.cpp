/*
 * Serves theme looks and particle effects from one JSON asset, kept in a single shared state. Each
 * look-up goes through loaded(), which reads the asset on first use and again when the assets
 * folder changes; load() then empties the tables and refills them through Reader, which logs a
 * faulty value and goes on. The font and plain-look getters return references into those tables,
 * so copy the result if it must outlive the next load or reset. Nothing here locks, so calls must
 * not overlap between threads.
 */
#include "core/theme/theme_looks.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/static_reset.h"

namespace tf {
namespace {

using json = nlohmann::json;

// The initial values are what a theme keeps for a field that its entry lacks or gets wrong.
struct ThemeEntry {
  std::string blockFont = ThemeLooks::defaultBlockFont;
  int textAnimType = 0;
  PlainLook plain;
};

struct State {
  bool loaded = false;
  std::filesystem::path from;
  std::map<int, ThemeEntry> themes;
  // std::less<> lets find() take a string_view without building a std::string.
  std::map<std::string, ParticleSettings, std::less<>> particles;
  std::set<std::string, std::less<>> reported;  // missing entries already logged
};

// A function-local static is built on the first call, so it is ready even if another file's static
// initialiser asks for it.
State& state() {
  static State s;
  return s;
}

[[maybe_unused]] const bool g_resetRegistered = (StaticReset::add([] { ThemeLooks::reset(); }), true);

// Reads one file's entries; every fault is logged with the file and the entry it is in.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  // An empty where stands for a fault of the whole file and leaves out its colon and place.
  void fail(const std::string& where, const std::string& what) const {
    log::error("Theme looks " + file_ + (where.empty() ? "" : ": " + where) + ": " + what);
  }

  bool color(const json& v, const std::string& where, Color& out) const {
    // A string that does not parse falls through to the list test, fails it too and ends at the
    // shared message.
    if (v.is_string() && Color::parseHex(v.get<std::string>().c_str(), out)) return true;
    if (v.is_array() && v.size() == 4 && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); })) {
      // The components are taken as written, with no scaling from 0..255: [1, 0.5, 0, 1] is stored
      // unchanged.
      out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
      return true;
    }
    fail(where, "a colour must be \"#RRGGBB[AA]\" or [r, g, b, a]");
    return false;
  }

  bool number(const json& v, const std::string& where, float& out) const {
    if (!v.is_number()) {
      fail(where, "must be a number");
      return false;
    }
    out = v.get<float>();
    return true;
  }

  // Both values are written or neither is: [1, "x"] leaves a and b alone, so the defaults stay a
  // matching pair.
  bool pair(const json& v, const std::string& where, float& a, float& b) const {
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
      a = v[0].get<float>();
      b = v[1].get<float>();
      return true;
    }
    fail(where, "must be [min, max]");
    return false;
  }

  // A fault costs only its own field. The theme still gets an entry, so later look-ups find it and
  // do not report it as missing.
  ThemeEntry theme(const json& t, const std::string& where) const {
    ThemeEntry e;
    if (auto it = t.find("blockFont"); it != t.end() && it->is_string()) {
      e.blockFont = it->get<std::string>();
    } else {
      fail(where, "\"blockFont\" is missing or not a text");
    }
    // The number must be written as a whole one: 1.0 is stored as a float and refused.
    if (auto it = t.find("textAnimType");
        it != t.end() && it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() <= 2) {
      e.textAnimType = it->get<int>();
    } else {
      fail(where, "\"textAnimType\" is missing or not 0, 1 or 2");
    }
    auto plain = t.find("plain");
    if (plain == t.end() || !plain->is_object()) {
      fail(where, "\"plain\" is missing or not an object");
      return e;
    }
    // Pairs each JSON key with the member it fills, so a further colour needs only its member and
    // a line here.
    const std::pair<const char*, Color PlainLook::*> fields[] = {
        {"gameBg", &PlainLook::gameBg},   {"dialogBg", &PlainLook::dialogBg}, {"topBanner", &PlainLook::topBanner},
        {"mainBtn", &PlainLook::mainBtn}, {"smallBtn", &PlainLook::smallBtn}, {"closeBtn", &PlainLook::closeBtn},
        {"text", &PlainLook::text},       {"outline", &PlainLook::outline}};
    for (const auto& [key, member] : fields) {
      auto it = plain->find(key);
      if (it == plain->end()) {
        fail(where, std::string("\"plain\" has no \"") + key + "\"");
      } else {
        color(*it, where + " plain." + key, e.plain.*member);
      }
    }
    return e;
  }

  ParticleSettings particles(const json& p, const std::string& where) const {
    ParticleSettings s;
    if (!p.is_object()) {
      fail(where, "must be an object");
      return s;
    }
    // The loop follows the keys in the file, not a list of expected ones: a misspelt key is
    // reported, while an absent one silently keeps its default.
    for (auto it = p.begin(); it != p.end(); ++it) {
      const std::string& key = it.key();
      const json& v = *it;
      const std::string at = where + "." + key;
      float f = 0;
      if (key == "duration") {
        if (number(v, at, f)) s.duration = f;
      } else if (key == "rate") {
        if (number(v, at, f)) s.rate = f;
      } else if (key == "burst" || key == "maxParticles") {
        if (!v.is_number_integer() || v.get<int>() < 0) {
          fail(at, "must be a whole number of 0 or more");
        } else {
          (key == "burst" ? s.burst : s.maxParticles) = v.get<int>();
        }
      } else if (key == "looping") {
        if (v.is_boolean()) {
          s.looping = v.get<bool>();
        } else {
          fail(at, "must be true or false");
        }
      } else if (Range<float> ParticleSettings::*range = rangeNamed(key)) {
        // range is declared in the condition above; for a key that names no range it is null and
        // the test moves on to the next branch.
        pair(v, at, (s.*range).min, (s.*range).max);
      } else if (key == "gravity") {
        pair(v, at, s.gravity.x, s.gravity.y);
      } else if (key == "color") {
        // Both colours go into temporaries first, so a bad second one does not leave s.color half
        // changed.
        Color a, b;
        if (v.is_array() && v.size() == 2 && color(v[0], at, a) && color(v[1], at, b)) {
          s.color = {a, b};
        } else if (!v.is_array() || v.size() != 2) {
          // Only a wrong shape is reported here; for a bad colour inside a list of two, color()
          // has already logged the fault.
          fail(at, "must be [colour, colour]");
        }
      } else if (key == "alphaOverLife" || key == "colorOverLife") {
        keys(v, at, key == "alphaOverLife", s);
      } else if (key == "sprite") {
        if (v.is_string()) {
          s.sprite = v.get<std::string>();
        } else {
          fail(at, "must be a text");
        }
      } else {
        fail(at, "unknown key");
      }
    }
    return s;
  }

 private:
  // Returns which member to fill, not a value, so one branch in particles() serves all six ranges.
  static Range<float> ParticleSettings::*rangeNamed(const std::string& key) {
    static const std::pair<const char*, Range<float> ParticleSettings::*> ranges[] = {
        {"lifetime", &ParticleSettings::lifetime},   {"speed", &ParticleSettings::speed},
        {"direction", &ParticleSettings::direction}, {"size", &ParticleSettings::size},
        {"rotation", &ParticleSettings::rotation},   {"spin", &ParticleSettings::spin}};
    for (const auto& [name, member] : ranges) {
      if (key == name) return member;
    }
    return nullptr;
  }

  // [[value, time], ...] of the colour over life; either list switches it on.
  void keys(const json& v, const std::string& at, bool alpha, ParticleSettings& s) const {
    if (!v.is_array()) return fail(at, "must be a list of [value, time]");
    // Keys are appended in file order without sorting. For alphaOverLife, [[1, 0], [0, 1]] adds
    // alpha 1 at time 0 and alpha 0 at time 1.
    for (const json& k : v) {
      if (!k.is_array() || k.size() != 2 || !k[1].is_number()) {
        fail(at, "a key must be [value, time]");
        // Only the bad key is skipped; the others in the list still count.
        continue;
      }
      const float time = k[1].get<float>();
      if (alpha) {
        float a = 0;
        if (number(k[0], at, a)) s.colorOverLifetime.alphas.push_back({a, time});
      } else {
        Color c;
        if (color(k[0], at, c)) s.colorOverLifetime.colors.push_back({c, time});
      }
    }
    // Set for any list, even an empty one or one whose keys were all refused; only a value that is
    // not a list returns before this.
    s.colorOverLife = true;
  }

  std::string file_;
};

void load(std::string_view text, const std::string& name) {
  State& s = state();
  // Clearing comes before parsing, so a broken text leaves empty tables, not entries of the
  // previous one. Emptying reported lets a missing entry be logged again after a reload.
  s.themes.clear();
  s.particles.clear();
  s.reported.clear();
  // Set before the parse can fail, so a broken file is not read again on each look-up.
  s.loaded = true;
  Reader reader(name);
  // The false turns exceptions off: a syntax error yields a discarded value, tested next.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    reader.fail("", "the text is not a JSON object; plain looks are used");
    return;
  }
  auto themes = doc.find("themes");
  if (themes == doc.end() || !themes->is_array()) {
    reader.fail("", "\"themes\" is missing or not a list");
  } else {
    for (const json& t : *themes) {
      // For an entry that is not an object, t.end() is only a filler; the next line tests
      // is_object() first and never looks at id then.
      auto id = t.is_object() ? t.find("themeId") : t.end();
      if (!t.is_object() || id == t.end() || !id->is_number_integer()) {
        reader.fail("themes", "an entry has no \"themeId\"");
        continue;
      }
      const int themeId = id->get<int>();
      // If a themeId occurs twice, the later entry replaces the earlier one.
      s.themes[themeId] = reader.theme(t, "theme " + std::to_string(themeId));
    }
  }
  auto particles = doc.find("particles");
  if (particles == doc.end() || !particles->is_object()) {
    reader.fail("", "\"particles\" is missing or not an object");
  } else {
    for (auto it = particles->begin(); it != particles->end(); ++it) {
      s.particles[it.key()] = reader.particles(*it, "particles." + it.key());
    }
  }
}

State& loaded() {
  State& s = state();
  if (!s.loaded || s.from != Files::assetsDir()) {
    // Noted before the read, so a file that cannot be read is tried once per folder and not on
    // each look-up.
    s.from = Files::assetsDir();
    if (auto text = Files::readAsset(ThemeLooks::asset)) {
      load(*text, ThemeLooks::asset);
    } else {
      log::error(std::string("Theme looks ") + ThemeLooks::asset + ": the file cannot be read; plain looks are used");
      // An empty but valid document marks the state as loaded without logging further faults.
      load("{\"themes\": [], \"particles\": {}}", ThemeLooks::asset);
    }
  }
  return s;
}

// Logs a missing entry once, not on every look-up.
void reportMissing(State& s, const std::string& what) {
  // insert() reports true in second only when the text was not in the set yet.
  if (s.reported.insert(what).second) {
    log::error(std::string("Theme looks ") + ThemeLooks::asset + ": no " + what + "; a plain default is used");
  }
}

const ThemeEntry& theme(int themeId) {
  // Static, so the reference returned for an unknown theme stays valid.
  static const ThemeEntry fallback;
  State& s = loaded();
  auto it = s.themes.find(themeId);
  if (it != s.themes.end()) return it->second;
  reportMissing(s, "theme " + std::to_string(themeId));
  return fallback;
}

}  // namespace

const std::string& ThemeLooks::blockFont(int themeId) { return theme(themeId).blockFont; }
int ThemeLooks::textAnimType(int themeId) { return theme(themeId).textAnimType; }
const PlainLook& ThemeLooks::plainLook(int themeId) { return theme(themeId).plain; }

// Returns a copy, unlike the reference getters above, so the caller may change it and keep it
// across a reload.
ParticleSettings ThemeLooks::particles(std::string_view name) {
  State& s = loaded();
  auto it = s.particles.find(name);
  if (it != s.particles.end()) return it->second;
  reportMissing(s, "particle effect \"" + std::string(name) + "\"");
  return {};
}

void ThemeLooks::loadFromText(std::string_view text, const std::string& name) {
  load(text, name);
  // Ties the text to the current assets folder; otherwise the next look-up would see a different
  // folder and replace the text with the asset.
  state().from = Files::assetsDir();
}

void ThemeLooks::reset() {
  State& s = state();
  // This also clears loaded and from, so the next look-up reads the asset afresh.
  s = State{};
}

}  // namespace tf
