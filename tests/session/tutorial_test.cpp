// The first game's tutorial over the real game scene: the stored state, the lanes each step
// accepts, the blocks of each step, the overlay's hole, the hand's routine, the skip and the
// hand-over to the easy phase, played through the pointer drivers.
#include <filesystem>

#include "board/game_core.h"
#include "board/rules/board_layout.h"
#include "board/rules/game_core_rules.h"
#include "board/rules/startup_merges_tracker.h"
#include "core/app_manager.h"
#include "core/globals.h"
#include "core/ui_globals.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/routine.h"
#include "platform/services/services.h"
#include "platform/ui_text.h"
#include "session/tutorial_manager.h"
#include "session_fixture.h"

namespace tf::test {
namespace {

class TutorialTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Prefs::deleteKey("TutorialState");
    ServiceKits kits;
    kits.analytics = analytics;
    Services::install(kits);
  }
  void TearDown() override {
    SessionTest::TearDown();
    Services::reset();
  }

  TutorialManager* tutorial() const { return ui ? ui->tutorialManager : nullptr; }
  // A point of a lane's cell, on the canvas.
  Vec2 cellPoint(int row, int lane) const {
    return harness->get("Lanes").localToWorld(BoardLayout::cellCentre(row, lane));
  }
  Vec2 dockPoint() const {
    Vec3 p = harness->get("Dock").worldPosition();
    return {p.x, p.y};
  }
  int cell(int row, int lane) const { return rules()->cellExp(row, lane); }
  int currentExp() const { return rules()->boardState().currentExp; }
  int nextExp() const { return rules()->boardState().nextExp; }
  std::string head() const { return harness->plainText("HeadText"); }
  std::string sub() const { return harness->plainText("SubTextOne"); }
  int storedState() const { return Prefs::getInt("TutorialState", -999); }
  // Whether a press at a point reaches the board (anything but the overlay takes it).
  bool reachesBoard(Vec2 p) const {
    Node* hit = Input::hitTest(p);
    return hit && hit->name() != "TutorialMask";
  }
  int skips() const {
    int n = 0;
    for (auto& e : analytics->events) n += e.name == "Tutorial Skip";
    // Events wait in a queue until the analytics service is ready.
    for (auto& e : AppManager::instance().engagement().firebasePendingEvtList()) n += e == "Tutorial Skip";
    return n;
  }
  void savePicture(const std::string& name) {
    harness->render();
    const std::string folder = std::string(TF_TEST_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(harness->savePng(folder + "/" + name + ".png"));
  }

  std::shared_ptr<ScriptedAnalytics> analytics = std::make_shared<ScriptedAnalytics>();
};

struct StoredCase {
  int stored;  // INT32_MIN: no key
  int reads;
};

class TutorialStoredState : public TutorialTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(TutorialStoredState, ReadsBack) {
  if (GetParam().stored != INT32_MIN) Prefs::setInt("TutorialState", GetParam().stored);
  load();
  EXPECT_EQ(static_cast<int>(tutorial()->CurrentState()), GetParam().reads);
  const bool runs = GetParam().reads < 10;
  EXPECT_EQ(harness->active("TutorialCanvas"), runs);
  if (runs) {
    // An unfinished tutorial starts again from its first step.
    EXPECT_EQ(head(), "Tap to shoot!");
    EXPECT_EQ(sub(), "");
    EXPECT_EQ(rules()->currentlyActiveLaneId(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, TutorialStoredState,
                         ::testing::Values(StoredCase{INT32_MIN, 0}, StoredCase{-1, 0}, StoredCase{0, 0},
                                           StoredCase{2, 0}, StoredCase{9, 0}, StoredCase{10, 10},
                                           StoredCase{100, 100}),
                         [](const ::testing::TestParamInfo<StoredCase>& p) {
                           const int v = p.param.stored;
                           if (v == INT32_MIN) return std::string("Missing");
                           return v < 0 ? "StoredMinus" + std::to_string(-v) : "Stored" + std::to_string(v);
                         });

TEST_F(TutorialTest, DemoShownMakesItFinished) {
  Prefs::setInt("DemoShown", 1);
  load();
  EXPECT_EQ(tutorial()->CurrentState(), TutorialState::Finished);
  EXPECT_EQ(storedState(), 100);
  EXPECT_FALSE(harness->active("TutorialCanvas"));
  EXPECT_FALSE(rules()->tutorialRuns());
}

TEST_F(TutorialTest, EachStepTakesOnlyItsLane) {
  load();
  struct Step {
    TutorialState state;
    int lane;
  };
  for (Step s : {Step{TutorialState::Step0, 1}, Step{TutorialState::Step1, 1}, Step{TutorialState::Step2, 2}}) {
    tutorial()->setCurrentState(s.state);
    for (int lane = 0; lane < 5; ++lane) {
      EXPECT_EQ(tutorial()->isLaneValidForTutorialStep(lane), lane == s.lane) << static_cast<int>(s.state) << lane;
      // A press on any other lane is refused by the board.
      rules()->onMouseDown(BoardLayout::cellCentre(3, lane));
      EXPECT_EQ(rules()->laneId(), lane == s.lane ? lane : -1) << static_cast<int>(s.state) << lane;
    }
  }
  for (TutorialState over : {TutorialState::Phase1Finished, TutorialState::Finished}) {
    tutorial()->setCurrentState(over);
    for (int lane = 0; lane < 5; ++lane) EXPECT_FALSE(tutorial()->isLaneValidForTutorialStep(lane));
  }
}

TEST_F(TutorialTest, TheHoleAloneLetsTouchesThrough) {
  load();
  // While the cut-out closes in, the overlay takes every touch.
  EXPECT_FALSE(reachesBoard(cellPoint(2, 1)));
  harness->stepSeconds(1.2);
  EXPECT_TRUE(tutorial()->tutorialMask->touchFilter);
  EXPECT_TRUE(reachesBoard(cellPoint(2, 1)));
  EXPECT_TRUE(reachesBoard(cellPoint(0, 1)));
  for (int lane : {0, 2, 3, 4}) EXPECT_FALSE(reachesBoard(cellPoint(2, lane))) << lane;
  EXPECT_FALSE(reachesBoard(dockPoint()));
  // The skip button sits on the overlay and takes its own touches.
  EXPECT_TRUE(reachesBoard(harness->centreOf("tutorialSkipBtn")));
  // A tap on another lane is stopped by the overlay: nothing is placed.
  harness->tap(cellPoint(2, 3));
  harness->stepSeconds(0.5);
  EXPECT_EQ(tutorial()->CurrentState(), TutorialState::Step0);
  EXPECT_EQ(rules()->boardState().cells, BoardState{}.cells);
}

TEST_F(TutorialTest, TwoWrongReleasesLeaveOneHandRoutine) {
  load();
  harness->stepSeconds(1.2);
  const size_t before = Routines::count();
  for (int i = 0; i < 2; ++i) {
    rules()->onMouseDown(BoardLayout::cellCentre(3, 4));
    rules()->onMouseUp(BoardLayout::cellCentre(3, 4));
  }
  EXPECT_TRUE(tutorial()->handRoutineRunning());
  EXPECT_EQ(Routines::count(), before);
  // A press on the allowed lane stops the hand.
  rules()->onMouseDown(BoardLayout::cellCentre(3, 1));
  EXPECT_FALSE(tutorial()->handRoutineRunning());
}

TEST_F(TutorialTest, ASkipEndsItOnceWithoutTheClosingMessage) {
  load();
  harness->stepSeconds(1.2);
  harness->tap(cellPoint(2, 1));  // Step0's shot; the next step waits 1 s
  harness->step(2);
  ASSERT_EQ(tutorial()->CurrentState(), TutorialState::Step1);
  tutorial()->onBtnSkipClick();
  tutorial()->onBtnSkipClick();
  EXPECT_EQ(storedState(), 10);
  EXPECT_FALSE(harness->active("TutorialCanvas"));
  harness->stepSeconds(5);
  // The step that was waiting was dropped with the skip.
  EXPECT_FALSE(harness->active("TutorialCanvas"));
  EXPECT_NE(head(), "Spectacular!");
  EXPECT_EQ(skips(), 1);
  // No easy phase: play goes on from the board as it is, every lane open.
  EXPECT_EQ(Prefs::getString(UIGlobals::startupMergesKey, "Non"), "Non");
  EXPECT_EQ(cell(0, 1), 1);
  EXPECT_TRUE(rules()->inputsEnabled());
  harness->tap(cellPoint(3, 4));
  harness->stepSeconds(1);
  EXPECT_GT(cell(0, 4), 0);
}

TEST_F(TutorialTest, ItsCallsEndWithTheScene) {
  load();
  harness->stepSeconds(1.2);
  harness->tap(cellPoint(2, 1));
  harness->step(2);
  const size_t pending = TweenManager::activeCount();
  ASSERT_GT(pending, 0u);
  ui = nullptr;
  harness->loadScene("Empty", [](Node&) {});
  harness->stepSeconds(2);
  EXPECT_EQ(GameCore::Instance(), nullptr);
}

// The whole tutorial through the pointer drivers, then on into a normal game.
TEST_F(TutorialTest, AFirstGamePlaysItThroughToTheEasyPhase) {
  load();
  TutorialManager* t = tutorial();
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(rules()->tapToContinue());  // the tutorial starts at once
  EXPECT_EQ(t->CurrentState(), TutorialState::Step0);
  EXPECT_EQ(currentExp(), 1);
  EXPECT_EQ(nextExp(), 1);
  harness->stepSeconds(1.6);
  EXPECT_EQ(head(), "Tap to shoot!");
  savePicture("tutorial_step0");

  // Step0: a shot in lane 1.
  harness->drag(cellPoint(4, 1), cellPoint(1, 1));
  harness->step(2);
  EXPECT_EQ(cell(0, 1), 1);
  EXPECT_EQ(t->CurrentState(), TutorialState::Step1);
  EXPECT_EQ(storedState(), 1);
  EXPECT_EQ(currentExp(), 1);
  EXPECT_EQ(nextExp(), 1);
  harness->stepSeconds(2.5);
  EXPECT_EQ(head(), "Awesome!");
  EXPECT_EQ(sub(), "Merge Same Number");

  // Step1: a drag that ends on another lane is refused and the step stays.
  harness->drag(cellPoint(4, 1), cellPoint(4, 0));
  harness->stepSeconds(0.5);
  EXPECT_EQ(rules()->laneId(), -1);
  EXPECT_EQ(t->CurrentState(), TutorialState::Step1);
  EXPECT_EQ(cell(0, 0), 0);
  EXPECT_TRUE(t->handRoutineRunning());
  // The shot in lane 1 merges the two blocks.
  harness->drag(cellPoint(4, 1), cellPoint(2, 1));
  harness->stepSeconds(1.2);
  EXPECT_EQ(t->CurrentState(), TutorialState::Step2);
  EXPECT_EQ(cell(0, 1), 2);
  EXPECT_EQ(cell(1, 1), 0);
  EXPECT_EQ(cell(0, 3), 2);  // the combo's partner
  EXPECT_EQ(currentExp(), 2);
  EXPECT_EQ(nextExp(), 2);
  EXPECT_EQ(rules()->currentlyActiveLaneId(), 2);
  harness->stepSeconds(1.5);
  EXPECT_EQ(head(), "Create a Combo!");
  EXPECT_EQ(sub(), "You will get a Bonus Block");
  // The hole reaches the block in play at its dock.
  EXPECT_TRUE(reachesBoard(dockPoint()));
  EXPECT_FALSE(reachesBoard(cellPoint(2, 1)));
  savePicture("tutorial_step2");

  // Step2: the block dragged into lane 0 is refused; into lane 2 it makes the combo.
  harness->drag(dockPoint(), cellPoint(2, 0));
  harness->stepSeconds(0.5);
  EXPECT_EQ(t->CurrentState(), TutorialState::Step2);
  EXPECT_EQ(rules()->laneId(), -1);
  harness->drag(dockPoint(), cellPoint(2, 2));
  harness->step(2);
  EXPECT_EQ(t->CurrentState(), TutorialState::Phase1Finished);
  EXPECT_EQ(storedState(), 10);
  harness->stepSeconds(1.5);
  EXPECT_EQ(cell(0, 2), 4);
  EXPECT_EQ(head(), "Spectacular!");
  EXPECT_EQ(sub(), "Let's Play");
  EXPECT_TRUE(StartupMergesTracker::instance()->blockScreenShown());
  EXPECT_FALSE(rules()->inputsEnabled());

  // After the closing message: the easy phase with its blocks, input back, the layer gone.
  harness->stepSeconds(2.5);
  EXPECT_FALSE(StartupMergesTracker::instance()->blockScreenShown());
  EXPECT_EQ(Prefs::getString(UIGlobals::startupMergesKey), "InProgress");
  EXPECT_TRUE(rules()->startupMerges().isOn());
  harness->stepSeconds(1.5);
  EXPECT_FALSE(harness->active("TutorialCanvas"));
  EXPECT_EQ(cell(0, 0), 1);
  EXPECT_EQ(cell(0, 2), 1);
  EXPECT_EQ(cell(0, 4), 1);
  EXPECT_EQ(cell(0, 1) + cell(0, 3), 0);
  EXPECT_EQ(currentExp(), 1);
  EXPECT_TRUE(rules()->inputsEnabled());
  EXPECT_FALSE(rules()->tapToContinue());
  EXPECT_EQ(skips(), 0);

  // A normal game: the block in play descends by itself, any lane takes it.
  const float dockY = rules()->blockPosition(rules()->newBlock()).y;
  harness->stepSeconds(1);
  EXPECT_LT(rules()->blockPosition(rules()->newBlock()).y, dockY);
  harness->drag(cellPoint(4, 0), cellPoint(3, 0));
  harness->stepSeconds(1.5);
  EXPECT_EQ(cell(0, 0), 2);  // merged with the pre-loaded block
  const int next = nextExp();
  EXPECT_TRUE(next == 1 || next == 2) << next;

  // The state is kept for good: the next scene starts no tutorial.
  ui = nullptr;
  load();
  EXPECT_EQ(tutorial()->CurrentState(), TutorialState::Phase1Finished);
  EXPECT_FALSE(harness->active("TutorialCanvas"));
  EXPECT_FALSE(rules()->tutorialRuns());
}

}  // namespace
}  // namespace tf::test
