// A whole game headless: a new player, twenty moves by pointer, a chain to a milestone,
// the HUD against the profile, the autosave in the database and game over routed.
#include <chrono>
#include <thread>

#include "board/rules/board_layout.h"
#include "board/rules/game_core_rules.h"
#include "platform/net/http_client.h"
#include "platform/ui_text.h"
#include "session_fixture.h"
#include "ui/choice_dialog_small_two_btns.h"

namespace tf::test {
namespace {

class GameFlowTest : public SessionTest {
 protected:
  void settleRequests() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (HttpClient::shared().inFlight() > 0 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      harness->step();
    }
    harness->step();
  }
};

TEST_F(GameFlowTest, TwentyMovesToAMilestoneAndGameOver) {
  DatabaseManager* db = DatabaseManager::instance();
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->GetUserProfile(), nullptr) << "the data folder starts empty";
  auto fresh = std::make_shared<UserProfile>();
  fresh->userId = "e2e-player";
  ASSERT_TRUE(db->SaveUserProfile(*fresh));
  Globals::userProfile = db->GetUserProfile();
  ASSERT_NE(Globals::userProfile, nullptr);
  const int startStars = Globals::userProfile->stars;
  // A listed developer: the drawn blocks follow a scripted sequence, also after a dialog
  // closes (which decides the developer flag again).
  UIGlobals::developerIds = {"e2e-player"};
  UIGlobals::isDeveloperUser = true;
  Globals::isStartupMergesTrackerOn = false;

  load({}, true);
  GameCoreRules* board = rules();
  ASSERT_NE(board, nullptr);
  // Lane of each move and the block it places: a chain 7 + 7 -> 8, 8 + 8 -> 9 (a milestone),
  // then two values in a checkerboard that never merge, until lane 4 is full.
  const std::vector<std::pair<int, int>> moves = {
      {0, 8}, {1, 7}, {1, 7},                          // the chain
      {2, 5}, {2, 6}, {2, 5}, {2, 6}, {2, 5}, {2, 6},  // lane 2
      {3, 6}, {3, 5}, {3, 6}, {3, 5}, {3, 6},          // lane 3
      {4, 5}, {4, 6}, {4, 5}, {4, 6}, {4, 5}, {4, 6},  // lane 4, to the top
  };
  ASSERT_EQ(moves.size(), 20u);
  std::string sequence;
  for (auto& [lane, exp] : moves) sequence += std::to_string(exp) + ",";
  sequence += "8";
  harness->step(30);
  // The scene opens paused behind the tap-to-continue panel.
  ASSERT_TRUE(board->tapToContinue());
  harness->tap("TapToContinuePanel");
  harness->stepSeconds(1);
  board->onNewDevBlockExpsEntered(sequence);
  for (int i = 0; i < 300 && !(board->inputsEnabled() && board->block(board->newBlock())); ++i) harness->step();

  auto cell = [&](int row, int lane) { return harness->get("Lanes").localToWorld(BoardLayout::cellCentre(row, lane)); };
  bool milestoneSeen = false;
  for (size_t i = 0; i < moves.size(); ++i) {
    SCOPED_TRACE(i);
    // The sixth block of lane 2 ends the game; the hammer offer then covers the board.
    if (board->gameOver()) break;
    if (board->tapToContinue()) harness->tap("TapToContinuePanel");
    harness->step();
    ASSERT_FALSE(board->tapToContinue());
    Vec2 p = cell(3, moves[i].first);
    harness->press(p);
    harness->release(p);
    harness->stepSeconds(2.5);
    // Saves upload to the loopback server in real time: let every reply land before the next
    // move, so the game's answer to it (the tap-to-continue pause) comes at the same point.
    settleRequests();
    if (i == 2) {
      // The milestone dialog, closed with the back key once its intro has played: the reward
      // flies to the counter and is booked when the dialog closes.
      harness->stepSeconds(3);
      EXPECT_NE(ScreensManager::instance->stackCount(), 0);
      harness->back();
      harness->stepSeconds(3);
      settleRequests();
      // The chain reached exponent 9: the milestone was routed and its reward booked.
      int nines = 0;
      for (int lane = 0; lane < 2; ++lane) nines += board->cellExp(0, lane) == 9;
      EXPECT_EQ(nines, 1);
      milestoneSeen = Globals::userProfile->stars > startStars;
    }
  }
  EXPECT_TRUE(milestoneSeen);
  EXPECT_EQ(db->GetMileStoneDefById(9)->offers, 1);

  // The HUD shows the profile.
  const UserProfile& p = *Globals::userProfile;
  EXPECT_GT(AbbreviationUtility::ParseScore(p.score), 0);
  EXPECT_EQ(harness->text("scoreText"), AbbreviationUtility::AbbreviateScore(p.score, 9));
  EXPECT_EQ(harness->plainText("coinText"), AbbreviationUtility::GroupDigits(std::to_string(p.stars)));
  EXPECT_EQ(harness->text("crownText"),
            AbbreviationUtility::AbbreviateScore(AbbreviationUtility::ParseScore(p.maxScore), 6));

  // The milestone dialog saved the game with the profile.
  auto stored = db->GetUserProfile();
  ASSERT_NE(stored, nullptr);
  EXPECT_FALSE(stored->savedGame.empty());
  EXPECT_EQ(stored->stars, p.stars);

  // Game over: the hammer offer, declined with the back key, then the confirmation.
  EXPECT_TRUE(board->gameOver());
  harness->stepSeconds(1);
  ASSERT_EQ(ScreensManager::instance->stackCount(), 1);
  ASSERT_NE(ScreensManager::instance->screenObject(ScreenType::PowerUpDestroyDialog), nullptr);
  harness->back();
  harness->stepSeconds(0.5);
  ASSERT_EQ(ScreensManager::instance->stackCount(), 1);
  auto* confirm = ScreensManager::instance->screenObject(ScreenType::ChoiceDialogSmallTwoBtns)
                      ->getComponent<ChoiceDialogSmallTwoBtns>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->titleText->text(), "ARE YOU SURE?");
  EXPECT_TRUE(ui->gameCompleted);
  harness->back();  // YES: to the game-over screen
  harness->step(30);
  EXPECT_EQ(ScreensManager::instance->stackCount(), 1);
  EXPECT_NE(ScreensManager::instance->screenObject(ScreenType::GameOverScreen), nullptr);
}

}  // namespace
}  // namespace tf::test
