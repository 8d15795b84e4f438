/*
 * Connects the ad code to the layers that must not depend on it, by supplying screen templates and
 * filling function hooks. Each hook looks up AdsManager when it is called and does not hold a
 * reference, so it still works after the manager has been reset and created anew.
 */
#include "services/ad_screens.h"

#include <memory>

#include "core/app_manager.h"
#include "platform/services/services.h"
#include "services/ad_break_screen.h"
#include "services/ads_manager.h"
#include "services/stand_in_ad_presenter.h"
#include "services/video_ad.h"
#include "session/game_flow_screens.h"
#include "ui/ui_platform.h"

namespace tf {

std::vector<ScreenTemplate> adScreenTemplates() {
  return {
      ScreenTemplate(ScreenType::VideoAd, VideoAd::prefab()),
      ScreenTemplate(ScreenType::AdBreakScreen, AdBreakScreen::prefab()).small(),
  };
}

void installAdRules() {
  AppManager& app = AppManager::instance();
  app.startupHooks.initAds = [] { AdsManager::instance().init(); };
  app.startupHooks.showInterstitial = [](const std::string& placement) {
    AdsManager::instance().showInterstitial(placement);
  };
  app.startupHooks.resetInterstitialOnBG = [] { AdsManager::instance().ResetInterstitialOnBG(); };
  // This hook answers whether an interstitial may show at the placement and shows none itself,
  // whereas showInterstitial above asks the same rule and then shows one.
  GameFlow::adBreakRule = [](const std::string& placement) {
    return AdsManager::instance().doShowIntersialForGame(placement);
  };
  app.rewardedVideoCheck = [] { return AdsManager::instance().isRewardedVideoAvailable(); };
  UiPlatform::showBanner = [] { AdsManager::instance().showBanner(); };
  UiPlatform::destroyBanner = [] { AdsManager::instance().destroyBanner(); };
  Services::setAdPresenter(std::make_shared<StandInAdPresenter>());
}

}  // namespace tf
