#pragma once
// The promotional pop-ups of the rotation (review, social login, share): their type names and
// the record of one pop-up, built fresh for every question.
#include <string>

namespace tf {

struct PopUpType {
  static constexpr const char* APP_REVIEW = "POPUP_APP_REVIEW";
  static constexpr const char* FB_LOGIN = "FB_LOGIN_POPUP";
  static constexpr const char* SHARE = "POPUP_SHARE";
};

struct PopUp {
  std::string PopUpType;  // one of the PopUpType names
  std::string Title;
  std::string Message;
  std::string BtnOkText;
  std::string BtnCancelText;
  bool BtnOkPressed = false;      // set by the pop-up screen: the player accepted
  bool BtnCancelPressed = false;  // set by the pop-up screen: the player declined
  bool doShow = false;            // may be shown now
  int popupCount = 0;             // how often this type was shown before
};

}  // namespace tf
