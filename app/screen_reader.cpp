/*
 * Reads the running game by walking its node trees from the roots, carrying down the product of
 * the group alphas and the clip that masks leave, and handing each active node to a callback. The
 * text search, the node search and the JSON dump are callbacks over this same walk, so they agree
 * on order and geometry. Boxes are turned from the engine's centred, y-up canvas into top-left,
 * y-down units here, and toEngine and toWindow turn script points back for input. Nothing is
 * cached between calls: each one sees the tree as it stands.
 */
#include "app/screen_reader.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "board/game_core.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "platform/input.h"
#include "platform/node.h"
#include "platform/particles.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas_group.h"
#include "platform/ui_image.h"
#include "platform/ui_mask.h"
#include "platform/ui_text.h"
#include "session/game_ui_manager.h"
#include "ui/screen_type.h"
#include "ui/screens_manager.h"

namespace tf {
namespace {

using Json = nlohmann::ordered_json;

// The last number, inclusive, that screenName probes; a screen type numbered above it would be
// reported by its node name.
constexpr int kLastScreenType = 64;

// What the walk hands to a callback. An empty clip means that masks hide the node, yet it is still
// visited.
struct Seen {
  Node* node;
  float alpha;  // graphic alpha is applied per component; this is the groups' product
  Rect rect;    // top-left canvas units
  std::optional<Rect> clip;
};

Rect canvasRect() { return {0, 0, Screen::canvasWidth(), Screen::canvasHeight()}; }

// Boxes that only touch share no area and give nullopt: {0,0,10,10} and {10,0,5,5} have x0 = x1 =
// 10.
std::optional<Rect> intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

// The node's rectangle as an upright box on the top-left canvas.
Rect topLeftRect(const Node& n) {
  Rect r = n.localRect();
  Affine m = n.worldMatrix();
  Vec2 corners[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}),
                     m.apply({r.x + r.w, r.y + r.h})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  // A rotated or mirrored node can have its extremes at any corner, so all four are compared.
  for (const Vec2& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  // The engine's y grows upwards, so the largest y becomes the top edge: on a 1920-high canvas y1
  // = 900 gives a top of 60.
  return {x0 + Screen::canvasWidth() * 0.5f, Screen::canvasHeight() * 0.5f - y1, x1 - x0, y1 - y0};
}

// Active nodes in drawing order (the scene, then the nodes that outlive scenes), with the
// part of the canvas their masks leave visible (none: masked away).
void walk(Node* node, float alpha, std::optional<Rect> clip, const std::function<void(const Seen&)>& fn) {
  // An inactive node ends the descent, so its active children are not reported either.
  if (!node || !node->isAlive() || !node->activeSelf()) return;
  if (auto* g = node->getComponent<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha();
  Rect rect = topLeftRect(*node);
  // The callback runs before the children are walked: parents come first, and whatever comes later
  // is drawn on top.
  fn({node, alpha, rect, clip});
  if (auto* mask = node->getComponent<Mask>(); mask && mask->enabled()) {
    // The mask narrows the clip for its children only, as the node itself was already reported
    // with the outer clip. Once empty, the clip stays empty for the whole subtree.
    clip = clip ? intersect(*clip, rect) : std::nullopt;
  }
  for (size_t i = 0; i < node->childCount(); ++i) walk(node->child(i), alpha, clip, fn);
}

void walkAll(const std::function<void(const Seen&)>& fn) {
  walk(World::sceneRoot(), 1, canvasRect(), fn);
  walk(World::persistentRoot(), 1, canvasRect(), fn);
}

// The clip starts as the canvas, so this one test covers both the canvas edges and the masks. A
// box without area never passes.
bool onCanvas(const Seen& s) { return s.clip && intersect(*s.clip, s.rect).has_value(); }

Text* textOf(const Node& n) {
  for (const auto& c : n.components()) {
    if (auto* t = dynamic_cast<Text*>(c.get()); t && t->isAlive() && t->enabled()) return t;
  }
  return nullptr;
}

// Runs of spaces, tabs and line breaks become one space and both ends are trimmed, so "Play\n now
// " gives "Play now".
std::string squeezeSpaces(const std::string& s) {
  std::string out;
  for (char c : s) {
    bool space = c == ' ' || c == '\n' || c == '\t';
    if (space) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Rounded for stable output; adding 0.0 turns a negative zero into zero.
double round2(double v) { return std::round(v * 100) / 100 + 0.0; }
double round3(double v) { return std::round(v * 1000) / 1000 + 0.0; }

Json rectJson(const Rect& r) { return Json::array({round2(r.x), round2(r.y), round2(r.w), round2(r.h)}); }

// The node's kind as a reader names it, or empty when it neither draws nor takes hits.
std::string kindOf(const Node& n) {
  // All components are looked at before a kind is chosen, because one node can carry several: a
  // Button with an Image is a "button" whichever component comes first.
  bool image = false, text = false, particles = false, handler = false, target = false, button = false;
  for (const auto& c : n.components()) {
    if (!c->isAlive() || !c->enabled()) continue;
    Component* p = c.get();
    if (dynamic_cast<Button*>(p)) button = true;
    if (auto* t = dynamic_cast<Text*>(p))
      text = text || !t->text().empty();
    else if (dynamic_cast<Image*>(p))
      image = true;
    if (dynamic_cast<ParticleEmitter*>(p)) particles = true;
    if (dynamic_cast<PointerHandler*>(p)) handler = true;
    if (auto* t = dynamic_cast<PointerTarget*>(p); t && t->raycastTarget()) target = true;
  }
  if (button) return "button";
  if (text) return "text";
  if (image) return "image";
  if (particles) return "particles";
  if (handler) return "input";
  if (target) return "graphic";
  return {};
}

// The screen stack holds nodes, not types, so the type is found by asking the manager for each
// type's object in turn.
std::string screenName(const ScreensManager& screens, Node* node) {
  for (int i = 0; i <= kLastScreenType; ++i) {
    auto type = static_cast<ScreenType>(i);
    if (screens.screenObject(type) == node) return screenTypeName(type);
  }
  return node->name();
}

// Null when no board is running. The score is written as text, so a long one keeps all its digits,
// and the diamonds are null without a profile.
Json boardJson() {
  GameCore* core = GameCore::Instance();
  GameCoreRules* rules = core ? core->rules() : nullptr;
  if (!rules) return nullptr;
  Json board = Json::object();
  GameUIManager* game = GameUIManager::instance();
  board["score"] = game ? game->userScore.get_str() : std::string("0");
  board["diamonds"] = Globals::userProfile ? Json(Globals::userProfile->stars) : Json(nullptr);
  Json rows = Json::array();
  for (int r = 0; r < GameCoreRules::kRows; ++r) {
    Json row = Json::array();
    for (int c = 0; c < GameCoreRules::kCols; ++c) row.push_back(rules->cellExp(r, c));
    rows.push_back(std::move(row));
  }
  board["rows"] = std::move(rows);
  auto expOf = [&](BlockRef ref) -> Json {
    const BlockState* b = rules->block(ref);
    return b ? Json(b->ValueExp) : Json(nullptr);
  };
  board["current"] = expOf(rules->newBlock());
  board["next"] = expOf(rules->secondBlock());
  return board;
}

}  // namespace

// The reverse of the shift in topLeftRect: on a 1080 by 1920 canvas the corner (0, 0) becomes
// (-540, 960).
Vec2 ScreenReader::toEngine(Vec2 p) {
  return {p.x - Screen::canvasWidth() * 0.5f, Screen::canvasHeight() * 0.5f - p.y};
}

Vec2 ScreenReader::toWindow(Vec2 p) { return Screen::toScreen(toEngine(p)); }

std::vector<SeenText> ScreenReader::visibleTexts() {
  std::vector<SeenText> out;
  walkAll([&](const Seen& s) {
    Text* t = textOf(*s.node);
    if (!t || t->text().empty() || t->alpha() * s.alpha <= 0 || !onCanvas(s)) return;
    std::string plain = t->plainText();
    // A text made up of tags alone has nothing to read and is left out.
    if (!plain.empty()) out.push_back({std::move(plain), s.rect});
  });
  return out;
}

std::optional<Vec2> ScreenReader::textCentre(const std::string& text) {
  std::optional<Vec2> found;
  const std::string wanted = squeezeSpaces(text);
  for (const SeenText& t : visibleTexts()) {
    // No early exit: the list is in drawing order, so the last match to overwrite `found` is the
    // topmost one.
    if (t.text == text || squeezeSpaces(t.text) == wanted)
      found = Vec2{t.rect.x + t.rect.w / 2, t.rect.y + t.rect.h / 2};
  }
  return found;
}

// Alpha is not looked at, so a fully transparent node can be found too, unlike in visibleTexts.
std::optional<Vec2> ScreenReader::nodeCentre(const std::string& name) {
  std::optional<Vec2> found;
  walkAll([&](const Seen& s) {
    if (s.node->name() == name && onCanvas(s)) found = Vec2{s.rect.x + s.rect.w / 2, s.rect.y + s.rect.h / 2};
  });
  return found;
}

std::string ScreenReader::dump() {
  Json nodes = Json::array();
  walkAll([&](const Seen& s) {
    std::string kind = kindOf(*s.node);
    // Only this node is left out; the walk still goes on to its children.
    if (kind.empty()) return;
    Json n = Json::object();
    n["name"] = s.node->name();
    n["kind"] = kind;
    float alpha = s.alpha;
    // The alpha written out is the groups' product times that of the node's own text or graphic.
    // Nodes at alpha 0 or outside the canvas are listed as well.
    if (Text* t = textOf(*s.node); t && !t->text().empty()) {
      n["text"] = t->plainText();
      alpha *= t->alpha();
    } else if (auto* g = s.node->getComponent<Graphic>()) {
      alpha *= g->alpha();
    }
    n["rect"] = rectJson(s.rect);
    n["alpha"] = round3(alpha);
    if (auto* b = s.node->getComponent<Button>()) n["interactable"] = b->isInteractable();
    nodes.push_back(std::move(n));
  });
  Json screens = Json::array();
  if (ScreensManager* manager = ScreensManager::instance.get()) {
    for (const auto& h : manager->screenStack()) {
      // A handle on the stack can come back null, and such an entry is skipped.
      if (Node* node = h.get()) screens.push_back(screenName(*manager, node));
    }
  }
  Json out = Json::object();
  out["scene"] = World::activeSceneName();
  out["frame"] = FrameTime::frameCount();
  out["time"] = round3(FrameTime::unscaledTime());
  out["screens"] = std::move(screens);
  out["board"] = boardJson();
  out["settings"] = {{"music", Globals::gameSettings.music}, {"sounds", Globals::gameSettings.sounds}};
  out["nodes"] = std::move(nodes);
  return out.dump(1) + "\n";
}

}  // namespace tf
