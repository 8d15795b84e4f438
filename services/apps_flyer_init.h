#pragma once
// Starts the attribution kit at start-up and writes the install's attribution (network,
// campaign, site and the kit's install id) into the player profile. One instance for the whole
// process; the developer key is a setting and is never logged.
#include <memory>
#include <string>

#include "platform/services/attribution.h"

namespace tf {

class AppsFlyerInit : public ConversionListener {
 public:
  static AppsFlyerInit& instance();

  // Initialises the kit with the key and this listener, names the player and starts it.
  void init();

  void onConversionDataSuccess(const std::string& data) override;
  void onConversionDataFail(const std::string& error) override;
  void onAppOpenAttribution(const std::string& data) override;
  void onAppOpenAttributionFailure(const std::string& error) override;

  std::string devkey;  // the setting, read at each init
  std::string appID;   // the store's id: none here

 private:
  AppsFlyerInit() = default;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

}  // namespace tf
