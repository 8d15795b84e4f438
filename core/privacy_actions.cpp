/*
 * Applies a player's privacy choices on the device, at the server and at the ad network. The two
 * profile switches share storeAndUpload, which edits the profile held in Globals, saves it locally
 * and then starts the upload, whose outcome reaches the caller through done. Data removal goes out
 * as a server action of its own. The country test reads the same profile.
 */
#include "core/privacy_actions.h"

#include <sstream>
#include <string>

#include "core/app_manager.h"
#include "core/constants.h"
#include "core/data/database_manager.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/texts.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services/services.h"

namespace tf {
namespace {

// Sets one field of the profile, saves it and uploads it at once.
template <class Set>
bool storeAndUpload(Set set, const StatusCallBackDelegate& done) {
  // Without a profile, done hears the failure at once and the result is false. True means the
  // choice is set in the shared profile; a failed save is only logged, and the upload reports
  // through done.
  auto profile = Globals::userProfile;
  if (!profile) {
    log::error("There is no player profile to change");
    if (done) done(Constants::Failure);
    return false;
  }
  set(*profile);
  DatabaseManager* db = DatabaseManager::instance();
  if (!db || !db->SaveUserProfile(*profile)) log::error("The player's privacy choice could not be saved");
  AppManager::instance().updateUserProfileToCloud([done](int status, const std::any&) {
    if (done) done(status == Constants::Success ? Constants::Success : Constants::Failure);
  });
  return true;
}

}  // namespace

void PrivacyActions::removeMyData(CallBackDelegate callBackMethod) {
  try {
    AppManager::instance().sendServerAction(Constants::RemoveMyData, nlohmann::ordered_json::object(),
                                            std::move(callBackMethod));
    AppManager::instance().logAnalyticsEvents("Remove Me", true);
  } catch (const std::exception& e) {
    log::debug(std::string("removeMyData: ") + e.what());
  }
}

void PrivacyActions::updateHideMeStatus(int status, StatusCallBackDelegate done) {
  if (storeAndUpload([status](UserProfile& p) { p.hideMe = status; }, done) && status > 0) {
    AppManager::instance().logAnalyticsEvents("Hide_Me", true);
  }
}

void PrivacyActions::updateConsentStatus(int status, StatusCallBackDelegate done) {
  if (!storeAndUpload([status](UserProfile& p) { p.adConsent = status; }, done)) return;
  // Zero counts as consent: only a negative status withdraws it and logs the event.
  Services::ads().setConsent(status >= 0);
  if (status < 0) AppManager::instance().logAnalyticsEvents("Consent_OFF", true);
}

bool PrivacyActions::isEUCountry() {
  const std::string country = Globals::userProfile ? Globals::userProfile->country : "UnKnown";
  std::stringstream list(Texts::euCountriesList);
  std::string name;
  // Whole entries are compared, blanks included: "A, B" yields "A" and " B", so a country "B"
  // would not match.
  while (std::getline(list, name, ',')) {
    if (name == country) return true;
  }
  return Prefs::hasKey("CCPA");
}

}  // namespace tf
