#pragma once
// The service kits the player economy reports to, reached through one small unit of their
// own: the kits' umbrella header and the shared interface state both define HapticKind, so
// they cannot meet in one file.
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"

namespace tf::economy_kits {

Analytics& analytics();
EngineAnalytics& engineAnalytics();
Attribution& attribution();
AdMediation& ads();

}  // namespace tf::economy_kits
