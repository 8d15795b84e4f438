/*
 * Decides what the player is offered and what gets reported about it. Events fan out to the engine
 * analytics, the attribution service and the analytics service, whose share waits in a queue until
 * its dependency check succeeds. Pop-ups form a loop: getPopUp picks a candidate from stored dates
 * and counts, the caller shows it, and performActionOnPopUp books the answer that the next pick
 * reads. Video offers rest on preferences and the rewarded-ads configuration row, with fallback
 * limits when that row is missing. Push targets are handed on through Globals, and privacy choices
 * go into the loaded profile before AppManager saves and uploads it.
 */
#include "core/app_manager_engagement.h"

#include <algorithm>
#include <array>
#include <exception>
#include <sstream>

#include "core/app_manager.h"
#include "core/constants.h"
#include "core/data/records.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/net/zelk_response.h"
#include "core/texts.h"
#include "core/utils/date_time.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/services/services.h"

namespace tf {
namespace {

// These names address values kept on the device, so a renamed key reads as missing. For installDt
// that means "installed just now", which holds back all pop-ups.
constexpr const char* kLastPopUpDt = "lastPopUpDt";
constexpr const char* kLastPopUpType = "lastPopUpType";
constexpr const char* kIsReview = "isReview";
constexpr const char* kInstallDt = "installDt";
constexpr const char* kLastTimeRVShown = "lastTimeRVShown";
constexpr const char* kTodayRvCount = "todayRvCount";

// The order is the order of offering. Each entry is also the preference key under which the number
// of its showings is stored.
const std::array<std::string, 3> kRotation = {PopUpType::APP_REVIEW, PopUpType::FB_LOGIN, PopUpType::SHARE};

// The units differ: 10 minutes after the install, 720 minutes (12 hours) between any two pop-ups,
// and 30 hours before the same type may return.
constexpr double kMinutesAfterInstall = 10;
constexpr double kMinutesBetweenPopUps = 720;
constexpr double kHoursBeforeSameType = 30;
// Used only when the rewarded-ads row is missing; a row that exists replaces both values.
constexpr int kDefaultRvPerDay = 5;
constexpr int kDefaultRvGapSeconds = 1;

// The rotation after `lastType`: the whole list when the last type was its final entry (the
// final entry included) or is not in it at all; else the entries after it, then those before.
std::vector<std::string> rotationAfter(const std::string& lastType) {
  // After APP_REVIEW the order is FB_LOGIN, SHARE; after FB_LOGIN it is SHARE, APP_REVIEW. In both
  // cases the last type itself is left out, so it cannot come twice running. After SHARE all three
  // are returned, with SHARE at the end.
  auto at = std::find(kRotation.begin(), kRotation.end(), lastType);
  if (at == kRotation.end() || at + 1 == kRotation.end()) {
    return {kRotation.begin(), kRotation.end()};
  }
  std::vector<std::string> order(at + 1, kRotation.end());
  order.insert(order.end(), kRotation.begin(), at);
  return order;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text,
  // as "Play Store?" contains "Store?", is not replaced again without end. The searched text must
  // not be empty.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A positive integer in a tag of row 0.
bool rowZeroTagOn(AppManager& app, std::string FeaturesConfig::*tag) {
  auto row = app.GetFeaturesConfig(FeaturesTypes::REWARDED_ADS);
  return row && tagInt((*row).*tag) > 0;
}

bool isGameScene(const std::string& name) { return name == "Home" || name == "Game"; }

}  // namespace

// ---- Events ----------------------------------------------------------------------------------

void Engagement::logAnalyticsEvents(const std::string& evt, bool attribution) {
  Services::engineAnalytics().customEvent(evt);
  if (firebaseInit_) {
    Services::analytics().logEvent(evt);
  } else {
    saveFirebaseEvents(evt);
  }
  if (attribution) {
    Services::attribution().logEvent(evt, {});
  }
}

void Engagement::saveFirebaseEvents(const std::string& evt) { pending_.push_back(evt); }

void Engagement::logFirebasePendingEvents() {
  // Taken out first: an event the service logs back into the game cannot be sent twice.
  std::vector<std::string> queued;
  queued.swap(pending_);
  for (const std::string& evt : queued) {
    Services::analytics().logEvent(evt);
  }
}

void Engagement::checkAnalyticsDependencies() {
  if (dependencyCheckAsked_) {
    return;
  }
  dependencyCheckAsked_ = true;
  Services::analytics().checkAndFixDependencies(
      Callback<DependencyStatus>(life_, [this](DependencyStatus status) { onAnalyticsDependencies(status); }));
}

void Engagement::onAnalyticsDependencies(DependencyStatus status) {
  if (status != DependencyStatus::Available) {
    log::error(std::string("Could not resolve all analytics dependencies: ") + dependencyStatusName(status));
    return;
  }
  // The user id goes to the crash reporter only on the first success; a later success just
  // releases the queue.
  if (!firebaseInit_) {
    if (auto profile = Globals::userProfile) {
      Services::crashReporter().setUserId(profile->userId);
    }
  }
  // Set before the release: an event logged while the queue is being sent then goes straight to
  // the service instead of into a queue that nobody empties afterwards.
  firebaseInit_ = true;
  logFirebasePendingEvents();
}

// ---- Promotional pop-ups ---------------------------------------------------------------------

PopUp Engagement::getPopUp() {
  PopUp popUp;
  try {
    const DateTime now = DateTime::now();
    // With no recorded pop-up the last one counts as 30 days old, which passes both waiting times
    // below.
    DateTime last = now.addDays(-30);
    std::string lastType;
    if (Prefs::hasKey(kLastPopUpDt) && Prefs::hasKey(kLastPopUpType)) {
      last = DateTime::readPref(kLastPopUpDt, last);
      lastType = Prefs::getString(kLastPopUpType);
    }
    const DateTime installed = DateTime::readPref(kInstallDt, now);
    // A missing install date reads as now, so the first test then holds and nothing is offered.
    // With the last pop-up at 08:00, the second test blocks every type until 20:00.
    if (now < installed.addMinutes(kMinutesAfterInstall) || now < last.addMinutes(kMinutesBetweenPopUps)) {
      return popUp;
    }
    for (const std::string& type : rotationAfter(lastType)) {
      popUp = GetPopUpByType(type);
      if (!popUp.doShow) {
        continue;
      }
      // This can only apply to the final type of the rotation, the one case where rotationAfter
      // includes the last type. A SHARE shown 20 hours ago is past the 12-hour gap but is still
      // refused here.
      if (type == lastType && now < last.addHours(kHoursBeforeSameType)) {
        // Cleared because the loop may end here, and the last candidate tried is what the method
        // then returns.
        popUp.doShow = false;
        continue;
      }
      return popUp;
    }
  } catch (const std::exception& e) {
    log::error(std::string("getPopUp: ") + e.what());
    popUp.doShow = false;
  }
  return popUp;
}

PopUp Engagement::GetPopUpByType(const std::string& popUptype) {
  PopUp popUp;
  popUp.PopUpType = popUptype;
  // Filled in before any early return, so the caller gets the type and its count even when the
  // pop-up is not to be shown.
  popUp.popupCount = Prefs::getInt(popUptype, 0);
  int rowType = 0;
  std::string okText;
  if (popUptype == PopUpType::APP_REVIEW) {
    // Once the review pop-up has been answered with OK, performActionOnPopUp sets this mark and
    // the type is not offered again.
    if (Prefs::hasKey(kIsReview) && Prefs::getInt(kIsReview, 0) != 0) {
      return popUp;
    }
    rowType = FeaturesTypes::APP_REVIEW;
    okText = "Rate 5 Star";
  } else if (popUptype == PopUpType::FB_LOGIN) {
    if (Services::social().isLoggedIn()) {
      return popUp;
    }
    rowType = FeaturesTypes::FACEBOOK_LOGIN;
    okText = "Facebook Login";
  } else if (popUptype == PopUpType::SHARE) {
    rowType = FeaturesTypes::SHARE;
    okText = "Share Now";
  } else {
    return popUp;
  }
  auto row = app_.GetFeaturesConfig(rowType);
  if (!row) {
    return popUp;
  }
  const int mostShowings = tagInt(row->tag3);
  popUp.Title = row->tag4;
  popUp.Message = row->tag5;
  popUp.BtnOkText = okText;
  if (popUptype == PopUpType::APP_REVIEW) {
    popUp.Title = replaceAll(popUp.Title, "Store?", "Play Store?");
    log::debug("Popup Title: " + popUp.Title);
  }
  // The limit is inclusive: with tag3 at 3, counts 0 to 3 pass and a count of 4 is refused.
  popUp.doShow = app_.isFeatureAvailable(rowType) && mostShowings >= popUp.popupCount;
  return popUp;
}

void Engagement::performActionOnPopUp(const PopUp& popUp) {
  // Date, type and count are written whatever the answer was, since a declined pop-up also starts
  // the waiting times and moves the rotation on. The count builds on the one read by
  // GetPopUpByType, so pass the same PopUp that was offered.
  DateTime::writePref(kLastPopUpDt, DateTime::now());
  Prefs::setString(kLastPopUpType, popUp.PopUpType);
  Prefs::setInt(popUp.PopUpType, popUp.popupCount + 1);
  if (popUp.PopUpType == PopUpType::APP_REVIEW && popUp.BtnOkPressed) {
    Prefs::setInt(kIsReview, 1);
  }
  Prefs::save();
  if (!popUp.BtnOkPressed) {
    return;
  }
  if (popUp.PopUpType == PopUpType::APP_REVIEW) {
    logAnalyticsEvents("Review_Popup", true);
  } else if (popUp.PopUpType == PopUpType::FB_LOGIN) {
    logAnalyticsEvents("FB_Login_PopUp", true);
  } else if (popUp.PopUpType == PopUpType::SHARE) {
    logAnalyticsEvents("Share_PopUp", true);
  }
}

// ---- Rewarded videos -------------------------------------------------------------------------

bool Engagement::isRVQuotaAvailable() {
  const DateTime now = DateTime::now();
  // With no recorded video the last one counts as 1000 seconds old, well past the fallback gap of
  // 1 second.
  const DateTime last = DateTime::readPref(kLastTimeRVShown, now.addSeconds(-1000));
  int count = 0;
  // The count belongs to the calendar day of the last video: after one at 23:59, a check at 00:01
  // starts again from 0 and stores that.
  if (now.dayNumber() == last.dayNumber()) {
    count = Prefs::getInt(kTodayRvCount, 0);
  } else {
    Prefs::setInt(kTodayRvCount, 0);
  }
  int mostPerDay = kDefaultRvPerDay;
  int leastGapSeconds = kDefaultRvGapSeconds;
  if (auto row = app_.GetFeaturesConfig(FeaturesTypes::REWARDED_ADS)) {
    mostPerDay = tagInt(row->tag1);
    leastGapSeconds = tagInt(row->tag2);
  }
  if (count >= mostPerDay) {
    return false;
  }
  // The comparison is strict: with a gap of 60 seconds and a last video at 10:00:00, the answer at
  // 10:01:00 is still no.
  return now > last.addSeconds(leastGapSeconds);
}

bool Engagement::doShowRVInGame() { return rowZeroTagOn(app_, &FeaturesConfig::tag4); }

bool Engagement::doShowFreeOnShop() { return rowZeroTagOn(app_, &FeaturesConfig::tag5); }

bool Engagement::doShowRVInShop() { return rowZeroTagOn(app_, &FeaturesConfig::tag3); }

void Engagement::SetLevelCompleteAdvertStatus(int type) {
  if (type == 1) {
    Prefs::setInt("levelSinceLastAd", 0);
    Prefs::setInt("timeSinceLastAd", 0);
  }
}

// ---- Push ------------------------------------------------------------------------------------

void Engagement::NotificationReceived(int id, const std::string&, const std::string&,
                                      const std::optional<pushUserData>& data) {
  if (!data) {
    return;
  }
  try {
    Globals::targetPanel = data->targetPanel;
    // Emptied first, so a payload without a scene, or with an unknown one, leaves no target from
    // an earlier push behind.
    Globals::targetScene.reset();
    if (!data->targetScene.empty()) {
      if (!isGameScene(data->targetScene)) {
        log::error("Push " + std::to_string(id) + " names an unknown scene \"" + data->targetScene + "\"; ignored");
        return;
      }
      Globals::targetScene = data->targetScene;
    }
    const std::string& active = World::activeSceneName();
    // On these two scenes the target is only stored, so a running game is not interrupted by a
    // scene change.
    if (active == "Splash" || active == "Game") {
      return;
    }
    if (Globals::targetScene) {
      World::loadScene(*Globals::targetScene);
    }
  } catch (const std::exception& e) {
    log::error(std::string("NotificationReceived: ") + e.what());
  }
}

// ---- Privacy ---------------------------------------------------------------------------------

void Engagement::removeMyData(CallBackDelegate callBackMethod) {
  // The weak pointer guards only the event, which needs this object; the caller's callback is
  // invoked even when the object is gone.
  auto done = [this, life = std::weak_ptr<int>(life_), callBackMethod = std::move(callBackMethod)](
                  int status, const std::any& response) {
    // The cast gives null unless the reply handling stored a ZELKResponse, so a transport success
    // without the envelope does not count as a confirmation.
    const auto* envelope = std::any_cast<ZELKResponse>(&response);
    const bool confirmed = status == Constants::Success && envelope && envelope->accepted();
    if (confirmed && !life.expired()) {
      logAnalyticsEvents("Remove Me", true);
    }
    if (callBackMethod) {
      callBackMethod(confirmed ? Constants::Success : Constants::Failure, response);
    }
  };
  try {
    app_.sendServerAction(Constants::RemoveMyData, nlohmann::ordered_json::object(), std::move(done));
  } catch (const std::exception& e) {
    log::debug(std::string("removeMyData: ") + e.what());
  }
}

bool Engagement::storeChoice(const char* operation, int UserProfile::*field, int status, StatusCallBackDelegate done) {
  auto profile = Globals::userProfile;
  if (!profile) {
    log::error(std::string(operation) + ": no profile is loaded");
    if (done) done(Constants::Failure);
    return false;
  }
  (*profile).*field = status;
  CallBackDelegate uploaded;
  if (done) {
    // Adapts the two callback shapes: the response is dropped and every status other than success
    // becomes Failure.
    uploaded = [done](int s, const std::any&) {
      done(s == Constants::Success ? Constants::Success : Constants::Failure);
    };
  }
  app_.updateUserProfile(*profile, true, std::move(uploaded));
  return true;
}

void Engagement::updateHideMeStatus(int status, StatusCallBackDelegate done) {
  // storeChoice has to stand first in the condition. With the status test in front, switching the
  // option off (0) would never be stored.
  if (storeChoice("updateHideMeStatus", &UserProfile::hideMe, status, std::move(done)) && status > 0) {
    logAnalyticsEvents("Hide_Me", true);
  }
}

void Engagement::updateConsentStatus(int status, StatusCallBackDelegate done) {
  if (!storeChoice("updateConsentStatus", &UserProfile::adConsent, status, std::move(done))) {
    return;
  }
  // Zero counts as consent and only a negative status withdraws it. Without a loaded profile the
  // method has already returned, so the ad service keeps its earlier setting.
  Services::ads().setConsent(status >= 0);
  if (status < 0) {
    logAnalyticsEvents("Consent_OFF", true);
  }
}

bool Engagement::isEUCountry() {
  if (auto profile = Globals::userProfile) {
    std::stringstream list(Texts::euCountriesList);
    std::string name;
    // Names are split at commas and not trimmed, so a space after a comma becomes part of the name
    // and prevents a match.
    while (std::getline(list, name, ',')) {
      if (name == profile->country) {
        return true;
      }
    }
  }
  return Prefs::hasKey("CCPA");
}

}  // namespace tf
