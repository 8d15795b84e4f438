#include "board/block_looks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/data/user_profile.h"
#include "core/globals.h"
#include "platform/static_reset.h"

#if __has_include("ui/theme/theme_manager.h")
#define TF_HAS_THEME_SERVICE 1
#include "core/utils/abbreviation_utility.h"
#include "ui/theme/theme_manager.h"
#else
#define TF_HAS_THEME_SERVICE 0
#endif

namespace tf {

namespace {

struct LooksState {
  std::function<void(BlockSfx)> sfx;
#if !TF_HAS_THEME_SERVICE
  int themeId = 701;
#endif
};

LooksState& state() {
  static LooksState s;
  static bool registered = false;
  if (!registered) {
    registered = true;
    StaticReset::add([] { s = LooksState{}; });
  }
  return s;
}

#if TF_HAS_THEME_SERVICE

const Theme& current() {
  if (ThemeManager::CurrentTheme().themeId == 0) ThemeManager::LoadTheme();
  return ThemeManager::CurrentTheme();
}

#else

// The stand-in palette: a hue wheel per value, lighter or deeper by theme.
Color hsv(float h, float s, float v) {
  h = std::fmod(h, 360.f) / 60.f;
  int i = static_cast<int>(h);
  float f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

Color standInBg(int themeId, int exp) {
  float hue = static_cast<float>((exp - 1) % 12) * 30.f;
  switch (themeId) {
    case 702: return hsv(25 + (exp % 4) * 6, 0.55f, 0.85f - 0.04f * (exp % 5));
    case 703: return hsv(70 + (exp % 6) * 12, 0.45f, 0.8f);
    case 704: return hsv(hue, 0.35f, 0.95f);
    case 705: return hsv(hue, 0.8f, 0.9f);
    default: return hsv(hue, 0.7f, 0.8f);
  }
}

Color standInText(int themeId) {
  switch (themeId) {
    case 702: return Color::rgba8(123, 53, 20);
    case 703: return Color::rgba8(120, 117, 35);
    case 705: return Color::rgba8(247, 199, 93);
    default: return {1, 1, 1, 1};
  }
}

#endif

}  // namespace

int BlockLooks::currentThemeId() {
#if TF_HAS_THEME_SERVICE
  return current().themeId;
#else
  return state().themeId;
#endif
}

void BlockLooks::selectTheme(int themeId) {
#if TF_HAS_THEME_SERVICE
  Globals::gameSettings.selectedThemeId = themeId;
  ThemeManager::LoadTheme();
#else
  state().themeId = themeId >= 701 && themeId <= 705 ? themeId : 701;
#endif
}

int BlockLooks::mergeAnimIndex() {
#if TF_HAS_THEME_SERVICE
  return current().mergeAnimIndex;
#else
  int id = state().themeId;
  return id == 702 ? 1 : id == 705 ? 2 : 0;
#endif
}

int BlockLooks::textAnimType() {
#if TF_HAS_THEME_SERVICE
  current();
  return ThemeManager::getTextAnimType();
#else
  int id = state().themeId;
  return id == 701 ? 0 : (id == 702 || id == 704) ? 1 : 2;
#endif
}

BlockLook BlockLooks::GetBlockTheme(int exp) {
#if TF_HAS_THEME_SERVICE
  current();
  const BlockTheme& t = ThemeManager::GetBlockTheme(exp);
  return {t.bgSpriteId,         t.overlay1SpriteId,        t.overlay2SpriteId,     t.bgColor.toColor(),
          t.overlay1Color.toColor(), t.overlay2Color.toColor(), t.textColor.toColor()};
#else
  BlockLook look;
  look.bgColor = standInBg(state().themeId, exp);
  look.textColor = standInText(state().themeId);
  return look;
#endif
}

std::string BlockLooks::getBlockSprite(int id, int exp) {
#if TF_HAS_THEME_SERVICE
  current();
  return ThemeManager::getBlockSprite(id, exp);
#else
  (void)id;
  (void)exp;
  return "";
#endif
}

std::string BlockLooks::GetBlockSpriteByThemeId(int themeId, int exp) {
#if TF_HAS_THEME_SERVICE
  current();
  return ThemeManager::GetBlockSpriteByThemeId(themeId, exp);
#else
  (void)themeId;
  (void)exp;
  return "";
#endif
}

std::string BlockLooks::GetBlockFont() {
#if TF_HAS_THEME_SERVICE
  current();
  return ThemeManager::GetBlockFont();
#else
  return "DejaVuSans-Bold";
#endif
}

Color BlockLooks::GetBlockTextColor(int exp) {
#if TF_HAS_THEME_SERVICE
  current();
  return ThemeManager::GetBlockTextColor(exp);
#else
  (void)exp;
  return standInText(state().themeId);
#endif
}

Color BlockLooks::GetInfinityColor(int exp) {
#if TF_HAS_THEME_SERVICE
  current();
  return ThemeManager::GetInfinityColor(exp);
#else
  (void)exp;
  return standInText(state().themeId);
#endif
}

Color BlockLooks::GetMergeTailColor(int exp) {
#if TF_HAS_THEME_SERVICE
  current();
  return ThemeManager::GetMergeTailColor(exp);
#else
  return standInBg(state().themeId, exp);
#endif
}

std::string BlockLooks::blockMergeSprite() {
#if TF_HAS_THEME_SERVICE
  current();
  return ThemeManager::getSprite(Sprite_Type::Block_Merge);
#else
  return "";
#endif
}

std::string BlockLooks::blockMergeTailSprite() {
#if TF_HAS_THEME_SERVICE
  current();
  return ThemeManager::getSprite(Sprite_Type::Block_Merge_Tail);
#else
  return "";
#endif
}

std::vector<std::string> BlockLooks::woodAnimSprites() {
#if TF_HAS_THEME_SERVICE
  return ThemeManager::woodAnimSprites();
#else
  return std::vector<std::string>(8, "");
#endif
}

std::string BlockLooks::infinitySprite() { return TF_HAS_THEME_SERVICE ? "common/Infinity" : ""; }

std::string BlockLooks::starSprite() { return TF_HAS_THEME_SERVICE ? "common/Star" : ""; }

std::string BlockLooks::leafSprite(int index) {
  return TF_HAS_THEME_SERVICE ? "jewel/Leaf_" + std::to_string(index) : "";
}

std::string BlockLooks::valueText(int exp) {
  if (exp >= infinityExp) return "∞";
  double value = std::pow(2.0, exp);
#if TF_HAS_THEME_SERVICE
  return AbbreviationUtility::AbbreviateNumber(value);
#else
  if (value < 100000) return std::to_string(static_cast<long long>(value));
  static const char* suffix[] = {"K", "M", "B", "T"};
  int group = static_cast<int>(std::floor(std::log10(value) / 3));
  double shown = value / std::pow(1000.0, group);
  char buf[32];
  if (group <= 4) {
    std::snprintf(buf, sizeof buf, "%.0f%s", shown, suffix[group - 1]);
  } else {
    std::snprintf(buf, sizeof buf, "%.0fe%d", shown, group * 3);
  }
  return buf;
#endif
}

int BlockLooks::bestExp() { return Globals::userProfile ? Globals::userProfile->exp : 0; }

void BlockLooks::setSfxPlayer(std::function<void(BlockSfx)> player) { state().sfx = std::move(player); }

void BlockLooks::play(BlockSfx sfx) {
  if (state().sfx) state().sfx(sfx);
}

void BlockLooks::reset() { state() = LooksState{}; }

}  // namespace tf
