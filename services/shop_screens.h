#pragma once
// The template rows of the shop and the server pop-up.
#include <vector>

#include "ui/screens_manager.h"

namespace tf {

// ShopManager and AdsPopup.
std::vector<ScreenTemplate> shopScreenTemplates();
// ShopManager alone.
ScreenTemplate shopScreenTemplate();

}  // namespace tf
