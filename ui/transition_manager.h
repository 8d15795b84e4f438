#pragma once
// Slides screens in from the right and out again; also the parking place of closed screens.
#include <functional>

namespace tf {

class Node;

class TransitionManager {
 public:
  static inline float offScreenXPos = 1200;
  static inline float onScreenYPos = 0;
  static constexpr float exitTime = 0.25f;
  static constexpr float enteryTime = 1.f;
  static constexpr float overShoot = 0.1f;
  static constexpr float period = 0.5f;

  static void setPosForDevice(float yPosOnScreen, float xPosOffScreen);
  // Parks go off-screen at once, then slides its local x to 0 (elastic), then runs onCompleteAction.
  static void pushIn(Node* go, std::function<void()> onCompleteAction = {});
  // Slides go's local x out to the parking place (linear).
  static void popOut(Node* go);
  static void setOffScreenPos(Node* go);
  static void reset();
};

}  // namespace tf
