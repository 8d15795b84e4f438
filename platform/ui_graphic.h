#pragma once
// The base of drawn UI elements (images, texts): a colour with its alpha, and whether
// the element takes pointer hits.
#include "platform/component.h"
#include "platform/input.h"
#include "platform/math.h"

namespace tf {

class Graphic : public Component, public PointerTarget {
 public:
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  float alpha() const { return color_.a; }
  void setAlpha(float a) { color_.a = a; }

 private:
  Color color_{1, 1, 1, 1};
};

}  // namespace tf
