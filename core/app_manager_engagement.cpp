#include "core/app_manager_engagement.h"

#include "core/globals.h"
#include "platform/services/services.h"

namespace tf {

void Engagement::logAnalyticsEvents(const std::string& evt, bool attribution) {
  Services::engineAnalytics().customEvent(evt);
  if (Globals::isFirebaseInit) {
    Services::analytics().logEvent(evt);
  } else {
    Globals::firebasePendingEvtList.push_back(evt);
  }
  if (attribution) {
    Services::attribution().logEvent(evt, {});
  }
}

}  // namespace tf
