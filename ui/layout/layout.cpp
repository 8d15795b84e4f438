/*
 * Turns a JSON layout into a tree of nodes and hands back a view that finds those nodes by name. A
 * document is parsed (files go through a cache), then Builder walks it depth first, creating and
 * placing a node before its children because a child's anchor measures the parent's rectangle.
 * Components are added along the way, and names the file may use are looked up in small tables
 * here or in the registry of component kinds. Themed looks stay on the nodes as components, so a
 * later theme pass can repeat them without the JSON. Mistakes in a layout are logged and the build
 * carries on with the rest.
 */
#include "ui/layout/layout.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/screen.h"
#include "platform/static_reset.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas_group.h"
#include "platform/ui_image.h"
#include "platform/ui_mask.h"
#include "platform/ui_scroll_list.h"
#include "platform/ui_text.h"
#include "core/theme/sprite_type.h"
#include "ui/ui_platform.h"
#include "ui/ui_theme.h"
#include "ui/ui_layout_kinds.h"
#include "ui/widgets/ex_button.h"

namespace tf {
namespace {

using json = nlohmann::json;

// The registry is a function-local static, filled from uiLayoutKinds() on first use, so
// registerLayoutKind() can be called early and still finds the built-in kinds in place. Callers
// get the live map by reference.
std::map<std::string, LayoutKind>& kinds() {
  static std::map<std::string, LayoutKind> table = [] {
    std::map<std::string, LayoutKind> own;
    for (auto& [name, make] : uiLayoutKinds()) own[name] = std::move(make);
    return own;
  }();
  return table;
}

// Parsed files by path; the assets folder can change between tests, so the path is the key.
std::map<std::string, std::shared_ptr<const json>>& parsedFiles() {
  static std::map<std::string, std::shared_ptr<const json>> cache;
  // The static initialiser makes the reset get registered once, however often parsedFiles() is
  // called.
  static const bool registered = [] {
    StaticReset::add([] { parsedFiles().clear(); });
    return true;
  }();
  (void)registered;
  return cache;
}

// The keys are views of string literals, which live as long as the program. Lookups are
// case-sensitive and must match the whole name.
const std::map<std::string_view, RectAnchor::Kind>& anchorNames() {
  using K = RectAnchor::Kind;
  static const std::map<std::string_view, K> table = {{"center", K::Center},
                                                      {"top", K::Top},
                                                      {"bottom", K::Bottom},
                                                      {"left", K::Left},
                                                      {"right", K::Right},
                                                      {"topLeft", K::TopLeft},
                                                      {"topRight", K::TopRight},
                                                      {"bottomLeft", K::BottomLeft},
                                                      {"bottomRight", K::BottomRight},
                                                      {"stretch", K::Stretch},
                                                      {"stretchX", K::StretchX},
                                                      {"stretchY", K::StretchY}};
  return table;
}

const std::map<std::string_view, TextAlign>& alignNames() {
  static const std::map<std::string_view, TextAlign> table = {
      {"topLeft", TextAlign::TopLeft},        {"top", TextAlign::Top},
      {"topRight", TextAlign::TopRight},      {"left", TextAlign::Left},
      {"center", TextAlign::Center},          {"right", TextAlign::Right},
      {"bottomLeft", TextAlign::BottomLeft},  {"bottom", TextAlign::Bottom},
      {"bottomRight", TextAlign::BottomRight}};
  return table;
}

// Compares the name with each sprite type's own name and gives the match back as an int. On
// failure out is left as it was. ThemedImage::apply() later casts this number to UiSprite, so the
// numbering of the two has to agree.
bool spriteKindByName(std::string_view name, int& out) {
  for (Sprite_Type t : kAllSpriteTypes) {
    if (spriteTypeName(t) == name) {
      out = static_cast<int>(t);
      return true;
    }
  }
  return false;
}

// One build: the file's name for errors, and the node being read.
class Builder {
 public:
  // The name is only used in error messages; nothing is read from disk here.
  explicit Builder(std::string file) : file_(std::move(file)) {}

