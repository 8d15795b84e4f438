#pragma once
// A question with up to two answer buttons, each with its own callback; onPop runs only
// when the player leaves with the back key or the close button.
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"
#include "ui/widgets/ex_button.h"

namespace tf {

class Image;
class Text;

enum class ButtonColor : int32_t { Green = 0, Red = 1, Facebook = 2 };

struct ChoiceDialogSmallTwoBtnsData {
  std::string title;
  std::string message;
  std::vector<std::string> buttonTexts;
  std::vector<ButtonColor> buttonColors;
  std::vector<std::function<void()>> buttonCallbacks;  // entries may be empty
  std::function<void()> onPop;
};

class ChoiceDialogSmallTwoBtns : public Component, public IScreen {
 public:
  // What the layout gives the dialog.
  struct Parts {
    LayoutView view;
    Handle<Text> titleText, msgText;
    std::vector<Handle<ExButton>> buttons;
    Handle<Node> dialog;
    Handle<Image> dialogBG, closeBtnImage;
    std::vector<Handle<Image>> mainBtnImage;
    std::vector<Handle<Text>> texts;
  };
  explicit ChoiceDialogSmallTwoBtns(Parts parts);

  Handle<Text> titleText;  // may be absent
  Handle<Text> msgText;
  std::vector<Handle<ExButton>> buttons;
  std::vector<ScreenEvent<>> ClickEvents;
  ScreenEvent<> OnPop;
  Handle<Node> dialog;
  Handle<Image> dialogBG, closeBtnImage;
  std::vector<Handle<Image>> mainBtnImage;
  std::vector<Handle<Text>> texts, btnsTexts;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onBtn1Click() { onButtonClick(0); }
  void onBtn2Click() { onButtonClick(1); }
  void awake() override;
  void onDestroy() override { CleanUp(); }

  // The layout (choice_dialog): a dimmed backdrop and a panel with title, message, two buttons and a close button.
  static ScreenPrefab prefab();

 private:
  LayoutView view_;
  void onButtonClick(size_t index);
  // Spreads the shown buttons evenly across the panel.
  void arrangeButtons();
};

}  // namespace tf
