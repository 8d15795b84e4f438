/*
 * Asks for a login name in a panel under the persistent root and answers with the text or, on
 * cancel, with no value. askName builds the panel on first use, gives it a text field and wires
 * its buttons. show keeps the callback, and both buttons end in close, which hides the panel and
 * then answers. The held callback marks an open ask.
 */
#include "services/stand_in_login_panel.h"

#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/text_input.h"
#include "platform/ui_text.h"
#include "ui/screens_manager.h"
#include "ui/ui_platform.h"

namespace tf {

void StandInLoginPanel::show(std::function<void(std::optional<std::string>)> done) {
  if (done_) {
    // A second ask while one is up: the first one is cancelled.
    auto first = std::move(done_);
    done_ = nullptr;
    first(std::nullopt);
  }
  done_ = std::move(done);
  if (TextInput* f = nameField.get()) f->setText(kDefaultName);
  node()->setActive(true);
  node()->setAsLastSibling();
  ScreensManager* screens = ScreensManager::instance.get();
  lockedScreens_ = screens && !screens->isScreenLocked;
  if (lockedScreens_) screens->isScreenLocked = true;
}

void StandInLoginPanel::onBtnLogin() {
  UiPlatform::click();
  TextInput* f = nameField.get();
  // Without a text field the default name is used; otherwise the text is passed on as it stands,
  // even when empty.
  close(f ? f->text() : std::string(kDefaultName));
}

void StandInLoginPanel::onBtnCancel() {
  UiPlatform::click();
  close(std::nullopt);
}

void StandInLoginPanel::close(std::optional<std::string> name) {
  // A press after the answer finds no callback and changes nothing.
  if (!done_) return;
  auto done = std::move(done_);
  done_ = nullptr;
  if (TextInput* f = nameField.get()) f->blur();
  if (ScreensManager* screens = ScreensManager::instance.get(); screens && lockedScreens_) {
    screens->isScreenLocked = false;
  }
  lockedScreens_ = false;
  node()->setActive(false);
  done(std::move(name));
}

void StandInNamePrompt::askName(Callback<std::optional<std::string>> done) {
  if (!panel_) {
    LayoutView view = buildLayout("social_login_panel", World::persistentRoot());
    Node* root = view.root();
    if (!root) {
      log::error("The social login panel could not be built; the login is cancelled");
      // The caller still gets an answer, the same one a cancel gives, so its login does not wait
      // for a panel that cannot appear.
      done.later(std::nullopt);
      return;
    }
    auto* panel = root->addComponent<StandInLoginPanel>();
    panel->view = view;
    if (Node* field = view.node("LoginName")) {
      auto* input = field->addComponent<TextInput>();
      input->textLabel = view.text("LoginName/Text");
      input->setCharacterLimit(40);
      panel->nameField = input;
    }
    view.onClick("LoginOkBtn", guarded(panel, &StandInLoginPanel::onBtnLogin));
    view.onClick("LoginCancelBtn", guarded(panel, &StandInLoginPanel::onBtnCancel));
    panel_ = Handle<StandInLoginPanel>(panel);
  }
  panel_->show([done](std::optional<std::string> name) { done(std::move(name)); });
}

}  // namespace tf
