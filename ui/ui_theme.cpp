/*
 * Dresses images and labels in the current theme. artName() decides whether the theme's sprite
 * file is really there; applySprite() then shows that art or falls back to a flat colour from
 * ThemeLooks. Until a theme is loaded, the default id and its plain colours stand in.
 */
#include "ui/ui_theme.h"

#include <filesystem>
#include <system_error>

#include "core/theme/theme_looks.h"
#include "core/theme/theme_manager.h"
#include "platform/files.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace tf {
namespace {

// A themeId of 0 is taken to mean that no theme is loaded yet.
bool themeLoaded() { return ThemeManager::CurrentTheme().themeId != 0; }

// The plain colours of the theme in force, drawn where a themed sprite has no art.
const PlainLook& current() {
  int slot = UiTheme::themeId() - ThemeManager::baseThemeId;
  // An id of baseThemeId + 2 gives slot 2; an id below the base, or kThemeCount or more above it,
  // falls back to slot 0.
  if (slot < 0 || slot >= kThemeCount) slot = 0;
  return ThemeLooks::plainLook(ThemeManager::baseThemeId + slot);
}

}  // namespace

int UiTheme::themeId() { return themeLoaded() ? ThemeManager::CurrentTheme().themeId : ThemeManager::defaultThemeId; }

Color UiTheme::textColor() { return themeLoaded() ? ThemeManager::CurrentTheme().textColor.toColor() : current().text; }

Color UiTheme::outlineColor() {
  return themeLoaded() ? ThemeManager::CurrentTheme().outlineColor.toColor() : current().outline;
}

bool UiTheme::hasArt(UiSprite kind) { return !artName(kind).empty(); }

std::string UiTheme::artName(UiSprite kind) {
  if (!themeLoaded()) return "";
  // The cast relies on UiSprite having the same numbers as Sprite_Type. Nothing is cached, so each
  // call checks the disk again.
  std::string sprite = ThemeManager::getSprite(static_cast<Sprite_Type>(kind));
  const auto file = Files::assetPath("sprites/" + sprite + ".png");
  std::error_code ec;
  // The file test guards the dereference, and the error_code overload makes a failed disk check
  // count as missing art instead of throwing.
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
      case UiSprite::DialogBG: borders = {48, 48, 48, 48}; break;
      case UiSprite::Btn_Type_Main: borders = {70, 0, 70, 0}; break;
      default: break;
    }
    image->setSprite(std::move(sprite));
    image->setSliceBorders(borders);
    // White leaves the art's own colours unchanged, while the kept alpha preserves any fade on the
    // image.
    image->setColor(Color{1, 1, 1, image->color().a});
    // Clears the rounding that an earlier plain look may have left.
    image->setCornerRadius(0);
    return;
  }
  const PlainLook& look = current();
  Color color = look.gameBg;
  float radius = 0;
  switch (kind) {
    case UiSprite::GameBG: color = look.gameBg; break;
    case UiSprite::DialogBG:
      color = look.dialogBg;
      radius = 48;
      break;
    case UiSprite::TopBanner: color = look.topBanner; break;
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
    // Returning here skips the colour and radius steps below, so both stay as they were.
    default:
      // A kind with no plain look keeps the colour it was given.
      image->setSprite("");
      image->setSliceBorders({});
      return;
  }
  // Art and borders from an earlier theme must go, or they would show through the plain look.
  image->setSprite("");
  image->setSliceBorders({});
  image->setColor(color.withAlpha(image->color().a));
  image->setCornerRadius(radius);
}

void UiTheme::applyText(Text* label) {
  if (!label) return;
  label->setColor(textColor().withAlpha(label->color().a));
  // Labels with no outline width keep their outline colour untouched.
  if (label->outlineWidth() > 0) label->setOutlineColor(outlineColor());
}

}  // namespace tf
