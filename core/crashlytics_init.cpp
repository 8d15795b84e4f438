/*
 * Hands the component's start to AppManager's analytics dependency check.
 */
#include "core/crashlytics_init.h"

#include "core/app_manager.h"

namespace tf {

void CrashlyticsInit::start() { AppManager::instance().engagement().checkAnalyticsDependencies(); }

}  // namespace tf
