#pragma once
// The theme look-ups of the screens' theme step: a themed sprite by its kind (numbered as
// the theme model numbers them; any Sprite_Type value may be passed), and the current
// theme's text and outline colours.
#include <string>

#include "platform/math.h"

namespace tf {

class Image;
class Text;

enum class UiSprite : int {
  GameBG = 0,
  DialogBG = 1,
  Btn_Type_Main = 21,
  Btn_Type_Small = 22,
  Btn_Close = 23,
  TopBanner = 24,
};

struct UiTheme {
  // The current theme's id (701 Dark ... 705 Jewel).
  static int themeId();
  static Color textColor();
  static Color outlineColor();
  // Gives the image the current theme's look of that kind: its art, or a plain rounded
  // colour where the art is missing.
  static void applySprite(Image* image, UiSprite kind);
  // The current theme's sprite of that kind when its art is there, else empty.
  static std::string artName(UiSprite kind);
  static bool hasArt(UiSprite kind);
  // Text colour (and outline colour where the label has an outline) of the current theme.
  static void applyText(Text* label);
};

}  // namespace tf
