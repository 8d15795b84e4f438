#pragma once
// The daily lucky wheel: it spins while the screen is open; once a day a rewarded video stops
// it on a randomly drawn sector, whose diamonds are credited at once. When the day's spin is
// used, "Come back after" counts down to the end of the day.
#include <functional>
#include <memory>
#include <vector>

#include "board/rules/random_source.h"
#include "platform/component.h"
#include "platform/object.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screen_records.h"
#include "ui/screens_manager.h"

namespace tf {

class Button;
class Text;

// The wheel's motion, frame by frame: full speed until a stop is bought, then full speed until
// the chosen angle is passed once, then slowing (0.2 degrees per second less each frame, down
// to 36) until the chosen angle is reached. An angle counts as reached when the arc turned in a
// frame crosses it, so no frame rate steps over it.
class WheelSpin {
 public:
  static constexpr float kStartSpeed = 120;
  static constexpr float kMinSpeed = 36;
  static constexpr float kSlowDownPerFrame = 0.2f;

  float rotation = 0;  // degrees in [0, 360)
  float speed = 90;
  float currentAngle = 0;
  float finalAngle = 0;
  int firstRangeCount = 0;
  bool isInfiniteLoop = false, useExtraLoop = false, doStop = false;

  void start();
  void stopAt(float angle);
  // One frame of dt seconds; true in the frame the wheel comes to rest on the chosen angle.
  bool advance(float dt);
  bool stopped() const { return !isInfiniteLoop && !doStop; }
};

class FortuneWheelScreen : public Component, public IScreen {
 public:
  static constexpr int kRewardVideo = 40;

  int videoRewardQty = 100;
  std::vector<int> rewardsList;
  std::vector<float> sectorsAngles;
  int rewardQty = 0;
  int64_t remainingTime = 0;  // whole seconds
  WheelSpin spin;
  ScreenEvent<int> OnPop;

  std::vector<Handle<Node>> rewardObjectsList;
  std::vector<Handle<Text>> rewardTextsList;
  Handle<Node> board, dialog, countdownPanel;
  Handle<Text> timerText, lablTimerText;
  Handle<Button> stopBtn, claimBtn;

  // The draw of the stop sector (seeded from the game's "wheel" stream unless set).
  static inline std::shared_ptr<RandomSource> random;

  // The amount of each of `count` sector labels for the base amount q: q + 20 %, q - 20 %,
  // q + 40 %, ... (single-precision factors, fractions dropped).
  static std::vector<int> sectorAmounts(int q, int count);

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onBtnWheelStopClick();
  void onBtnClaimClick();
  void update() override;
  void onDestroy() override { OnPop.removeAllListeners(); }

  // The label paid for a stop angle: the sector under the pointer at the top of the wheel.
  int getRewardQty(float angle) const;

  // The layout "fortune_wheel": the wheel with its sectors and labels, the pointer, the stop
  // and claim buttons and the countdown panel.
  static ScreenPrefab prefab();

 private:
  void init();
  void makeWheelStop();
  void onVideoAdPop(bool isGiveReward);
  void nextRewardUnlockCounter();
  void pop();
  void applyTheme();

  LayoutView view_;
  bool countdownRun_ = false;
  double countdownClock_ = 0;
};

}  // namespace tf
