/*
 * Runs a login or logout as a chain of callbacks: Init() picks the action, a loader goes up, and
 * the answer leads to an info dialog or straight to pop(). The chain shares waitingForResponse,
 * set when a request begins and cleared by pop() or by the login answer. A callback that finds it
 * false goes no further than closing the loader. pop() is the common end of each path.
 */
#include "services/fb_screen.h"

#include <exception>

#include "core/app_manager.h"
#include "core/constants.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/texts.h"
#include "platform/guarded.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/services/services.h"
#include "platform/tween.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "services/reward_support.h"
#include "ui/info_dialog.h"
#include "ui/loader.h"

namespace tf {
namespace {

constexpr int kAlignMiddleCenter = 4;
constexpr int kAlignLowerCenter = 7;
constexpr float kLogoutCloseDelay = 2.0f;
constexpr float kTallMessage = 1.5f;

}  // namespace

void FBScreen::Init(const std::any& data) {
  view_.applyTheme();
  const auto* record = screenRecord<FBScreenData>(data);
  if (!record) return;
  if (record->onPop) {
    OnPop.removeAllListeners();
    OnPop.addListener(record->onPop);
  }
  // Drops a delayed close left over from an earlier logout; otherwise it could shut the screen
  // just after it was opened again.
  TweenManager::cancel(this);
  waitingForResponse = false;
  action_ = record->fbAction;
  if (Text* t = titleText.get()) t->setText(record->title);
  if (Text* t = view_.text("dialogPanel/btnLogin/Text")) t->setText(Texts::ButtonsTexts::fbLogin);
  if (Text* t = msgText.get()) t->setText(record->message);
  // The LD invitation gives its message more room.
  if (Node* m = msgTextRectTransform.get()) {
    if (auto* anchor = m->getComponent<RectAnchor>()) {
      // The height is measured once, before any stretching, so the factor applies to the layout's
      // own value. With 100, the LD invitation gets 150 and the next plain one 100 again;
      // measuring each time would let it grow to 225.
      if (msgHeight_ <= 0) msgHeight_ = anchor->size.y;
      anchor->size.y = action_ == FBAction::LoginDialogLD ? msgHeight_ * kTallMessage : msgHeight_;
      anchor->apply();
    }
  }
  Button* button = btnLogin.get();
  // Login and Logout start their request inside Init() with the button hidden; the two invitations
  // wait for onBtnLoginClick().
  switch (action_) {
    case FBAction::Login:
      if (button) button->node()->setActive(false);
      doFacebookLogin();
      break;
    case FBAction::Logout:
      if (button) button->node()->setActive(false);
      doFacebookLogout();
      break;
    case FBAction::LoginDialog:
    case FBAction::LoginDialogLD:
      if (button) button->node()->setActive(true);
      break;
  }
}

void FBScreen::onBtnLoginClick() {
  SoundController::playClickEffects();
  // A second tap while a request is running would push another loader and start another login.
  if (waitingForResponse) return;
  doFacebookLogin();
}

void FBScreen::doFacebookLogin() {
  pushScreenOr(ScreenType::Loader, LoaderData{guarded(this, &FBScreen::onLoaderPop)}, [] {});
  // Set before the request goes out, because linkFacebookUserCallback() discards an answer that
  // finds it false, even one delivered during the call.
  waitingForResponse = true;
  SocialNetwork& social = Services::social();
  // A service that is already running goes straight to linking; otherwise init() comes first and
  // onFBInitComplete() continues with the same link call.
  if (social.isInitialized()) {
    AppManager::instance().linkFacebookUser(guarded(this, &FBScreen::linkFacebookUserCallback));
    return;
  }
  try {
    social.init(Callback<>(lifeToken(), [this] { onFBInitComplete(); }),
                [](bool shown) { AppManager::instance().social().OnHideGame(shown); });
  } catch (const std::exception& e) {
    log::error(std::string("The social network could not start: ") + e.what());
    pushFailureDialog();
    closeLoader();
  }
}

void FBScreen::onFBInitComplete() {
  setEnabled(true);
  // pop() may have cleared the flag while the service was starting; the login is then dropped and
  // just the loader is closed.
  if (!waitingForResponse) {
    closeLoader();
    return;
  }
  // The login itself follows the init: a player who was never logged in gets the login.
  if (Services::social().isInitialized()) {
    AppManager::instance().linkFacebookUser(guarded(this, &FBScreen::linkFacebookUserCallback));
  } else {
    log::error("The social network did not start");
    pushFailureDialog();
    closeLoader();
  }
}

void FBScreen::linkFacebookUserCallback(int status) {
  // The loader goes before the flag is checked, so a late answer can't leave it covering the game.
  closeLoader();
  if (!waitingForResponse) return;
  waitingForResponse = false;
  if (status != Constants::Success) {
    pushFailureDialog();
    return;
  }
  const std::string name = Globals::userProfile ? Globals::userProfile->firstName : Globals::FBUserName;
  InfoData info;
  info.title = Texts::TitlesTexts::welcomeTitle;
  info.infoText = Texts::welcome + "\n" + name + "\n";
  info.showOppsImage = false;
  info.textAlignment = kAlignMiddleCenter;
  info.onPop = guarded(this, &FBScreen::onInfoDialogPop);
  pushScreenOr(ScreenType::InfoDialog, info, info.onPop);
}

void FBScreen::pushFailureDialog() {
  InfoData info;
  info.title = Texts::fbLoginFailTitle;
  info.infoText = Texts::fbLoginFailMsg;
  info.showOppsImage = true;
  info.textAlignment = kAlignLowerCenter;
  info.onPop = guarded(this, &FBScreen::onInfoDialogPop);
  pushScreenOr(ScreenType::InfoDialog, info, info.onPop);
}

void FBScreen::doFacebookLogout() {
  pushScreenOr(ScreenType::Loader, LoaderData{guarded(this, &FBScreen::onLoaderPop)}, [] {});
  waitingForResponse = true;
  AppManager::instance().FacebookLogout(guarded(this, &FBScreen::facebookLogoutCallback));
}

// The status is ignored: after any awaited answer the loader stays for two more seconds, then it
// and this screen close.
void FBScreen::facebookLogoutCallback(int) {
  if (!waitingForResponse) return;
  TweenManager::delayedCall(this, kLogoutCloseDelay, guarded(this, [](FBScreen& s) {
                              s.closeLoader();
                              s.pop();
                            }));
}

// Gives up the attempt: pop() clears the flag, so a login answer that comes later opens no dialog.
void FBScreen::onLoaderPop() {
  closeLoader();
  pop();
}

void FBScreen::onInfoDialogPop() { pop(); }

void FBScreen::closeLoader() {
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::Loader);
}

void FBScreen::OnBtnBack() {
  SoundController::playClickEffects();
  pop();
}

void FBScreen::pop() {
  waitingForResponse = false;
  // Listeners are told before the screen is popped, since CleanUp() empties their list.
  OnPop.invoke(false);
  if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::FBScreen);
}

ScreenPrefab FBScreen::prefab() {
  return [](Node* parent) -> Node* {
    LayoutView view = buildLayout("fb_screen", parent);
    if (!view) return nullptr;
    auto* s = view.root()->addComponent<FBScreen>();
    s->view_ = view;
    s->titleText = view.text("titleText");
    s->msgText = view.text("msgText");
    s->msgTextRectTransform = view.node("msgText");
    s->btnLogin = view.button("btnLogin");
    view.onClick("btnLogin", guarded(s, &FBScreen::onBtnLoginClick));
    view.onClick("closeBtn", guarded(s, &FBScreen::OnBtnBack));
    return view.root();
  };
}

}  // namespace tf
