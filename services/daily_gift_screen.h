#pragma once
// Three closed gift boxes: the player picks one, sees its diamonds and takes them, through a
// rewarded video when the screen opened with one ready (the higher amounts), else directly.
// The diamonds fly into the counter; a fresh screen object serves each opening.
#include <array>
#include <functional>
#include <vector>

#include "core/event_bus_manager.h"
#include "core/reward_def.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class Button;
class Image;
class Text;

struct DailyGiftScreenData {
  std::function<void()> onPop;
  Handle<Text> coinsText;  // the caller's diamond counter, used when no game screen exists
};

class DailyGiftScreen : public Component, public IScreen {
 public:
  static constexpr int kBoxes = 3;

  int selectedIndex = 0;
  std::vector<DailyGift> dailyGiftsList;
  Handle<Text> coinsText;
  float addToPosY = 200;
  // The amounts were drawn with a video ready: they are paid only through a video.
  bool videoPath = false;

  Handle<Node> dialog, particles, coinsCollectionIcon;
  Handle<Button> claimBtn, btnVideoClaim;
  Handle<Text> bottomText, coinsRewardText, btnVideoClaimText;
  Handle<Image> bgImage;
  std::array<Handle<Button>, kBoxes> giftBtns;
  std::array<Handle<Node>, kBoxes> giftsTopImages, spinnerImagesRect;
  Vec3 selectedBoxEndPos{}, rewardTextStartPos{}, rewardTextEndPos{};
  ScreenEvent<> OnPop;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onBtnGift1Click() { onBoxClick(0); }
  void onBtnGift2Click() { onBoxClick(1); }
  void onBtnGift3Click() { onBoxClick(2); }
  void onBtnClaimClick();
  void onBtnVideoClaimClick();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // The layout "daily_gift": the dialog with the three boxes, their lids and lights, the
  // amount, the claim and video buttons and the screen's own diamond icon.
  static ScreenPrefab prefab();

 private:
  void onBoxClick(int index);
  void onGiftSelection();
  void startBocOpenAnim();
  void showCoinAnim(int amount);
  void onVideoAdPop(bool isGiveReward);
  void onCoinsAnimEnd();
  void setBtnsStatus(bool interactable);
  void showTakeButton();
  void setVideoButton();
  void pop();
  void applyTheme();
  void setParticles(bool on, bool play = false);
  void take(const char* event);

  LayoutView view_;
  EventBusManager::ListenerId loadedListener_ = 0;
  bool chosen_ = false;
  bool taken_ = false;
  bool flightMissing_ = false;
  bool popped_ = false;
};

}  // namespace tf
