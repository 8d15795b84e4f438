#pragma once
// The home menu: themes itself, shows the player's diamonds and best score, offers a due
// daily reward on its own (only when a rewarded video is ready) and answers the menu's
// buttons, each of which opens a screen through the screen manager or starts the game.
#include <any>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "ui/layout/layout.h"
#include "ui/screen_type.h"

namespace tf {

class Image;
class LeafsAnimationController;
class Text;

class HomeUIManager : public Component {
 public:
  LeafsAnimationController* leafsAnimationController = nullptr;
  Handle<Text> userDia;
  Handle<Text> userBestScore;
  Handle<Image> gameBgImage;
  std::vector<Handle<Text>> texts;
  Handle<Image> btnLBImage, btnShopImage, btnThemesImage, btnSettingsImage, btnPlayImage, btnProfileImage,
      bestScoreBGImage, coinBGImage;

  void start() override;

  void OnBtnPlayClick();
  void OnBtnDailyDRClick();
  void OnBtnWheelClick();
  void onBtnLeaderboardClick();
  void OnBtnSettingsClick();
  void onBtnThemesClick();
  void onBtnShopClick();
  void onBtnProfileClick();
  void onBtnRateUsClick();

  void onScreenPop();
  void onWheelScreenPop(int amount);
  // The menu's sprites, leaves and text colours from the current theme.
  void applyTheme();

  // Builds the layout "home_scene" under root with its controller and the leaves.
  static HomeUIManager* build(Node& root);

 private:
  void showUserStats();
  void push(ScreenType type, const std::any& data);
  LayoutView view_;
};

}  // namespace tf