  // Builds one node and, by recursion, everything below it. A spec that is not an object or has no
  // usable name yields null and its whole subtree is skipped, while its siblings are still built.
  // The order of the steps matters: the node has its size before components and children read it,
  // and its image exists before its button.
  Node* build(const json& spec, Node* parent) {
    if (!spec.is_object()) {
      fail("", "a node must be an object");
      return nullptr;
    }
    const json* nameField = find(spec, "name");
    if (!nameField || !nameField->is_string() || nameField->get<std::string>().empty()) {
      fail("", "a node has no name");
      return nullptr;
    }
    const std::string name = nameField->get<std::string>();
    checkKeys(spec, name,
              {"name", "anchor", "pos", "size", "pivot", "scale", "rotation", "active", "fit", "image", "text",
               "button", "group", "mask", "list", "component", "props", "children"});
    Node* node = Node::create(name, parent);
    // Must come before the children and the component kind: a child's anchor reads this node's
    // rectangle, and the "block" kind picks its block size from node.size().
    place(spec, *node);
    if (const json* v = find(spec, "image")) image(*v, *node);
    // The Text is added before its value is checked, so a malformed "text" entry still leaves a
    // Text component on the node.
    if (const json* v = find(spec, "text")) text(*v, *node, node->addComponent<Text>());
    if (const json* v = find(spec, "group")) group(*v, *node);
    if (const json* v = find(spec, "mask")) mask(*v, *node);
    // Children normally go straight under the node; a list redirects them into its scrolling
    // content.
    Node* childParent = node;
    if (const json* v = find(spec, "list")) childParent = list(*v, *node);
    if (const json* v = find(spec, "component")) component(*v, spec, *node);
    // Has to follow the image step, since a caption with captionWithoutArt looks for the
    // ThemedImage on this node as soon as it is applied.
    if (const json* v = find(spec, "button")) button(*v, *node);
    if (const json* v = find(spec, "children")) {
      if (!v->is_array()) {
        fail(name, "\"children\" must be a list");
      } else {
        for (const json& c : *v) build(c, childParent);
      }
    }
    // Comes after place(), so on a tall display the fit factor replaces any "scale" the file gave
    // instead of multiplying it.
    if (const json* v = find(spec, "fit")) {
      if (v->is_string() && v->get<std::string>() == "dialog") {
        fitDialog(node);
      } else {
        fail(name, "\"fit\" must be \"dialog\"");
      }
    }
    // Applied last, once the components and children of the node have been made and placed.
    if (const json* v = find(spec, "active"); v && v->is_boolean()) node->setActive(v->get<bool>());
    return node;
  }

 private:
  // Returns a pointer into the document, valid only while that document lives, or null when the
  // key is absent. A key whose value is JSON null counts as present and is left to the caller's
  // type check.
  static const json* find(const json& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
  }

  // Returns void so that the other void methods can log and leave in one statement with "return
  // fail(...)". An empty node name drops the node part of the message, which is needed before a
  // node's name is known.
  void fail(std::string_view node, std::string_view what) const {
    std::string m = "Layout " + file_;
    if (!node.empty()) m += ": node \"" + std::string(node) + "\"";
    m += ": ";
    m += what;
    log::error(m);
  }

  // Only reports: an unknown key does not stop the node from being built. The value must be an
  // object, because key() throws on iterators of other JSON types; callers check that first.
  void checkKeys(const json& o, std::string_view node, std::initializer_list<std::string_view> allowed) const {
    for (auto it = o.begin(); it != o.end(); ++it) {
      bool known = false;
      for (std::string_view k : allowed) known = known || it.key() == k;
      if (!known) fail(node, "unknown key \"" + it.key() + "\"");
    }
  }

  // Accepts a pair or a single number for both axes, so "scale": 1.5 gives {1.5, 1.5}. When the
  // key is absent or malformed it returns false and leaves out untouched, so whatever the caller
  // put there beforehand acts as the default. Only the malformed case is logged.
  bool vec2(const json& o, const char* key, std::string_view node, Vec2& out) const {
    const json* v = find(o, key);
    if (!v) return false;
    if (v->is_number()) {
      out = {v->get<float>(), v->get<float>()};
      return true;
    }
    if (v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number()) {
      out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
      return true;
    }
    fail(node, std::string("\"") + key + "\" must be [x, y]");
    return false;
  }

  // An absent key gives the fallback silently, a value of the wrong type gives it with an error.
  // The flag and string readers follow the same rule.
  float number(const json& o, const char* key, std::string_view node, float fallback) const {
    const json* v = find(o, key);
    if (!v) return fallback;
    if (!v->is_number()) {
      fail(node, std::string("\"") + key + "\" must be a number");
      return fallback;
    }
    return v->get<float>();
  }

