/*
 * Forwards each accessor to Services, keeping the umbrella header out of the code that uses the
 * kits.
 */
#include "core/economy_kits.h"

#include "platform/services/services.h"

namespace tf::economy_kits {

Analytics& analytics() { return Services::analytics(); }
EngineAnalytics& engineAnalytics() { return Services::engineAnalytics(); }
Attribution& attribution() { return Services::attribution(); }
AdMediation& ads() { return Services::ads(); }

}  // namespace tf::economy_kits
