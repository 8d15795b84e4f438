#pragma once
// What a caller says about one row of a list: texts, pictures (sprite names; empty for
// none), tints and the row's keys.
#include <string>

#include "platform/math.h"

namespace tf {

struct ListViewItemDesc {
  std::string rowIndex;
  std::string leftImage1Url;
  std::string leftText1;
  std::string leftText2;
  std::string rightText1;
  std::string rightImage1Sprite;
  std::string leftImage1Sprite;
  std::string rightBtnText = "Button";
  Color rightBtnColor = Color::rgba8(44, 202, 144, 255);
  std::string rightBtnSprite;
  std::string backgroundSprite;
  std::string leftBannerSprite;
  Color leftBannerColor = Color::rgba8(151, 92, 182, 255);
  std::string leftBannerText;
  bool leftImageMaskStatus = false;
  Color image1Color = Color::rgba8(255, 255, 255, 255);
  std::string image1Sprite;
  std::string hiddenField1;  // handed back by the row's click events
  std::string hiddenField2;  // carried, never reported
};

}  // namespace tf
