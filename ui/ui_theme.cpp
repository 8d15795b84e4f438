#include "ui/ui_theme.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "core/theme/theme_manager.h"
#include "platform/files.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace tf {
namespace {

struct Look {
  const char* gameBg;
  const char* dialogBg;
  const char* topBanner;
  const char* mainBtn;
  const char* smallBtn;
  const char* closeBtn;
  Color text;
  Color outline;
};

Color hex(const char* text) {
  Color c;
  Color::parseHex(text, c);
  return c;
}

// Plain-colour looks per theme, 701 to 705, for a themed sprite whose art is missing
// (and the theme colours before any theme is loaded).
const std::array<Look, 5>& looks() {
  static const std::array<Look, 5> table = {{
      {"161A26", "262C3D", "323A52", "2E9E5B", "3D6FD6", "D9534F", Color::rgba8(255, 255, 255),
       Color::rgba8(255, 255, 255)},
      {"4A2F1B", "6E4A2E", "835A39", "4E8A3A", "B0702F", "A8322D", Color::rgba8(240, 240, 240),
       Color::rgba8(240, 240, 240)},
      {"24492D", "3A6F45", "4A8556", "C98F22", "2C7FA8", "B84A3A", Color::rgba8(255, 255, 255),
       Color::rgba8(255, 255, 255)},
      {"EDEDED", "FFFFFF", "D6D6D6", "8FD19E", "A8C5F5", "F19A9A", Color::rgba8(0, 0, 0),
       Color::rgba8(53, 53, 53)},
      {"1F0F36", "3A1F5E", "4B2A78", "C8327A", "2F8FC8", "D94F4F", Color::rgba8(255, 255, 255),
       Color::rgba8(255, 255, 255)},
  }};
  return table;
}

bool themeLoaded() { return ThemeManager::CurrentTheme().themeId != 0; }

const Look& current() {
  int slot = UiTheme::themeId() - ThemeManager::baseThemeId;
  if (slot < 0 || slot >= kThemeCount) slot = 0;
  return looks()[static_cast<size_t>(slot)];
}

}  // namespace

int UiTheme::themeId() {
  return themeLoaded() ? ThemeManager::CurrentTheme().themeId : ThemeManager::defaultThemeId;
}

Color UiTheme::textColor() {
  return themeLoaded() ? ThemeManager::CurrentTheme().textColor.toColor() : current().text;
}

Color UiTheme::outlineColor() {
  return themeLoaded() ? ThemeManager::CurrentTheme().outlineColor.toColor() : current().outline;
}

bool UiTheme::hasArt(UiSprite kind) { return !artName(kind).empty(); }

std::string UiTheme::artName(UiSprite kind) {
  if (!themeLoaded()) return "";
  std::string sprite = ThemeManager::getSprite(static_cast<Sprite_Type>(kind));
  const auto file = Files::assetPath("sprites/" + sprite + ".png");
  std::error_code ec;
  if (sprite.empty() || !file || !std::filesystem::exists(*file, ec)) return "";
  return sprite;
}

void UiTheme::applySprite(Image* image, UiSprite kind) {
  if (!image) return;
  if (std::string sprite = artName(kind); !sprite.empty()) {
    // The panel and the wide button keep their corners when stretched; the rest are drawn near
    // their own shape.
    Image::Borders borders;
    switch (kind) {
      case UiSprite::DialogBG:
        borders = {48, 48, 48, 48};
        break;
      case UiSprite::Btn_Type_Main:
        borders = {70, 0, 70, 0};
        break;
      default:
        break;
    }
    image->setSprite(std::move(sprite));
    image->setSliceBorders(borders);
    image->setColor(Color{1, 1, 1, image->color().a});
    image->setCornerRadius(0);
    return;
  }
  const Look& look = current();
  const char* color = look.gameBg;
  float radius = 0;
  switch (kind) {
    case UiSprite::GameBG:
      color = look.gameBg;
      break;
    case UiSprite::DialogBG:
      color = look.dialogBg;
      radius = 48;
      break;
    case UiSprite::TopBanner:
      color = look.topBanner;
      break;
    case UiSprite::Btn_Type_Main:
      color = look.mainBtn;
      radius = 40;
      break;
    case UiSprite::Btn_Type_Small:
      color = look.smallBtn;
      radius = 36;
      break;
    case UiSprite::Btn_Close:
      color = look.closeBtn;
      radius = 50;
      break;
    default:
      // A kind with no plain look keeps the colour it was given.
      image->setSprite("");
      image->setSliceBorders({});
      return;
  }
  image->setSprite("");
  image->setSliceBorders({});
  image->setColor(hex(color).withAlpha(image->color().a));
  image->setCornerRadius(radius);
}

void UiTheme::applyText(Text* label) {
  if (!label) return;
  label->setColor(textColor().withAlpha(label->color().a));
  if (label->outlineWidth() > 0) label->setOutlineColor(outlineColor());
}

}  // namespace tf
