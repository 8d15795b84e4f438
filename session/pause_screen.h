#pragma once
// The pause menu: music, sound and vibration toggles, themes, profile, settings, home and
// a restart behind a confirmation. Closing it lets play go on.
#include <array>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/tween.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class Image;
class Node;
class Text;
enum class Sprite_Type : int;

class PauseScreen : public Component, public IScreen, public PointerHandler {
 public:
  ScreenEvent<> OnPop;
  double time = 0;
  Handle<Node> dialog, profileBtn, btnVibration;
  Handle<Image> musicImage, soundImage, vibrationImage;
  // Index 0 off, 1 on.
  std::array<Sprite_Type, 2> spritesMusic{}, spritesSound{}, spritesVibration{};
  Handle<Image> dialogBgImage, profielImage, themeImage, btnCloseImage;
  std::vector<Handle<Image>> btnsMainImages;
  // The toggles' captions ("ON"/"OFF" under art-less looks).
  Handle<Text> musicState, soundState, vibrationState;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;

  void OnBtnHomeClick();
  void OnBtnSettingsClick();
  void onBtnSettingsClick() { OnBtnSettingsClick(); }
  void onBtnSoundClick();
  void onBtnMusicClick();
  void onBtnVibrationClick();
  void onBtnThemesClick();
  void onBtnRestartClick();
  void onBtnProfileClick();

  unsigned pointerEvents() const override { return Down; }
  void onPointerDown(const PointerEvent&) override {}

  void onDestroy() override;

  // The layout: a dialog with the three toggles, themes, profile, restart, settings and home.
  static ScreenPrefab prefab();

 private:
  void applyTheme();
  void showToggle(Image* image, Text* state, const std::array<Sprite_Type, 2>& sprites, bool on);
  void onResetConfirmation();
  void cancelInterstitial();

  LayoutView view_;
  Vec3 dialogScale_{1, 1, 1};
  TweenId interstitialCall_ = 0;
};

}  // namespace tf
