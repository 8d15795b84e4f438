#include "ui/choice_dialog_small_two_btns.h"

#include <cctype>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/dialog_layout.h"
#include "ui/ui_platform.h"
#include "ui/ui_theme.h"

namespace tf {
namespace {

constexpr float kPanelWidth = 900;
constexpr float kButtonGap = 50;

std::string upper(std::string s) {
  for (char& c : s) {
    if (static_cast<unsigned char>(c) < 0x80)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return s;
}

Text* captionOf(Button* b) {
  Node* label = b && b->node() ? b->node()->findChild("Text") : nullptr;
  return label ? label->getComponent<Text>() : nullptr;
}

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
      btnsTexts(std::move(parts.btnsTexts)) {}

void ChoiceDialogSmallTwoBtns::awake() {
  if (Text* t = titleText.get()) t->setText("");
  if (Text* t = msgText.get()) t->setText("");
  if (!buttons.empty() && ClickEvents.empty()) ClickEvents.resize(buttons.size());
}

void ChoiceDialogSmallTwoBtns::applyTheme() {
  UiTheme::applySprite(dialogBG.get(), UiSprite::DialogBG);
  UiTheme::applySprite(closeBtnImage.get(), UiSprite::Btn_Close);
  for (auto& img : mainBtnImage) UiTheme::applySprite(img.get(), UiSprite::Btn_Type_Small);
  for (auto& t : texts) UiTheme::applyText(t.get());
  for (auto& t : btnsTexts) UiTheme::applyText(t.get());
}

void ChoiceDialogSmallTwoBtns::Init(const std::any& data) {
  applyTheme();
  for (auto& b : buttons) {
    if (b && b->node()) b->node()->setActive(false);
  }
  const auto* record = std::any_cast<ChoiceDialogSmallTwoBtnsData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  if (Text* t = titleText.get()) t->setText(upper(record->title));
  if (Text* t = msgText.get()) t->setText(record->message);
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);

  const size_t n = record->buttonTexts.size();
  if (n > buttons.size()) {
    log::error("The Choice Dialog does not have enough buttons");
    return;
  }
  if (n != record->buttonCallbacks.size() || n != record->buttonColors.size()) {
    log::error("The Length of buttons[], buttonColors[] and buttonCallbacks[] should be the same");
  } else {
    if (ClickEvents.size() < n) ClickEvents.resize(n);
    for (size_t i = 0; i < n; ++i) {
      Button* b = buttons[i].get();
      if (!b) continue;
      b->node()->setActive(true);
      if (Text* caption = captionOf(b)) caption->setText(record->buttonTexts[i]);
      ClickEvents[i].removeAllListeners();
      ClickEvents[i].addListener(record->buttonCallbacks[i]);
    }
    arrangeButtons();
  }
  layout::fitDialog(dialog.get());
}

void ChoiceDialogSmallTwoBtns::arrangeButtons() {
  std::vector<Node*> shown;
  for (auto& b : buttons) {
    if (b && b->node()->activeSelf()) shown.push_back(b->node());
  }
  if (shown.empty()) return;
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
  return [](Node* parent) {
    Node* root = layout::screenRoot(parent, "ChoiceDialogSmallTwoBtns");
    layout::plain(root, "Dimmer", {0, 0}, {1080, 1920}, Color{0, 0, 0, 0.6f});
    Node* panel = Node::create("Dialog", root);
    panel->setSize({kPanelWidth, 820});
    Image* bg = layout::image(panel, "DialogBG", {0, 0}, {kPanelWidth, 820}, UiSprite::DialogBG);
    Text* title = layout::text(panel, "Title", {0, 310}, {700, 110}, 58, true);
    Text* msg = layout::text(panel, "Message", {0, 50}, {800, 380}, 46, false);
    msg->setLineSpacing(10);
    auto close = layout::button(panel, "CloseBtn", {kPanelWidth / 2 - 70, 340}, {100, 100},
                                UiSprite::Btn_Close, "\u2715", 50);
    auto b1 = layout::button(panel, "Btn1", {-200, -290}, {340, 144}, UiSprite::Btn_Type_Small, "", 48);
    auto b2 = layout::button(panel, "Btn2", {200, -290}, {340, 144}, UiSprite::Btn_Type_Small, "", 48);

    Parts parts;
    parts.titleText = title;
    parts.msgText = msg;
    parts.buttons = {b1.button, b2.button};
    parts.dialog = panel;
    parts.dialogBG = bg;
    parts.closeBtnImage = close.image;
    parts.mainBtnImage = {b1.image, b2.image};
    parts.texts = {title, msg};
    parts.btnsTexts = {b1.caption, b2.caption, close.caption};
    auto* dialog = root->addComponent<ChoiceDialogSmallTwoBtns>(std::move(parts));
    Handle<ChoiceDialogSmallTwoBtns> self(dialog);
    b1.button->onClick([self] {
      if (self) self->onBtn1Click();
    });
    b2.button->onClick([self] {
      if (self) self->onBtn2Click();
    });
    close.button->onClick([self] {
      if (self) self->OnBtnBack();
    });
    return root;
  };
}

}  // namespace tf
