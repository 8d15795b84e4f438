/*
 * Gives the game-flow screens a narrow way to the running board, looked up afresh on each call;
 * without a board the actions do nothing and playTime returns an empty value.
 */
#include "session/game_flow_board.h"

#include "board/game_core.h"

namespace tf::flowboard {

namespace {
GameCoreRules* rules() {
  GameCore* core = GameCore::Instance();
  return core ? core->rules() : nullptr;
}
}  // namespace

bool exists() { return GameCore::Instance() != nullptr; }

void resumeCurrentBlockMovement() {
  if (GameCoreRules* r = rules()) r->resumeCurrentActiveBlockOnPowerUpClick();
}

std::optional<double> playTime() {
  GameCore* core = GameCore::Instance();
  if (!core) return std::nullopt;
  // Must come before the read, or time would lag behind.
  core->updatePlayTime();
  return core->time;
}

void continueAfterTap() {
  GameCoreRules* r = rules();
  if (!r) return;
  r->continueAfterTap();
}

void finishCycle() {
  if (GameCoreRules* r = rules()) r->onMergeCycleCompletion();
}

}  // namespace tf::flowboard
