#pragma once
// The engagement services behind AppManager: the analytics events (engine, analytics service
// with its waiting queue, attribution) and the release of the queue, the rotation of the
// promotional pop-ups, the rewarded-video quota and switches, the routing of a tapped push
// notification and the privacy actions of the settings screen.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/callbacks.h"
#include "core/pop_up.h"

namespace tf {

class AppManager;
struct UserProfile;
enum class DependencyStatus;

// The payload of a push notification ("server_message").
struct pushUserData {
  std::string targetScene;  // "Home" or "Game"; any other name is ignored
  std::string targetPanel;  // stored, not used
};

class Engagement {
 public:
  explicit Engagement(AppManager& app) : app_(app) {}

  // ---- Events ----
  // The engine's analytics always; the analytics service once it is ready (queued until
  // then); the attribution service, with no parameters, when attribution is set.
  void logAnalyticsEvents(const std::string& evt, bool attribution);
  void saveFirebaseEvents(const std::string& evt);
  // Sends the queue to the analytics service in logging order and empties it.
  void logFirebasePendingEvents();
  // Asks the analytics service to check its dependencies, once per run. The answer arrives on
  // the main thread: success makes the service ready and releases the queue; any other
  // status leaves the events queued for the rest of the run.
  void checkAnalyticsDependencies();
  void onAnalyticsDependencies(DependencyStatus status);
  bool isFirebaseInit() const { return firebaseInit_; }
  const std::vector<std::string>& firebasePendingEvtList() const { return pending_; }

  // ---- Promotional pop-ups ----
  // The pop-up to offer now; show it only when doShow is set.
  PopUp getPopUp();
  PopUp GetPopUpByType(const std::string& popUptype);
  // Books a pop-up that was shown, after the player's answer.
  void performActionOnPopUp(const PopUp& popUp);

  // ---- Rewarded videos ----
  // The daily cap and the least gap since the last video (configuration row 0).
  bool isRVQuotaAvailable();
  bool doShowRVInGame();
  bool doShowFreeOnShop();
  bool doShowRVInShop();
  void SetLevelCompleteAdvertStatus(int type);

  // ---- Push ----
  // Stores the target of a tapped notification; on the home scene loads the target scene.
  void NotificationReceived(int id, const std::string& Title, const std::string& message,
                            const std::optional<pushUserData>& data);

  // ---- Privacy ----
  // The callback gets 100 with the reply envelope only when the server confirmed the removal
  // (the local data is gone by then), else -100.
  void removeMyData(CallBackDelegate callBackMethod);
  // done, when given, hears 100 once the server took the upload, else -100; the stored
  // choice stays for the next upload either way.
  void updateHideMeStatus(int status, StatusCallBackDelegate done = {});
  void updateConsentStatus(int status, StatusCallBackDelegate done = {});
  // The profile's country is in the EU list (exact spelling), or the "CCPA" preference exists.
  bool isEUCountry();

 private:
  // Sets one field of the loaded profile, saves and uploads it; false without a profile.
  bool storeChoice(const char* operation, int UserProfile::*field, int status, StatusCallBackDelegate done);

  AppManager& app_;
  bool firebaseInit_ = false;
  bool dependencyCheckAsked_ = false;
  std::vector<std::string> pending_;
  // Drops a dependency answer that arrives after this object is gone.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace tf
