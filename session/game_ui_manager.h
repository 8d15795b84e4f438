#pragma once
// The controller of the game screen. It is the board's hooks: the board reports to it and
// waits for the close callbacks of the screens it opens. It decides; what it decides is shown
// by the HUD (GameHud, game_ui_manager_hud.h), the score arithmetic and the autosave cadence
// are GameScoreKeeper's (game_ui_manager_score.h), and the routing of the board's events and
// the bottom buttons into screens is in game_event_routing.cpp.
#include <gmpxx.h>

#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board/rules/board_hooks.h"
#include "core/data/records.h"
#include "core/event_bus_manager.h"
#include "platform/component.h"
#include "platform/image_codec.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "session/game_ui_manager_hud.h"
#include "session/game_ui_manager_score.h"
#include "session/session_services.h"
#include "ui/screen_type.h"

namespace tf {

class Button;
class CanvasGroup;
class GameCoreRules;
class GoodJobAnim;
class Image;
class LeafsAnimationController;
class Node;
class Text;
class TutorialManager;

// One row of the start-block offer: the exponents and their prices.
struct StartBlockOffer {
  std::vector<int> exps;
  std::vector<int> costs;
};

class GameUIManager : public Component, public BoardHooks {
 public:
  GameUIManager();
  ~GameUIManager() override;

  // The controller of the current game scene, or null.
  static GameUIManager* instance();

  // The services the controller calls (the game's own unless a test installs others).
  void setServices(SessionServices* services) { services_ = services; }
  SessionServices& services() { return *services_; }
  // The board the controller plays with (the scene's board when not set).
  void setBoard(GameCoreRules* board) { board_ = board; }
  GameCoreRules* board() const;

  // --- State ---
  int powerupDestroyCost = 150;
  int powerupSwapCost = 150;
  int powerupUndoCost = 150;
  mpz_class userScore = 0;
  mpz_class finalScore = 0;
  mpz_class scoreIncreament = 0;
  float scoreIncreamentTime = 0.066668f;
  bool isCountUpRunning = false;
  // The score arithmetic and the autosave counters.
  GameScoreKeeper scores;
  double adBreakTimeCounter = 0;
  // Seconds of the monotonic clock when the ad-break clock last advanced.
  double lastTime = 0;
  bool isPaused = false;
  bool doShowAdbreak = false;
  bool isStarAnimRunning = false;
  float starAnimDelay = 1.3f;
  Vec3 parkingPos{0, -4000, 0};
  Vec3 adbreakRewardStartPos{-33, -57, 0};
  bool mergeTextAnimStatus = true;
  bool mergeDiamondAnimStatus = true;
  bool gameCompleted = false;
  bool isMenuOpen = true;
  std::optional<MilestoneDef> milestoneObj;
  PopUp popUpObj;
  std::string userFBid;

  // --- The HUD and the board's feedback (set by the scene builder) ---
  GameHud hud{*this};
  PixelImage share2DTexture;
  GoodJobAnim* goodJobAnim = nullptr;             // the combo caption
  LeafsAnimationController* leafsAnim = nullptr;  // theme 705's leaves
  Node* lastMergedBlock = nullptr;                // stands where the last merged block is, for the caption
  TutorialManager* tutorialManager = nullptr;     // the first game's guide; the board asks it

  // --- HUD ---
  void initialization(bool isStartScreenShow);
  void initUserProgress();
  void updateUserCoins();
  void applyTheme();
  void updatePowerUpCosts(int maxExp);
  void initPowerUpButtons();
  void updateVideoRewardText();
  void onVideoAdloaded();
  void checkAndShowFreeNotiOnBtns();
  void bottomStripBtnClickConfig();
  void onScreenPop();
  void showShop();
  void savePlayerProgress(bool onServer);
  void checkDoSaveGameAndProfile();
  void onPowerUpDestroyAvailed() override;
  void onPowerUpSwapAvailed() override;
  void onPowerUpUndoAvailed() override;
  void onVideoAdPop(bool isGiveReward);

  // --- Buttons ---
  void onBtnPowerUpDestroy();
  void onBtnPowerUpSwap();
  void onBtnPowerUpUndo();
  void onBtnVideoAdClick();
  void onBtnShopClick();
  void onBtnShareClick();
  // Writes "shareImage.jpg" from the share picture when it is missing, and shares it.
  void shareGamePicture();
  static constexpr float kShareCaptureDelay = 0.05f;
  void onBtnDropMenuClick();
  void closeDropDownMenu();
  void onStartScreenTap();
  void onBtnPauseClick();
  void onBtnDRClick();
  void onBtnThemesClick();
  void onBtnProfileClick();
  void onBtnLeaderboardClick();
  void onBtnSettingsClick();
  void PauseNewBlock();

