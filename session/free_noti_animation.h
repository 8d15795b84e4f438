#pragma once
// The swinging "FREE" badge of a video button: shown and swinging while a rewarded video can
// be offered and the internet is reachable, hidden and still otherwise. Put it on the badge.
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace tf {

class FreeNotiAnimation : public Component {
 public:
  bool isAnimRunning = false;
  float freeOrgRotation = 0;
  float timeRotation = 1.4f;  // seconds
  float angle = 15;           // degrees
  float timeMove = 1.3f;      // seconds
  std::vector<Vec3> pointsPositive, pointsNegative;

  // True when the badge runs (it starts when it did not).
  bool checkVideoAdAndShowFree();
  void startAnim();
  void stopAnim();
  // The two halves of a U-shaped arc of n points (x = (ox + i + 1) / divisor, y = x * x);
  // fills both paths and returns the positive one.
  std::vector<Vec3> setPoints(float ox, float oy, float oz, int n, float divisor);

  void awake() override;
  // Holds the swing still while a screen is open over the badge (the pause screen over the
  // HUD), so a covered badge keeps no frame busy, and takes it up again once uncovered.
  void update() override;

 private:
  void swing(bool positive);

  Vec3 origin_{};  // the badge's place in its button, where the paths are laid
  bool held_ = false;
};

}  // namespace tf
