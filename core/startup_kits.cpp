/*
 * Passes start-up's analytics, attribution and social calls on to the service kits and keeps no
 * state of its own.
 */
#include "core/startup_kits.h"

#include "platform/services/services.h"

namespace tf::startup_kits {

void logAnalyticsEvent(const std::string& name) { Services::analytics().logEvent(name); }

void logAnalyticsEvent(const std::string& name, const std::string& parameter, int64_t value) {
  Services::analytics().logEvent(name, parameter, value);
}

void logAttributionEvent(const std::string& name) { Services::attribution().logEvent(name, {}); }

void startOrActivateSocial(std::function<void()> onInit, std::function<void(bool shown)> onHideGame) {
  SocialNetwork& social = Services::social();
  // On this path both callbacks are dropped unused, so a caller must not wait for onInit.
  if (social.isInitialized()) {
    social.activateApp();
    return;
  }
  social.init(Callback<>(std::move(onInit)), Callback<bool>(std::move(onHideGame)));
}

}  // namespace tf::startup_kits
