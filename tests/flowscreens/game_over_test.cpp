// The game-over screen: bookkeeping once, the drop-in, the interstitial after it, and a new
// game from play or the back key; and the tap-to-continue panel.
#include "flow_fixture.h"
#include "platform/easing.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "session/game_over_screen.h"

namespace tf::test {
namespace {

class GameOverTest : public FlowTest {
 protected:
  // Plays no block: it opens the game-over screen directly over a fresh game and notes the time,
  // from which the tests measure their delays.
  void openGameOver() {
    loadFlow();
    settle();
    ui->showGameOver();
    harness->step();  // the push applies at the end of the frame
    opened = Clock::monotonic();
  }
  double opened = 0;
};

TEST_F(GameOverTest, BooksTheGameOnceDeletesTheSaveAndShowsTheScores) {
  Globals::userProfile->score = AbbreviationUtility::ScoreBigIntToString(123456);
  Globals::userProfile->maxScore = AbbreviationUtility::ScoreBigIntToString(987654);
  loadFlow();
  settle();
  // Stored after the scene has loaded, so the board does not start by restoring this text; the
  // test just needs something to be deleted.
  Globals::userProfile->savedGame = "{\"stored\":1}";
  const int level = Globals::userSession.level;
  ui->showGameOver();
  harness->stepSeconds(3);
  // Three seconds of frames have passed, so a level counted again on later frames would show as
  // more than one step.
  EXPECT_EQ(Globals::userSession.level, level + 1);
  EXPECT_TRUE(Globals::userProfile->savedGame.empty());
  EXPECT_EQ(harness->text("gameOverScoreText"), AbbreviationUtility::AbbreviateScore(mpz_class(123456), 6));
  EXPECT_EQ(harness->text("gameOverBestScoreText"), AbbreviationUtility::AbbreviateScore(mpz_class(987654), 9));
  EXPECT_EQ(flow.currentScenes, std::vector<std::string>{"GAME_END"});
  // The count-down panel stays parked above the screen.
  EXPECT_FLOAT_EQ(harness->localPosition("countDownDialog").y, 1600);
  EXPECT_TRUE(flow.scenesLoaded.empty());  // nothing closes it by itself
}

TEST_F(GameOverTest, DialogDropsInWithTheElasticEaseThenTheInterstitialIsAsked) {
  openGameOver();
  const float from = 1600, to = 105;
  EXPECT_FLOAT_EQ(harness->localPosition("GameOverDialog").y, from);
  EXPECT_FLOAT_EQ(harness->alpha("gameOverPlayBtn"), 0);
  float lowest = from;
  int checked = 0;
  // Follows the drop frame by frame, with times taken from the opening: a wait of 0.2 s, a fall of
  // 0.8 s, and then the request for the interstitial.
  while (Clock::monotonic() - opened < 1.2) {
    harness->step();
    const double t = Clock::monotonic() - opened;
    const float y = harness->localPosition("GameOverDialog").y;
    lowest = std::min(lowest, y);
    // Stops just short of the 0.2 s wait to leave room for a frame of error.
    if (t < 0.18) {
      EXPECT_FLOAT_EQ(y, from) << t;
    }
    if (t > 0.3 && t < 0.95) {
      // Within a frame or two of the curve (where the tween's first frame falls).
      float best = 1e9f;
      // Tries the curve at two frames earlier up to one frame later and keeps the smallest error.
      // At t = 0.6 with no shift, p is (0.6 - 0.2) / 0.8 = 0.5.
      for (int shift = -2; shift <= 1; ++shift) {
        const float p = std::clamp(static_cast<float>((t - 0.2 + shift / 60.0) / 0.8), 0.f, 1.f);
        best = std::min(best, std::fabs(y - (from + (to - from) * easing::outElastic(p, 0.15f, 0.45f))));
      }
      EXPECT_LT(best, 2.0f) << t;
      ++checked;
    }
    if (t < 0.95) {
      EXPECT_TRUE(flow.interstitials.empty()) << t;
    }
  }
  // The window from 0.3 to 0.95 s holds about 39 frames at 60 a second, so this proves that the
  // curve was really compared.
  EXPECT_GT(checked, 30);
  EXPECT_LT(lowest, to - 1);  // the elastic swings past its rest
  EXPECT_FLOAT_EQ(harness->localPosition("GameOverDialog").y, to);
  ASSERT_EQ(flow.interstitials.size(), 1u);
  EXPECT_EQ(flow.interstitials[0].first, "GameOver");
  // 0.2 s of waiting and 0.8 s of falling put the request at 1.0 s.
  EXPECT_NEAR(flow.interstitials[0].second - opened, 1.0, 0.05);
  EXPECT_FLOAT_EQ(harness->alpha("gameOverPlayBtn"), 1);
}

TEST_F(GameOverTest, PlayButtonPulsesAfterItFadesIn) {
  openGameOver();
  // At 0.55 s the button is still at its plain size, so growth seen later comes from the pulse.
  harness->stepSeconds(0.55);
  EXPECT_FLOAT_EQ(harness->get("gameOverPlayBtn").localScale().x, 1);
  // Keeps the largest scale over 120 frames, because a single reading could fall where the pulse
  // is small.
  float biggest = 1;
  for (int i = 0; i < 120; ++i) {
    harness->step();
    biggest = std::max(biggest, harness->get("gameOverPlayBtn").localScale().x);
  }
  EXPECT_GT(biggest, 1.05f);
}

TEST_F(GameOverTest, PlayAndBackBothStartANewGame) {
  for (bool key : {false, true}) {
    SCOPED_TRACE(key);
    openGameOver();
    harness->stepSeconds(1.5);
    if (key) {
      harness->back();
    } else {
      harness->tap("gameOverPlayBtn");
    }
    EXPECT_EQ(flow.scenesLoaded, std::vector<std::string>{"Game"});
    // SetUp also puts in new hooks with empty lists; without that the second pass would find two
    // loaded scenes instead of one.
    TearDown();
    SetUp();
  }
}

TEST_F(GameOverTest, WithTheGamesOwnHooksPlayReloadsTheGameScene) {
  // Takes the scripted hooks away, so that play loads a scene for real instead of noting its name.
  GameFlow::setHooks(nullptr);
  openGameOver();
  harness->stepSeconds(1.5);
  // The marker hangs under the old scene's root. Its absence afterwards shows that the scene was
  // replaced, not just that the screen closed.
  Node::create("OldSceneMarker", World::sceneRoot());
  harness->tap("gameOverPlayBtn");
  harness->step(3);
  EXPECT_EQ(World::activeSceneName(), "Game");
  EXPECT_NE(GameUIManager::instance(), nullptr);
  EXPECT_EQ(harness->find("OldSceneMarker"), nullptr);
  EXPECT_FALSE(isOpen(ScreenType::GameOverScreen));
}

class TapToContinueTest : public FlowTest {};

TEST_F(TapToContinueTest, RestoredGameWaitsForTheTapThenTheBlockDescends) {
  // Set before loading, because the board restores a saved game as it starts.
  Globals::userProfile->savedGame = savedGameText();
  loadFlow({}, [](Node& root) { useFlowTapPanel(root); });
  EXPECT_TRUE(BoardProbe::tapToContinueShown());
  EXPECT_NEAR(harness->position("TapToContinuePanel").x, 0, 1e-3);
  EXPECT_EQ(BoardProbe::currentBlockExp(), 2);
  const float y0 = BoardProbe::currentBlockY();
  harness->stepSeconds(2);
  EXPECT_FLOAT_EQ(BoardProbe::currentBlockY(), y0);  // held
  // The caption pulses meanwhile (the board's own parked panel does not).
  const float s = harness->get("TapToContinuePanel").findChild("TapToContinue")->localScale().x;
  EXPECT_FLOAT_EQ(harness->get("BoardOwnTapPanel").findChild("TapToContinue")->localScale().x, 1);
  // After 2 s the caption is somewhere in its pulse, so a range is checked: above 1 and at most
  // 1.25, with a little room for rounding.
  EXPECT_GT(s, 1.0f);
  EXPECT_LE(s, 1.25f + 1e-3f);

  harness->tap(Vec2{0, 0});
  EXPECT_FALSE(BoardProbe::tapToContinueShown());
  EXPECT_TRUE(BoardProbe::isGameStarted());
  // 5000 is where useFlowTapPanel first parks the panel, so the tap sends it back out of view.
  EXPECT_FLOAT_EQ(harness->localPosition("TapToContinuePanel").x, 5000);
  harness->stepSeconds(1);
  EXPECT_NE(BoardProbe::currentBlockY(), y0);
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

class TallDisplayTest : public FlowTest {};

// 16:9 over a 540 x 1170 display: every flow dialog shrinks to about 0.82.
TEST_F(TallDisplayTest, DialogsShrinkOnATallDisplay) {
  // The old harness is destroyed first; assigning the new one directly would build it while the
  // old one still existed.
  harness.reset();
  harness = std::make_unique<Harness>(540, 1170);
  // What SetUp prepared has to be repeated for the new harness: tweens, preferences, hooks and a
  // profile, here with a best score that opens the block choice.
  attachTweens();
  Prefs::setInt("TutorialState", 10);  // a new harness starts with empty preferences
  GameFlow::setHooks(&flow);
  Globals::userProfile = std::make_shared<UserProfile>();
  Globals::userProfile->maxScore = AbbreviationUtility::ScoreBigIntToString(5000);
  // The design ratio 1.778 divided by the display's 2.167 gives about 0.82.
  const float f = (16.f / 9.f) / (1170.f / 540.f);
  loadFlow();
  settle();
  EXPECT_NEAR(harness->get("selectionDialog").localScale().x, f, 1e-3);
  // Each dialog is closed before the next opens, so that they are measured one at a time.
  harness->back();
  settle();
  ui->onBtnPauseClick();
  settle();
  EXPECT_NEAR(harness->get("pauseDialog").localScale().x, f, 1e-3);
  EXPECT_NEAR(harness->get("pauseDialog").localScale().y, f, 1e-3);
  harness->back();
  settle();
  ui->showGameOver();
  harness->stepSeconds(1.5);
  EXPECT_NEAR(harness->get("GameOverDialog").localScale().x, f, 1e-3);
}

}  // namespace
}  // namespace tf::test
