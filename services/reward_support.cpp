/*
 * These helpers keep no state of their own; the video and screen calls ask the app manager and the
 * screens manager afresh each time.
 */
#include "services/reward_support.h"

#include <cstdio>

#include "core/app_manager.h"
#include "platform/log.h"
#include "ui/screens_manager.h"

namespace tf {

bool rewardedVideoReady() { return AppManager::instance().isRewardedVideoAvailable(); }

void pushScreenOr(ScreenType type, const std::any& data, const std::function<void()>& ifMissing) {
  ScreensManager* sm = ScreensManager::instance.get();
  // A scene without a screens manager counts as a failed push.
  if (!sm || !sm->pushScreen(type, data)) {
    log::warning("The screen " + screenTypeName(type) + " could not be shown; its flow goes on without it");
    if (ifMissing) ifMissing();
  }
}

DateTime startOfDay(DateTime t) { return *DateTime::fromParts(t.year(), t.month(), t.day()); }

std::string clockText(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char buf[32];
  // Hours do not wrap into days: 3725 gives 01:02:05 and 90000 gives 25:00:00.
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return buf;
}

}  // namespace tf
