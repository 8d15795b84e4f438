/*
 * Records each opened flight with the coin counter's text at that moment, then after half a second
 * runs the completion callback before popping the screen.
 */
#include "reward_fixture.h"

#include "platform/ui_text.h"

namespace tf::test {

void FlightStandIn::Init(const std::any& data) {
  const auto* d = std::any_cast<DiamondsColletionScreenData>(&data);
  ASSERT_NE(d, nullptr);
  flights.push_back(*d);
  counterAtPush.push_back(d->coinText ? d->coinText->text() : "");
  auto done = d->onPop;
  TweenManager::delayedCall(this, 0.5f, [done] {
    if (done) done();
    if (ScreensManager* sm = ScreensManager::instance.get()) sm->popScreen(ScreenType::DiamondsColletionScreen);
  });
}

}  // namespace tf::test
