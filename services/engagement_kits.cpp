/*
 * Stores two start-up hooks that fetch their manager and call init() when run, so install them
 * before start-up runs them.
 */
#include "services/engagement_kits.h"

#include "core/app_manager.h"
#include "services/apps_flyer_init.h"
#include "services/push_notifications_manager.h"

namespace tf {

void installPushAndAttribution() {
  AppManager& app = AppManager::instance();
  app.startupHooks.initPush = [] { PushNotificationsManager::instance().init(); };
  app.startupHooks.initAttribution = [] { AppsFlyerInit::instance().init(); };
}

}  // namespace tf
