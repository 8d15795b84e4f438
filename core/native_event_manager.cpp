/*
 * Turns pause and resume calls into session and ad work. Going to the background records the time
 * and syncs the session; coming back starts a session, runs the ad hooks and publishes an event.
 * The static handle claimed in awake() keeps one instance in charge.
 */
#include "core/native_event_manager.h"

#include "core/app_manager.h"
#include "core/event_bus_manager.h"
#include "core/globals.h"
#include "core/utils/date_time.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/scene.h"
#include "platform/services/services.h"

namespace tf {
namespace {

// The splash scene is the first scene of the build.
bool splashActive() { return World::activeSceneIndex() == 0; }

std::string flagText(bool on) { return on ? "True" : "False"; }

}  // namespace

void NativeEventManager::awake() {
  if (instance && instance.get() != this) {
    node()->destroy();
    return;
  }
  instance = Handle<NativeEventManager>(this);
  node()->setName("NativeEventManager");
  World::dontDestroyOnLoad(node());
}

void NativeEventManager::onApplicationPause(bool paused) {
  // During the splash scene the call ends before the ad service or AppManager is touched.
  if (splashActive()) {
    return;
  }
  Services::ads().onApplicationPause(paused);
  AppManager& app = AppManager::instance();
  const std::string now = DateTime::now().toString();
  if (paused) {
    Globals::appBGDT = Clock::wallNow();
    log::info("Applicaion goes to background: " + now);
    log::info("BlockInterstitialAds: " + flagText(Globals::blockInterstitialAds));
    app.syncUserSession();
  } else {
    log::info("Application goes to foreground: " + now);
    app.userSessionStarts();
    // Cleared after userSessionStarts(), so the count is zero whatever that call leaves in it.
    Globals::userSession.intShow = 0;
    // A hook may be unset, and calling an empty std::function throws. This one runs before the
    // blocking flag is tested, so the test sees the flag as the hook left it.
    if (app.startupHooks.resetInterstitialOnBG) {
      app.startupHooks.resetInterstitialOnBG();
    }
    log::info("BlockInterstitialAds: " + flagText(Globals::blockInterstitialAds));
    if (!Globals::blockInterstitialAds) {
      if (app.startupHooks.showInterstitial) {
        app.startupHooks.showInterstitial("BG");
      }
      EventBusManager::publishEvent(EvtType::ReturnFromBackground);
    }
  }
  Services::ads().onApplicationPause(paused);
}

void NativeEventManager::onDestroy() {
  // A duplicate removed in awake() fails this test, so it neither logs the end of the application
  // nor clears the handle.
  if (instance.get() == this) {
    log::info("Application going to be killed");
    instance.reset();
  }
}

}  // namespace tf
