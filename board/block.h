#pragma once
// One number on the board: a pooled visual that carries an exponent and its board cell,
// draws the current theme's look for it, plays its side of the merge styles, shrinks away
// when removed, twinkles stars when special and hands pointer events on it to the board.
// The board decides everything; the block only shows and animates.
#include <functional>
#include <string>
#include <vector>

#include "board/block_looks.h"
#include "platform/input.h"
#include "platform/node.h"
#include "platform/tween.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace tf {

class Block;

// The board controller's pointer entry points, as a block calls them (canvas units).
class BlockInputSink {
 public:
  virtual ~BlockInputSink() = default;
  virtual void onMouseDown(Vec2 canvas) = 0;
  virtual void onMouseDrag(Vec2 canvas) = 0;
  virtual void onMouseUp(Vec2 canvas) = 0;
  virtual void onBlockClick(Block& block) = 0;
};

class Block : public Component, public PointerHandler {
 public:
  static constexpr float size = 185;  // the drawn square inside a 193-unit cell

  // Builds a block object (background, overlays, infinity sign, value text, stars) under parent.
  static Block* create(Node* parent);
  // Where every block sends its pointer events (the board controller; null drops them).
  static void setInputSink(BlockInputSink* sink);
  // Called with the block when eliminate is done, to give the object back to its pool.
  static void setPoolReturn(std::function<void(Block&)> giveBack);

  Image* bgImage = nullptr;
  Image* overlay1 = nullptr;
  Image* overlay2 = nullptr;
  Image* InfinityImg = nullptr;
  Text* valueText = nullptr;
  Node* body = nullptr;  // carries the merge punches, under the block's own scale
  int row = -1;
  int col = -1;
  BlockLook blockTheme;
  double Value = 2;
  int ValueExp = 1;
  float moveAnimTime = 0.15f;
  static constexpr Color clearWhite{1, 1, 1, 0};
  std::vector<Node*> stars;
  std::vector<float> starAnimDurations;
  float timeMultiplier = 1;
  bool isStarAnimRunning = false;
  TweenId delayedStopStarsAnimId = 0;

  void Init(int row, int col, int exp);
  void DeInit();
  void UpdateRowCol(int row, int col);
  void SetValue(int exp, bool isHiddenUpdate);
  void UpdateBlockUI(bool isHiddenUpdate);

  // The merge styles on the anchor: plain, wood, and jewel (which returns its length, 0.48 s).
  void RunMergeAnim(std::function<void()> onComp);
  void wood_RunMergeAnim(int newExp, std::function<void()> onComp);
  float jewel_RunParticleMergeAnim(int newExp, std::function<void()> onComp);

  void hide();
  void place(Vec3 targetPosition, float animTime);
  void move(Vec3 targetPosition, bool immediate);
  void eliminate(std::function<void()> onComp);
  void setRaycast(bool on);
  Node* layoutTransform() const { return node(); }

  void setupStarsOnInit();
  void setupStarsOnMergeComp(bool isCombo);
  void stopStarsAnimOnBlocks();
  void setupStarsOnNewBlockOpen() {}

  // Stops every running or delayed tween on the block and its parts (not the stars).
  void cancelTweens(bool runCompletions = false);

  void onDisable() override;
  void onDestroy() override;
  unsigned pointerEvents() const override { return Down | Up | Click | Drag; }
  void onPointerDown(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
  void onPointerClick(const PointerEvent&) override;
  void onDrag(const PointerEvent&) override;

 private:
  void startStars();
  void stopStars(bool animated);
  void applyTextColourFor(int exp);
  void fitText();
};

}  // namespace tf
