/*
 * Attaches the tween manager to the main loop for tests.
 */
#include "platform/tween.h"
#include "flow_fixture.h"

namespace tf::test {

void attachTweens() { TweenManager::attachToMainLoop(); }

}  // namespace tf::test
