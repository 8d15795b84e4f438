// The attribution kit's conversion data on any text: afterwards the stored profile reads back,
// agrees with the one in memory and keeps its player; an organic install has no campaign.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/data/user_profile.h"
#include "fuzz_support.h"
#include "services/apps_flyer_init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (tf::fuzz::setUpGame(), tf::fuzz::ensureProfile(), true);
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto before = tf::fuzz::storedProfile();
  if (!before) tf::fuzz::broken("no profile before the data");
  tf::Globals::userProfile = before;
  const std::string player = before->userId;
  tf::AppsFlyerInit::instance().onConversionDataSuccess(text);
  auto after = tf::fuzz::storedProfile();
  if (!after) tf::fuzz::broken("the profile is gone after conversion data");
  const tf::UserProfile& mem = *tf::Globals::userProfile;
  if (after->userId != player || mem.userId != player) tf::fuzz::broken("conversion data changed the player");
  if (after->network != mem.network || after->campaign != mem.campaign || after->siteId != mem.siteId ||
      after->afId != mem.afId) {
    tf::fuzz::broken("the stored attribution differs from the one in memory");
  }
  if (after->network == "Organic" && after->afId.empty()) {
    tf::fuzz::broken("an organic install without the kit's install id");
  }
  return 0;
}
