#pragma once
// The easy phase right after the tutorial: new blocks are 1 or 2 until five cycles with
// merges were counted or the value window reached 7. The phase's progress is kept here; the
// game stores it (under the preference "StartupMerges") when phase() changes.
#include <string>

#include "board/rules/random_source.h"

namespace tf {

class GameCoreRules;

class StartupMergesTracker {
 public:
  // Stored progress of the phase.
  static constexpr const char* notStarted = "Non";
  static constexpr const char* inProgress = "InProgress";
  static constexpr const char* done = "startupMergesDone";

  // on, count and maxLimit: the phase as the game last left it.
  StartupMergesTracker(GameCoreRules& board, RandomSource& random, bool on, int count, int maxLimit);
  ~StartupMergesTracker();
  StartupMergesTracker(const StartupMergesTracker&) = delete;
  StartupMergesTracker& operator=(const StartupMergesTracker&) = delete;

  static StartupMergesTracker* instance() { return _instance; }

  void onTutorialEnd();
  void trackStartupMerges();
  int getNewBlockExp();
  // The window has reached 7: the phase is over whatever the count.
  void endOnWindow();
  void enableBlockScreen();
  void disableBlockScreen();
  bool blockScreenShown() const { return blockScreenShown_; }

  bool isOn() const { return on_; }
  int count() const { return count_; }
  int maxLimit() const { return maxLimit_; }
  // The text to store: empty until the phase starts or ends in this board.
  const std::string& phase() const { return phase_; }

 private:
  GameCoreRules& board_;
  RandomSource& random_;
  bool on_;
  int count_;
  int maxLimit_;
  std::string phase_;
  bool blockScreenShown_ = false;
  static inline StartupMergesTracker* _instance = nullptr;
};

}  // namespace tf
