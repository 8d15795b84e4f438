#include "ui/input_dialog_small.h"

#include <algorithm>

#include "core/texts.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/text_input.h"
#include "platform/tween.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/dialog_layout.h"
#include "ui/ui_platform.h"
#include "ui/ui_theme.h"

namespace tf {
namespace {

constexpr float kScaleInSeconds = 0.464f;
constexpr float kScaleInPeriod = 0.35f;
constexpr float kShakeX = -30;
constexpr float kShakeSeconds = 0.5f;

std::string withLimit(std::string text, int32_t limit) {
  const std::string value = std::to_string(limit);
  for (size_t at = text.find("xxx"); at != std::string::npos; at = text.find("xxx", at + value.size())) {
    text.replace(at, 3, value);
  }
  return text;
}

}  // namespace

InputDialogSmall::InputDialogSmall(Parts parts)
    : dialogBox(parts.dialogBox),
      titleText(parts.titleText),
      inputField(parts.inputField),
      placeHolderText(parts.placeHolderText),
      errorText(parts.errorText),
      btnCancelText(parts.btnCancelText),
      btnSaveText(parts.btnSaveText),
      dialog(parts.dialog) {}

void InputDialogSmall::start() {
  if (Text* t = btnCancelText.get()) t->setText(Texts::ButtonsTexts::cancel);
  if (Text* t = btnSaveText.get()) t->setText(Texts::ButtonsTexts::save);
  if (Text* t = errorText.get()) t->setText("");
}

void InputDialogSmall::Init(const std::any& data) {
  const auto* record = std::any_cast<InputDialogData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  TextInput* field = inputField.get();
  if (field) field->setCharacterLimit(std::max(0, record->maxCharLimit));
  if (field && !record->inputFieldText.empty()) field->setText(record->inputFieldText);
  if (Text* t = titleText.get()) t->setText(record->title);
  if (Text* t = placeHolderText.get()) t->setText(record->placeHolder);
  minChLimit = record->minCharLimit;
  maxChlimit = record->maxCharLimit;
  invalidValues = record->invalidVals;
  OnSave.removeAllListeners();
  OnSave.addListener(record->onSave);
  minErrorMsg = withLimit(Texts::inputDlgMinSizeErrorMsg, minChLimit);
  maxErrorMsg = withLimit(Texts::inputDlgMaxSizeErrorMsg, maxChlimit);

  if (Node* panel = dialog.get()) {
    layout::fitDialog(panel);
    targetScale = panel->localScale();
    panel->setLocalScale(0.f);
    Vec3 p = node()->localPosition();
    node()->setLocalPosition(Vec3{0, p.y, p.z});
    TweenManager::cancel(panel);
    tween::scale(panel, targetScale, kScaleInSeconds).ease(Ease::OutBack).period(kScaleInPeriod);
  }
}

void InputDialogSmall::showError(const std::string& message) {
  if (Text* t = errorText.get()) t->setText(message);
  if (Node* box = dialogBox.get()) {
    TweenManager::cancel(box);
    tween::moveLocalX(box, kShakeX, kShakeSeconds).ease(Ease::Punch);
  }
}

void InputDialogSmall::onBtnOkClick() {
  UiPlatform::click();
  const std::string t = inputField ? inputField->text() : std::string();
  std::string compact = t;
  std::erase(compact, ' ');
  const int n = TextInput::codePointCount(compact);
  if (n < minChLimit) {
    showError(minErrorMsg);
  } else if (n > maxChlimit) {
    showError(maxErrorMsg);
  } else if (std::find(invalidValues.begin(), invalidValues.end(), t) != invalidValues.end()) {
    showError(Texts::inputDlgInvalidErrorMsg);
  } else {
    OnSave.invoke(t);
    if (ScreensManager::instance) ScreensManager::instance->popScreen(ScreenType::InputDialogSmall);
  }
}

void InputDialogSmall::onInputFieldValueChange(const std::string&) {
  if (Text* t = errorText.get(); t && !t->text().empty()) t->setText("");
}

void InputDialogSmall::OnBtnBack() {
  UiPlatform::click();
  if (ScreensManager::instance) ScreensManager::instance->popScreen(ScreenType::InputDialogSmall);
}

void InputDialogSmall::CleanUp() {
  if (TextInput* field = inputField.get()) {
    field->blur();
    field->setText("");
  }
  if (Text* t = errorText.get()) t->setText("");
  OnSave.removeAllListeners();
}

ScreenPrefab InputDialogSmall::prefab() {
  return [](Node* parent) {
    Node* root = layout::screenRoot(parent, "InputDialogSmall");
    layout::plain(root, "Dimmer", {0, 0}, {1080, 1920}, Color{0, 0, 0, 0.6f});
    Node* panel = Node::create("Dialog", root);
    panel->setSize({900, 720});
    Image* box = layout::image(panel, "DialogBox", {0, 0}, {900, 720}, UiSprite::DialogBG);
    Node* boxNode = box->node();
    Text* title = layout::text(boxNode, "Title", {0, 250}, {780, 110}, 56, true);

    Color fieldColor = UiTheme::textColor().withAlpha(0.1f);
    Image* fieldBg = layout::plain(boxNode, "InputField", {0, 70}, {780, 130}, fieldColor, 24);
    Node* fieldNode = fieldBg->node();
    Text* placeholder =
        layout::text(fieldNode, "Placeholder", {0, 0}, {720, 110}, 46, false, "", TextAlign::Left);
    placeholder->setColor(UiTheme::textColor().withAlpha(0.45f));
    Text* value = layout::text(fieldNode, "Text", {0, 0}, {720, 110}, 46, false, "", TextAlign::Left);
    value->setWordWrap(false);
    auto* field = fieldNode->addComponent<TextInput>();
    field->textLabel = value;
    field->placeholder = placeholder;

    Text* error = layout::text(boxNode, "ErrorText", {0, -55}, {800, 90}, 36, false);
    error->setColor(Color::rgba8(230, 70, 60));
    auto cancel = layout::button(boxNode, "CancelBtn", {-200, -240}, {340, 144}, UiSprite::Btn_Type_Small,
                                 Texts::ButtonsTexts::cancel, 50);
    auto save = layout::button(boxNode, "SaveBtn", {200, -240}, {340, 144}, UiSprite::Btn_Type_Small,
                               Texts::ButtonsTexts::save, 50);

    Parts parts;
    parts.dialogBox = boxNode;
    parts.dialog = panel;
    parts.titleText = title;
    parts.placeHolderText = placeholder;
    parts.errorText = error;
    parts.btnCancelText = cancel.caption;
    parts.btnSaveText = save.caption;
    parts.inputField = field;
    auto* dialog = root->addComponent<InputDialogSmall>(std::move(parts));
    Handle<InputDialogSmall> self(dialog);
    cancel.button->onClick([self] {
      if (self) self->onBtnCancelClick();
    });
    save.button->onClick([self] {
      if (self) self->onBtnOkClick();
    });
    field->onValueChanged([self](const std::string& t) {
      if (self) self->onInputFieldValueChange(t);
    });
    field->onEndEdit([self](const std::string& t) {
      if (self) self->onInputFieldEndEdit(t);
    });
    return root;
  };
}

}  // namespace tf
