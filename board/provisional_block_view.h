#pragma once
// The look of a block until the block object with its themes arrives: a rounded square in
// a colour per exponent with the value written on it.
#include <string>

#include "platform/component.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace tf {

class ProvisionalBlockView : public Component {
 public:
  // Makes the block's node (the square and its value) under parent.
  static ProvisionalBlockView* create(Node* parent);
  void setValue(int exp);
  int value() const { return exp_; }
  // The value as the block shows it: 2^exp, and "∞" for the highest exponent.
  static std::string valueText(int exp);
  static Color colorFor(int exp);

 private:
  Image* square_ = nullptr;
  Text* label_ = nullptr;
  int exp_ = 0;
};

}  // namespace tf
