/*
 * Fills a message dialog from an InfoData record and reports its closing. The prefab binds the OK
 * and close buttons, which both end in OnBtnBack; Init sets the texts and makes the record's onPop
 * the one listener.
 */
#include "ui/info_dialog.h"

#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/ui_text.h"
#include "ui/ui_platform.h"
#include "ui/ui_theme.h"

namespace tf {

void InfoDialog::Init(const std::any& data) {
  view_.applyTheme();
  const auto* record = std::any_cast<InfoData>(&data);
  if (!record) {
    log::error(kWrongRecordMessage);
    return;
  }
  if (Text* t = title.get()) t->setText(record->title);
  if (Text* t = infoText.get()) {
    t->setText(record->infoText);
    // A value outside 0 to 8 matches none of the nine positions, so the text keeps the alignment
    // it had.
    if (record->textAlignment >= 0 && record->textAlignment <= 8) {
      t->setAlignment(static_cast<TextAlign>(record->textAlignment));
    }
  }
  OnPop.removeAllListeners();
  OnPop.addListener(record->onPop);
}

void InfoDialog::CleanUp() { OnPop.removeAllListeners(); }

void InfoDialog::OnBtnBack() {
  UiPlatform::click();
  // The listener is called before the pop, because the manager's CleanUp after it removes the
  // listener.
  OnPop.invoke();
  if (ScreensManager::instance) ScreensManager::instance->popScreen(ScreenType::InfoDialog);
}

ScreenPrefab InfoDialog::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("info_dialog", parent);
    if (!view) return nullptr;
    auto* dialog = view.root()->addComponent<InfoDialog>();
    dialog->view_ = view;
    dialog->title = view.text("Title");
    dialog->infoText = view.text("InfoText");
    view.onClick("OkBtn", guarded(dialog, &InfoDialog::onBtnOk));
    view.onClick("CloseBtn", guarded(dialog, &InfoDialog::OnBtnBack));
    return view.root();
  };
}

}  // namespace tf
