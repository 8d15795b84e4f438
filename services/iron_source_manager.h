#pragma once
// The game's thin wrapper over the ad-mediation kit: starts it once, keeps an interstitial
// loaded, loads and shows the banner, and turns every kit event into one call on AdsManager.
// Nothing else in the game talks to the kit (the lifecycle forwards pause and resume).
#include <memory>
#include <string>

#include "platform/services/ads.h"

namespace tf {

class IronSourceManager : public AdListener {
 public:
  static IronSourceManager& instance();

  // The kit's application key: $TF_AD_APP_KEY, else "adAppKey" of the settings; never logged.
  static std::string ironSourceAppKey();
  // Seconds between interstitial load requests, and the least wait after an outstanding one.
  static constexpr double kRequestInterval = 120;
  static constexpr double kRequestWait = 180;

  // Does nothing once the kit is started (Globals::isISInit).
  void init();
  void updateAdsConsent(bool consent);
  void checkNetworkIntegration();

  void showBanner();
  void hideBanner();
  void destroyBanner();

  bool isInterstitialReady() const;
  void requestInterstitial();
  void showInterstitial(const std::string& placement);

  // The kit's own answer, logged with the feature flag.
  bool isRVLoaded();
  void showRewardedVideo(const std::string& placement);

  // Kit events.
  void onBannerLoaded() override;
  void onBannerLoadFailed(const std::string& error) override;
  void onInterstitialReady() override;
  void onInterstitialLoadFailed(const std::string& error) override;
  void onInterstitialShown() override;
  void onInterstitialShowFailed(const std::string& error) override;
  void onInterstitialClosed() override;
  void onRewardedVideoAvailabilityChanged(bool available) override;
  void onRewardedVideoOpened() override;
  void onRewardedVideoClosed() override;
  void onRewardedVideoRewarded(const std::string& placement) override;
  void onRewardedVideoShowFailed(const std::string& error) override;

 private:
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

}  // namespace tf
