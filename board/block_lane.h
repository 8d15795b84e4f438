#pragma once
// One lane of the board: its background and the highlight overlay that fades in while the
// current block is over it.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui_image.h"

namespace tf {

class BlockLane : public Component {
 public:
  void init(int id, Vec3 localPosition);
  void highlight();
  void clearHighlight();
  void setBgColor(Color c);
  void setHighlightColor(Color c);
  Rect rectTransform() const;

  int laneId = -1;
  Image* bgImage = nullptr;
  Image* laneHighlighterImg = nullptr;
  float highlightAnimTime = 0.1f;
  float highlightAlpha = 0.5f;
  Color zeroAlphaHighlight = Color::rgba8(249, 244, 161, 0);
};

}  // namespace tf
