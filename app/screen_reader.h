#pragma once
// What a player sees on screen, read from the running game for scripts: the visible texts,
// nodes by name, and a JSON dump of every drawn or touchable node. Positions are canvas
// units with the origin at the top-left and y down, whatever the window size.
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace tf {

class Node;

struct SeenText {
  std::string text;  // tags dropped, line breaks as '\n'
  Rect rect;         // top-left canvas units
};

class ScreenReader {
 public:
  // Canvas points of scripts (top-left, y down) to the engine's canvas (centre, y up) and to window pixels.
  static Vec2 toEngine(Vec2 topLeft);
  static Vec2 toWindow(Vec2 topLeft);

  // Texts drawn with some alpha and at least partly on the canvas, in drawing order.
  static std::vector<SeenText> visibleTexts();
  // The centre of the topmost visible text that reads `text` (a line break also matches a space).
  static std::optional<Vec2> textCentre(const std::string& text);
  // The centre of the topmost active node of that name that is at least partly on the canvas.
  static std::optional<Vec2> nodeCentre(const std::string& name);

  // The screen as ordered JSON text (fixed key order, rounded numbers: the same state gives
  // the same bytes).
  static std::string dump();
};

}  // namespace tf
