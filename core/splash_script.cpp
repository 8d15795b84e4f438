#include "core/splash_script.h"

#include "core/app_manager.h"
#include "core/constants.h"
#include "core/data/database_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/scene_types.h"
#include "core/ui_globals.h"
#include "core/utils/utillites.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/static_reset.h"
#include "platform/tween_node.h"
#include "platform/url_opener.h"

namespace tf {
namespace {

SplashScript::ConsentScreen g_consentScreen;
[[maybe_unused]] const bool kResetRegistered = (StaticReset::add([] { g_consentScreen = nullptr; }), true);

// Before a profile exists the country counts as unknown.
std::string currentCountry() { return Globals::userProfile ? Globals::userProfile->country : "UnKnown"; }

void goToNextScene() {
  const std::string theme = Prefs::hasKey("themeId") ? std::to_string(Prefs::getInt("themeId", 701)) : "701";
  AppManager::instance().logAnalyticsEvents("Start_Theme_" + theme, true);
  World::loadScene("Home");
  // The new scene loads at the end of this frame: draw it on the next one, not after an idle wait.
  MainLoop::keepAwake();
}

// The store's own scheme, or https.
bool storeAddressAllowed(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("market://", 0) == 0;
}

}  // namespace

void SplashScript::setConsentScreen(ConsentScreen show) { g_consentScreen = std::move(show); }

void SplashScript::start() {
  AppManager::instance().currentScene(SceneTypes::SPLASH);
  Routines::start(*this, startUp());
}

Routine SplashScript::startUp() {
  // The splash is drawn first: the settings, the database and the start-up sequence come after
  // its first frame, so the player sees it at once.
  co_await NextFrame{};
  // The loop already paces frames at 60 per second.
  Utillites::loadSettings();
  AppManager& app = AppManager::instance();

  if (DatabaseManager* db = DatabaseManager::instance()) {
    auto running = db->GetAppVersionByVer(Globals::AppVersion);
    if (running && running->isFUReq > 0) {
      if (auto newer = db->GetNewAppVersion(Globals::AppVersion)) {
        Globals::IsForceUpdateRequired = 100;
        Globals::NewAppVersion = std::make_shared<AppVersions>(*newer);
      }
    }
  }
  if (Globals::IsForceUpdateRequired > 0 && Globals::NewAppVersion) {
    if (Text* message = updateMessage.get()) {
      message->setText(Globals::NewAppVersion->msgText);
    }
    if (Node* panel = ForcedUpdatePanel.get()) {
      tween::moveLocalX(panel, 0, 1.f).ease(Ease::OutElastic).overshoot(0.1f).period(0.5f);
    }
    co_return;
  }

  app.appStartUp([](int status) {
    if (status != Constants::Success) {
      log::info("App Startup failed");
    }
  });
  UIGlobals::isDeveloperUser = app.isDeveloper();
  Routines::start(*this, countryWait());
}

Routine SplashScript::countryWait() {
  for (;;) {
    co_await WaitSeconds{kRoundSeconds};
    const bool waitAgain = currentCountry() == "UnKnown" && timeCount < kMaxRounds;
    if (!waitAgain && !consentGate()) {
      goToNextScene();
    }
    ++timeCount;
    log::info("Country Fetch:" + currentCountry() + ", Time:" + std::to_string(timeCount));
    if (!waitAgain) {
      co_return;
    }
  }
}

bool SplashScript::consentGate() {
  const std::string country = currentCountry();
  if (Prefs::hasKey("PrivacyDone") || country == "UnKnown" || !AppManager::instance().isEUCountry()) {
    return false;
  }
  auto accept = [] {
    Prefs::setInt("PrivacyDone", 100);
    Prefs::save();
    goToNextScene();
  };
  if (!g_consentScreen || !g_consentScreen(accept)) {
    log::error("The consent screen is missing; going on without it");
    return false;
  }
  return true;
}

void SplashScript::onBtnUpdateClick() {
  if (!Globals::NewAppVersion) {
    return;
  }
  const std::string& url = Globals::NewAppVersion->url;
  if (!storeAddressAllowed(url)) {
    log::error("The store address of the new version is not https; not opened");
    return;
  }
  UrlOpener::open(url);
}

}  // namespace tf
