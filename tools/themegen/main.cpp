// Writes the built-in theme texts: AllThemesDef.json (the five themes, 608 block looks each)
// with its packed form AllThemesDef.pack (read by the game instead of parsing the text), and
// defaultThemeDef.json (the Wood header with 120 looks), into the folder given.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/theme/theme.h"
#include "core/theme/theme_pack.h"

namespace {

using Json = nlohmann::ordered_json;

// Builds each theme as a JSON object from a constant header plus one look per exponent, then
// writes the three files. Dark takes its looks from tables through darkRow; the other themes
// repeat a single look with the header's block text colour. The full text is serialized once, and
// that same string is both written out and parsed back for the pack, which keeps the two in step.
// Every file is first written under a temporary name and then renamed.
struct Rgba {
  int r, g, b, a;
};

// Also the highest exponent: looks run from 1 to 608, and in Dark the last one is the infinity
// row.
constexpr int kLooks = 608;
// Wood's looks are all alike, so the shorter list equals the first 120 entries of the full one.
constexpr int kDefaultLooks = 120;

constexpr Rgba kLight{240, 240, 240, 255};
constexpr Rgba kDark{64, 64, 64, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
// Fills both overlay colours of every look, beside the overlay sprite ids of -1.
constexpr Rgba kClear{0, 0, 0, 0};

struct DarkRow {
  Rgba bg;
  Rgba text;
};

// Dark: exponents 1..41 each have their own row.
constexpr std::array<DarkRow, 41> kDarkOwn = {{
    {{37, 155, 209, 255}, kLight},  {{236, 137, 59, 255}, kLight},  {{227, 90, 136, 255}, kLight},
    {{175, 78, 123, 255}, kLight},  {{167, 62, 76, 255}, kLight},   {{141, 110, 188, 255}, kLight},
    {{17, 128, 128, 255}, kLight},  {{85, 213, 178, 255}, kDark},   {{249, 150, 141, 255}, kDark},
    {{152, 218, 93, 255}, kDark},   {{252, 64, 97, 255}, kLight},   {{71, 120, 241, 255}, kLight},
    {{254, 202, 138, 255}, kDark},  {{206, 132, 234, 255}, kDark},  {{222, 18, 94, 255}, kLight},
    {{254, 197, 76, 255}, kDark},   {{219, 102, 89, 255}, kLight},  {{236, 137, 59, 255}, kLight},
    {{230, 84, 137, 255}, kLight},  {{175, 79, 124, 255}, kLight},  {{37, 155, 209, 255}, kLight},
    {{141, 112, 186, 255}, kLight}, {{249, 150, 141, 255}, kDark},  {{117, 200, 234, 255}, kDark},
    {{11, 93, 148, 255}, kLight},   {{188, 23, 158, 255}, kWhite},  {{152, 218, 93, 255}, kDark},
    {{252, 64, 97, 255}, kLight},   {{17, 128, 128, 255}, kLight},  {{167, 62, 76, 255}, kLight},
    {{116, 52, 179, 255}, kLight},  {{254, 102, 101, 255}, kLight}, {{254, 197, 76, 255}, kDark},
    {{132, 74, 254, 255}, kLight},  {{215, 0, 103, 255}, kLight},   {{235, 187, 128, 255}, kDark},
    {{209, 202, 0, 255}, kDark},    {{175, 78, 123, 255}, kLight},  {{0, 165, 194, 255}, kLight},
    {{0, 129, 181, 255}, kLight},   {{230, 84, 136, 255}, kLight},
}};

// Dark: exponents 42..607 repeat these 17 rows.
constexpr std::array<DarkRow, 17> kDarkCycle = {{
    {{249, 150, 141, 255}, kDark},
    {{230, 58, 88, 255}, kLight},
    {{89, 194, 107, 255}, kDark},
    {{117, 200, 234, 255}, kDark},
    {{0, 120, 141, 255}, kLight},
    {{167, 62, 76, 255}, kLight},
    {{167, 87, 191, 255}, kLight},
    {{254, 197, 76, 255}, kDark},
    {{230, 108, 18, 255}, kLight},
    {{188, 22, 158, 255}, kLight},
    {{254, 202, 138, 255}, kDark},
    {{254, 102, 101, 255}, kLight},
    {{109, 44, 179, 255}, kLight},
    {{191, 9, 95, 255}, kLight},
    {{0, 115, 184, 255}, kLight},
    {{230, 83, 137, 255}, kLight},
    {{209, 202, 0, 255}, kDark},
}};

constexpr DarkRow kDarkInfinity{{249, 69, 101, 255}, kWhite};

// The theme's fields outside its list of looks. Colour channels, alpha included, run from 0 to
// 255, while laneHighlightAlpha is a fraction such as 0.5.
struct Header {
  int id;
  const char* name;
  int mergeAnimIndex;
  Rgba laneBg;
  double laneHighlightAlpha;
  Rgba outline;
  Rgba text;
  Rgba blockText;  // the text colour of every look (unused by Dark, whose looks vary)
};

constexpr Header kDarkHeader{701, "Dark", 0, {255, 255, 255, 35}, 0.5, kWhite, kWhite, kLight};
constexpr Header kWoodHeader{
    702, "Wood", 1, {255, 255, 255, 50}, 0.5, {240, 240, 240, 255}, {240, 240, 240, 255}, {123, 53, 20, 255}};
constexpr Header kNaturalHeader{703, "Natural", 0, {0, 0, 0, 50}, 0.5, kWhite, kWhite, {120, 117, 35, 255}};
constexpr Header kWhiteHeader{704, "White", 0, {0, 0, 0, 50}, 0.5, {53, 53, 53, 255}, {0, 0, 0, 255}, kWhite};
constexpr Header kJewelHeader{705, "Jewel", 2, {0, 0, 0, 50}, 0.5, kWhite, kWhite, {247, 199, 93, 255}};

// The ordered JSON type keeps keys as inserted, so the text reads r, g, b, a rather than
// alphabetically.
Json color(Rgba c) { return Json{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}; }

Json look(Rgba bg, Rgba text) {
  return Json{{"bgSpriteId", 0},         {"overlay1SpriteId", -1},         {"overlay2SpriteId", -1},
              {"bgColor", color(bg)},    {"overlay1Color", color(kClear)}, {"overlay2Color", color(kClear)},
              {"textColor", color(text)}};
}

// Expects exp from 1 to 608; 0 would index before the first table. Exponent 41 takes the last own
// row, 42 the first cycle row, 58 the last one (index 16), and 59 starts the cycle again.
DarkRow darkRow(int exp) {
  // Tested first because 608 would otherwise fall into the cycle: (608 - 42) % 17 = 5, an ordinary
  // row.
  if (exp == kLooks) {
    return kDarkInfinity;
  }
  if (exp <= static_cast<int>(kDarkOwn.size())) {
    return kDarkOwn[exp - 1];
  }
  // The remainder is taken in unsigned arithmetic, so exp must be at least 42 here; the test above
  // ensures it as long as the own table holds 41 rows.
  return kDarkCycle[(exp - 42) % kDarkCycle.size()];
}

// The look for exponent e lands at index e - 1 of blockThemes, so the array has no entry for
// exponent 0.
Json theme(const Header& h, int looks) {
  Json blocks = Json::array();
  for (int exp = 1; exp <= looks; ++exp) {
    if (h.id == kDarkHeader.id) {
      DarkRow row = darkRow(exp);
      blocks.push_back(look(row.bg, row.text));
    } else {
      blocks.push_back(look(kWhite, h.blockText));
    }
  }
  return Json{{"themeId", h.id},
              {"themeName", h.name},
              {"mergeAnimIndex", h.mergeAnimIndex},
              {"laneBgColor", color(h.laneBg)},
              {"laneHighlightAlpha", h.laneHighlightAlpha},
              {"outlineColor", color(h.outline)},
              {"textColor", color(h.text)},
              {"blockThemes", std::move(blocks)}};
}

bool write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path tmp = path;
  // The suffix is appended to the whole name, giving "AllThemesDef.json.tmp" in the same folder,
  // so the rename never has to cross file systems.
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Catches a failed open too, since a stream that could not open stays in a failed state
    // through the output.
    if (!out) {
      return false;
    }
  }
  std::error_code ec;
  // Runs after the inner block has closed the stream, so the buffered bytes have been handed over
  // before the file gets its final name.
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  // The error code is not tested here: a folder that could not be made shows up when the first
  // write fails to open its file.
  std::filesystem::create_directories(dir, ec);

  Json themes = Json::array();
  // This order is the order in the text and differs from the ids, which come out as 702, 701, 704,
  // 703, 705.
  for (const Header* h : {&kWoodHeader, &kDarkHeader, &kWhiteHeader, &kNaturalHeader, &kJewelHeader}) {
    themes.push_back(theme(*h, kLooks));
  }
  const std::string all = Json{{"themes", std::move(themes)}}.dump();
  // The pack holds what the game's own reading of the text gives.
  const std::string pack = tf::theme_pack::encode(nlohmann::json::parse(all).get<tf::ColorThemes>(), all);
  // The chain stops at the first failure, but files already renamed stay: if the pack fails, the
  // new AllThemesDef.json is in place beside whatever pack was there before.
  bool ok = write(dir / "AllThemesDef.json", all) && write(dir / "AllThemesDef.pack", pack) &&
            write(dir / "defaultThemeDef.json", theme(kWoodHeader, kDefaultLooks).dump());
  if (!ok) {
    std::fprintf(stderr, "themegen: cannot write into %s\n", dir.string().c_str());
    return 1;
  }
  return 0;
}
