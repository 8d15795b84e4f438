#pragma once
// Ad mediation: banner, interstitial and rewarded video, with the events a mediation kit sends.
// Events always arrive later on the main loop. The stand-in fills after a short delay and, when
// an ad is shown, asks the game's presenter for a full-screen panel with a countdown and a close
// button; without a presenter of the game's, a headless one waits out the countdown on the clock.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/kit_support.h"

namespace tf {

class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void onBannerLoaded() {}
  virtual void onBannerLoadFailed(const std::string& /*error*/) {}
  virtual void onBannerClicked() {}
  virtual void onBannerScreenPresented() {}
  virtual void onBannerScreenDismissed() {}
  virtual void onBannerLeftApplication() {}
  virtual void onInterstitialReady() {}
  virtual void onInterstitialLoadFailed(const std::string& /*error*/) {}
  virtual void onInterstitialOpened() {}
  virtual void onInterstitialShown() {}
  virtual void onInterstitialShowFailed(const std::string& /*error*/) {}
  virtual void onInterstitialClicked() {}
  virtual void onInterstitialClosed() {}
  virtual void onRewardedVideoAvailabilityChanged(bool /*available*/) {}
  virtual void onRewardedVideoOpened() {}
  virtual void onRewardedVideoStarted() {}
  virtual void onRewardedVideoEnded() {}
  virtual void onRewardedVideoClicked() {}
  virtual void onRewardedVideoRewarded(const std::string& /*placement*/) {}
  virtual void onRewardedVideoClosed() {}
  virtual void onRewardedVideoShowFailed(const std::string& /*error*/) {}
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;
  virtual void setListener(ListenerRef<AdListener> listener) = 0;
  virtual void setConsent(bool consent) = 0;
  // adUnits: "rewardedvideo", "interstitial", "banner".
  virtual void init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
  virtual void validateIntegration() = 0;
  virtual void setAdaptersDebug(bool on) = 0;
  // The standard banner size at the bottom of the screen; shown as soon as it has loaded.
  virtual void loadBanner() = 0;
  virtual void displayBanner() = 0;
  virtual void hideBanner() = 0;
  virtual void destroyBanner() = 0;
  virtual bool isInterstitialReady() const = 0;
  virtual void loadInterstitial() = 0;
  virtual void showInterstitial(const std::string& placement) = 0;
  virtual bool isRewardedVideoAvailable() const = 0;
  virtual void showRewardedVideo(const std::string& placement) = 0;
  virtual void onApplicationPause(bool paused) = 0;
};

enum class AdFormat { Interstitial, RewardedVideo };

struct AdPanel {
  AdFormat format = AdFormat::Interstitial;
  std::string placement;
  double countdown = 0;  // seconds until the ad counts as watched
};

// The game's UI shows the ads; platform code only asks for them.
class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  // A full-screen panel with the countdown and a close button. done(true) when the countdown ran
  // out before the player closed it, done(false) when closed early.
  virtual void present(const AdPanel& panel, std::function<void(bool watched)> done) = 0;
  virtual void setBannerVisible(bool /*visible*/) {}
};

// Waits out the countdown on the monotonic clock, then closes the panel.
class HeadlessAdPresenter : public AdPresenter {
 public:
  void present(const AdPanel& panel, std::function<void(bool watched)> done) override;
  void setBannerVisible(bool visible) override { bannerVisible = visible; }
  bool bannerVisible = false;
};

class LocalAds : public AdMediation {
 public:
  struct Timing {
    double fillDelay = 1.5;
    double interstitialCountdown = 5;
    double rewardedCountdown = 15;
  };
  explicit LocalAds(std::shared_ptr<AdPresenter> presenter = nullptr);
  LocalAds(std::shared_ptr<AdPresenter> presenter, Timing timing);
  void setPresenter(std::shared_ptr<AdPresenter> presenter);

  void setListener(ListenerRef<AdListener> listener) override { listener_ = listener; }
  void setConsent(bool consent) override;
  void init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
  void validateIntegration() override;
  void setAdaptersDebug(bool on) override;
  void loadBanner() override;
  void displayBanner() override;
  void hideBanner() override;
  void destroyBanner() override;
  bool isInterstitialReady() const override { return interstitialReady_; }
  void loadInterstitial() override;
  void showInterstitial(const std::string& placement) override;
  bool isRewardedVideoAvailable() const override { return rewardedAvailable_; }
  void showRewardedVideo(const std::string& placement) override;
  void onApplicationPause(bool paused) override;

  bool isShowing() const { return showing_; }

 private:
  void fillRewarded();
  void emit(std::function<void(AdListener&)> event) { listener_.later(std::move(event)); }
  // Work after a delay, dropped if this object is gone by then.
  void after(double seconds, std::function<void()> work);

  std::shared_ptr<AdPresenter> presenter_;
  Timing timing_;
  ListenerRef<AdListener> listener_;
  std::vector<std::string> units_;
  bool initialised_ = false;
  bool consent_ = false;
  bool bannerLoaded_ = false;
  bool bannerLoading_ = false;
  bool interstitialReady_ = false;
  bool interstitialLoading_ = false;
  bool rewardedAvailable_ = false;
  bool rewardedLoading_ = false;
  bool showing_ = false;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

// Script ops: "loadBanner", "loadInterstitial" (success: ready, failure: load failed),
// "showInterstitial" (success: opened, shown, closed; failure: show failed), "showRewardedVideo"
// (success: opened, rewarded, closed; failure: show failed). Tests send any other event, in any
// order and as often as they like, with emit().
class ScriptedAds : public AdMediation {
 public:
  void setListener(ListenerRef<AdListener> l) override { listener = l; }
  void setConsent(bool c) override { consent = c; }
  void init(const std::string& key, const std::vector<std::string>& units) override;
  void validateIntegration() override { ++validations; }
  void setAdaptersDebug(bool on) override { adaptersDebug = on; }
  void loadBanner() override;
  void displayBanner() override { bannerShown = true; }
  void hideBanner() override { bannerShown = false; }
  void destroyBanner() override {
    bannerShown = false;
    ++bannerDestroys;
  }
  bool isInterstitialReady() const override { return interstitialReady; }
  void loadInterstitial() override;
  void showInterstitial(const std::string& placement) override;
  bool isRewardedVideoAvailable() const override { return rewardedAvailable; }
  void showRewardedVideo(const std::string& placement) override;
  void onApplicationPause(bool paused) override { pauses.push_back(paused); }

  void emit(std::function<void(AdListener&)> event) { listener.later(std::move(event)); }

  Script script;
  ListenerRef<AdListener> listener;
  std::string appKey;
  std::vector<std::string> units, placementsShown;
  std::vector<bool> pauses;
  bool initialised = false, consent = false, adaptersDebug = false, bannerShown = false;
  bool interstitialReady = false, rewardedAvailable = false;
  int validations = 0, bannerDestroys = 0;
};

}  // namespace tf
