/*
 * Passes attribution results from the kit into the player profile. init() configures and starts
 * the kit with this object as its listener; the kit later answers through the on... callbacks, of
 * which only onConversionDataSuccess changes the profile, while the others just log.
 */
#include "services/apps_flyer_init.h"

#include <stdexcept>

#include "core/app_manager.h"
#include "core/constants.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "platform/log.h"
#include "platform/services/services.h"
#include "platform/static_reset.h"

namespace tf {
namespace {

std::unique_ptr<AppsFlyerInit>& holder() {
  static std::unique_ptr<AppsFlyerInit> instance;
  return instance;
}

// Registers at static initialisation, so a static reset destroys the instance and the next
// instance() call builds a fresh one.
const bool g_registered = [] {
  StaticReset::add([] { holder().reset(); });
  return true;
}();

}  // namespace

AppsFlyerInit& AppsFlyerInit::instance() {
  if (!holder()) holder().reset(new AppsFlyerInit());
  return *holder();
}

void AppsFlyerInit::init() {
  devkey = Constants::attributionDevKey();
  appID = "";
  Attribution& kit = Services::attribution();
  // life_ goes along with the pointer because the kit may answer after this object has been reset.
  kit.init(devkey, appID, ListenerRef<ConversionListener>(this, life_));
  kit.setCustomerUserId(Globals::userProfile ? Globals::userProfile->userId : std::string());
  kit.start();
}

void AppsFlyerInit::onConversionDataSuccess(const std::string& data) {
  // The throws below all end in the one catch, so unusable data is logged and the profile stays
  // untouched.
  try {
    auto values = Attribution::parseCallbackData(data);
    if (!values) {
      throw std::runtime_error("the conversion data is not a JSON object");
    }
    auto status = values->find("af_status");
    if (status == values->end()) {
      throw std::runtime_error("the conversion data has no af_status");
    }
    std::shared_ptr<UserProfile> profile = Globals::userProfile;
    if (!profile) {
      throw std::runtime_error("no profile is loaded");
    }
    // The changes are made on a copy and written back in one step, into the same shared object
    // that other holders of the profile see.
    UserProfile p = *profile;
    if (status->second != "Organic") {
      auto copy = [&](const char* key, std::string& field) {
        // A missing key leaves the field as it was: data without "campaign" keeps the stored
        // campaign. The organic branch clears campaign and site instead.
        if (auto it = values->find(key); it != values->end()) field = it->second;
      };
      copy("media_source", p.network);
      copy("campaign", p.campaign);
      copy("af_siteid", p.siteId);
    } else {
      p.network = "Organic";
      p.campaign = "";
      p.siteId = "";
    }
    p.afId = Services::attribution().installId();
    *profile = p;
    AppManager::instance().updateUserProfile(*profile, true);
    log::debug("Attribution: network " + p.network + ", campaign " + p.campaign + ", site " + p.siteId);
  } catch (const std::exception& e) {
    log::error(std::string("AppsFlyerInit::onConversionDataSuccess: ") + e.what() + "\n(no stack trace)");
  }
}

void AppsFlyerInit::onConversionDataFail(const std::string& error) {
  Services::attribution().log("onConversionDataFail: " + error);
}

void AppsFlyerInit::onAppOpenAttribution(const std::string& data) {
  (void)Attribution::parseCallbackData(data);  // read, then dropped
  Services::attribution().log("onAppOpenAttribution: " + data);
}

void AppsFlyerInit::onAppOpenAttributionFailure(const std::string& error) {
  Services::attribution().log("onAppOpenAttributionFailure: " + error);
}

}  // namespace tf
