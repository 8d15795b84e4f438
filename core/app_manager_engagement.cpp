#include "core/app_manager_engagement.h"

#include "core/app_manager.h"
#include "core/data/records.h"
#include "core/globals.h"
#include "core/remote_config.h"
#include "core/utils/date_time.h"
#include "platform/prefs.h"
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

int Engagement::rewardedAdsTag(std::string FeaturesConfig::*tag, int missing) {
  auto row = app_.GetFeaturesConfig(FeaturesTypes::REWARDED_ADS);
  return row ? tagInt((*row).*tag) : missing;
}

bool Engagement::isRVQuotaAvailable() {
  const DateTime now = DateTime::now();
  const DateTime last = DateTime::readPref("lastTimeRVShown", now.addSeconds(-1000));
  int count = 0;
  if (now.dayNumber() == last.dayNumber()) {
    count = Prefs::getInt("todayRvCount", 0);
  } else {
    Prefs::setInt("todayRvCount", 0);
  }
  const int mostPerDay = rewardedAdsTag(&FeaturesConfig::tag1, 5);
  const int leastGap = rewardedAdsTag(&FeaturesConfig::tag2, 1);
  if (count >= mostPerDay) return false;
  return now > last.addSeconds(leastGap);
}

bool Engagement::doShowRVInGame() { return rewardedAdsTag(&FeaturesConfig::tag4, 0) > 0; }

bool Engagement::doShowFreeOnShop() { return rewardedAdsTag(&FeaturesConfig::tag5, 0) > 0; }

void Engagement::SetLevelCompleteAdvertStatus(int type) {
  if (type != 1) return;
  Prefs::setInt("levelSinceLastAd", 0);
  Prefs::setInt("timeSinceLastAd", 0);
}

}  // namespace tf
