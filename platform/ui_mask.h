#pragma once
// Clips the node's children (and pointer hits on them) to the node's rectangle.
#include "platform/component.h"

namespace tf {

class Mask : public Component {
 public:
  // Whether the masking node draws its own graphic (an image that shapes the area).
  bool showGraphic() const { return showGraphic_; }
  void setShowGraphic(bool on) { showGraphic_ = on; }

 private:
  bool showGraphic_ = true;
};

}  // namespace tf
