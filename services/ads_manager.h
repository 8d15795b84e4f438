#pragma once
// The game's ad policy: whether an interstitial may show at a placement, the bottom banner,
// rewarded videos for one waiting caller at a time, and the bus events VideoAdLoaded,
// VideoAdExpired and OnInterstitialClosed. Only the VideoAd screen asks for a video.
#include <cstdint>
#include <string>

#include "core/callbacks.h"

namespace tf {

class IronSourceManager;

class AdsManager {
 public:
  // Rewarded-video statuses besides 100 and -100.
  static constexpr int VideoOpened = 300;
  static constexpr int VideoClosedWithoutReward = 400;
  // How long a close waits for a reward the kit reports after it.
  static constexpr double kLateRewardWait = 1.0;

  static AdsManager& instance();

  IronSourceManager* mediationNetwork = nullptr;
  // The one caller waiting for a rewarded video's outcome; empty when nobody waits.
  StatusCallBackDelegate statusCallBack;

  void init();
  // Banner: only for players with ads (isAddFree -100); destroy does not ask.
  void showBanner();
  void hideBanner();
  void destroyBanner();

  // The interstitial gate: true when one may be shown now at the placement.
  bool doShowIntersialForGame(const std::string& placement);
  void showInterstitial(const std::string& placement);
  // On return from the background, before the "BG" gate.
  void ResetInterstitialOnBG();

  bool isRewardedVideoAvailable();
  // Replaces the waiting caller; it hears 300 when the video opens, then one of 100, 400, -100.
  void showRewardBaseAd(StatusCallBackDelegate callBack, const std::string& placement);
  void checkNetworkIntegration();

  // From the wrapper.
  void onBannerLoaded();
  void onInterstitialShown();
  void onInterstitialClosed();
  void onRewardedVideoLoaded();
  void onRewardedVideoExpired();
  void onRewardedVideoShown();
  void onRewardedVideoClosed(bool rewarded);
  void OnRewardedAdFailedToStart();

 private:
  AdsManager();
  void sendStatus(int code);
  void setVariableOnRvFinished();

  bool videoRewarded_ = false;  // the current video's reward arrived
  uint64_t video_ = 0;          // names the current video; a pending late-reward wait checks it
};

}  // namespace tf
