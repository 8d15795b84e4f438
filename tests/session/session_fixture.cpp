/*
 * Attaches the tween manager to the main loop for session tests.
 */
#include "platform/tween.h"
#include "session_fixture.h"

namespace tf::test {

void attachTweens() { TweenManager::attachToMainLoop(); }

}  // namespace tf::test
