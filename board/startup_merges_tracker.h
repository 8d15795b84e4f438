#pragma once
// The easy phase right after the tutorial: new blocks are 1 or 2 until five cycles with
// merges were counted or the value window reached 7.
#include "board/random_source.h"

namespace tf {

class GameCoreRules;

class StartupMergesTracker {
 public:
  // Stored progress of the phase under the preference "StartupMerges".
  static constexpr const char* notStarted = "Non";
  static constexpr const char* inProgress = "InProgress";
  static constexpr const char* done = "startupMergesDone";

  StartupMergesTracker(GameCoreRules& board, RandomSource& random);
  ~StartupMergesTracker();
  StartupMergesTracker(const StartupMergesTracker&) = delete;
  StartupMergesTracker& operator=(const StartupMergesTracker&) = delete;

  static StartupMergesTracker* instance() { return _instance; }

  void onTutorialEnd();
  void trackStartupMerges();
  int getNewBlockExp();
  void enableBlockScreen();
  void disableBlockScreen();
  bool blockScreenShown() const { return blockScreenShown_; }

 private:
  GameCoreRules& board_;
  RandomSource& random_;
  bool blockScreenShown_ = false;
  static inline StartupMergesTracker* _instance = nullptr;
};

}  // namespace tf
