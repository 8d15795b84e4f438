#pragma once
// The board's tap-to-continue panel: it holds play while the current block is paused
// (a restored game, a return to the game screen) and goes on at the player's tap.
#include "platform/component.h"
#include "platform/object.h"

namespace tf {

class Node;
class Text;

class TapToContinueScreen : public Component {
 public:
  Handle<Text> TapToContinue;

  void update() override;
  void onTapToContinueBtnClick();

  // Fills the board's panel node: a dim veil that takes the tap and the pulsing caption.
  static TapToContinueScreen* build(Node* panel);

 private:
  bool pulsing_ = false;
};

}  // namespace tf
