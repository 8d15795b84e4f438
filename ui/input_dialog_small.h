#pragma once
// One line of text with length and value rules: onSave gets the text when OK is pressed
// with an acceptable one; refused input shows an error and shakes the panel; cancelling
// reports nothing.
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class Text;
class TextInput;

struct InputDialogData {
  std::string title;
  std::string placeHolder;
  int32_t minCharLimit = 0;
  int32_t maxCharLimit = 0;
  std::vector<std::string> invalidVals;
  std::function<void(const std::string&)> onSave;
  std::string inputFieldText;  // preset; empty for none
  // A further rule on the text; a text it refuses gets the invalid-value error. Empty: none.
  std::function<bool(const std::string&)> isAcceptable;
};

class InputDialogSmall : public Component, public IScreen {
 public:
  using OnSaveEvent = ScreenEvent<const std::string&>;

  struct Parts {
    Handle<Node> dialogBox, dialog;
    Handle<Text> titleText, placeHolderText, errorText, btnCancelText, btnSaveText;
    Handle<TextInput> inputField;
  };
  explicit InputDialogSmall(Parts parts);

  Handle<Node> dialogBox;  // the panel that shakes
  Handle<Text> titleText;
  Handle<TextInput> inputField;
  Handle<Text> placeHolderText, errorText, btnCancelText, btnSaveText;
  int32_t minChLimit = 0, maxChlimit = 0;
  std::vector<std::string> invalidValues;
  std::string minErrorMsg, maxErrorMsg;
  std::function<bool(const std::string&)> isAcceptable;
  OnSaveEvent OnSave;
  Handle<Node> dialog;  // the panel that scales in
  Vec3 targetScale{1, 1, 1};

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onBtnOkClick();
  void onBtnCancelClick() { OnBtnBack(); }
  void onInputFieldValueChange(const std::string& text);
  void onInputFieldEndEdit(const std::string&) {}
  void start() override;
  void onDestroy() override { CleanUp(); }

  // The layout: a dimmed backdrop and a panel with title, field, error line, Cancel and Save.
  static ScreenPrefab prefab();

 private:
  void showError(const std::string& message);
};

}  // namespace tf
