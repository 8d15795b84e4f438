#pragma once
// The two milestone dialogs. The first creation of a milestone block announces it and offers
// its diamond reward, multiplied by a rewarded video at the mark a sweeping needle picks; a
// later creation offers to double the block for the milestone's price. Both only show and
// choose: the caller credits or charges in their close callbacks.
#include <string>
#include <vector>

#include "core/data/records.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/tween.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class BlockDummy;
class Button;
class Image;
class Node;
class Text;

// Values put into share links: everything but unreserved characters percent-encoded.
std::string percentEncode(const std::string& value);

class NewMileStoneAchievedScreen : public Component, public IScreen {
 public:
  ScreenEvent<bool> OnPop;

  MilestoneDef milestoneObj;
  int rewardDiaValue = 20;
  int rewardMultiRV = 3;
  bool isDouble = false;
  bool doShowInterstitial = false;
  std::string shareNewBlockValue;
  bool updateXText = false;
  std::vector<int> rewardsX{2, 3, 4, 5, 4, 3, 2};
  Vec3 dialogOrgPos{1, 1, 1};
  Vec3 dialogOrgSize{1, 1, 1};
  std::string urlFb, urlNative;
  float alphaTime = 0.264f;
  float timeMulti = 1;
  float time1 = 0.16667f;
  float timeShort = 0.083335f;
  Vec3 scaleDown{0.8f, 0.8f, 0.8f};
  // Local x stations of the block row.
  float blockPanelXPosList[3] = {270, 135, 0};

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void btnVideoClick();
  void onBtnFBShareClick();
  void onBtnShareClick();
  void update() override;
  void onDestroy() override;

  // The multiplier of the bar mark nearest the needle (the later mark on a tie); moveIt
  // stops the needle and snaps it onto that mark.
  int getRewardValue(bool moveIt);
  // A video press waits for its result: back and close do nothing meanwhile.
  bool videoPending() const { return videoPending_; }
  bool closing() const { return closing_; }

  // The layout "new_milestone".
  static ScreenPrefab prefab();

 private:
  void bind(const LayoutView& view);
  void applyTheme();
  void initAnim(int exp);
  void animStart();
  void scaleAnim(Node* node, float delay);
  void makeBlockDim(BlockDummy* block);
  void initMovingBar();
  void moveLeft();
  void moveRight();
  void onVideoPop(bool giveReward);
  void showCoinAnim();
  void onCoinsAnimEnd();
  void pop(bool result);
  void fbShare();
  void onFbScreenPop(bool);
  void showClaimButtons();
  void showVideoLabel();
  void cancelPendingVideo();
  // Delayed calls of this opening only.
  void later(float seconds, std::function<void()> fn);

  LayoutView view_;
  Handle<Node> dialogRect, closeBtn, claimBtn, videoBtn, thanksBtn, blocksPanel, diamondPanel, barPanel, needle,
      btnShare, btnFBShare, spinnerImageRect, particles, coinBack, lockImage, shareBtnImage, fbBtnImage, diamondImage;
  Handle<Text> congratText, infoText, diamondText, videoXValue, noThanksText, nextText;
  Handle<Image> thanksImage;
  std::vector<Handle<Node>> xRewardValueObjs;
  std::vector<Handle<BlockDummy>> blocks;
  std::vector<Handle<Button>> allBtns;
  std::vector<Handle<Image>> outlineImages;
  int opening_ = 0;
  bool videoPending_ = false;
  bool closing_ = false;
  bool popped_ = false;
  TweenId videoCall_ = 0;
};

class MiniMilestoneScreen : public Component, public IScreen {
 public:
  ScreenEvent<bool> OnPop;
  int requiredCoins = 20;
  float alphaTime = 0.264f;
  float timeMulti = 1;
  Vec3 dialogOrgSize{1, 1, 1};
  Vec3 blockOrgSize{1, 1, 1};
  float alphaColor = 1;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onBtnDouble();

  // The layout "mini_milestone".
  static ScreenPrefab prefab();

 private:
  void applyTheme();
  void initAnim();
  void animStart();
  void pop(bool result);
  void onShopPop();

  LayoutView view_;
  Handle<Node> dialogRect, dialogUiRect, tileRect, spinnerImageRect;
  Handle<Text> infoText, coinsText;
  Handle<Image> coinBack;
  Handle<BlockDummy> block;
  std::vector<Handle<Node>> textList;
  bool popped_ = true;
};

}  // namespace tf
