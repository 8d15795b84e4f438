#pragma once
// The short notice shown during play before an in-play interstitial: it announces the
// diamond reward, asks for the interstitial after 1 s and closes by itself (the caller
// grants the reward) when the interstitial closes or after 3.4 s. The back key or OK closes
// it without a reward.
#include <vector>

#include "core/event_bus_manager.h"
#include "platform/component.h"
#include "platform/object.h"
#include "session/screen_records.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class Text;
class Image;

class AdBreakScreen : public Component, public IScreen {
 public:
  static constexpr float kInterstitialDelay = 1.0f;
  static constexpr float kCloseDelay = 3.4f;

  ScreenEvent<> ShowInterstial;
  ScreenEvent<> OnPop;
  Handle<Text> diamondsQtyText, diamondsinfoText;
  Handle<Image> screenBgImage;
  std::vector<Handle<Text>> btnTextList;
  bool isLoaded = false;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onBtnOk() { OnBtnBack(); }
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // The layout "ad_break_screen": a small panel with the reward and an OK button.
  static ScreenPrefab prefab();

 private:
  void pop();
  void stopListening();
  void cancelPending();

  LayoutView view_;
  EventBusManager::ListenerId closedListener_ = 0;
  std::vector<uint64_t> pending_;
};

}  // namespace tf
