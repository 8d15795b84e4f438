#pragma once
// Start-up, lifecycle and sessions behind AppManager: the start-up sequence, the session
// record, the geolocation, the developer decision and the scene tag.
#include <functional>
#include <string>

#include "core/callbacks.h"

namespace tf {

class AppManager;
struct HttpResponse;

class AppLifecycle {
 public:
  // Services of the layers above that start-up starts and the lifecycle tells; each layer
  // installs its own. One that is not installed yet is skipped with a log line.
  struct Hooks {
    std::function<void()> initPush;         // the push service
    std::function<void()> initAds;          // the ad rules and the ad-mediation kit
    std::function<void()> initAttribution;  // the attribution kit
    std::function<void()> resetInterstitialOnBG;
    std::function<void(const std::string& placement)> showInterstitial;
  };

  explicit AppLifecycle(AppManager& app) : app_(app) {}

  Hooks hooks;
  // The start-up callback the social-login chain keeps while it runs.
  StatusCallBackDelegate statusCallBack;

  void appStartUp(StatusCallBackDelegate callback);
  void CreatePreferenceKeys();
  void setupUserProfile();
  void setupLocalConfigs();
  void RegisterForPushNotifications();
  void setupRemoteConfigs();
  void syncSystemInfoToCloud();

  void userSessionStarts();
  // Closes the session record; nothing before the first session has started.
  void syncUserSession();
  void syncUserSessionOnLevelComplete();

  void getIPLocation();
  void getIPLocationCallback(const HttpResponse& response);

  bool isDeveloper();
  void currentScene(const std::string& sceneName);

  // Engine logging off, the database upgraded, the scheduler's geolocation retry and the game
  // end's session restart pointed here. Runs once per instance.
  void onFirstUse();

 private:
  AppManager& app_;
  bool firstUseDone_ = false;
  bool pushStarted_ = false;
  bool adsStarted_ = false;
  bool sessionStarted_ = false;
};

}  // namespace tf
