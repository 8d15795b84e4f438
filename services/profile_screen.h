#pragma once
// The profile screen: a player's name, picture, best score and diamonds, for the own profile
// from local data (with the score and the social login or logout button), for another player
// from the game server. Developer users also get a panel of developer buttons. The picture
// comes from the picture cache or the social network; a late reply for a profile no longer
// shown is dropped.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class Button;
class GiftManager;
class Image;
class Node;
class Notification2;
class Text;
class TextInput;
struct PixelImage;
struct UserProfile;

class Profile : public Component, public IScreen {
 public:
  Handle<Node> devPanel, profileDialog, playerScore, layoutMid, pencilImage, dialogBackground, content;
  Handle<Text> scoreText, bestScoreText, starText;
  Handle<Button> btnFbLogIn, btnFbLogOut;
  Handle<Image> profileImage, userPlaceholderImage;
  Handle<TextInput> nameInput;
  Handle<GiftManager> giftManager;
  Handle<Image> dialogBG, closeBtnImage;
  std::vector<Handle<Image>> rowBGs, mainBtnImage;
  Handle<Notification2> noti;
  ScreenEvent<> OnPop;
  std::string m_userId;
  bool waitingForResponse = false;
  std::string currentUrl;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onDestroy() override;

  void onBtnFbLoginClick();
  void onBtnFbLogoutClick();
  void onNameEndEditingInputField(const std::string& text);
  void onBtnDevOptions();
  void onBtnDevChoosePieces();
  void onBtnMaxDebug();
  void onBtnGetDiamonds();
  void onBtnTestScreen();
  void onBtnCrashTest();

  void showNotification(const std::string& text);

  // The layout "profile": the dialog with the picture, name, score rows, the social buttons,
  // the gift button and the developer panel.
  static ScreenPrefab prefab();

 private:
  void loadUserProfile(const std::string& userId);
  void getPlayerProfileCallback(int status, const std::any& response);
  void populateProfile(const UserProfile& profile);
  void getFbImage(const std::optional<std::string>& socialId);
  void getImageCallback(const std::string& tag, std::shared_ptr<const PixelImage> picture);
  void showPlaceholder();
  void onFbScreenPop();
  void onLoaderPop();
  void openingAnimation();
  bool ownProfile() const;
  void pop();
  static void setNameEditable(TextInput* field, bool on);

  LayoutView view_;
  std::string shownFirstName_;
};

}  // namespace tf
