// The attribution kit's conversion data and app-open data on any text: afterwards the stored
// profile reads back, agrees with the one in memory and keeps its player; data without a
// status changes no attribution, and an organic install has no campaign or site.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/data/user_profile.h"
#include "fuzz_support.h"
#include "platform/services/attribution.h"
#include "services/apps_flyer_init.h"

namespace {

bool sameAttribution(const tf::UserProfile& a, const tf::UserProfile& b) {
  return a.network == b.network && a.campaign == b.campaign && a.siteId == b.siteId && a.afId == b.afId;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (tf::fuzz::setUpGame(), tf::fuzz::ensureProfile(), true);
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto before = tf::fuzz::storedProfile();
  if (!before) tf::fuzz::broken("no profile before the data");
  const tf::UserProfile kept = *before;
  tf::Globals::userProfile = before;
  tf::AppsFlyerInit::instance().onAppOpenAttribution(text);
  tf::AppsFlyerInit::instance().onConversionDataSuccess(text);
  auto after = tf::fuzz::storedProfile();
  if (!after) tf::fuzz::broken("the profile is gone after conversion data");
  const tf::UserProfile& mem = *tf::Globals::userProfile;
  if (after->userId != kept.userId || mem.userId != kept.userId) tf::fuzz::broken("conversion data changed the player");
  if (!sameAttribution(*after, mem)) tf::fuzz::broken("the stored attribution differs from the one in memory");
  auto values = tf::Attribution::parseCallbackData(text);
  if (!values || !values->count("af_status")) {
    if (!sameAttribution(*after, kept)) tf::fuzz::broken("data without a status changed the attribution");
    return 0;
  }
  if (values->at("af_status") == "Organic" &&
      (after->network != "Organic" || !after->campaign.empty() || !after->siteId.empty() || after->afId.empty())) {
    tf::fuzz::broken("an organic install kept a campaign or a site, or lacks the kit's install id");
  }
  return 0;
}
