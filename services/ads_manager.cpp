/*
 * Decides when ads may show and passes requests to the mediation network, whose reports come back
 * through the on... methods. Interstitials pass one rule built from remote settings, stored dates
 * and the time of the last one shown. A rewarded video keeps one callback, which receives an
 * opened status and then at most one final status. The videoRewarded_ flag and the video_ number
 * sort out rewards that are repeated or arrive after the close.
 */
#include "services/ads_manager.h"

#include <chrono>
#include <cmath>
#include <memory>

#include "core/app_manager.h"
#include "core/constants.h"
#include "core/data/user_profile.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/remote_config.h"
#include "core/utils/date_time.h"
#include "core/utils/utillites.h"
#include "platform/dispatcher.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/static_reset.h"
#include "services/ad_placements.h"
#include "services/iron_source_manager.h"
#include "ui/screens_manager.h"

namespace tf {
namespace {

std::unique_ptr<AdsManager>& holder() {
  static std::unique_ptr<AdsManager> instance;
  return instance;
}

// The life of the current instance: delayed work of an earlier one is dropped.
std::shared_ptr<char>& life() {
  static std::shared_ptr<char> token = std::make_shared<char>(0);
  return token;
}

// Registered during static initialisation. Replacing the token expires the weak pointers held by
// posted work, so a late-reward check from the old manager does not act on a new one whose video
// number may match.
const bool g_registered = [] {
  StaticReset::add([] {
    holder().reset();
    life() = std::make_shared<char>(0);
  });
  return true;
}();

// Without a loaded profile ads count as off.
bool adsOn() { return Globals::userProfile && Globals::userProfile->isAddFree == Constants::Failure; }

Globals::Date afterSeconds(Globals::Date from, int seconds) { return from + std::chrono::seconds(seconds); }

// Configuration row 19, whatever its status: the coded default when the row is missing, the
// tag's integer (0 when it holds none) otherwise.
struct InterstitialConfig {
  int playTimeInterval = 120;
  int waitAfterInstall = 120;
  int waitAfterBackground = 180;
  int adBreakInterval = 180;
};

InterstitialConfig interstitialConfig() {
  InterstitialConfig c;
  if (auto row = AppManager::instance().GetFeaturesConfig(FeaturesTypes::INTERSTITIAL_ADS)) {
    c.playTimeInterval = tagInt(row->tag1);
    c.waitAfterInstall = tagInt(row->tag2);
    c.waitAfterBackground = tagInt(row->tag3);
    c.adBreakInterval = tagInt(row->tag4);
  }
  return c;
}

}  // namespace

AdsManager::AdsManager() : mediationNetwork(&IronSourceManager::instance()) {}

AdsManager& AdsManager::instance() {
  if (!holder()) holder().reset(new AdsManager());
  return *holder();
}

void AdsManager::init() { mediationNetwork->init(); }

void AdsManager::showBanner() {
  if (adsOn()) mediationNetwork->showBanner();
}

void AdsManager::hideBanner() { mediationNetwork->hideBanner(); }

void AdsManager::destroyBanner() { mediationNetwork->destroyBanner(); }

void AdsManager::onBannerLoaded() {
  if (ScreensManager* screens = ScreensManager::instance.get()) screens->onBannerLoaded();
}

bool AdsManager::doShowIntersialForGame(const std::string& placement) {
  const DateTime now = DateTime::now();
  // Stored even when the answer is no, because ResetInterstitialOnBG() measures from the last
  // check, not from the last ad.
  DateTime::writePref("lastINTCheckDt", now);
  if (!adsOn() || !mediationNetwork->isInterstitialReady() || !Utillites::isInternetAvailable()) return false;

  const InterstitialConfig c = interstitialConfig();
  long long sinceInstall = 0;
  if (Prefs::hasKey("installDt")) {
    sinceInstall = std::llround(now.secondsSince(DateTime::readPref("installDt", now)));
  } else {
    // With no install date stored, the wait starts at this check and sinceInstall stays 0, so any
    // wait of 0 or more refuses this time.
    DateTime::writePref("installDt", now);
  }
  log::debug("Interstitial check: ad break every " + std::to_string(c.adBreakInterval) + " s, " +
             std::to_string(sinceInstall) + " s since install, play time every " + std::to_string(c.playTimeInterval) +
             " s, wait after install " + std::to_string(c.waitAfterInstall) + " s, after background " +
             std::to_string(c.waitAfterBackground) + " s, placement " + placement);
  // The wait must be exceeded, not just reached: with 120, a check at 120 s is refused and one at
  // 121 s passes.
  if (c.waitAfterInstall >= sinceInstall) return false;

  const Globals::Date wallNow = Clock::wallNow();
  if (placement == AdPlacements::OnAdBreak) {
    // An interval of 0 turns ad breaks off, while for the placements below 0 merely removes the
    // wait.
    return c.adBreakInterval > 0 && wallNow > afterSeconds(Globals::lastIntShownDT, c.adBreakInterval);
  }
  if (placement == AdPlacements::ReturnFromBG) {
    // Measured from when the app went to the background, so the time of the last interstitial
    // plays no part.
    return wallNow > afterSeconds(Globals::appBGDT, c.waitAfterBackground);
  }
  if (placement == AdPlacements::OnGameOver || placement == AdPlacements::PausedScreen ||
      placement == AdPlacements::HomeScreen || placement == AdPlacements::NewBlockOpen) {
    return wallNow > afterSeconds(Globals::lastIntShownDT, c.playTimeInterval);
  }
  // Other placements, such as Shop or Wheel, get no interstitial.
  return false;
}

void AdsManager::showInterstitial(const std::string& placement) {
  // The rule tests adsOn() too, but asking first keeps a player without ads from updating the last
  // check time.
  if (!adsOn() || !doShowIntersialForGame(placement)) return;
  mediationNetwork->showInterstitial(placement);
  AppManager::instance().logAnalyticsEvents("INT_" + placement, true);
}

void AdsManager::ResetInterstitialOnBG() {
  const DateTime now = DateTime::now();
  if (Prefs::hasKey("lastINTCheckDt")) {
    const long long d = std::llround(now.secondsSince(DateTime::readPref("lastINTCheckDt", now)));
    // A check 120 s ago leaves lastINTDt alone and one 301 s ago moves it to now. A difference
    // that rounds to 0 also moves it, while a negative one, after the clock was set back, returns
    // here.
    if (d != 0 && d <= 300) return;
  } else {
    DateTime::writePref("lastINTCheckDt", now);
  }
  DateTime::writePref("lastINTDt", now);
}

void AdsManager::onInterstitialShown() {
  AppManager::instance().SetLevelCompleteAdvertStatus(1);
  ++Globals::userSession.intShow;
  ++Globals::ints;
  DateTime::writePref("lastINTDt", DateTime::now());
  AppManager::instance().logAnalyticsEvents("INT_Shown", true);
  // This is the time the interval rules compare against; the stored lastINTDt is not read by them.
  Globals::lastIntShownDT = Clock::wallNow();
}

void AdsManager::onInterstitialClosed() {
  // Cleared before publishing, so listeners already see interstitials unblocked.
  Globals::blockInterstitialAds = false;
  EventBusManager::publishEvent(EvtType::OnInterstitialClosed);
}

bool AdsManager::isRewardedVideoAvailable() {
  AppManager& app = AppManager::instance();
  return app.isFeatureAvailable(FeaturesTypes::REWARDED_ADS) && app.isRVQuotaAvailable() &&
         mediationNetwork->isRVLoaded();
}

void AdsManager::showRewardBaseAd(StatusCallBackDelegate callBack, const std::string& placement) {
  statusCallBack = std::move(callBack);
  videoRewarded_ = false;
  // Numbers each request, so a delayed check belonging to an earlier video can tell that it is out
  // of date.
  ++video_;
  if (!mediationNetwork->isRVLoaded()) {
    // The callback runs inside this call, before it returns, when no video is loaded.
    sendStatus(Constants::Failure);
    return;
  }
  mediationNetwork->showRewardedVideo(placement);
  AppManager::instance().logAnalyticsEvents("RV_" + placement, true);
}

void AdsManager::sendStatus(int code) {
  if (!statusCallBack) return;
  StatusCallBackDelegate callBack = statusCallBack;
  // A final status clears the stored callback before calling the copy. A second final status then
  // finds nothing to call, and a callback that starts another video can store its own without
  // losing it. The opened status keeps the callback for the result to follow.
  if (code != VideoOpened) statusCallBack = nullptr;
  callBack(code);
}

void AdsManager::onRewardedVideoShown() { sendStatus(VideoOpened); }

void AdsManager::onRewardedVideoClosed(bool rewarded) {
  Globals::blockInterstitialAds = false;
  if (rewarded) {
    if (videoRewarded_) return;  // the kit repeated the reward
    videoRewarded_ = true;
    // Counters are updated before the callback, so it already sees this video counted.
    setVariableOnRvFinished();
    sendStatus(Constants::Success);
    return;
  }
  // A close that follows the reward has nothing left to report.
  if (videoRewarded_) return;
  // The kit may report the reward after the close: give it a moment before reporting 400.
  const uint64_t video = video_;
  Dispatcher::main().postAfter(kLateRewardWait, std::weak_ptr<void>(life()), [video] {
    AdsManager& ads = AdsManager::instance();
    // If video 7 closes and its reward arrives during the wait, the flag is set and nothing is
    // sent. If video 8 was requested meanwhile, the numbers differ and its callback is left alone.
    if (ads.video_ == video && !ads.videoRewarded_) ads.sendStatus(VideoClosedWithoutReward);
  });
}

void AdsManager::setVariableOnRvFinished() {
  const DateTime now = DateTime::now();
  const DateTime last = DateTime::readPref("lastTimeRVShown", now);
  // The count restarts when the day changes: 4 from yesterday becomes 1, 4 from today becomes 5.
  // The last date must be read before it is overwritten below.
  const int today = last.dayNumber() == now.dayNumber() ? Prefs::getInt("todayRvCount", 0) : 0;
  Prefs::setInt("todayRvCount", today + 1);
  Prefs::setInt("levelSinceLastRV", 0);
  DateTime::writePref("lastTimeRVShown", now);
  ++Globals::userSession.rvShow;
  ++Globals::rv;
  AppManager::instance().logAnalyticsEvents("RV_Shown", true);
}

void AdsManager::OnRewardedAdFailedToStart() { sendStatus(Constants::Failure); }

void AdsManager::onRewardedVideoLoaded() {
  // A loaded video is announced only if the feature is on and quota remains, so listeners do not
  // offer one that would be refused.
  if (isRewardedVideoAvailable()) EventBusManager::publishEvent(EvtType::VideoAdLoaded);
}

void AdsManager::onRewardedVideoExpired() { EventBusManager::publishEvent(EvtType::VideoAdExpired); }

void AdsManager::checkNetworkIntegration() { mediationNetwork->checkNetworkIntegration(); }

}  // namespace tf
