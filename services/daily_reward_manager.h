#pragma once
// The five-day ladder of daily diamonds: one claim per calendar day, twice the amount for a
// rewarded video, back to day 1 after a missed day, and a countdown to midnight while nothing
// is due.
#include <array>
#include <string>
#include <vector>

#include "core/event_bus_manager.h"
#include "core/reward_def.h"
#include "core/utils/date_time.h"
#include "platform/component.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class Button;
class Graphic;
class Image;
class Text;

class DailyRewardManager : public Component, public IScreen {
 public:
  static constexpr int kDays = 5;
  // The preference keys of the ladder.
  static constexpr const char* currentDailyRewardKey = "currentDailyRewardKey";

  DailyRewardManager();

  std::vector<DailyReward> dailyRewardList;
  int rewardMultiRV = 2;
  DailyReward unlockReward;
  int unlockRewardIndex = 0;
  int currentRewardIndex = 0;
  bool timerRun = false;

  Handle<Text> timerText, btnClaim2xText, totalDiamondsText;
  Handle<Node> dialog;
  Handle<Button> btnClaim2x, btnClaim;
  std::array<Handle<Text>, kDays> diaQtyTextList;
  std::array<Handle<Image>, kDays> dimImageList, highLightedImageList, animationsImageList;
  std::array<Handle<Graphic>, kDays> tickImageList;
  ScreenEvent<> OnPop;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onBtnClaimClick();
  void onBtnClaim2xClick();
  void loadDailyReward();
  void initRewardPanel();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

  // The layout "daily_reward": the dialog with the five days, the balance, the countdown and
  // the claim and double buttons.
  static ScreenPrefab prefab();

 private:
  void setNextRewardDT();
  void set2xClaimBtn();
  void onVideoAdloaded();
  void onVideoAdPop(bool isGiveReward);
  void pop();
  void applyTheme();
  void showLog(const std::string& text);
  void updateRemainingTime();
  void startCountdown();
  void credit(int qty, const char* how);
  void showTotal();
  void subscribe();
  void unsubscribe();
  void setButton(Button* b, bool shown, bool interactable);

  LayoutView view_;
  EventBusManager::ListenerId loadedListener_ = 0;
  DateTime timerTarget_;
  double timerClock_ = 0;
};

}  // namespace tf
