#pragma once
// The one way the game builds a screen: a layout file in assets/layouts/<name>.json holds
// the named nodes (rectangles anchored in their parent, pivots, sprites by theme kind,
// texts, buttons, groups, masks, scroll lists); buildLayout makes the nodes and returns a
// view through which the screen's code binds the nodes it needs by name. Behaviour stays
// in code; the file says only where things are and how they look.
//
// A node in the file:
//   { "name": "OkBtn",                       required
//     "anchor": "bottom",                    center (default), top, bottom, left, right,
//                                            topLeft, topRight, bottomLeft, bottomRight,
//                                            stretch (fills the parent), stretchX, stretchY
//     "pos": [0, 140], "size": [520, 160],   offset from the anchor point (y up) and size;
//                                            on a stretched axis size is added to the parent's
//     "pivot": [0.5, 0.5], "scale": 1, "rotation": 0, "active": true,
//     "fit": "dialog",                       scaled down on displays taller than 16:9
//     "image":  { "theme": "Btn_Type_Main" | "sprite": "file" | "color": "#RRGGBB[AA]",
//                 "color" with theme or sprite is a tint ("fallback": colour where the theme
//                 has no art), "radius": 40, "slice": [l, b, r, t], "raycast": true,
//                 "keepShape": true (the theme's sprite fills the node's own shape, its
//                 corner radius kept, no slices; without art the colour stays) },
//     "text":   { "text": "OK", "font": "DejaVuSans-Bold" (or "bold": true), "size": 60,
//                 "align": "center", "wrap": true, "lineSpacing": 0,
//                 "color": "#RRGGBB[AA]" | "theme" (default), "outline": 4,
//                 "outlineColor": "#RRGGBB[AA]" (default: the theme's, or the text's own) },
//     "button": { "caption": "OK", "captionSize": 60, "interactable": true,
//                 "captionWithoutArt": false, "type": "Button" | "ExButton" | "ExButton2" },
//                                            a caption makes a themed child text "Text";
//                                            captionWithoutArt shows it only while the
//                                            button's themed sprite has no art (a drawn cross)
//     "group":  { "alpha": 1, "interactable": true, "blocksRaycasts": true },
//     "mask":   { "showGraphic": true },
//     "list":   { "direction": "vertical" | "horizontal", "spacing": 0, "padding": 0 },
//                                            children go into the list's content
//     "component": "block",                  a kind registered with registerLayoutKind; "block"
//                                            (a display block) is built in
//     "props": { ... },                      passed to that kind
//     "children": [ ... ] }
// A file is { "root": <node> }. Errors (a missing file, a missing or unknown key, an
// unknown sprite kind, a node the code asks for that is not there) are logged naming the
// file and the node, and the build goes on with what it could make.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/node.h"
#include "platform/object.h"

namespace tf {

class Image;
class Text;
class Button;
class ScrollList;

// Where a node sits in its parent's rectangle; kept on the node so a resize can lay the
// subtree out again.
class RectAnchor : public Component {
 public:
  enum class Kind {
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Stretch,
    StretchX,
    StretchY
  };
  Kind kind = Kind::Center;
  Vec2 pos{};
  Vec2 size{};  // the size, or on a stretched axis what is added to the parent's size

  // Places the node in its parent's current rectangle.
  void apply();
  // Placed again; a node moved away from its place (a parked screen) stays as far from it.
  void onCanvasResized() override;
  // Applies every anchor of the subtree, parents before children.
  static void applyAll(Node* root);

 private:
  Vec2 placed_{};  // where apply() last put the node
};

// A themed look kept on the node, so the theme step re-applies it.
class ThemedImage : public Component {
 public:
  int kind = 0;  // a Sprite_Type value
  bool hasFallback = false;
  Color fallback{};
  bool keepShape = false;
  void apply();
};
class ThemedText : public Component {
 public:
  // A caption shown only while the parent's themed sprite has no art of its own.
  bool onlyWithoutArt = false;
  std::string caption;
  void apply();
};

// The nodes of one built layout, found by name ("Name" anywhere below the root, or a
// path "Panel/Title" from the root).
class LayoutView {
 public:
  LayoutView() = default;
  LayoutView(std::string file, Node* root);

  Node* root() const;
  explicit operator bool() const { return root() != nullptr; }
  // The node, or null with an error naming the file and the node.
  Node* node(std::string_view name) const;
  // The node's component, or null with an error naming the file, the node and what is missing.
  template <class T>
  T* get(std::string_view name) const {
    Node* n = node(name);
    if (!n) return nullptr;
    T* c = n->template getComponent<T>();
    if (!c) missingComponent(name);
    return c;
  }
  Text* text(std::string_view name) const;
  Image* image(std::string_view name) const;
  Button* button(std::string_view name) const;
  ScrollList* list(std::string_view name) const;
  // Adds a click handler to the named button.
  void onClick(std::string_view name, std::function<void()> handler) const;
  // Re-applies the current theme to every themed image and text of the layout.
  void applyTheme() const;
  const std::string& file() const { return file_; }

 private:
  void missingComponent(std::string_view name) const;
  std::string file_;
  Handle<Node> root_;
};

// Builds assets/layouts/<name>.json under parent (files are read and parsed once).
LayoutView buildLayout(const std::string& name, Node* parent);
// Builds from a layout text; `name` is what errors call it.
LayoutView buildLayoutFromText(std::string_view text, const std::string& name, Node* parent);

// A node kind of the layout format that code above this layer provides (a display block,
// say): it adds its components to the node from the node's "props".
using LayoutKind = std::function<void(Node& node, const nlohmann::json& props)>;
void registerLayoutKind(const std::string& kind, LayoutKind make);

// The display block of a node of kind "block" (props "exp", "hideText"), or null.
class BlockDummy;
BlockDummy* layoutBlock(const LayoutView& view, std::string_view name);

// Applies the current theme to every themed image and text below root.
void applyLayoutTheme(Node* root);

// The dialog fit rule: a dialog panel scales uniformly by 16:9 / (height / width) of the
// display when that is below 1, and otherwise keeps its scale.
float dialogFitFactor();
void fitDialog(Node* dialog);

}  // namespace tf
