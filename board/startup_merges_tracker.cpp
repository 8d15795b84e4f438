/*
 * Runs the phase on state held outside the tracker: the switch, count and limit live in Globals
 * and the stored progress in Prefs, so the count is not tied to one tracker's lifetime.
 */
#include "board/startup_merges_tracker.h"

#include "board/game_core_rules.h"
#include "core/globals.h"
#include "core/ui_globals.h"
#include "platform/prefs.h"

namespace tf {

StartupMergesTracker::StartupMergesTracker(GameCoreRules& board, RandomSource& random) : board_(board), random_(random) {
  _instance = this;
  // Stored progress turns the switch back on; any other text, including the default, leaves it as
  // it was.
  if (Prefs::getString(UIGlobals::startupMergesKey, notStarted) == inProgress) Globals::isStartupMergesTrackerOn = true;
}

StartupMergesTracker::~StartupMergesTracker() {
  if (_instance == this) _instance = nullptr;
}

void StartupMergesTracker::onTutorialEnd() {
  Prefs::setString(UIGlobals::startupMergesKey, inProgress);
  Globals::isStartupMergesTrackerOn = true;
  board_.generatePreLoadedBlocks();
}

void StartupMergesTracker::trackStartupMerges() {
  if (!Globals::isStartupMergesTrackerOn) return;
  // With a limit of 5, a count of 4 becomes 5 and ends the phase; later calls return at the switch
  // without counting.
  ++Globals::startupMergesCount;
  // Reaching or passing the limit ends the phase: the count can jump past it.
  if (Globals::startupMergesCount >= Globals::startupMergesMaxLimit) {
    Prefs::setString(UIGlobals::startupMergesKey, done);
    Globals::isStartupMergesTrackerOn = false;
    board_.hooks().logAnalyticsEvent("StartupMergesDone", true);
  }
}

// below(2) yields 0 or 1, so the block is 1 or 2.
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
