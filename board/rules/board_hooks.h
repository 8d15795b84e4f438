#pragma once
// What the board asks of the game above it (the in-game controller, its
// dialogs, the tutorial, sound, analytics, features, the saved game, the power-ups). Each
// call has a default: nothing happens, or a dialog closes at once; the screens override them.
#include <gmpxx.h>

#include <string>

#include "board/rules/block_ref.h"
#include "board/rules/power_up_type.h"
#include "platform/math.h"

namespace tf {

class GameCoreRules;

// The tutorial's progress: below Phase1Finished the tutorial runs.
enum class TutorialState { None = -1, Step0 = 0, Step1 = 1, Step2 = 2, Phase1Finished = 10, Finished = 100 };

class BoardHooks {
 public:
  virtual ~BoardHooks() = default;

  // In-game controller.
  virtual void updateUserProgress(const mpz_class& /*scoreAdded*/) {}
  virtual void onMaxBlockExpUpdate(int /*maxExp*/) {}
  virtual void OnGameOver(GameCoreRules& /*board*/) {}
  // Must end in exactly one onMilestoneDialogPop or onMilestoneDialogNA.
  virtual void OnMilestoneAchieved(GameCoreRules& board, int currentExp, int nextGoalExp, int mergeCount, bool isCombo,
                                   Rect lastBlockRect);
  // Opens the new-block-unlock dialog, whose close action is onWinExpWinPop.
  virtual void OnExpWindowUpdate(GameCoreRules& board, int eliminatedBlockExp, int newBlockExp);
  virtual void OnMergeCompletion(GameCoreRules& /*board*/, int /*mergeCount*/, bool /*isCombo*/,
                                 Rect /*lastBlockRect*/) {}
  virtual void onSavedGameLoaded(GameCoreRules& /*board*/) {}
  // Ends in onNewBlockSelectionAtStartup; by default with the first offered exponent, 1.
  virtual void onNewGameStart(GameCoreRules& board);

  // A message dialog with one OK button, shown through the screen manager (by default only logged).
  virtual void pushInfoDialog(const std::string& title, const std::string& text);

  // Tutorial.
  virtual TutorialState tutorialState() const { return tutorialState_; }
  virtual void setTutorialState(TutorialState state) { tutorialState_ = state; }
  virtual void tutorialSetup() {}
  virtual bool isLaneValidForTutorialStep(int /*lane*/) { return true; }
  virtual void onValidLaneMouseDown() {}
  virtual void onInvalidLaneMouseUp() {}
  virtual void onBlockPlacement() {}
  // Exponent 1 in the first two steps, 2 in the third.
  virtual int tutorialNewBlockExp() const { return tutorialState() == TutorialState::Step2 ? 2 : 1; }

  // Power-up overlays.
  virtual void onPowerUpBlockClick(PowerUpType /*type*/, BlockRef /*block*/) {}
  // A power-up was really used: its price is charged now.
  virtual void onPowerUpDestroyAvailed() {}
  virtual void onPowerUpSwapAvailed() {}
  virtual void onPowerUpUndoAvailed() {}

  // Sound, haptics, analytics, features, theme.
  virtual void playBlockMergeSfx() {}
  virtual void resetMergeSoundIndex() {}
  virtual void hapticPulse() {}
  virtual void logAnalyticsEvent(const std::string& /*name*/, bool /*attribution*/) {}
  virtual bool isFeatureAvailable(int /*featureType*/) { return false; }
  virtual int mergeAnimIndex() const { return 0; }
  // The input lock's notices (the game puts them on its event bus as OnInputsDisabled and
  // OnInputsEnabled).
  virtual void publishInputsEvent(bool /*enabled*/) {}

 private:
  TutorialState tutorialState_ = TutorialState::Phase1Finished;
};

}  // namespace tf
