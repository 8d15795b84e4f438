#pragma once
// The social-login screen: runs a login or a logout for the screen that opened it, or first
// shows the login invitation with its button. A loader covers the wait; the outcome is the
// welcome or the failure dialog, and closing either closes the screen. OnPop always hears
// false: callers that care ask the social network whether the player is logged in.
#include <any>

#include "platform/component.h"
#include "platform/object.h"
#include "session/screen_records.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class Button;
class Node;
class Text;

class FBScreen : public Component, public IScreen {
 public:
  Handle<Text> titleText, msgText;
  Handle<Node> msgTextRectTransform;
  Handle<Button> btnLogin;
  ScreenEvent<bool> OnPop;
  bool waitingForResponse = false;

  void Init(const std::any& data) override;
  void CleanUp() override { OnPop.removeAllListeners(); }
  void OnBtnBack() override;
  void onBtnLoginClick();
  void onDestroy() override { OnPop.removeAllListeners(); }

  // The layout "fb_screen": the invitation panel with its title, message and login button.
  static ScreenPrefab prefab();

 private:
  void doFacebookLogin();
  void doFacebookLogout();
  void onFBInitComplete();
  void linkFacebookUserCallback(int status);
  void facebookLogoutCallback(int status);
  void pushFailureDialog();
  void onLoaderPop();
  void onInfoDialogPop();
  void closeLoader();
  void pop();

  LayoutView view_;
  FBAction action_ = FBAction::Login;
  float msgHeight_ = 0;
};

}  // namespace tf
