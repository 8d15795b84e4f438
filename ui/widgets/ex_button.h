#pragma once
// Buttons that know their own caption (ExButton) or caption and icon (ExButton2). The caption
// is the child "Text" and the icon the child "Icon" unless set; an ExButton2 made not
// interactable shows both at half alpha.
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui_button.h"

namespace tf {

class Image;
class Text;

class ExButton : public Button {
 public:
  Handle<tf::Text> Text;
  // The caption, found under the button when not set.
  tf::Text* caption();
};

class ExButton2 : public Button {
 public:
  Handle<tf::Text> Text;
  Handle<Image> Icon;
  Color txtColor = Color::rgba8(255, 255, 255);
  Color iconColor = Color::rgba8(255, 255, 255);

  tf::Text* caption();
  Image* icon();
  bool interactable() const { return Button::interactable(); }
  // Caption and icon alpha 1 when on, 0.5 when off (their other channels kept), then the state.
  void setInteractable(bool on);
};

}  // namespace tf