  bool flag(const json& o, const char* key, std::string_view node, bool fallback) const {
    const json* v = find(o, key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
      fail(node, std::string("\"") + key + "\" must be true or false");
      return fallback;
    }
    return v->get<bool>();
  }

  std::string string(const json& o, const char* key, std::string_view node, std::string fallback = "") const {
    const json* v = find(o, key);
    if (!v) return fallback;
    if (!v->is_string()) {
      fail(node, std::string("\"") + key + "\" must be a text");
      return fallback;
    }
    return v->get<std::string>();
  }

  // The result tells whether out holds a usable colour; callers must not use it after false, which
  // covers both an absent key and text that does not parse.
  bool color(const json& o, const char* key, std::string_view node, Color& out) const {
    const json* v = find(o, key);
    if (!v) return false;
    if (!v->is_string() || !Color::parseHex(v->get<std::string>().c_str(), out)) {
      fail(node, std::string("\"") + key + "\" must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
      return false;
    }
    return true;
  }

  // Fills the RectAnchor from the spec and applies it once at the end. The pivot has to be set
  // before apply(), which uses it to centre stretched nodes. An unknown anchor is logged and the
  // node stays centred.
  void place(const json& spec, Node& node) const {
    auto* anchor = node.addComponent<RectAnchor>();
    if (const json* v = find(spec, "anchor")) {
      auto it = v->is_string() ? anchorNames().find(v->get<std::string>()) : anchorNames().end();
      if (it == anchorNames().end()) {
        fail(node.name(), "unknown anchor " + v->dump());
      } else {
        anchor->kind = it->second;
      }
    }
    vec2(spec, "pos", node.name(), anchor->pos);
    const bool stretched = anchor->kind == RectAnchor::Kind::Stretch || anchor->kind == RectAnchor::Kind::StretchX ||
                           anchor->kind == RectAnchor::Kind::StretchY;
    // Without a usable size an unstretched node keeps the size it was created with, since apply()
    // would otherwise set it to zero. On a stretched node zero is the right default: it adds
    // nothing, so the node matches its parent on the stretched axis.
    if (!vec2(spec, "size", node.name(), anchor->size) && !stretched) anchor->size = node.size();
    Vec2 pivot = node.pivot();
    if (vec2(spec, "pivot", node.name(), pivot)) node.setPivot(pivot);
    Vec2 scale{1, 1};
    if (vec2(spec, "scale", node.name(), scale)) node.setLocalScale(Vec3{scale.x, scale.y, 1});
    node.setLocalRotation(number(spec, "rotation", node.name(), 0));
    anchor->apply();
  }

  // Sets the plain properties first and the theme last, because ThemedImage::apply() works on the
  // image as it then stands. With "color": "#FFFFFF80" and a "fallback" of "#FF0000", a theme
  // without art shows red at the alpha 80 taken from the first colour.
  void image(const json& o, Node& node) const {
    if (!o.is_object()) return fail(node.name(), "\"image\" must be an object");
    checkKeys(o, node.name(), {"theme", "sprite", "color", "fallback", "radius", "slice", "raycast", "keepShape"});
    auto* img = node.addComponent<Image>();
    Color c;
    const bool tinted = color(o, "color", node.name(), c);
    if (tinted) img->setColor(c);
    img->setCornerRadius(number(o, "radius", node.name(), 0));
    if (const json* s = find(o, "slice")) {
      // All four elements are checked before any is read, as get<float>() throws on a value that
      // is not a number.
      if (s->is_array() && s->size() == 4 &&
          std::all_of(s->begin(), s->end(), [](const json& e) { return e.is_number(); })) {
        img->setSliceBorders({(*s)[0].get<float>(), (*s)[1].get<float>(), (*s)[2].get<float>(), (*s)[3].get<float>()});
      } else {
        fail(node.name(), "\"slice\" must be [left, bottom, right, top]");
      }
    }
    img->setRaycastTarget(flag(o, "raycast", node.name(), img->raycastTarget()));
    const std::string sprite = string(o, "sprite", node.name());
    if (!sprite.empty()) {
      if (!Files::assetPath("sprites/" + sprite + ".png")) fail(node.name(), "bad sprite name \"" + sprite + "\"");
      img->setSprite(sprite);
    }
    if (const json* t = find(o, "theme")) {
      int kind = 0;
      if (!t->is_string() || !spriteKindByName(t->get<std::string>(), kind)) {
        // Leaves before a ThemedImage is added, so theme passes skip this node and it keeps the
        // sprite and colour set above.
        return fail(node.name(), "unknown sprite kind " + t->dump());
      }
      auto* themed = node.addComponent<ThemedImage>();
      themed->kind = kind;
      themed->hasFallback = color(o, "fallback", node.name(), themed->fallback);
      themed->keepShape = flag(o, "keepShape", node.name(), false);
      themed->apply();
    }
  }

  void text(const json& o, Node& node, Text* t) const {
    if (!o.is_object()) return fail(node.name(), "\"text\" must be an object");
    checkKeys(o, node.name(),
              {"text", "font", "bold", "size", "align", "wrap", "lineSpacing", "color", "outline", "outlineColor"});
    t->setText(string(o, "text", node.name()));
    const bool bold = flag(o, "bold", node.name(), false);
    // The "bold" flag only chooses the default font; a font named in the file wins over it.
    t->setFont(string(o, "font", node.name(), bold ? "DejaVuSans-Bold" : "DejaVuSans"));
    t->setFontSize(number(o, "size", node.name(), t->fontSize()));
    if (const json* a = find(o, "align")) {
      auto it = a->is_string() ? alignNames().find(a->get<std::string>()) : alignNames().end();
      if (it == alignNames().end()) {
        fail(node.name(), "unknown alignment " + a->dump());
      } else {
        t->setAlignment(it->second);
      }
    }
    t->setWordWrap(flag(o, "wrap", node.name(), t->wordWrap()));
    t->setLineSpacing(number(o, "lineSpacing", node.name(), 0));
    const float outline = number(o, "outline", node.name(), 0);
    Color outlineColor;
    const bool fixedOutline = color(o, "outlineColor", node.name(), outlineColor);
    // Decides whether the text follows the theme. An absent colour or "theme" adds a ThemedText,
    // which later theme passes re-apply. Anything else counts as fixed: no ThemedText is added, so
    // those passes leave the text alone. A fixed colour that does not parse is logged and the Text
    // keeps the colour it had.
    const json* c = find(o, "color");
    if (c && !(c->is_string() && c->get<std::string>() == "theme")) {
      Color fixed;
      if (color(o, "color", node.name(), fixed)) t->setColor(fixed);
      if (outline > 0) t->setOutline(fixedOutline ? outlineColor : t->outlineColor(), outline);
    } else {
      // The outline goes on before ThemedText::apply(), so the theme's text step runs on a text
      // whose outline is already set.
      if (outline > 0) t->setOutline(fixedOutline ? outlineColor : UiTheme::outlineColor(), outline);
      node.addComponent<ThemedText>()->apply();
    }
  }

  // Adds the button component and, when a caption is given, a child node to carry it. That child
  // is made before the entries of "children", so it precedes them under the node.
  void button(const json& o, Node& node) const {
    if (!o.is_object()) return fail(node.name(), "\"button\" must be an object");
    checkKeys(o, node.name(), {"caption", "captionSize", "interactable", "captionWithoutArt", "type"});
    const std::string type = find(o, "type") ? string(o, "type", node.name()) : "Button";
    Button* b = nullptr;
    if (type == "ExButton") {
      b = node.addComponent<ExButton>();
    } else if (type == "ExButton2") {
      b = node.addComponent<ExButton2>();
    } else {
      // An unknown type is logged and still gives a plain Button, so the screen has something to
      // attach its click handler to.
      if (type != "Button") fail(node.name(), "unknown button type \"" + type + "\"");
      b = node.addComponent<Button>();
    }
    b->setInteractable(flag(o, "interactable", node.name(), true));
    if (find(o, "caption")) {
      Node* label = Node::create("Text", &node);
      auto* anchor = label->addComponent<RectAnchor>();
      // With pos and size left at zero, the label covers the button's rectangle exactly.
      anchor->kind = RectAnchor::Kind::Stretch;
      anchor->apply();
      auto* t = label->addComponent<Text>();
      t->setText(string(o, "caption", node.name()));
      t->setFont("DejaVuSans-Bold");
      t->setFontSize(number(o, "captionSize", node.name(), 52));
      auto* themed = label->addComponent<ThemedText>();
      themed->onlyWithoutArt = flag(o, "captionWithoutArt", node.name(), false);
      // The caption is stored apart from the Text because apply() blanks the visible text while
      // the button's sprite has art; this copy is what brings it back after a change to a theme
      // without art.
      themed->caption = t->text();
      themed->apply();
    }
  }

  void group(const json& o, Node& node) const {
    if (!o.is_object()) return fail(node.name(), "\"group\" must be an object");
    checkKeys(o, node.name(), {"alpha", "interactable", "blocksRaycasts"});
    auto* g = node.addComponent<CanvasGroup>();
    g->setAlpha(number(o, "alpha", node.name(), 1));
    g->setInteractable(flag(o, "interactable", node.name(), true));
    g->setBlocksRaycasts(flag(o, "blocksRaycasts", node.name(), true));
  }

  void mask(const json& o, Node& node) const {
    if (!o.is_object()) return fail(node.name(), "\"mask\" must be an object");
    checkKeys(o, node.name(), {"showGraphic"});
    node.addComponent<Mask>()->setShowGraphic(flag(o, "showGraphic", node.name(), true));
  }

  // Returns the node that the children should be put under: the list's content, or the node itself
  // when the entry is malformed, so the children are still built.
  Node* list(const json& o, Node& node) const {
    if (!o.is_object()) {
      fail(node.name(), "\"list\" must be an object");
      return &node;
    }
    checkKeys(o, node.name(), {"direction", "spacing", "padding"});
    auto* l = node.addComponent<ScrollList>();
    const std::string dir = string(o, "direction", node.name(), "vertical");
    if (dir == "horizontal") {
      l->setDirection(ScrollList::Direction::Horizontal);
    } else if (dir != "vertical") {
      fail(node.name(), "\"direction\" must be \"vertical\" or \"horizontal\"");
    }
    l->setSpacing(number(o, "spacing", node.name(), 0));
    l->setPadding(number(o, "padding", node.name(), 0));
    return l->content();
  }

  // Hands the node to the registered kind, which adds whatever it needs. "props" is passed on as
  // found, of any JSON type, so a kind must check it before reading keys; the "block" kind tests
  // is_object() for this reason.
  void component(const json& v, const json& spec, Node& node) const {
    auto it = v.is_string() ? kinds().find(v.get<std::string>()) : kinds().end();
    if (it == kinds().end()) return fail(node.name(), "unknown component " + v.dump());
    // Static, so that a node without "props" can be given a reference to an empty object.
    static const json kNoProps = json::object();
    const json* props = find(spec, "props");
    it->second(node, props ? *props : kNoProps);
  }

  std::string file_;
};

// The check for "root" is needed because operator[] on a const document must not be used with a
// missing key. If the root node itself cannot be built, the view holds a null root and tests
// false.
LayoutView buildFrom(const json& doc, const std::string& name, Node* parent) {
  if (!doc.is_object() || !doc.contains("root")) {
    log::error("Layout " + name + ": the file has no \"root\" node");
    return {};
  }
  Builder builder(name);
  return LayoutView(name, builder.build(doc["root"], parent));
}

}  // namespace

// Finds the anchor point in the parent's rectangle, works out the size, then adds pos. A node
// without a parent is measured against the canvas, centred on zero: on a 1080 by 1920 canvas the
// top edge is at 960, so anchor top with pos {0, -100} lands at (0, 860). Running it again gives
// the same result for the same parent, and discards any movement made since.
void RectAnchor::apply() {
  Node* n = node();
  if (!n) return;
  const Node* parent = n->parent();
  const Vec2 canvas = Screen::canvasSize();
  const Rect r = parent ? parent->localRect() : Rect{-canvas.x / 2, -canvas.y / 2, canvas.x, canvas.y};
  const float left = r.x, right = r.x + r.w, bottom = r.y, top = r.y + r.h;
  const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  Vec2 at{cx, cy};
  Vec2 sz = size;
  switch (kind) {
    case Kind::Center: break;
    case Kind::Top: at = {cx, top}; break;
    case Kind::Bottom: at = {cx, bottom}; break;
    case Kind::Left: at = {left, cy}; break;
    case Kind::Right: at = {right, cy}; break;
    case Kind::TopLeft: at = {left, top}; break;
    case Kind::TopRight: at = {right, top}; break;
    case Kind::BottomLeft: at = {left, bottom}; break;
    case Kind::BottomRight: at = {right, bottom}; break;
    // On a stretched axis size is a difference: in a parent of 400 by 300, size {-40, -40} gives
    // 360 by 260, a margin of 20 on every side.
    case Kind::Stretch: sz = {r.w + size.x, r.h + size.y}; break;
    case Kind::StretchX: sz = {r.w + size.x, size.y}; break;
    case Kind::StretchY: sz = {size.x, r.h + size.y}; break;
  }
  n->setSize(sz);
  // A stretched node is centred on its parent's rectangle whatever its pivot.
  if (kind == Kind::Stretch || kind == Kind::StretchX || kind == Kind::StretchY) {
    // The position set below is that of the pivot, so it is shifted from the centre by the pivot's
    // distance from the middle. With pivot {0, 0.5} and a width of 400 the shift is -200 in x,
    // which is the left edge; a pivot of {0.5, 0.5} needs none.
    const Vec2 piv = n->pivot();
    at = at + Vec2{(piv.x - 0.5f) * sz.x, (piv.y - 0.5f) * sz.y};
  }
  // Remembered so that onCanvasResized() can tell a later move from the layout's own placement.
  placed_ = at + pos;
  n->setLocalPosition(placed_);
}

// The offset must be measured before apply(), which overwrites both the position and placed_. A
// screen placed at (0, 860) and parked at (1080, 860) has an offset of (1080, 0); if the new place
// is (0, 1000) it ends at (1080, 1000). The old z is put back as well.
void RectAnchor::onCanvasResized() {
  Node* n = node();
  if (!n) return;
  const Vec3 was = n->localPosition();
  const Vec2 moved{was.x - placed_.x, was.y - placed_.y};
  apply();
  n->setLocalPosition(Vec3{placed_.x + moved.x, placed_.y + moved.y, was.z});
}

// Parents have to come first, because each anchor reads its parent's rectangle as it is at that
// moment. Unlike a canvas resize, this puts moved nodes back to their laid-out place.
void RectAnchor::applyAll(Node* root) {
  if (!root) return;
  root->visit([](Node& n) {
    if (auto* a = n.getComponent<RectAnchor>()) a->apply();
  });
}

// Takes one of three routes, with keepShape winning over the fallback. Does nothing on a node
// without an Image. It is run at build time and again on every theme pass, so it depends only on
// the fields, the current theme and the image's present state.
void ThemedImage::apply() {
  Node* n = node();
  Image* img = n ? n->getComponent<Image>() : nullptr;
  if (!img) return;
  const auto k = static_cast<UiSprite>(kind);
  if (keepShape) {
    if (std::string sprite = UiTheme::artName(k); !sprite.empty()) {
      img->setSprite(std::move(sprite));
      // White lets the sprite show its own colours, while the alpha set earlier is preserved.
      img->setColor(Color{1, 1, 1, img->color().a});
    }
    return;
  }
  // The fallback supplies the colour but not the opacity, which is carried over from the image so
  // that repeated passes do not lose it.
  if (hasFallback && !UiTheme::hasArt(k)) {
    img->setSprite("");
    img->setColor(fallback.withAlpha(img->color().a));
    return;
  }
  UiTheme::applySprite(img, k);
}

// Applies the theme's text style, then decides the visibility of a caption that stands in for art.
// The ThemedImage is looked for on the direct parent only; without one the caption is shown.
void ThemedText::apply() {
  Node* n = node();
  Text* t = n ? n->getComponent<Text>() : nullptr;
  if (!t) return;
  UiTheme::applyText(t);
  if (onlyWithoutArt) {
    const ThemedImage* art = n->parent() ? n->parent()->getComponent<ThemedImage>() : nullptr;
    t->setText(art && UiTheme::hasArt(static_cast<UiSprite>(art->kind)) ? "" : caption);
  }
}

LayoutView::LayoutView(std::string file, Node* root) : file_(std::move(file)), root_(root) {}

Node* LayoutView::root() const { return root_.get(); }

// A name with a slash is followed as a path below the root, so the root's own name is not part of
// it. A plain name is compared with the root first and then searched for among its descendants.
// Null is a normal result that callers must check.
Node* LayoutView::node(std::string_view name) const {
  Node* r = root_.get();
  if (!r) {
    log::error("Layout " + file_ + ": node \"" + std::string(name) + "\" asked of a layout that was not built");
    return nullptr;
  }
  Node* found = nullptr;
  if (name.find('/') != std::string_view::npos) {
    found = r->findChild(name);
  } else {
    found = r->name() == name ? r : r->findDescendant(name);
  }
  if (!found) log::error("Layout " + file_ + ": node \"" + std::string(name) + "\" is missing");
  return found;
}

void LayoutView::missingComponent(std::string_view name) const {
  log::error("Layout " + file_ + ": node \"" + std::string(name) + "\" is not of the kind the screen needs");
}

// These are defined here because the header only forward-declares the component types, whose full
// definitions are included above.
Text* LayoutView::text(std::string_view name) const { return get<Text>(name); }
Image* LayoutView::image(std::string_view name) const { return get<Image>(name); }
Button* LayoutView::button(std::string_view name) const { return get<Button>(name); }
ScrollList* LayoutView::list(std::string_view name) const { return get<ScrollList>(name); }

// If the button cannot be found the handler is dropped; the lookup has already logged why.
void LayoutView::onClick(std::string_view name, std::function<void()> handler) const {
  if (Button* b = button(name)) b->onClick(std::move(handler));
}

void LayoutView::applyTheme() const { applyLayoutTheme(root_.get()); }

// Loads, parses and caches the file, then builds from it. Each failure is logged and returns an
// empty view, which tests false. Failures are not cached, so a later call tries the file again,
// whereas a file that parsed is not read again until the cache is cleared.
LayoutView buildLayout(const std::string& name, Node* parent) {
  const std::string file = name + ".json";
  const auto path = Files::assetPath("layouts/" + file);
  if (!path) {
    log::error("Layout " + file + ": bad layout name");
    return {};
  }
  auto& cache = parsedFiles();
  auto it = cache.find(path->string());
  if (it == cache.end()) {
    const auto bytes = Files::readAsset("layouts/" + file);
    if (!bytes) {
      log::error("Layout " + file + ": the file cannot be read");
      return {};
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, which has to be tested
    // before use.
    json doc = json::parse(*bytes, nullptr, false);
    if (doc.is_discarded()) {
      log::error("Layout " + file + ": the file is not valid JSON");
      return {};
    }
    it = cache.emplace(path->string(), std::make_shared<const json>(std::move(doc))).first;
  }
  // Holds its own share of the document during the build. Builder keeps references into it while
  // it runs component kinds, so the document must outlive even a clearing of the cache.
  const std::shared_ptr<const json> doc = it->second;
  return buildFrom(*doc, file, parent);
}

// Parses on each call and caches nothing. The document is local, so nothing built from it may keep
// pointers into the JSON.
LayoutView buildLayoutFromText(std::string_view text, const std::string& name, Node* parent) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    log::error("Layout " + name + ": the text is not valid JSON");
    return {};
  }
  return buildFrom(doc, name, parent);
}

// Assigning by key means a second registration under the same name replaces the first, built-in
// kinds included. It affects later builds only; nodes already made are unchanged.
void registerLayoutKind(const std::string& kind, LayoutKind make) { kinds()[kind] = std::move(make); }

// Nodes with fixed looks carry neither themed component and are passed over. A null root is
// accepted, so applying the theme to an empty view does nothing.
void applyLayoutTheme(Node* root) {
  if (!root) return;
  root->visit([](Node& n) {
    if (auto* i = n.getComponent<ThemedImage>()) i->apply();
    if (auto* t = n.getComponent<ThemedText>()) t->apply();
  });
}

// A display of 1080 by 2400 has a ratio of 2.222, giving 0.8; 1080 by 1920 gives 1, and wider
// displays give more. A display without a positive size returns 1, which also avoids dividing by
// zero.
float dialogFitFactor() {
  const Vec2 d = UiPlatform::display();
  if (d.x <= 0 || d.y <= 0) return 1;
  return 1.7777778f / (d.y / d.x);
}

// Sets the scale outright, so calling it twice does not shrink the dialog twice. With a factor of
// 1 or more the current scale is left as it is, even one set by an earlier call.
void fitDialog(Node* dialog) {
  if (!dialog) return;
  const float f = dialogFitFactor();
  if (f < 1) dialog->setLocalScale(Vec3{f, f, f});
}

}  // namespace tf
