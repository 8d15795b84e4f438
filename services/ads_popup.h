#pragma once
// The server pop-up of the rotation: the social-login invitation, the store review and the
// game share, which pays reward 60 once per installation. The claim shows 4 s after the
// share sheet opened, or at once when the player comes back from outside the game; the back
// key while the reward is pending takes it.
#include <string>

#include "core/pop_up.h"
#include "platform/component.h"
#include "platform/image_codec.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class Button;
class Image;
class Node;
class Text;

class AdsPopup : public Component, public IScreen {
 public:
  static constexpr float kActionDelay = 0.3f;
  static constexpr float kClaimDelay = 4.0f;
  static constexpr float kShareCaptureDelay = 0.05f;
  static constexpr float kSpinnerTurnTime = 10.0f;

  Handle<Node> shade, dialogPanel, iconImage, rewardedShareLayout, spinnerImageRect;
  Handle<Node> fbSprite, shareSprite, rateUsSprite;  // the pictures of the three types
  Handle<Text> titleText, msgText, btnText, rewardQtyText;
  Handle<Button> claimBtn, noThanksBtn, shareBtn;
  PixelImage share2DTexture;  // the picture that is shared, taken of the game on the first share
  ScreenEvent<> OnPop;
  PopUp currentObj;
  int rewardQty = 250;
  bool isRewardPending = false;
  bool giveReward = false;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onBtnOKClick();
  void onBtnClaimClick();
  void onApplicationPause(bool paused) override;
  void onDestroy() override { OnPop.removeAllListeners(); }

  // The layout "ads_popup": the dialog with its picture, the share reward panel and the buttons.
  static ScreenPrefab prefab();

 private:
  void runAction();
  void onFbScreenPop();
  void openStorePage();
  void shareGame();
  void sharePicture();
  void showClaim();
  void pop();

  LayoutView view_;
  bool popped_ = false;
  bool offersReward_ = false;  // reward 60 exists and was never taken
};

}  // namespace tf
