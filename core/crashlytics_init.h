#pragma once
// Releases the analytics queue: when its object starts, the analytics service is asked to
// check its dependencies; the answer takes effect on the main thread (AppManager's events).
// The splash holds it, so it starts once per run before anything else is logged for long.
#include "platform/component.h"

namespace tf {

class CrashlyticsInit : public Component {
 public:
  void start() override;
};

}  // namespace tf
