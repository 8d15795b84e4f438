/*
 * Calls from the game go down to the mediation kit, and the kit's events come back through the
 * AdListener overrides, most of them passed on to AdsManager. init must run first: until it sets
 * Globals::isISInit, the banner calls do nothing. The banner and interstitial state lives in
 * Globals rather than in this object: isBannerLoaded chooses between loading and displaying, while
 * IS_INT_REQUESTED and INT_REQUEST_DT keep load requests from piling up.
 */
#include "services/iron_source_manager.h"

#include <chrono>

#include "core/app_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/remote_config.h"
#include "core/scheduler_manager.h"
#include "core/utils/date_time.h"
#include "platform/log.h"
#include "platform/services/services.h"
#include "platform/settings.h"
#include "platform/static_reset.h"
#include "services/ads_manager.h"

namespace tf {
namespace {

std::unique_ptr<IronSourceManager>& holder() {
  static std::unique_ptr<IronSourceManager> instance;
  return instance;
}

// Registers the reset during static initialisation. After a reset the holder is empty, and the
// next instance() call builds a new object.
const bool g_registered = [] {
  StaticReset::add([] { holder().reset(); });
  return true;
}();

std::string flag(bool on) { return on ? "True" : "False"; }

std::string wallText(Globals::Date t) { return DateTime::fromWallTime(t, true).toString(); }

}  // namespace

IronSourceManager& IronSourceManager::instance() {
  if (!holder()) holder() = std::make_unique<IronSourceManager>();
  return *holder();
}

std::string IronSourceManager::ironSourceAppKey() {
  if (auto key = Settings::secret(Settings::Secret::AdAppKey)) return *key;
  return Settings::text("adAppKey");
}

void IronSourceManager::init() {
  if (Globals::isISInit) return;
  AdMediation& kit = Services::ads();
  // Consent is handed over before the kit starts. A missing profile or a negative adConsent means
  // no consent; 0 already counts as consent.
  kit.setConsent(Globals::userProfile && Globals::userProfile->adConsent >= 0);
  kit.init(ironSourceAppKey(), {"rewardedvideo", "interstitial", "banner"});
  kit.validateIntegration();
  Globals::isISInit = true;
  kit.setListener(ListenerRef<AdListener>(this, life_));
  // The lambda holds a bare this, so the event also gets a weak pointer to life_, which expires
  // when this object is destroyed.
  SchedulerManager::addNewEvent([this] { requestInterstitial(); }, kRequestInterval, true, std::weak_ptr<void>(life_));
}

void IronSourceManager::updateAdsConsent(bool consent) { Services::ads().setConsent(consent); }

void IronSourceManager::checkNetworkIntegration() {
  Services::ads().setAdaptersDebug(true);
  Services::ads().validateIntegration();
}

// Without a loaded banner this only starts the load; onBannerLoaded later sets the flag and tells
// AdsManager.
void IronSourceManager::showBanner() {
  if (!Globals::isISInit) return;
  if (Globals::isBannerLoaded) {
    Services::ads().displayBanner();
  } else {
    Services::ads().loadBanner();
  }
}

void IronSourceManager::hideBanner() {
  if (Globals::isISInit && Globals::isBannerLoaded) Services::ads().hideBanner();
}

void IronSourceManager::destroyBanner() {
  if (!Globals::isISInit || !Globals::isBannerLoaded) return;
  // With the flag cleared, the next showBanner loads a new banner instead of displaying the
  // destroyed one.
  Globals::isBannerLoaded = false;
  Services::ads().destroyBanner();
}

bool IronSourceManager::isInterstitialReady() const { return Services::ads().isInterstitialReady(); }

void IronSourceManager::requestInterstitial() {
  const bool ready = isInterstitialReady();
  log::debug("Interstitial request: last asked " + wallText(Globals::INT_REQUEST_DT) + ", outstanding " +
             flag(Globals::IS_INT_REQUESTED) + ", ready " + flag(ready));
  if (ready) return;
  const Globals::Date now = Clock::wallNow();
  const auto wait = std::chrono::seconds(static_cast<int>(kRequestWait));
  // An unanswered request blocks new ones for kRequestWait. After a request at second 0, a call at
  // 120 returns here, while one at 240 is past 180 and asks again. A ready or failed event clears
  // the flag and ends the wait early.
  if (Globals::IS_INT_REQUESTED && now <= Globals::INT_REQUEST_DT + wait) return;
  Services::ads().loadInterstitial();
  Globals::IS_INT_REQUESTED = true;
  Globals::INT_REQUEST_DT = now;
}

void IronSourceManager::showInterstitial(const std::string& placement) {
  if (isInterstitialReady()) Services::ads().showInterstitial(placement);
}

bool IronSourceManager::isRVLoaded() {
  const bool loaded = Services::ads().isRewardedVideoAvailable();
  log::debug("Rewarded video: feature " + flag(AppManager::instance().isFeatureAvailable(FeaturesTypes::REWARDED_ADS)) +
             ", loaded " + flag(loaded));
  return loaded;
}

void IronSourceManager::showRewardedVideo(const std::string& placement) {
  if (Services::ads().isRewardedVideoAvailable()) {
    Services::ads().showRewardedVideo(placement);
  } else {
    // With no video to show, the answer "closed without reward" is given at once, within this
    // call, so AdsManager still hears an outcome.
    AdsManager::instance().onRewardedVideoClosed(false);
  }
}

void IronSourceManager::onBannerLoaded() {
  log::debug("Banner loaded");
  Globals::isBannerLoaded = true;
  AdsManager::instance().onBannerLoaded();
}

void IronSourceManager::onBannerLoadFailed(const std::string& error) { log::debug("Banner failed to load: " + error); }

void IronSourceManager::onInterstitialReady() {
  log::debug("Interstitial ready");
  Globals::IS_INT_REQUESTED = false;
}

void IronSourceManager::onInterstitialLoadFailed(const std::string& error) {
  log::debug("Interstitial failed to load: " + error);
  // Nothing is retried here; clearing the flag lets the next requestInterstitial load without
  // sitting out the wait.
  Globals::IS_INT_REQUESTED = false;
}

void IronSourceManager::onInterstitialShown() { AdsManager::instance().onInterstitialShown(); }

void IronSourceManager::onInterstitialShowFailed(const std::string& error) {
  log::debug("Interstitial failed to show: " + error);
}

void IronSourceManager::onInterstitialClosed() {
  AdsManager::instance().onInterstitialClosed();
  // The shown ad is used up, so the next one is requested now rather than at the next scheduled
  // call.
  requestInterstitial();
}

void IronSourceManager::onRewardedVideoAvailabilityChanged(bool available) {
  log::debug("Rewarded video available: " + flag(available));
  // The event alone is not enough: the kit is asked again, and if the two disagree the video is
  // reported as expired.
  if (available && Services::ads().isRewardedVideoAvailable()) {
    AdsManager::instance().onRewardedVideoLoaded();
  } else {
    AdsManager::instance().onRewardedVideoExpired();
  }
}

void IronSourceManager::onRewardedVideoOpened() { AdsManager::instance().onRewardedVideoShown(); }

void IronSourceManager::onRewardedVideoClosed() { AdsManager::instance().onRewardedVideoClosed(false); }

void IronSourceManager::onRewardedVideoRewarded(const std::string& placement) {
  log::debug("Rewarded video rewarded at " + placement);
  // The reward reaches AdsManager as a close with true; the kit's plain close event passes false.
  AdsManager::instance().onRewardedVideoClosed(true);
}

void IronSourceManager::onRewardedVideoShowFailed(const std::string& error) {
  log::debug("Rewarded video failed to show: " + error);
  AdsManager::instance().OnRewardedAdFailedToStart();
}

}  // namespace tf
