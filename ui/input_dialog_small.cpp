/*
 * Asks the player for a short text and passes it on once it is valid. The prefab adds a TextInput
 * to the layout, gathers the parts and binds the buttons; Init copies the limits, forbidden values
 * and check from the record and installs its save listener. onBtnOkClick tests the text against
 * these and either shows an error with a shake or invokes OnSave and pops the screen. CleanUp
 * empties the field and drops the listener, leaving the dialog ready for another Init.
 */
#include "ui/input_dialog_small.h"

#include <algorithm>

#include "core/texts.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/text_input.h"
#include "platform/tween.h"
#include "platform/tween_node.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/layout/layout.h"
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
  // Each search resumes behind the number just written. With limit 12 and "xxx" at position 9, the
  // two digits go in at 9 and the search goes on from 11, so several placeholders in one message
  // are all filled.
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
  // A negative limit reaches the field as 0. The limit is set before the text, so it is already in
  // force when the starting text arrives.
  if (field) field->setCharacterLimit(std::max(0, record->maxCharLimit));
  if (field && !record->inputFieldText.empty()) field->setText(record->inputFieldText);
  if (Text* t = titleText.get()) t->setText(record->title);
  if (Text* t = placeHolderText.get()) t->setText(record->placeHolder);
  minChLimit = record->minCharLimit;
  maxChlimit = record->maxCharLimit;
  invalidValues = record->invalidVals;
  isAcceptable = record->isAcceptable;
  OnSave.removeAllListeners();
  OnSave.addListener(record->onSave);
  minErrorMsg = withLimit(Texts::inputDlgMinSizeErrorMsg, minChLimit);
  maxErrorMsg = withLimit(Texts::inputDlgMaxSizeErrorMsg, maxChlimit);

  if (Node* panel = dialog.get()) {
    fitDialog(panel);
    // The fitted scale is read before the panel is set to 0, because the tween needs it as its end
    // value.
    targetScale = panel->localScale();
    panel->setLocalScale(0.f);
    Vec3 p = node()->localPosition();
    // Just x is put to 0; y and z keep their values.
    node()->setLocalPosition(Vec3{0, p.y, p.z});
    TweenManager::cancel(panel);
    tween::scale(panel, targetScale, kScaleInSeconds).ease(Ease::OutBack).period(kScaleInPeriod);
  }
}

void InputDialogSmall::showError(const std::string& message) {
  if (Text* t = errorText.get()) t->setText(message);
  if (Node* box = dialogBox.get()) {
    // Pressing save again within the half-second shake cancels the running one, so two shakes do
    // not move the box at the same time.
    TweenManager::cancel(box);
    tween::moveLocalX(box, kShakeX, kShakeSeconds).ease(Ease::Punch);
  }
}

void InputDialogSmall::onBtnOkClick() {
  UiPlatform::click();
  // Without an input field the text counts as empty and goes through the same checks.
  const std::string t = inputField ? inputField->text() : std::string();
  std::string compact = t;
  // Spaces are left out for the length test alone: "a b" counts as 2 and fails a minimum of 3.
  // Length is in code points, not bytes, so an accented letter stored as two bytes can count as
  // one.
  std::erase(compact, ' ');
  const int n = TextInput::codePointCount(compact);
  if (n < minChLimit) {
    showError(minErrorMsg);
  } else if (n > maxChlimit) {
    showError(maxErrorMsg);
  } else if (std::find(invalidValues.begin(), invalidValues.end(), t) != invalidValues.end() ||
             (isAcceptable && !isAcceptable(t))) {
    showError(Texts::inputDlgInvalidErrorMsg);
  } else {
    // Saving comes before the pop, since CleanUp removes the listener and empties the field. The
    // listener gets the text as typed, with its spaces.
    OnSave.invoke(t);
    if (ScreensManager::instance) ScreensManager::instance->popScreen(ScreenType::InputDialogSmall);
  }
}

void InputDialogSmall::onInputFieldValueChange(const std::string&) {
  // The first edit after an error takes the message away; with no message showing, the label is
  // not touched.
  if (Text* t = errorText.get(); t && !t->text().empty()) t->setText("");
}

void InputDialogSmall::OnBtnBack() {
  UiPlatform::click();
  // Leaves without invoking OnSave, so the save listener hears nothing when the player backs out.
  if (ScreensManager::instance) ScreensManager::instance->popScreen(ScreenType::InputDialogSmall);
}

void InputDialogSmall::CleanUp() {
  if (TextInput* field = inputField.get()) {
    field->blur();
    // Init leaves the field alone when the record brings no starting text, so without this the
    // last entry would show up in the next dialog.
    field->setText("");
  }
  if (Text* t = errorText.get()) t->setText("");
  OnSave.removeAllListeners();
}

ScreenPrefab InputDialogSmall::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("input_dialog", parent);
    if (!view) return nullptr;
    // The field takes the theme's text colour, faint, as the dialog is made.
    if (Image* fieldBg = view.image("InputField")) fieldBg->setColor(UiTheme::textColor().withAlpha(0.1f));
    Text* placeholder = view.text("Placeholder");
    if (placeholder) placeholder->setColor(UiTheme::textColor().withAlpha(0.45f));
    Node* fieldNode = view.node("InputField");
    // A layout without an "InputField" node still gives a working dialog: field stays null, and
    // the bindings below are skipped.
    auto* field = fieldNode ? fieldNode->addComponent<TextInput>() : nullptr;
    if (field) {
      // The field and both buttons each have a child named "Text", so these are looked up by their
      // full paths.
      field->textLabel = view.text("Dialog/DialogBox/InputField/Text");
      field->placeholder = placeholder;
    }

    Parts parts;
    parts.dialogBox = view.node("DialogBox");
    parts.dialog = view.node("Dialog");
    parts.titleText = view.text("Title");
    parts.placeHolderText = placeholder;
    parts.errorText = view.text("ErrorText");
    parts.btnCancelText = view.text("Dialog/DialogBox/CancelBtn/Text");
    parts.btnSaveText = view.text("Dialog/DialogBox/SaveBtn/Text");
    parts.inputField = field;
    auto* dialog = view.root()->addComponent<InputDialogSmall>(std::move(parts));
    view.onClick("CancelBtn", guarded(dialog, &InputDialogSmall::onBtnCancelClick));
    view.onClick("SaveBtn", guarded(dialog, &InputDialogSmall::onBtnOkClick));
    if (field) {
      field->onValueChanged(guarded(dialog, &InputDialogSmall::onInputFieldValueChange));
      field->onEndEdit(guarded(dialog, &InputDialogSmall::onInputFieldEndEdit));
    }
    return view.root();
  };
}

}  // namespace tf
