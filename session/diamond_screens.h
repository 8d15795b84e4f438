#pragma once
// Display-only overlays of diamonds flying into a counter while the counter counts up from
// the player's diamonds. Neither changes the balance: the caller credits and refreshes its
// counter after the close. Each closes once: a second close, or a flight arriving after a
// close, does nothing.
#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "session/screen_records.h"
#include "ui/i_screen.h"
#include "ui/layout/layout.h"
#include "ui/screen_event.h"
#include "ui/screens_manager.h"

namespace tf {

class Image;
class Node;
class Text;

struct DiamondsAnimScreenData {
  Handle<Node> source;
  Handle<Node> destination;
  Handle<Text> targetText;
  int coinsAdded = 0;
  std::function<void()> onPop;
};

// The counter of both screens: from the balance at the start, in steps of a seventh of the
// amount (rounded down), never past the new total.
struct DiamondCounter {
  int userCoins = 0;
  float maxIncreamnetLoop = 7;
  int coinIncreament = 0;
  int finalCoins = 0;
  void start(int coins, int added);
  // One step; the value to show.
  int step();
};

class DiamondsAnimScreen : public Component, public IScreen {
 public:
  ScreenEvent<> OnPop;
  int diamondCount = 6;
  float multiplier = 1;
  float multiplier1 = 0.5f;
  bool isScreenPop = true;
  DiamondCounter counter;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onDestroy() override;

  // The control points of one flight curve from s to d; the mirrored one negates the x of
  // the two inner points.
  static std::vector<Vec3> bezierPoints(Vec3 s, Vec3 d, bool plain, float multiplier = 1, float multiplier1 = 0.5f);

  // The layout "diamonds_anim".
  static ScreenPrefab prefab();

 private:
  void initAnim();
  void startAnim();
  void onFinalPosReached(int index);
  void updateCoins();
  void pop();
  void stopDiamonds();

  LayoutView view_;
  Handle<Node> mainPanel;
  std::vector<Handle<Node>> diamondList;
  Handle<Node> source, destination;
  Handle<Text> diamondText;
  int diamondAdded = 0;
};

class DiamondsColletionScreen : public Component, public IScreen {
 public:
  ScreenEvent<> OnPop;
  float starTime = 0.165f;
  float coinTime = 0.198f;
  float delayMulti = 0.3f;
  float timeMulti = 0.3f;
  bool isScreenPop = true;
  Vec3 coinTargetPos;
  Vec2 coinRefSize{100, 100};
  DiamondCounter counter;

  void Init(const std::any& data) override;
  void CleanUp() override;
  void OnBtnBack() override;
  void onDestroy() override;

  // The layout "diamonds_collection".
  static ScreenPrefab prefab();

 private:
  void initAnim();
  void startAnim();
  void twinkle(int index, bool up);
  void onCoinsAnimCompleted();
  void onFinalPosReached(int index);
  void updateCoins();
  void endAnim();
  void pop();
  void stopAll();

  LayoutView view_;
  Handle<Node> mainGlow, mainCoin;
  std::vector<Handle<Node>> coinList, starsList;
  std::vector<Vec3> coinStart_;
  Handle<Text> coinText;
  int coinsAdded = 0;
  int run_ = 0;
};

}  // namespace tf
