/*
 * Ties the shop and the ads pop-up to the prefabs that build them, with the pop-up's template
 * marked small.
 */
#include "services/shop_screens.h"

#include "services/ads_popup.h"
#include "services/shop_manager.h"

namespace tf {

ScreenTemplate shopScreenTemplate() { return ScreenTemplate(ScreenType::ShopManager, ShopManager::prefab()); }

std::vector<ScreenTemplate> shopScreenTemplates() {
  return {
      shopScreenTemplate(),
      ScreenTemplate(ScreenType::AdsPopup, AdsPopup::prefab()).small(),
  };
}

}  // namespace tf
