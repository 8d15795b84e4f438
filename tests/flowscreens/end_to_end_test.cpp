// A whole session over the real database and a loopback game server: play until no move is
// left, decline the hammer, see the final score on the game-over screen, start again, and find
// the best score in the stored profile.
#include <chrono>
#include <thread>

#include "core/app_manager.h"
#include "core/data/database_manager.h"
#include "core/net/zelk_http_request.h"
#include "flow_fixture.h"
#include "platform/net/http_client.h"
#include "platform/scene.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "support/game_server.h"
#include "ui/choice_dialog_small_two_btns.h"

namespace tf::test {
namespace {

class EndToEndTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    AppManager::resetInstance();
    AppManager::instance();
    server = std::make_unique<GameServer>();
    auto& env = ZELKHttpRequest::environment();
    env.client = &client;
    env.serverUrl = [this] { return server->baseUrl(); };
    ASSERT_NE(DatabaseManager::instance(), nullptr);
    UserProfile p;
    p.userId = "player-1";
    p.stars = 500;
    ASSERT_TRUE(DatabaseManager::instance()->SaveUserProfile(p));
    Globals::userProfile = DatabaseManager::instance()->GetUserProfile();
    ASSERT_NE(Globals::userProfile, nullptr);
  }
  void TearDown() override {
    ZELKHttpRequest::environment() = ServerEnvironment{};
    FlowTest::TearDown();
    server.reset();
  }
  void tapNode(Node* n) {
    const Vec3 p = n->worldPosition();
    harness->tap(Vec2{p.x, p.y});
  }
  void pumpHttp() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (client.inFlight() > 0 && std::chrono::steady_clock::now() < end) {
      client.pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  HttpClient client{Reachability::fixed(true)};
  std::unique_ptr<GameServer> server;
};

TEST_F(EndToEndTest, PlayToGameOverAndStartAgain) {
  loadFlow({}, [](Node& root) {
    useFlowTapPanel(root);
    seedBoard(root, 11);
  });
  settle();
  harness->tap(Vec2{0, 0});  // the scene starts held behind the tap-to-continue panel
  ASSERT_FALSE(BoardProbe::tapToContinueShown());

  // Two lanes at a time fill the board fast.
  int drops = 0;
  for (; drops < 400 && !BoardProbe::gameOver(); ++drops) {
    const Vec2 p = lanePoint(drops % 5);
    harness->press(p);
    harness->release(p);
    for (int i = 0; i < 600 && (boardCycleRunning() || i < 40); ++i) harness->step();
  }
  ASSERT_TRUE(BoardProbe::gameOver()) << drops;
  const mpz_class finalScore = AbbreviationUtility::ParseScore(Globals::userProfile->score);
  ASSERT_GT(finalScore, 0);

  // The offer to go on with the hammer, declined and confirmed.
  harness->stepSeconds(0.5);
  ASSERT_TRUE(isOpen(ScreenType::PowerUpDestroyDialog));
  EXPECT_EQ(harness->text("coinsText"), std::to_string(ui->powerupDestroyCost));
  harness->tap("closeBtn");
  settle();
  auto* sure = ScreensManager::instance->screenObject(ScreenType::ChoiceDialogSmallTwoBtns)
                   ->getComponent<ChoiceDialogSmallTwoBtns>();
  tapNode(sure->buttons[0]->node());
  harness->stepSeconds(2);

  ASSERT_TRUE(isOpen(ScreenType::GameOverScreen));
  EXPECT_EQ(harness->text("gameOverScoreText"), AbbreviationUtility::AbbreviateScore(finalScore, 6));
  EXPECT_EQ(harness->text("gameOverBestScoreText"), AbbreviationUtility::AbbreviateScore(finalScore, 9));
  pumpHttp();

  // The stored profile: the best score kept, the game and its score gone.
  auto stored = DatabaseManager::instance()->GetUserProfile();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(AbbreviationUtility::ParseScore(stored->maxScore), finalScore);
  EXPECT_EQ(AbbreviationUtility::ParseScore(stored->score), 0);
  EXPECT_TRUE(stored->savedGame.empty());

  harness->tap("gameOverPlayBtn");
  ASSERT_EQ(flow.scenesLoaded, std::vector<std::string>{"Game"});
  World::loadSceneNow("Game");
  harness->step(2);
  ui = GameUIManager::instance();
  ASSERT_NE(ui, nullptr);
  EXPECT_FALSE(BoardProbe::gameOver());
  EXPECT_EQ(harness->text("scoreText"), "0");
  EXPECT_EQ(harness->text("crownText"), AbbreviationUtility::AbbreviateScore(finalScore, 9));
}

}  // namespace
}  // namespace tf::test
