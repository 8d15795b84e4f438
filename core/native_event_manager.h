#pragma once
// Receives the application's trips to the background and back, and its end: closes and
// restarts the session and lets the ad rules decide about a return interstitial. Lives on
// from the splash scene through every scene load; a later copy removes itself.
#include "platform/component.h"
#include "platform/object.h"

namespace tf {

class NativeEventManager : public Component {
 public:
  static inline Handle<NativeEventManager> instance;

  void awake() override;
  void onApplicationPause(bool paused) override;
  // The surviving instance goes only when the application ends.
  void onDestroy() override;
};

}  // namespace tf
