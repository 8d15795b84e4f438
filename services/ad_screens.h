#pragma once
// The ad screens' rows for a scene's screen table, and the ad rules installed where the
// layers below ask for them (start-up, the lifecycle, the banner rule, the video offers) with
// the local kit's ads drawn in the game window.
#include <vector>

#include "ui/screens_manager.h"

namespace tf {

// VideoAd and AdBreakScreen.
std::vector<ScreenTemplate> adScreenTemplates();

// Installs the ad rules in AppManager's hooks and UiPlatform's banner calls, and the
// in-window presenter of the local ad kit.
void installAdRules();

}  // namespace tf
