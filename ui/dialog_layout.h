#pragma once
// Building blocks of the dialogs' layouts on the 1080 x 1920 canvas, and the dialog fit
// rule: a dialog panel shrinks uniformly on displays taller than 16:9.
#include <string>

#include "platform/math.h"
#include "platform/ui_text.h"
#include "ui/layout/layout.h"
#include "ui/ui_theme.h"

namespace tf {

class Node;
class Image;
class Button;

namespace layout {

// A full-canvas screen root under parent.
Node* screenRoot(Node* parent, const std::string& name);
// An image filling its rectangle; themed by kind, or a plain colour.
Image* image(Node* parent, const std::string& name, Vec2 pos, Vec2 size, UiSprite kind);
Image* plain(Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color, float radius = 0);
Text* text(Node* parent, const std::string& name, Vec2 pos, Vec2 size, float fontSize, bool bold,
           const std::string& content = "", TextAlign align = TextAlign::Center);
// A button node with its themed image and a caption child named "Text".
struct ButtonParts {
  Button* button = nullptr;
  Image* image = nullptr;
  Text* caption = nullptr;
};
ButtonParts button(Node* parent, const std::string& name, Vec2 pos, Vec2 size, UiSprite kind,
                   const std::string& caption, float fontSize = 52);

// The dialog fit rule lives with the layout builder.
using tf::dialogFitFactor;
using tf::fitDialog;

}  // namespace layout
}  // namespace tf
