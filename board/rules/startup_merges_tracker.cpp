/*
 * Counts merge cycles while the phase is on and ends it at the limit, keeping the progress in
 * members for the caller to read.
 */
#include "board/rules/startup_merges_tracker.h"

#include "board/rules/game_core_rules.h"

namespace tf {

StartupMergesTracker::StartupMergesTracker(GameCoreRules& board, RandomSource& random, bool on, int count, int maxLimit)
    : board_(board), random_(random), on_(on), count_(count), maxLimit_(maxLimit) {
  _instance = this;
}

StartupMergesTracker::~StartupMergesTracker() {
  // A newer tracker may already have taken the slot; only the current holder clears it.
  if (_instance == this) _instance = nullptr;
}

void StartupMergesTracker::onTutorialEnd() {
  phase_ = inProgress;
  on_ = true;
  board_.generatePreLoadedBlocks();
}

void StartupMergesTracker::trackStartupMerges() {
  if (!on_) return;
  ++count_;
  // Reaching or passing the limit ends the phase: the count can jump past it.
  if (count_ >= maxLimit_) {
    phase_ = done;
    on_ = false;
    board_.hooks().logAnalyticsEvent("StartupMergesDone", true);
  }
}

void StartupMergesTracker::endOnWindow() {
  // With a limit of 5 the count becomes 6, then 7 in trackStartupMerges(), which ends the phase if
  // it is on.
  count_ = maxLimit_ + 1;
  trackStartupMerges();
}

int StartupMergesTracker::getNewBlockExp() { return 1 + random_.below(2); }

void StartupMergesTracker::enableBlockScreen() {
  board_.disableInputs();
  blockScreenShown_ = true;
  board_.view().showStartupBlockScreen(true);
}

void StartupMergesTracker::disableBlockScreen() {
  board_.enableInputs();
  blockScreenShown_ = false;
  board_.view().showStartupBlockScreen(false);
}

}  // namespace tf
