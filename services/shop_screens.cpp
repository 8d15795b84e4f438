#include "services/shop_screens.h"

#include "services/ads_popup.h"
#include "services/shop_manager.h"

namespace tf {

std::vector<ScreenTemplate> shopScreenTemplates() {
  return {
      ScreenTemplate(ScreenType::ShopManager, ShopManager::prefab()),
      ScreenTemplate(ScreenType::AdsPopup, AdsPopup::prefab()).small(),
  };
}

}  // namespace tf
