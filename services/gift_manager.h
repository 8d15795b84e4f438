#pragma once
// The server gift button: asks the game server whether a gift waits for the player, shows the
// button when one does, and on a press confirms the gift and applies it (quantity 1 makes the
// player ad-free, any other quantity adds that many diamonds).
#include <any>
#include <optional>

#include "platform/component.h"
#include "platform/object.h"

namespace tf {

class GiftManager : public Component {
 public:
  Handle<Node> giftBtn;
  int giftQty = 0;

  // Hides the button and asks the server for a gift.
  void init();
  void onBtnGiftClick();

  // A reply as an integer; anything else reads as 0 (logged).
  static int replyQuantity(const std::any& response);

 private:
  void getGiftCallBack(int status, const std::any& response);
  void giftConfirmationCallback(int status, const std::any& response);
  void showGiftButton(bool on);
};

}  // namespace tf
