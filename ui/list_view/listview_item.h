#pragma once
// One row of a list: the parts of its row layout (each may be absent) and the row's
// position, picture address and key.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/object.h"

namespace tf {

class Button;
class Image;
class Node;
class Text;

class ListviewItem : public Component {
 public:
  Handle<Image> backgroundImage, leftBannerImage;
  Handle<Text> leftBannerText;
  Handle<Image> leftImage, rightImage, leftImageMask;
  Handle<Text> indexText, leftText1, leftText2, rightText1;
  Handle<Button> leftImageButton, rightButton;
  Handle<Text> rightBtnText;
  Handle<Image> rightBtnImage, image1;
  int32_t indexNo = 0;
  std::string leftImage1Url;
  std::string hiddenField1;
  std::string hiddenField2;

  // The row layout it was built from: a new row copies this look.
  std::string look;
  // The picture shown while a downloaded one has not arrived (a sprite name; empty: plain).
  std::string placeHolder;

  // Builds the row layout under parent and binds its parts by name.
  static ListviewItem* build(const std::string& rowLayout, Node* parent);

  // Loads the left picture from leftImage1Url.
  void getImage();
  void showPlaceHolder();
  void onDestroy() override;

 private:
  void onPicture(const std::string& tag, std::shared_ptr<const struct PixelImage> picture);
  std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace tf
