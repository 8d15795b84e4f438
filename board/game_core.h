#pragma once
// The board object of the "Game" scene: it runs the board rules on frame time, lays the
// board out for the screen, turns pointer events into lane choices and draws the blocks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/block_board_view.h"
#include "board/rules/board_hooks.h"
#include "board/rules/board_view.h"
#include "board/rules/game_core_rules.h"
#include "board/rules/random_source.h"
#include "core/event_bus_manager.h"
#include "platform/component.h"
#include "platform/game_random.h"
#include "platform/math.h"

namespace tf {

class BlockLane;
class PowerUpDestroy;
class PowerUpSwap;
class Node;
class Text;

class GameCore : public Component, public BoardView, public BlockInputSink {
 public:
  GameCore();
  ~GameCore() override;

  // The board object of the current scene, or null.
  static GameCore* Instance();
  // The rules' settings from the game's state: the vibration setting, the developer flag, the
  // weights of configuration row 810 and the stored easy phase.
  static BoardSettings boardSettings();
  // Stores the easy phase's progress when the rules changed it (done every frame).
  static void storeStartupMerges(const StartupMergesTracker& tracker);

  // The game screens install their hooks before the board starts.
  void setHooks(BoardHooks* hooks) { hooks_ = hooks; }
  // A fixed seed for the draw instead of the system's entropy (tests), before the board starts.
  void setRandomSeed(std::uint32_t seed) { random_ = Mt19937Random(seed); }
  GameCoreRules* rules() { return rules_.get(); }

  // Pointer events in canvas units, from the input surface or from a block under the pointer.
  void onMouseDown(Vec2 canvas) override;
  void onMouseDrag(Vec2 canvas) override;
  void onMouseUp(Vec2 canvas) override;
  void onBlockClick(Block& block) override;

  void ApplyTheme();
  void SetLanesBgColor(Color c);
  void SetLanesHighlightAlpha(float alpha);
  void SetLanesHighlightColor(Color c);
  // Read by the tutorial's pointers.
  float getGameBoardScale() const;
  Vec3 getGameboardPositon() const;
  Vec3 getDockPosition() const;

  // Scene references, set by the scene builder.
  std::vector<BlockLane*> blockLaneObjs;
  Node* gameBoardRect = nullptr;
  Node* lanesTransform = nullptr;
  Node* blocksContainerRect = nullptr;
  Node* dock = nullptr;
  std::vector<Node*> docks;
  Node* secondDock = nullptr;
  Node* TapToContinuePanel = nullptr;        // filled by the game-flow screens
  Node* startupBlockScreen = nullptr;        // the easy phase's input blocker
  PowerUpDestroy* powerUpDestroy = nullptr;  // the overlays, made by the scene's layout
  PowerUpSwap* powerUpSwap = nullptr;
  // The HUD objects that take the board's tall-screen scale with it (the in-game controller's
  // list, installed by the game above).
  std::function<std::vector<Node*>()> screenUiObjects;
  // Scales the board root and the HUD's listed objects for the canvas's shape.
  void applyAspectScale();

  // ---- Saved game and play time ----
  // Writes the game into the profile's saved game and stores the profile (uploading it with
  // saveOnServer, which also pauses the current block for tap-to-continue). Nothing while the
  // game is over or a new game waits for its starting block.
  void saveGame(bool saveOnServer);
  // Rebuilds the stored game when the board starts. False without one, or when the record is
  // broken: it is then discarded and a new game follows.
  bool loadGame();
  // Adds the monotonic time since lastTime while the game counts (not over, not in the
  // background) and moves lastTime to now. Runs each second and at every change of counting.
  void updatePlayTime();
  // The application quits: a finished game's save is deleted, a game in play is saved.
  void onApplicationQuit();

  double time = 0;            // seconds of play of the current game
  double lastTime = 0;        // the monotonic reference of the count
  bool isGamePaused = false;  // the application is in the background

  void awake() override;
  void start() override;
  void update() override;
  void onCanvasResized() override { applyAspectScale(); }
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;

  // BoardView.
  void setLaneHighlight(int lane, bool on) override;
  void setLanesHighlightColorForExp(int exp) override;
  void showTapToContinuePanel(bool shown) override;
  void showStartupBlockScreen(bool shown) override;
  float runMergeAnimation(int newExp, BlockRef anchor, const std::vector<BlockRef>& merging) override;
  void setupStarsOnMergeComp(BlockRef block, bool isCombo) override;
  void stopStarsAnimOnBlocks(BlockRef block) override;
  void setupStarsOnNewBlockOpen(BlockRef block) override;
  void setupStarsOnInit(BlockRef block) override;
  void placementSound() override;
  void showPowerUpOverlay(PowerUpType type, bool open) override;
  void hammerStrike(Vec2 lanesPoint) override;
  void hammerSmash(Vec2 lanesPoint, int exp) override;
  void swapPicked(int index, BlockRef block) override;
  void smashSound() override;

 private:
  void syncBlocks();
  Vec2 toLanes(Vec2 canvas) const;
  Vec3 lanesToWorld(Vec2 lanesPoint) const;
  bool animating() const;
  bool playTimeCounts() const;
  void discardSavedGame(const std::string& message);

  BoardHooks defaultHooks_;  // until the scene sets its own
  BoardHooks* hooks_ = &defaultHooks_;
  Mt19937Random random_{GameRandom::seedFor("board")};
  std::unique_ptr<GameCoreRules> rules_;
  float boardScale_ = 1;  // the canvas shape's scale of the board
  double boardTime_ = 0;
  bool playTimeCounting_ = false;
  std::unique_ptr<BlockBoardView> blocks_;
  EventBusManager::ListenerId themeListener_ = 0;
  static inline GameCore* m_instance = nullptr;
};

}  // namespace tf
