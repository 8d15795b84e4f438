// Faults of the running game's screen flow, over the real game scene and the game's own
// scene table.
#include <algorithm>

#include "app/game_scenes.h"
#include "core/globals.h"
#include "flow_fixture.h"
#include "platform/prefs.h"
#include "platform/screen.h"
#include "platform/input.h"
#include "platform/ui_button.h"
#include "platform/ui_canvas_group.h"
#include "startup/splash_fixture.h"
#include "ui/info_dialog.h"

namespace tf::test {
namespace {

class ScreenFlowFixes : public FlowTest {
 protected:
  bool loggedContaining(const std::string& part) const {
    return std::any_of(logged.begin(), logged.end(),
                       [&](const std::string& m) { return m.find(part) != std::string::npos; });
  }
};

TEST_F(ScreenFlowFixes, AButtonHiddenWhileItFadesInStaysHidden) {
  loadFlow();
  settle();
  Globals::isSwapFeatureActive = true;
  Globals::openSwapXMinsAfterInstall = 0;
  ui->initialization(false);  // the swap button fades in over half a second
  harness->step(5);
  ASSERT_TRUE(ui->hud.btnPowerUpSwap->node()->activeSelf());
  Globals::isSwapFeatureActive = false;
  ui->initialization(false);  // and is hidden in the middle of it
  settle(1);
  EXPECT_FALSE(ui->hud.btnPowerUpSwap->node()->activeSelf());
  EXPECT_FLOAT_EQ(ui->hud.btnPowerUpSwapCvsGrp->alpha(), 0) << "the fade was cancelled";
}

TEST_F(ScreenFlowFixes, ShowingTheGameOverAgainWhileItIsOnTopIsNoFailure) {
  loadFlow();
  settle();
  ui->showGameOver();
  settle();
  ASSERT_TRUE(isOpen(ScreenType::GameOverScreen));
  ui->showGameOver();
  harness->step();
  EXPECT_TRUE(isOpen(ScreenType::GameOverScreen));
  EXPECT_EQ(ScreensManager::instance->stackCount(), 1);
  EXPECT_TRUE(ui->gameCompleted) << "the flow for a missing screen did not run as well";
  EXPECT_FALSE(loggedContaining("could not be shown"));
}

// Two quick taps that reach the game in one frame: the menu button, then the place where the
// menu's PAUSE item stands once the menu is open. The menu opens inside the first tap, but
// the second was pressed on what was drawn then, not on a PAUSE item nobody saw.
TEST_F(ScreenFlowFixes, ATapActsOnWhatWasOnScreenAtItsPress) {
  loadFlow();
  settle(2);
  const Vec2 menu = harness->centreOf("btnDropMenu");
  harness->tap("btnDropMenu");
  settle(0.5);
  const Vec2 pause = harness->centreOf("btnPause");
  harness->tap("btnDropMenu");  // closed again
  settle(1);
  ASSERT_FALSE(ui->isMenuOpen);
  for (Vec2 at : {menu, pause}) {
    Input::pointerDown(Screen::toScreen(at));
    Input::pointerUp(Screen::toScreen(at));
  }
  harness->step();
  settle(1);
  EXPECT_TRUE(ui->isMenuOpen) << "the first tap opened the menu";
  EXPECT_FALSE(isOpen(ScreenType::PauseScreen)) << "PAUSE was not on screen when it was pressed";

  // Pressed once the menu is drawn, the same place opens the pause menu.
  harness->tap(pause);
  settle(1);
  EXPECT_TRUE(isOpen(ScreenType::PauseScreen));
}

class BlockingScreenInTheGame : public SplashTest {};

TEST_F(BlockingScreenInTheGame, ShowsAtTheStartOfEverySceneAndNothingElseReacts) {
  registerGameScenes();
  Prefs::setInt("BlockingScreen", 100);
  for (const char* scene : {"Splash", "Home", "Game"}) {
    SCOPED_TRACE(scene);
    harness->loadScene(scene);
    harness->step(2);
    Node* blocking = World::sceneRoot()->findDescendant("BlockingScreen");
    ASSERT_NE(blocking, nullptr);
    EXPECT_TRUE(blocking->activeInHierarchy());
    EXPECT_EQ(blocking->localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(blocking->siblingIndex(), static_cast<int>(blocking->parent()->childCount()) - 1);
    ScreensManager* screens = ScreensManager::instance.get();
    ASSERT_NE(screens, nullptr);
    EXPECT_FALSE(screens->pushScreen(ScreenType::InfoDialog, InfoData{}));
  }
}

TEST_F(BlockingScreenInTheGame, HomeAndSplashHaveTheStandardScreens) {
  registerGameScenes();
  for (const char* scene : {"Splash", "Home"}) {
    SCOPED_TRACE(scene);
    harness->loadScene(scene);
    harness->step(2);
    ScreensManager* screens = ScreensManager::instance.get();
    ASSERT_NE(screens, nullptr);
    for (ScreenType t : {ScreenType::InfoDialog, ScreenType::ChoiceDialogSmallTwoBtns, ScreenType::InputDialogSmall,
                         ScreenType::Loader}) {
      EXPECT_TRUE(screens->pushScreen(t, std::any())) << screenTypeName(t);
    }
    harness->step();
    EXPECT_EQ(screens->stackCount(), 4);
  }
}

}  // namespace
}  // namespace tf::test
