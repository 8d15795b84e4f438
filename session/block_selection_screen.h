#pragma once
// The start-block choice of a new game: a row of offered exponents with their diamond
// prices (the first free), a play button, the shop and a rewarded video for diamonds. The
// close event carries the chosen exponent.
#include <vector>

#include "core/event_bus_manager.h"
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
class Image;
class Node;
class Text;

class BlockSelectionScreen : public Component, public IScreen {
 public:
  static constexpr int kSlots = 10;  // room for the largest offer
  static constexpr int kRewardVideo = 40;

  ScreenEvent<int> OnPop;
  std::vector<Handle<BlockDummy>> blocks;
  std::vector<Handle<Text>> costListText;
  Handle<Node> blocksParrent;
  Handle<Image> btnInnerImagePlay, btnInnerImageDiamd;
  Handle<Image> blockOutlineImage;
  Handle<Node> spinnerImageRect;
  Handle<Node> contentRect;
  Handle<Node> videoAdBtn, videoAdsBtnNoti;
  Handle<Text> videoAdRewardText, userDiamondsText;
  int selectedIndex = 0;
  Vec3 orgScale{1, 1, 1};
  Vec3 scaleUp{1.15f, 1.15f, 1.15f};
  std::vector<int> costList;
  std::vector<int> expList;  // the exponents shown, slot by slot
  bool spinnerImagePosSetBefore = false;
  Handle<Image> dialogBG, coinBG, videoBtnImage;
  std::vector<Handle<Image>> mainBtnImage, outLineImage;
  std::vector<Handle<Text>> texts;
  Handle<Node> dialog;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;

  void onBlockClick(int index);
  void onBtnPlay();
  void onBtnVideoAdClick();
  void onShopClick();
  void onVideoAdloaded();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // The layout: a dialog with the diamond balance, the scrolling row of blocks, the play,
  // video and close buttons.
  static ScreenPrefab prefab();

 private:
  LayoutView view_;
  void bindBlockRow(const LayoutView& view);
  void applyTheme();
  void selectBlock(int index);
  void pop(int index);
  void onVideoAdPop(bool isGiveReward);
  void updateScreenUi();
  void updateDiamonds();
  void subscribe();
  void unsubscribe();

  EventBusManager::ListenerId loadedListener_ = 0, expiredListener_ = 0;
  TweenId spinnerTween_ = 0;
  Vec3 slotScale_{1, 1, 1};
};

}  // namespace tf
