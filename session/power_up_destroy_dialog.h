#pragma once
// The hammer offer when a game is over (screen type 34): the hammer's price, a use button
// and a close button. The close event carries true when the player takes the hammer.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class Image;
class Node;
class Text;

// The hint behind the hammer: pulses its alpha between minAlpha and maxAlpha.
class PowerUpPopupAnim : public Component {
 public:
  Image* popupImage = nullptr;
  Vec3 scaleDown{0.7f, 0.7f, 0.7f};
  float minAlpha = 0.05f;
  float maxAlpha = 0.4f;
  float scaleupTime = 0.7f;
  float scaleDownTime = 0.7f;
  void startAnim();
  void onDestroy() override;

 private:
  void pulse();
};

class PowerUpDestroyDialog : public Component, public IScreen {
 public:
  static constexpr const char* handPrefKey = "HandOnPowerUpDialog";

  Handle<Text> coinsText;
  Vec3 dialogOrgPos{1, 1, 1};  // (1, 1, 1) until recorded
  ScreenEvent<bool> OnPop;
  int powerupDestroyCost = 150;
  Handle<Node> hand;
  Handle<Image> dialogBG, hammerBG;
  PowerUpPopupAnim* powerupHint = nullptr;
  Handle<Node> dialogRect, dialogUiRect;
  std::vector<Handle<Node>> textList;
  std::vector<Handle<Image>> objRectList;
  float alphaTime = 0.264f;
  float timeMulti = 1;
  Vec3 dialogOrgSize{1, 1, 1};

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onBtnPowerupDestroy();
  void onShopPop();
  void pop(bool isPowerUp);
  void onDestroy() override { OnPop.removeAllListeners(); }

  static ScreenPrefab prefab();

 private:
  void openingAnimation();
  void hideHand();
  LayoutView view_;
  bool sizeRecorded_ = false;
};

}  // namespace tf
