// How the board's events, the start of the scene, the return from the background and the
// bottom buttons become screens, and what happens when those screens close.
#include <cmath>

#include "board/game_core.h"
#include "board/good_job_anim.h"
#include "board/rules/game_core_rules.h"
#include "board/rules/startup_merges_tracker.h"
#include "core/data/user_profile.h"
#include "core/globals.h"
#include "core/sound/sound_controller.h"
#include "core/utils/abbreviation_utility.h"
#include "session/game_ui_manager.h"
#include "session/screen_records.h"
#include "platform/guarded.h"
#include "platform/node.h"
#include "session/session_timers.h"
#include "session/tutorial_manager.h"
#include "ui/choice_dialog_small_two_btns.h"

namespace tf {

namespace {

// Returned by value, so the caller's copy keeps the profile alive while it is used. It can be
// null, and callers substitute zero or an empty string.
std::shared_ptr<UserProfile> profile() { return Globals::userProfile; }

// Compares enum numbers, not names: a state counts as past the tutorial when its value is at or
// above Phase1Finished. A state inserted into TutorialState is therefore classed by its position.
bool pastTutorial(TutorialState s) { return static_cast<int>(s) >= static_cast<int>(TutorialState::Phase1Finished); }

constexpr float kGameOverOfferDelay = 0.35f;
constexpr float kWindowPauseDelay = 1.25f;

}  // namespace

// Rows from the top; a later matching row replaces an earlier one.
StartBlockOffer GameUIManager::startBlockOffer(int maxExp) {
  // One tier of the offer. The row holds from the exponent in from upwards, and the two lists of
  // the offer run in parallel, so a row needs as many costs as exponents.
  struct Row {
    int from;
    StartBlockOffer offer;
  };
  // Rows must stay in ascending order of from, because the last match wins. A maxExp of 45 passes
  // 0, 21 and 30 but not 60, so the third row is offered, with start exponents up to 22. The first
  // entry of a row costs 0, which lets callers use it as the free default.
  static const Row rows[] = {
      {0, {{1, 10, 11, 12}, {0, 100, 200, 300}}},
      {21, {{1, 10, 11, 12, 14, 15, 16}, {0, 100, 200, 300, 400, 500, 600}}},
      {30, {{1, 10, 11, 12, 14, 15, 16, 20, 21, 22}, {0, 100, 200, 300, 400, 500, 600, 800, 900, 1000}}},
      {60, {{1, 20, 30, 31, 32, 33, 34, 35, 36, 37}, {0, 500, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700}}},
      {100, {{1, 20, 30, 40, 41, 42, 43, 44, 45, 46}, {0, 500, 1000, 2000, 2100, 2200, 2300, 2400, 2500, 2600}}},
      {200, {{1, 20, 30, 40, 50, 60, 70, 80, 90, 100}, {0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000}}},
  };
  // Seeded with the lowest tier, so a negative maxExp, which matches no row, still gets a usable
  // offer.
  StartBlockOffer chosen = rows[0].offer;
  for (const Row& r : rows) {
    if (maxExp >= r.from) chosen = r.offer;
  }
  return chosen;
}

// A board set on this controller wins over the global one. The result is null when neither exists,
// which is why callers test it before each use.
GameCoreRules* GameUIManager::board() const {
  if (board_) return board_;
  GameCore* core = GameCore::Instance();
  return core ? core->rules() : nullptr;
}

void GameUIManager::pauseCurrentBlock() {
  if (GameCoreRules* b = board()) b->pauseAnimationOfCurrentActiveBlock();
}

void GameUIManager::resumeCurrentBlock() {
  if (GameCoreRules* b = board()) b->resumeAnimationOfCurrentActiveBlock();
}

// ---- Start of the game -------------------------------------------------------------------------

void GameUIManager::onTutorialFinished() {
  if (StartupMergesTracker* t = StartupMergesTracker::instance()) t->disableBlockScreen();
  initialization(false);
}

void GameUIManager::onSavedGameLoaded(GameCoreRules&) { initialization(false); }

// ---- The tutorial ------------------------------------------------------------------------------

TutorialState GameUIManager::tutorialState() const {
  // Without a tutorial manager the answer comes from the BoardHooks base. The qualified name
  // matters: a plain call would come back to this override and recurse. The setter and the lane
  // check below fall back in the same way.
  return tutorialManager ? tutorialManager->CurrentState() : BoardHooks::tutorialState();
}

void GameUIManager::setTutorialState(TutorialState state) {
  if (tutorialManager) {
    tutorialManager->setCurrentState(state);
  } else {
    BoardHooks::setTutorialState(state);
  }
}

void GameUIManager::tutorialSetup() {
  if (tutorialManager) tutorialManager->Setup();
}

bool GameUIManager::isLaneValidForTutorialStep(int lane) {
  return tutorialManager ? tutorialManager->isLaneValidForTutorialStep(lane)
                         : BoardHooks::isLaneValidForTutorialStep(lane);
}

void GameUIManager::onValidLaneMouseDown() {
  if (tutorialManager) tutorialManager->onValidLaneMouseDown();
}

void GameUIManager::onInvalidLaneMouseUp() {
  if (tutorialManager) tutorialManager->onInvalidLaneMouseUp();
}

void GameUIManager::onBlockPlacement() {
  if (tutorialManager) tutorialManager->onBlockPlacement();
}

int GameUIManager::tutorialNewBlockExp() const {
  return tutorialManager ? tutorialManager->getNewBlockExp() : BoardHooks::tutorialNewBlockExp();
}

void GameUIManager::onNewGameStart(GameCoreRules&) {
  auto p = profile();
  // A missing profile counts as maxExp 0 and so gets the lowest tier.
  StartBlockOffer offer = startBlockOffer(p ? p->maxExp : 0);
  // The score is kept as text and can outgrow the built-in integers, so it is compared as a GMP
  // integer.
  mpz_class best = p ? AbbreviationUtility::ParseScore(p->maxScore) : mpz_class(0);
  // The test is strict: a best score of exactly 4096 still starts directly with the first block of
  // the offer, and 4097 brings up the choice.
  if (best > 4096) {
    auto pop = guarded(this, &GameUIManager::onBlockSelectionScreenPop);
    int first = offer.exps.front();
    // The last argument is the close for a screen that cannot be shown. It picks the first, free
    // exponent, so the game starts even without the selection screen.
    push(ScreenType::BlockSelectionScreen, BlockSelectionScreenData{pop, offer.exps, offer.costs},
         [pop, first] { pop(first); });
    return;
  }
  // The direct start runs the same two steps in the same order as the close of the selection
  // screen: initialization first, then the block choice goes to the board. A change to one path
  // belongs in the other too.
  initialization(false);
  if (GameCoreRules* b = board()) b->onNewBlockSelectionAtStartup(offer.exps.front());
}

void GameUIManager::onBlockSelectionScreenPop(int exp) {
  initialization(false);
  if (GameCoreRules* b = board()) b->onNewBlockSelectionAtStartup(exp);
}

// ---- Offers at the start and on return ---------------------------------------------------------

void GameUIManager::checkAndShowPop() {
  // Shows at most one offer per call. A daily reward that is available wins and returns early, so
  // the pop-up is not even fetched in that case.
  auto pop = guarded(this, &GameUIManager::onScreenPop);
  auto p = profile();
  if (services_->isNewDailyRewardAvailable(true)) {
    // Set before the push, because a missing screen closes inside push. Set afterwards, the flag
    // would stay on with no screen left to end it.
    Globals::blockInterstitialAds = true;
    userFBid = p ? p->facebookId.value_or("") : "";
    push(ScreenType::DailyRewardManager, DailyRewardData{pop}, pop);
    return;
  }
  popUpObj = services_->getPopUp();
  if (!popUpObj.doShow) return;
  // Share pop-ups are skipped on iPad models. The return comes before the interstitial block is
  // set, so there is nothing to undo.
  if (services_->deviceModel().find("iPad") != std::string::npos && popUpObj.PopUpType == PopUpType::SHARE) return;
  Globals::blockInterstitialAds = true;
  userFBid = p ? p->facebookId.value_or("") : "";
  push(ScreenType::AdsPopup, AdsPopupData{pop, popUpObj}, pop);
}

void GameUIManager::onReturnFromBG() {
  // The service is asked first, even during the tutorial or with a screen open. The reward screen
  // then also needs the tutorial to be past phase one and no other screen showing.
  if (!services_->doShowDRFromBG()) return;
  if (!pastTutorial(tutorialState()) || anyScreenOpen()) return;
  bottomStripBtnClickConfig();
  auto pop = guarded(this, &GameUIManager::onScreenPop);
  push(ScreenType::DailyRewardManager, DailyRewardData{pop}, pop);
}

// ---- Milestones --------------------------------------------------------------------------------

void GameUIManager::OnMilestoneAchieved(GameCoreRules& board, int currentExp, int, int mergeCount, bool,
                                        Rect lastBlockRect) {
  board.startupMerges().trackStartupMerges();
  // Kept in a member, since the close handlers read it again after the screen has gone to report
  // which milestone was offered.
  milestoneObj = services_->getMileStoneDef(currentExp);
  // Two cases get no dialog: an exponent without a milestone, and a milestone with offers above
  // exponent 606. At 607 with two offers the merge gets the ordinary feedback, while at 607 with
  // no offers the full milestone screen still opens.
  if (!milestoneObj || (milestoneObj->offers > 0 && currentExp > 606)) {
    CheckAndShowDialogsAndAnimation(mergeCount, false, lastBlockRect);
    // The ordinary feedback stands in for the dialog. The board is then told through
    // onMilestoneDialogNA, because onMilestoneDialogPop is called from a dialog's close and none
    // will happen here.
    board.onMilestoneDialogNA();
    return;
  }
  // The pause goes before the push: a screen that is missing closes at once, and its close
  // must find the block already paused.
  if (tutorialState() == TutorialState::Phase1Finished) pauseCurrentBlock();
  // The number of offers picks the screen: zero opens the full milestone screen, more than zero
  // the mini one. In both, a missing screen closes with false, so no multiplier or doubling is
  // granted.
  if (milestoneObj->offers == 0) {
    bottomStripBtnClickConfig();
    auto pop = guarded(this, &GameUIManager::onNextGoalScreenPop);
    push(ScreenType::NewMileStoneAchievedScreen,
         NewMileStoneAchievedScreenData{currentExp, *milestoneObj, pop, currentExp < 12}, [pop] { pop(false); });
  } else {
    // Progress is saved before the mini screen opens, so the state on record is the one from
    // before the player's choice.
    savePlayerProgress(false);
    Globals::blockInterstitialAds = true;
    auto pop = guarded(this, &GameUIManager::onMiniMilestonePop);
    push(ScreenType::MiniMilestoneScreen, MiniMilestoneScreenData{currentExp, *milestoneObj, pop},
         [pop] { pop(false); });
  }
}

void GameUIManager::onNextGoalScreenPop(bool isMultiplierUsed) {
  if (milestoneObj) services_->MileStoneOffered(*milestoneObj, isMultiplierUsed);
  // The board gets false whatever the player chose. The multiplier is reported to the services
  // alone, unlike in the mini screen, whose doubling is passed on to the board.
  if (GameCoreRules* b = board()) b->onMilestoneDialogPop(false);
  onScreenPop();
}

void GameUIManager::onMiniMilestonePop(bool isBlockDouble) {
  // This close does not go through onScreenPop, so it has to lift the interstitial block itself.
  Globals::blockInterstitialAds = false;
  if (milestoneObj) services_->MileStoneOffered(*milestoneObj, isBlockDouble);
  if (GameCoreRules* b = board()) b->onMilestoneDialogPop(isBlockDouble);
  pauseCurrentBlock();
  updateUserCoins();
}

void GameUIManager::OnMergeCompletion(GameCoreRules& board, int mergeCount, bool, Rect lastBlockRect) {
  CheckAndShowDialogsAndAnimation(mergeCount, false, lastBlockRect);
  board.startupMerges().trackStartupMerges();
}

// ---- Exponent window ---------------------------------------------------------------------------

// The pause is for the dialog: dropped when the dialog has closed by then (a missing dialog
// closes at once), lifted when the dialog closes after it.
void GameUIManager::OnExpWindowUpdate(GameCoreRules& board, int eliminatedBlockExp, int newBlockExp) {
  // The number identifies this dialog. A later dialog raises the counter, and then the older timer
  // and the older close leave the shared flags alone.
  const int window = ++windowDialog_;
  // Both flags are set before the push, because a missing dialog runs close inside push and its
  // result must not be overwritten.
  windowDialogOpen_ = true;
  windowPaused_ = false;
  // The close reaches the board even when this controller is gone.
  Handle<GameUIManager> self(this);
  GameCoreRules* b = &board;
  auto close = [self, b, window] {
    if (GameUIManager* m = self.get(); m && m->windowDialog_ == window) {
      m->windowDialogOpen_ = false;
      if (m->windowPaused_) {
        m->windowPaused_ = false;
        b->resumeCurrentActiveBlockOnPowerUpClick();
      }
    }
    // Outside the check on purpose: the board hears of the close even when a newer dialog has
    // taken over the flags.
    b->onWinExpWinPop();
  };
  callLater(this, kWindowPauseDelay, [self, window] {
    GameUIManager* m = self.get();
    // With the 1.25 s delay, a dialog closed after 1 s has already cleared the open flag and no
    // pause happens. One closed after 2 s was paused at 1.25 s, and its close resumes the block.
    if (!m || m->windowDialog_ != window || !m->windowDialogOpen_) return;
    if (GameCoreRules* r = m->board()) {
      m->windowPaused_ = true;
      r->pauseCurrentActiveBlockOnPowerUpClick();
    }
  });
  push(ScreenType::NewBlockUnlockScreen, NewBlockUnlockScreenData{eliminatedBlockExp, newBlockExp, close, true}, close);
}

// ---- Game over ---------------------------------------------------------------------------------

void GameUIManager::OnGameOver(GameCoreRules&) { OnGameOver(); }

void GameUIManager::OnGameOver() {
  gameCompleted = true;
  SoundController::setupMusic();
  // The offer comes 0.35 s after the game ends. The cost is read when the timer fires, not when it
  // is set.
  callLater(this, kGameOverOfferDelay, guarded(this, [](GameUIManager& m) {
              auto pop = guarded(&m, &GameUIManager::onPowerUpDestroyDialogPop);
              // A missing dialog counts as a refusal and leads on to the confirmation.
              m.push(ScreenType::PowerUpDestroyDialog, PowerUpDestroyDialogData{m.powerupDestroyCost, pop},
                     [pop] { pop(false); });
            }));
}

void GameUIManager::onPowerUpDestroyDialogPop(bool isPowerUp) {
  if (isPowerUp) {
    onBtnPowerUpDestroy();
    return;
  }
  std::function<void()> yes = guarded(this, &GameUIManager::showGameOver);
  // NO goes back to the start of the game-over sequence, so the destroy offer returns after the
  // same delay. The player leaves this loop by buying the power-up or by answering YES.
  std::function<void()> no = guarded(this, [](GameUIManager& m) { m.OnGameOver(); });
  ChoiceDialogSmallTwoBtnsData data{"ARE YOU SURE?", "This will reset your current game and score to zero.",
                                    {"YES", "NO"},   {ButtonColor::Red, ButtonColor::Green},
                                    {yes, no},       yes};
  // If the question cannot be shown it counts as YES, so the sequence still reaches the game-over
  // screen.
  push(ScreenType::ChoiceDialogSmallTwoBtns, data, yes);
}

void GameUIManager::showGameOver() {
  gameCompleted = true;
  SoundController::setupMusic();
  auto p = profile();
  mpz_class score = p ? AbbreviationUtility::ParseScore(p->score) : mpz_class(0);
  auto pop = guarded(this, &GameUIManager::onGameOverPop);
  push(ScreenType::GameOverScreen, GameOverScreenData{roundedPlayTime(), score, pop}, pop);
}

void GameUIManager::onGameOverPop() { gameCompleted = false; }

// ---- Bottom buttons ----------------------------------------------------------------------------

void GameUIManager::onBtnPauseClick() {
  // The bottom buttons share one order: click sound, bottomStripBtnClickConfig, then the push. The
  // close action is given both to the screen and to push, so it also runs when the screen is
  // missing.
  SoundController::playClickEffects();
  bottomStripBtnClickConfig();
  auto pop = guarded(this, &GameUIManager::onPauseScreenPop);
  push(ScreenType::PauseScreen, PauseScreenData{pop, 0}, pop);
}

void GameUIManager::onPauseScreenPop() {
  // The theme list can be reached from the pause screen, so the theme is applied again before the
  // usual close steps.
  applyTheme();
  onScreenPop();
}

void GameUIManager::onBtnDRClick() {
  SoundController::playClickEffects();
  bottomStripBtnClickConfig();
  auto pop = guarded(this, &GameUIManager::onScreenPop);
  push(ScreenType::DailyRewardManager, DailyRewardData{pop}, pop);
}

void GameUIManager::onBtnThemesClick() {
  SoundController::playClickEffects();
  bottomStripBtnClickConfig();
  auto pop = guarded(this, &GameUIManager::onScreenPop);
  GameCoreRules* b = board();
  // Without a board the theme list is opened with a window minimum of 1.
  push(ScreenType::ThemeSelector, ThemeSelectorData{b ? b->winMin() : 1, pop}, pop);
}

void GameUIManager::onBtnProfileClick() {
  SoundController::playClickEffects();
  bottomStripBtnClickConfig();
  auto pop = guarded(this, &GameUIManager::onScreenPop);
  auto p = profile();
  push(ScreenType::Profile, ProfileData{p ? p->userId : "", pop}, pop);
}

// Its close action is onScreenPop too, so the interstitial block ends with the screen.
void GameUIManager::onBtnLeaderboardClick() {
  SoundController::playClickEffects();
  bottomStripBtnClickConfig();
  auto pop = guarded(this, &GameUIManager::onScreenPop);
  push(ScreenType::LeaderBoard, LeaderboardData{50, pop}, pop);
}

void GameUIManager::onBtnSettingsClick() {
  SoundController::playClickEffects();
  bottomStripBtnClickConfig();
  auto pop = guarded(this, &GameUIManager::onScreenPop);
  push(ScreenType::Settings, SettingsData{roundedPlayTime(), pop}, pop);
}

void GameUIManager::PauseNewBlock() { pauseCurrentBlock(); }

}  // namespace tf
