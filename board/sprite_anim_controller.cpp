/*
 * Run() shows the first sprite and starts frames(), which steps through the list and, if
 * repeating, schedules Run() again.
 */
#include "board/sprite_anim_controller.h"

namespace tf {

bool SpriteAnimController::targetShown() const {
  return targetObj && targetObj->activeSelf() && (!targetObj->parent() || targetObj->parent()->activeSelf());
}

void SpriteAnimController::onEnable() {
  if (startWhenActive) Routines::after(*this, startUpDelay, [this] { Run(); });
}

// Its routines end with it; a later enable starts over.
void SpriteAnimController::onDisable() {
  isAnimRunning = false;
  routine_ = 0;
  index = 0;
}

void SpriteAnimController::Run() {
  if (!targetShown() || isAnimRunning || !image || sprites.empty()) return;
  if (routine_) Routines::stop(routine_);
  index = 0;
  image->setSprite(sprites.front());
  isAnimRunning = true;
  routine_ = Routines::start(*this, frames());
}

Routine SpriteAnimController::frames() {
  while (isAnimRunning) {
    // The first pass sets sprite 0 again, so that one stays for two frame times.
    co_await WaitSeconds{frameTime};
    // While the target is hidden the loop keeps waiting without advancing index.
    if (!targetShown()) continue;
    if (index >= static_cast<int>(sprites.size())) break;
    image->setSprite(sprites[static_cast<size_t>(index++)]);
  }
  index = 0;
  // Unless the running flag is cleared, the repeated Run() returns at once.
  isAnimRunning = false;
  routine_ = 0;
  if (repeatEnable) Routines::after(*this, repeatDelay, [this] { Run(); });
}

}  // namespace tf
