/*
 * Runs a question dialog that is filled anew from a record each time Init is called. prefab()
 * gathers the layout's parts, hands them to the component and binds the clicks. Init then shows as
 * many buttons as the record has answers and stores their callbacks in ClickEvents, where a
 * button's index selects its event. An answer runs its own event and the close button runs OnPop;
 * both then ask the screen manager to pop the dialog.
 */
#include "ui/choice_dialog_small_two_btns.h"

#include <cctype>

#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/ui_platform.h"
#include "ui/widgets/ex_button.h"

namespace tf {
namespace {

constexpr float kPanelWidth = 900;
constexpr float kButtonGap = 50;

std::string upper(std::string s) {
  for (char& c : s) {
    // Only ASCII bytes are changed, so multi-byte UTF-8 letters stay whole: "Café" becomes "CAFé".
    // The cast to unsigned char matters because std::toupper is undefined for negative values
    // other than EOF.
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return s;
}

Text* captionOf(ExButton* b) { return b ? b->caption() : nullptr; }

}  // namespace

ChoiceDialogSmallTwoBtns::ChoiceDialogSmallTwoBtns(Parts parts)
    : titleText(parts.titleText),
      msgText(parts.msgText),
      buttons(std::move(parts.buttons)),
      dialog(parts.dialog),
      dialogBG(parts.dialogBG),
      closeBtnImage(parts.closeBtnImage),
      mainBtnImage(std::move(parts.mainBtnImage)),
      texts(std::move(parts.texts)),
      view_(std::move(parts.view)) {
  // Reads the member, since parts.buttons has already been moved from. A button without a caption
  // still adds an entry, which keeps btnsTexts in step with buttons.
  for (auto& b : buttons) btnsTexts.emplace_back(captionOf(b.get()));
}

void ChoiceDialogSmallTwoBtns::awake() {
  if (Text* t = titleText.get()) t->setText("");
  if (Text* t = msgText.get()) t->setText("");
  // Sizes the events only while there are none, so callbacks that Init has already stored are
  // kept.
  if (!buttons.empty() && ClickEvents.empty()) ClickEvents.resize(buttons.size());
}

void ChoiceDialogSmallTwoBtns::Init(const std::any& data) {
  view_.applyTheme();
  // Hides the buttons before the record is looked at, so a reused dialog can't show answers from
  // its last use, even when Init stops early.
  for (auto& b : buttons) {
    if (b && b->node()) b->node()->setActive(false);
  }
  // The pointer form of any_cast gives null on another type instead of throwing; the type must
  // match exactly.
  const auto* record = std::any_cast<ChoiceDialogSmallTwoBtnsData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  if (Text* t = titleText.get()) t->setText(upper(record->title));
  if (Text* t = msgText.get()) t->setText(record->message);
  // Listeners add up, so the one from an earlier Init has to go first or both would run.
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);

  const size_t n = record->buttonTexts.size();
  if (n > buttons.size()) {
    log::error("The Choice Dialog does not have enough buttons");
    return;
  }
  // The three lists are read by the same index, so their lengths must agree before the loop. On a
  // mismatch the title and message stay, but no button is shown.
  if (n != record->buttonCallbacks.size() || n != record->buttonColors.size()) {
    log::error("The Length of buttons[], buttonColors[] and buttonCallbacks[] should be the same");
  } else {
    if (ClickEvents.size() < n) ClickEvents.resize(n);
    for (size_t i = 0; i < n; ++i) {
      ExButton* b = buttons[i].get();
      if (!b) continue;
      b->node()->setActive(true);
      if (Text* caption = captionOf(b)) caption->setText(record->buttonTexts[i]);
      ClickEvents[i].removeAllListeners();
      ClickEvents[i].addListener(record->buttonCallbacks[i]);
    }
    // Must follow the loop, because only buttons that are already active are given a place.
    arrangeButtons();
  }
  fitDialog(dialog.get());
}

void ChoiceDialogSmallTwoBtns::arrangeButtons() {
  std::vector<Node*> shown;
  for (auto& b : buttons) {
    if (b && b->node()->activeSelf()) shown.push_back(b->node());
  }
  if (shown.empty()) return;
  // Starts at minus one gap because n buttons have n - 1 gaps between them. Two buttons of 300
  // give -50 + 350 + 350 = 650, so x starts at -325 and the centres land at -175 and 175. A single
  // button lands at 0.
  float total = -kButtonGap;
  for (Node* n : shown) total += n->size().x + kButtonGap;
  float x = -std::min(total, kPanelWidth) / 2;
  for (Node* n : shown) {
    Vec3 p = n->localPosition();
    n->setLocalPosition(Vec3{x + n->size().x / 2, p.y, p.z});
    x += n->size().x + kButtonGap;
  }
}

void ChoiceDialogSmallTwoBtns::onButtonClick(size_t index) {
  UiPlatform::click();
  // The answer's callback runs before the pop, and OnPop is not invoked on this path. An index
  // without an event still closes the dialog.
  if (index < ClickEvents.size()) ClickEvents[index].invoke();
  if (ScreensManager::instance) ScreensManager::instance->popScreen(ScreenType::ChoiceDialogSmallTwoBtns);
}

void ChoiceDialogSmallTwoBtns::OnBtnBack() {
  UiPlatform::click();
  OnPop.invoke();
  if (ScreensManager::instance) ScreensManager::instance->popScreen(ScreenType::ChoiceDialogSmallTwoBtns);
}

void ChoiceDialogSmallTwoBtns::CleanUp() {
  for (auto& e : ClickEvents) e.removeAllListeners();
  OnPop.removeAllListeners();
}

ScreenPrefab ChoiceDialogSmallTwoBtns::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("choice_dialog", parent);
    if (!view) return nullptr;
    Parts parts;
    parts.view = view;
    parts.titleText = view.text("Title");
    parts.msgText = view.text("Message");
    // This order ties the record to the layout: entry 0 of each list belongs to Btn1, whose click
    // invokes ClickEvents[0], and entry 1 to Btn2.
    parts.buttons = {view.get<ExButton>("Btn1"), view.get<ExButton>("Btn2")};
    parts.dialog = view.node("Dialog");
    parts.dialogBG = view.image("DialogBG");
    parts.closeBtnImage = view.image("CloseBtn");
    parts.mainBtnImage = {view.image("Btn1"), view.image("Btn2")};
    parts.texts = {parts.titleText, parts.msgText};
    auto* dialog = view.root()->addComponent<ChoiceDialogSmallTwoBtns>(std::move(parts));
    view.onClick("Btn1", guarded(dialog, &ChoiceDialogSmallTwoBtns::onBtn1Click));
    view.onClick("Btn2", guarded(dialog, &ChoiceDialogSmallTwoBtns::onBtn2Click));
    view.onClick("CloseBtn", guarded(dialog, &ChoiceDialogSmallTwoBtns::OnBtnBack));
    return view.root();
  };
}

}  // namespace tf