  // --- Routing ---
  // The start-block offer for a best exponent.
  static StartBlockOffer startBlockOffer(int maxExp);
  void onTutorialFinished();
  void onBlockSelectionScreenPop(int exp);
  void onNextGoalScreenPop(bool isMultiplierUsed);
  void onMiniMilestonePop(bool isBlockDouble);
  void onPowerUpDestroyDialogPop(bool isPowerUp);
  void showGameOver();
  void onGameOverPop();
  void onPauseScreenPop();
  void checkAndShowPop();
  void onReturnFromBG();
  // The merge feedback of a cycle without a milestone dialog (ad break or caption).
  void CheckAndShowDialogsAndAnimation(int mergeCount, bool isMilestone, Rect lastBlockRect);

  // --- Merge rewards and the ad break ---
  // Diamonds a chain of that many merges earns.
  static int getDiamondsForMerges(int noOfMerges);
  // Credits a chain's diamonds and flies one to the counter; nothing while a flight runs.
  void startStarsUpAnim(int mergeCount, bool enable, Vec3 startPos);
  void hideMovingStar();
  void showIntersialInGamePlay();
  void showAdbreakRewardAnim();
  void onAdbreakInterstitialClosed();
  // One step of the ad-break clock (the clock routine runs it every 2 s).
  void adBreakClockStep();
  // The board's game over, as the confirmation's "NO" runs it again.
  void OnGameOver();

  // --- BoardHooks ---
  void updateUserProgress(const mpz_class& scoreAdded) override;
  void onMaxBlockExpUpdate(int maxExp) override;
  void OnGameOver(GameCoreRules& board) override;
  void OnMilestoneAchieved(GameCoreRules& board, int currentExp, int nextGoalExp, int mergeCount, bool isCombo,
                           Rect lastBlockRect) override;
  void OnExpWindowUpdate(GameCoreRules& board, int eliminatedBlockExp, int newBlockExp) override;
  void OnMergeCompletion(GameCoreRules& board, int mergeCount, bool isCombo, Rect lastBlockRect) override;
  void pushInfoDialog(const std::string& title, const std::string& text) override;
  int mergeAnimIndex() const override;
  void onSavedGameLoaded(GameCoreRules& board) override;
  void onNewGameStart(GameCoreRules& board) override;
  void playBlockMergeSfx() override;
  void resetMergeSoundIndex() override;
  // The haptic kind the developer chose (light impact unless changed).
  void hapticPulse() override;
  void logAnalyticsEvent(const std::string& name, bool attribution) override;
  bool isFeatureAvailable(int featureType) override;
  void publishInputsEvent(bool enabled) override;
  // The tutorial's answers come from the tutorial manager when the scene has one.
  TutorialState tutorialState() const override;
  void setTutorialState(TutorialState state) override;
  void tutorialSetup() override;
  bool isLaneValidForTutorialStep(int lane) override;
  void onValidLaneMouseDown() override;
  void onInvalidLaneMouseUp() override;
  void onBlockPlacement() override;
  int tutorialNewBlockExp() const override;

  // --- Engine ---
  void awake() override;
  void start() override;
  void update() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;

 private:
  // Pushes a screen; when no screen of that type can be shown, runs ifMissing at once
  // (the flow goes on as if the screen had closed without a choice).
  void push(ScreenType type, const std::any& data, const std::function<void()>& ifMissing);
  bool anyScreenOpen() const;
  void pauseCurrentBlock();
  void resumeCurrentBlock();
  Routine scoreCountUp();
  Routine adBreakClock();
  void startAdbreakRewardAnim();
  void pushAdBreak(int request);
  void flyStar(Vec3 localTarget);
  void showDropDownMenu();
  void hideDropDownMenu();
  void subscribeEvents();
  void unsubscribeEvents();
  // Opens the board's power-up at the price of the press, or the shop when it is not affordable.
  void pressPowerUp(int type, int cost);
  // Charges the price the power-up had when its button was pressed.
  void chargePowerUp(int type, int currentCost);
  int roundedPlayTime();

  static inline GameUIManager* s_instance = nullptr;
  GameSessionServices gameServices_;
  SessionServices* services_ = &gameServices_;
  GameCoreRules* board_ = nullptr;
  std::vector<std::pair<EvtType, EventBusManager::ListenerId>> listeners_;
  bool reloadWhenStackEmpty_ = false;
  // The price of each power-up at its last press, by type.
  std::map<int, int> pressedCost_;
  // The exponent-window dialog: which one is open, and whether its pause has been applied.
  int windowDialog_ = 0;
  bool windowDialogOpen_ = false;
  bool windowPaused_ = false;
  bool clockStarted_ = false;
  // Bumped by every screen this controller opens; an ad break waits for none to open.
  int screenPushes_ = 0;
  int adBreakRequest_ = 0;
};

}  // namespace tf
