/*
 * Simulates an ad kit with timers and flags. A load waits out the fill delay, then marks the ad as
 * ready and tells the listener. A full-screen show spends the ready flag, raises the showing flag
 * that both formats share and hands a panel to the presenter, whose answer lowers it and reports
 * the close. Banner and interstitial loads are ignored before init, while rewarded video refills
 * itself after a showing. The scripted variant lets a script decide whether a load or show
 * succeeds and passes the matching events to the listener.
 */
#include "platform/services/ads.h"

#include <algorithm>

#include "platform/log.h"

namespace tf {

// Cannot report an early close: a 15 second panel is answered with done(true) once those 15
// seconds have passed.
void HeadlessAdPresenter::present(const AdPanel& panel, std::function<void(bool watched)> done) {
  Dispatcher::main().postAfter(panel.countdown, [done = std::move(done)] { done(true); });
}

LocalAds::LocalAds(std::shared_ptr<AdPresenter> presenter) : LocalAds(std::move(presenter), Timing{}) {}

// A null presenter is replaced by a headless one, so the calls through presenter_ need no null
// check.
LocalAds::LocalAds(std::shared_ptr<AdPresenter> presenter, Timing timing)
    : presenter_(presenter ? std::move(presenter) : std::make_shared<HeadlessAdPresenter>()), timing_(timing) {}

void LocalAds::setPresenter(std::shared_ptr<AdPresenter> presenter) {
  presenter_ = presenter ? std::move(presenter) : std::make_shared<HeadlessAdPresenter>();
}

// The queue gets only a weak reference to life_, which ends with this object; that is why the work
// passed in here may capture a bare this.
void LocalAds::after(double seconds, std::function<void()> work) {
  Dispatcher::main().postAfter(seconds, std::weak_ptr<void>(life_), std::move(work));
}

void LocalAds::setConsent(bool consent) {
  consent_ = consent;
  log::debug(std::string("Ads: consent ") + (consent ? "given" : "refused"));
}

void LocalAds::init(const std::string& appKey, const std::vector<std::string>& adUnits) {
  if (appKey.empty()) {
    log::warning("Ads: no app key is set; the local stand-in carries on without one");
  }
  units_ = adUnits;
  initialised_ = true;
  // Rewarded video has no load call of its own, so its first fill starts here, and only if the
  // unit was listed. Interstitials and banners wait for their load calls.
  if (std::find(units_.begin(), units_.end(), "rewardedvideo") != units_.end()) {
    fillRewarded();
  }
}

void LocalAds::validateIntegration() {
  std::string units;
  for (const std::string& u : units_) {
    units += (units.empty() ? "" : ", ") + u;
  }
  log::info("Ads: local stand-in, " + std::string(initialised_ ? "initialised" : "not initialised") +
            ", units: " + units);
}

void LocalAds::setAdaptersDebug(bool on) { log::debug(std::string("Ads: adapters debug ") + (on ? "on" : "off")); }

void LocalAds::fillRewarded() {
  // A pending fill or an unspent video ends the call, so a repeated init queues no second fill and
  // no second availability event.
  if (rewardedLoading_ || rewardedAvailable_) {
    return;
  }
  rewardedLoading_ = true;
  after(timing_.fillDelay, [this] {
    rewardedLoading_ = false;
    rewardedAvailable_ = true;
    emit([](AdListener& l) { l.onRewardedVideoAvailabilityChanged(true); });
  });
}

void LocalAds::loadBanner() {
  // Only a pending load turns the call away. A banner that has already loaded goes through the
  // delay again and becomes visible again, even if it was hidden.
  if (!initialised_ || bannerLoading_) {
    return;
  }
  bannerLoading_ = true;
  after(timing_.fillDelay, [this] {
    bannerLoading_ = false;
    bannerLoaded_ = true;
    presenter_->setBannerVisible(true);
    emit([](AdListener& l) { l.onBannerLoaded(); });
  });
}

void LocalAds::displayBanner() {
  if (bannerLoaded_) {
    presenter_->setBannerVisible(true);
  }
}

void LocalAds::hideBanner() {
  if (bannerLoaded_) {
    presenter_->setBannerVisible(false);
  }
}

void LocalAds::destroyBanner() {
  // With the flag cleared, displayBanner and hideBanner do nothing until a load completes.
  bannerLoaded_ = false;
  presenter_->setBannerVisible(false);
}

void LocalAds::loadInterstitial() {
  // Unlike a banner, an interstitial that is ready also blocks the load, so one at most is held
  // until a show spends it.
  if (!initialised_ || interstitialLoading_ || interstitialReady_) {
    return;
  }
  interstitialLoading_ = true;
  after(timing_.fillDelay, [this] {
    interstitialLoading_ = false;
    interstitialReady_ = true;
    emit([](AdListener& l) { l.onInterstitialReady(); });
  });
}

void LocalAds::showInterstitial(const std::string& placement) {
  // A refusal because another ad is showing leaves the ready flag alone, so the interstitial can
  // still be shown later.
  if (!interstitialReady_ || showing_) {
    emit([](AdListener& l) { l.onInterstitialShowFailed("no interstitial is ready"); });
    return;
  }
  // Both flags change before the presenter is called. If it answered at once and showing_ were set
  // afterwards, the flag would stay true and every later show would be refused.
  interstitialReady_ = false;
  showing_ = true;
  emit([](AdListener& l) { l.onInterstitialOpened(); });
  emit([](AdListener& l) { l.onInterstitialShown(); });
  // The presenter is shared and may outlive this object, so the callback tests a weak copy of
  // life_ before it touches a member.
  std::weak_ptr<void> life = life_;
  presenter_->present({AdFormat::Interstitial, placement, timing_.interstitialCountdown}, [this, life](bool) {
    if (life.expired()) {
      return;
    }
    showing_ = false;
    emit([](AdListener& l) { l.onInterstitialClosed(); });
  });
}

void LocalAds::showRewardedVideo(const std::string& placement) {
  if (!rewardedAvailable_ || showing_) {
    emit([](AdListener& l) { l.onRewardedVideoShowFailed("no rewarded video is available"); });
    return;
  }
  rewardedAvailable_ = false;
  showing_ = true;
  emit([](AdListener& l) { l.onRewardedVideoOpened(); });
  emit([](AdListener& l) { l.onRewardedVideoStarted(); });
  emit([](AdListener& l) { l.onRewardedVideoAvailabilityChanged(false); });
  std::weak_ptr<void> life = life_;
  presenter_->present({AdFormat::RewardedVideo, placement, timing_.rewardedCountdown},
                      [this, life, placement](bool watched) {
                        if (life.expired()) {
                          return;
                        }
                        showing_ = false;
                        // The reward comes before the close, as the game expects.
                        if (watched) {
                          // An early close skips both of these events, so done(false) leads to the
                          // close event alone.
                          emit([](AdListener& l) { l.onRewardedVideoEnded(); });
                          emit([placement](AdListener& l) { l.onRewardedVideoRewarded(placement); });
                        }
                        emit([](AdListener& l) { l.onRewardedVideoClosed(); });
                        // Replaces the spent video; with the default timing the next one is
                        // available 1.5 seconds after this point.
                        fillRewarded();
                      });
}

void LocalAds::onApplicationPause(bool paused) {
  log::debug(std::string("Ads: application ") + (paused ? "paused" : "resumed"));
}

void ScriptedAds::init(const std::string& key, const std::vector<std::string>& u) {
  appKey = key;
  units = u;
  initialised = true;
}

void ScriptedAds::loadBanner() {
  script.deliver(
      "loadBanner",
      [l = listener] {
        if (AdListener* a = l.get()) a->onBannerLoaded();
      },
      [l = listener] {
        if (AdListener* a = l.get()) a->onBannerLoadFailed("scripted failure");
      });
}

void ScriptedAds::loadInterstitial() {
  script.deliver(
      "loadInterstitial",
      [this, l = listener] {
        // Set before the event, so a listener that asks isInterstitialReady() from its handler
        // gets true.
        interstitialReady = true;
        if (AdListener* a = l.get()) a->onInterstitialReady();
      },
      [l = listener] {
        if (AdListener* a = l.get()) a->onInterstitialLoadFailed("scripted failure");
      });
}

void ScriptedAds::showInterstitial(const std::string& placement) {
  // Recorded whatever the outcome, and readiness is not checked, so a test can show an ad without
  // loading one first.
  placementsShown.push_back(placement);
  script.deliver(
      "showInterstitial",
      [this, l = listener] {
        // Only success spends the interstitial; a scripted failure leaves the flag as it was.
        interstitialReady = false;
        if (AdListener* a = l.get()) a->onInterstitialOpened();
        if (AdListener* a = l.get()) a->onInterstitialShown();
        if (AdListener* a = l.get()) a->onInterstitialClosed();
      },
      [l = listener] {
        if (AdListener* a = l.get()) a->onInterstitialShowFailed("scripted failure");
      });
}

void ScriptedAds::showRewardedVideo(const std::string& placement) {
  placementsShown.push_back(placement);
  script.deliver(
      "showRewardedVideo",
      [l = listener, placement] {
        // The listener is looked up again before each event, as a handler may have changed things.
        // rewardedAvailable is neither read nor changed here; tests set it themselves.
        if (AdListener* a = l.get()) a->onRewardedVideoOpened();
        if (AdListener* a = l.get()) a->onRewardedVideoRewarded(placement);
        if (AdListener* a = l.get()) a->onRewardedVideoClosed();
      },
      [l = listener] {
        if (AdListener* a = l.get()) a->onRewardedVideoShowFailed("scripted failure");
      });
}

}  // namespace tf
