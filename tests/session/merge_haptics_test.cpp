// The haptic kind a developer selected is the kind of merges; taps stay light.
#include <gtest/gtest.h>

#include <memory>

#include "board/game_core.h"
#include "board/rules/game_core_rules.h"
#include "core/sound/sound_controller.h"
#include "core/ui_globals.h"
#include "platform/prefs.h"
#include "platform/services/services.h"
#include "session_fixture.h"

namespace tf::test {
namespace {

class MergeHapticsTest : public SessionTest {};

TEST_F(MergeHapticsTest, MergesPlayTheSelectedKindAndTapsStayLight) {
  auto haptics = std::make_shared<ScriptedHaptics>();
  ServiceKits kits;
  kits.haptics = haptics;
  Services::install(kits);
  Prefs::setInt("vibrate", 1);
  load({}, false, [](Node& root) { Node::create("SoundController", &root)->addComponent<SoundController>(); });
  ASSERT_TRUE(Globals::gameSettings.vibrate);
  // Warning differs from the LightImpact expected of the tap, so one kind played for both cannot
  // pass.
  UIGlobals::hapticType = HapticKind::Warning;
  GameCoreRules* r = rules();
  ASSERT_NE(r, nullptr);
  // Exponent 1 goes into row 0 of lane 2, the same as the block in play, so the drop below merges
  // 1 and 1 into one block of exponent 2.
  r->generateBlockAt(1, 0, 2);
  harness->step(2);
  ASSERT_EQ(r->block(r->newBlock())->ValueExp, 1);
  // Emptied here so that nothing played before the drop is counted.
  haptics->played.clear();
  Vec2 lane2{BoardLayout::laneX(2), 0};
  r->onMouseDown(lane2);
  r->onMouseUp(lane2);
  harness->stepSeconds(3);
  EXPECT_EQ(r->cellExp(0, 2), 2);
  // The loop below would pass on an empty list, so at least one haptic is demanded first.
  ASSERT_FALSE(haptics->played.empty());
  for (HapticKind k : haptics->played) EXPECT_EQ(k, HapticKind::Warning);

  haptics->played.clear();
  harness->tap("btnDropMenu");
  EXPECT_EQ(haptics->played, std::vector<HapticKind>{HapticKind::LightImpact});
  Services::reset();
}

}  // namespace
}  // namespace tf::test
