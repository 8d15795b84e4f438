/*
 * Builds the basic pieces of a dialog in code: a screen root, images, flat panels, texts and
 * buttons. The image, panel and text helpers place a new node under the given parent and add their
 * component to it. A button is put together from the image and text helpers. Sprites and text
 * styling come from UiTheme, while plain panels take their colour and corner radius from the
 * caller.
 */
#include "ui/dialog_layout.h"

#include "platform/node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "ui/ui_platform.h"

namespace tf::layout {

Node* screenRoot(Node* parent, const std::string& name) {
  Node* root = Node::create(name, parent);
  root->setSize({1080, 1920});
  return root;
}

namespace {

Node* placed(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
  Node* n = Node::create(name, parent);
  n->setLocalPosition(pos);
  n->setSize(size);
  return n;
}

}  // namespace

Image* image(Node* parent, const std::string& name, Vec2 pos, Vec2 size, UiSprite kind) {
  Image* img = placed(parent, name, pos, size)->addComponent<Image>();
  UiTheme::applySprite(img, kind);
  return img;
}

Image* plain(Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color, float radius) {
  Image* img = placed(parent, name, pos, size)->addComponent<Image>();
  img->setColor(color);
  img->setCornerRadius(radius);
  return img;
}

Text* text(Node* parent, const std::string& name, Vec2 pos, Vec2 size, float fontSize, bool bold,
           const std::string& content, TextAlign align) {
  Text* t = placed(parent, name, pos, size)->addComponent<Text>();
  t->setFont(bold ? "DejaVuSans-Bold" : "DejaVuSans");
  t->setFontSize(fontSize);
  t->setAlignment(align);
  t->setText(content);
  // Runs after the font, size and content are set, so the theme works on the finished text and has
  // the last word on what it changes.
  UiTheme::applyText(t);
  return t;
}

ButtonParts button(Node* parent, const std::string& name, Vec2 pos, Vec2 size, UiSprite kind,
                   const std::string& caption, float fontSize) {
  ButtonParts parts;
  parts.image = image(parent, name, pos, size, kind);
  // The Button sits on the image's own node, so picture and click area share one position and
  // size.
  parts.button = parts.image->node()->addComponent<Button>();
  // The close button's art carries its own cross.
  const bool drawnCross = kind == UiSprite::Btn_Close && UiTheme::hasArt(kind);
  // The caption is a child at the centre with the button's full size, so it moves with the button.
  // For a close button with art it is empty but still exists, so parts.caption is set either way;
  // without art the given caption is shown.
  parts.caption = text(parts.image->node(), "Text", {0, 0}, size, fontSize, true, drawnCross ? "" : caption);
  return parts;
}

}  // namespace tf::layout
