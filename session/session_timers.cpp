/*
 * Forwards delayed calls to TweenManager, sparing callers the tween header.
 */
#include "session/session_timers.h"

#include "platform/tween.h"

namespace tf {

void callLater(const Object* owner, float seconds, std::function<void()> fn) {
  TweenManager::delayedCall(owner, seconds, std::move(fn));
}

}  // namespace tf
