#pragma once
// The hammer and swap overlays of the "Game" scene. While one is open the board's block
// layer is lifted into it, so only board blocks take taps; an idle demonstration runs until
// the player picks. The board rules decide what a tap does and when the overlay closes;
// these components show it. The nodes are made by the scene's layout and bound here.
#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace tf {

class Graphic;
class Image;
class Node;

// The hammer's smash effect: a burst that grows and fades where the block was.
class SmashAnim : public Component {
 public:
  Image* burst = nullptr;
  static constexpr float clipTime = 0.5f;
  void runAnim(Vec3 worldPosition, Color color);
};

class PowerUpOverlayBase : public Component {
 public:
  Image* bgImage = nullptr;
  std::vector<Graphic*> childImages;
  std::vector<Graphic*> childTexts;
  Node* sun = nullptr;
  Node* gameBoard = nullptr;
  Node* gameBoardReplica = nullptr;
  Node* blocksContainer = nullptr;
  Node* clickBlockPanel = nullptr;
  int blocksContIdxInOrgGameboard = 3;
  Vec3 blocksContPosition{};
  float activeAlpha = 0.95f;
  Vec3 parkingPosition{5000, 0, 0};
  // The overlay's back button.
  std::function<void()> onBack;

  // Applies the board's scale to the overlay's copy of the board; parks the overlay.
  void init(float gameBoardScale);
  bool isOpen() const { return open_; }
  void onBtnBack();

 protected:
  // Lifts the block layer (first under the copy when asked), fades the overlay in.
  void openCommon(bool firstChild);
  // Hides the overlay at once and puts the block layer back.
  void closeCommon();
  void fadeOut(float seconds);
  bool open_ = false;
};

class PowerUpDestroy : public PowerUpOverlayBase {
 public:
  Node* hammer = nullptr;
  Node* hammerStrike = nullptr;
  SmashAnim* smashAnim = nullptr;

  void activatePowerUpScreen();
  void deactivatePowerUpScreen();
  // The hammer flies to the picked block and strikes; the block goes in the board rules.
  void onBlockClick(Vec3 blockWorld);
  // The block has gone: the overlay fades, the hammer flies back and the smash plays.
  void smash(Vec3 blockWorld, Color blockColor);

 private:
  void strike(float delay, bool flash, bool sound, std::function<void()> onComp);
  void idle();
  Vec3 hammerHome_{};
};

class PowerUpSwap : public PowerUpOverlayBase {
 public:
  Node* swapIcon = nullptr;
  Node* iconBlock1 = nullptr;
  Node* iconBlock2 = nullptr;
  Vec3 iconBlock1OrgPosition{};
  Vec3 iconBlock2OrgPosition{};
  std::vector<Node*> marquees;  // the two selection frames

  void activatePowerUpScreen();
  void deactivatePowerUpScreen();
  // Pick number index (0 or 1) took the block at blockWorld.
  void onBlockClick(int index, Vec3 blockWorld);
  // The exchange runs: the panel swallows taps and the overlay fades once it ends.
  void onExchange(float seconds);

 private:
  void idle();
};

}  // namespace tf
