#pragma once
// The guided first game: three shots on the real board under a dark overlay with a hole over
// the one lane a shot may use, a pointing hand with ripples and two lines of text per step,
// then a closing message and the hand-over to the easy phase. The state is kept in the
// preference "TutorialState"; every delayed step belongs to the manager, so a skip or the end
// of the scene drops it.
#include <array>
#include <string>
#include <vector>

#include "board/rules/board_hooks.h"
#include "platform/component.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace tf {

class BlockLane;
class CanvasGroup;
class GameCore;
class GameCoreRules;
class GameUIManager;
class Image;
class Node;
class Text;
class TutorialManager;

// The overlay: shades around the cut-out, and a touch filter that, while on, lets pointer
// hits through only inside the cut-out. While off the overlay takes every hit.
class TutorialMask : public Component, public RaycastFilter {
 public:
  Node* cutout = nullptr;
  Node* circularFrame = nullptr;
  std::array<Node*, 4> shades{};  // top, bottom, left, right
  CanvasGroup* group = nullptr;
  TutorialManager* tutorialManager = nullptr;
  bool touchFilter = false;

  // The cut-out at a world position and size; it closes in over 1 s, then touches pass inside it.
  void Set(Vec3 position, Vec2 size, bool isCircular);
  // Opens the cut-out wide, uncovering the board.
  void HideCutout();
  // Fades the overlay out and parks it.
  void Hide();

  // The cut-out's rectangle on the canvas, with its scale.
  Rect cutoutRect() const;
  bool isRaycastLocationValid(Vec2 canvas) const override;
  void lateUpdate() override;
  void layoutShades();
};

class TutorialManager : public Component {
 public:
  static constexpr const char* stateKey = "TutorialState";
  // Canvas units per unit of the game's world (the board's descent speed is one of them a second).
  static constexpr float worldUnit = 192;

  const std::array<std::string, 4> headerTexts{"Tap to shoot!", "Awesome!", "Create a Combo!", "Spectacular!"};
  const std::array<std::string, 4> subTexts{"", "Merge Same Number", "You will get a Bonus Block", "Let's Play"};
  const Vec3 pointerParkPosition{1000 * worldUnit, 1000 * worldUnit, 0};
  Vec3 handStartPosition{};
  Vec3 handTargetPosition{};

  // Scene references, set by build().
  GameCore* board = nullptr;
  GameUIManager* gameUI = nullptr;
  std::vector<BlockLane*> blockLanes;
  Node* tutorialCanvas = nullptr;
  TutorialMask* tutorialMask = nullptr;
  Node* hand = nullptr;
  Node* ripplesContainer = nullptr;
  std::vector<Image*> ripples;
  Image* textsBackground = nullptr;
  CanvasGroup* textsGroup = nullptr;
  Text* headText = nullptr;
  Text* subTextOne = nullptr;
  Node* skipButton = nullptr;

  // Builds the tutorial layer from its layout under parent and starts the manager: the hand
  // and ripples parked, the layer off, the board's lanes taken. Runs before the board starts.
  static TutorialManager* build(Node& parent, GameCore* board, GameUIManager* gameUI);

  // The state; on first use read from the preferences (missing or below 10: Step0).
  TutorialState CurrentState() const;
  // Kept and stored at once.
  void setCurrentState(TutorialState state);
  bool isRunning() const { return static_cast<int>(CurrentState()) < 10; }

  void Setup();
  int getNewBlockExp() const;
  bool isLaneValidForTutorialStep(int laneId) const;
  void onValidLaneMouseDown();
  void onMouseDownBlock();
  void onInvalidLaneMouseUp();
  void onBlockPlacement();
  void onBtnSkipClick();

  // The name the log gives a state.
  static std::string stateName(TutorialState state);
  // Whether the hand's routine runs (at most one does).
  bool handRoutineRunning() const;

  void onDestroy() override;

 private:
  GameCoreRules* rules() const;
  void endTutorial();
  void setTexts();
  void setMaskAtLane(int laneId);
  void animateHand();
  Routine handRoutine();
  void startHandAnimation(Vec3 start, Vec3 target);
  void startRipples(Vec3 position);
  void stopHandAnimation();
  // Stops the hand and drops every delayed step of the tutorial.
  void stopRoutines();
  TweenId later(float seconds, void (TutorialManager::*step)());

  mutable int m_currentState = -1;
  RoutineId handRoutine_ = 0;
  std::vector<TweenId> delayed_;
};

}  // namespace tf
