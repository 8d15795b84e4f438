#pragma once
// The board calls of the game-flow screens, kept apart from their tween code (the board has
// motion types of its own).
#include <optional>

namespace tf {

namespace flowboard {

bool exists();
// The current block moves on after a screen paused its movement.
void resumeCurrentBlockMovement();
// Seconds of play of the current game, brought up to now; none without a board.
std::optional<double> playTime();
// Play goes on after the tap-to-continue panel: the game counts as started and input is on.
void continueAfterTap();
// The board ends its merge cycle: the paused block resumes and play goes on (or the game ends).
void finishCycle();

}  // namespace flowboard
}  // namespace tf
