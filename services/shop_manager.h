#pragma once
// The shop: one row, the free video, while a rewarded video can be offered. Watching it pays
// reward 40 and shows the "REWARD" dialog; the list is loaded again and the row comes back
// when the next video has loaded. With nothing to offer at the opening it says so and closes.
#include <string>
#include <vector>

#include "core/event_bus_manager.h"
#include "platform/component.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class ListViewManager;
class Node;
class Text;

// One row of the shop's list.
struct ShopRow {
  std::string name;
  int amount = 0;
  std::string label;
  std::string id;
  int kind = 0;  // 0: video
  int order = 0;
};

class ShopManager : public Component, public IScreen {
 public:
  static constexpr int kVideoKind = 0;
  static constexpr const char* kVideoRowId = "0";
  // The row's pictures: the amount's diamond, the free banner and the video mark.
  static constexpr const char* diamondSprite = "common/Shop_Diamond";
  static constexpr const char* freeBannerSprite = "common/Free_Banner";
  static constexpr const char* VideoAdSprite = "common/Video_Ad";

  ScreenEvent<> OnPop;
  Handle<ListViewManager> listViewShop;
  Handle<Text> starText;
  bool isFromGameEnd = false;
  std::vector<ShopRow> rows;  // the rows now shown

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void lvShopBtnClickHandler(const std::string& btnText, const std::string& id);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // The layout "shop_manager": the screen with the balance and the list of "shop_row" rows.
  static ScreenPrefab prefab();

 private:
  // The rows that can be offered now.
  static std::vector<ShopRow> buildRows();
  void loadShop(bool opening);
  bool fillList();
  void refreshBalance();
  void onVideoAdPop(bool watched);
  void onVideoAdLoadedEvent();
  void closeWithNothingOffered();
  void pop();

  LayoutView view_;
  EventBusManager::ListenerId loadedListener_ = 0;
};

}  // namespace tf
