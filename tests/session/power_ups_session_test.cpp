// The power-ups in the running game scene: the HUD buttons open the overlays over the
// board, a tap on a block uses them, the price is charged once after use; the hammer offer
// at a game over. Pictures of both overlays and the dialog go to the screenshots folder.
#include <filesystem>
#include <string>

#include "board/game_core.h"
#include "core/utils/date_time.h"
#include "board/rules/board_layout.h"
#include "board/rules/game_core_rules.h"
#include "platform/prefs.h"
#include "session/power_up_destroy_dialog.h"
#include "ui/choice_dialog_small_two_btns.h"
#include "session_fixture.h"

namespace tf::test {
namespace {

// The fake economy, with the board's own power-ups behind the buttons.
class BoardServices : public FakeServices {
 public:
  // Both calls are needed: the base class keeps the fake's own handling of the click, and the
  // temporary GameSessionServices then starts the power-up on the real board.
  void onPowerUpClick(GameCoreRules* board, int type) override {
    FakeServices::onPowerUpClick(board, type);
    GameSessionServices().onPowerUpClick(board, type);
  }
};

class PowerUpSessionTest : public SessionTest {
 protected:
  // The purse is filled before the scene loads, and the services are swapped after it, because ui
  // exists only then. The tap on the panel lets the block in play move. PowerUpDestroyDialog is
  // not in the default list, so the real dialog opens and its buttons can be tapped.
  void start(std::vector<ScreenType> recorded = {ScreenType::ChoiceDialogSmallTwoBtns}) {
    Globals::userProfile->stars = 2000;
    load(recorded);
    ui->setServices(&board);
    harness->tap("TapToContinuePanel");
    harness->stepSeconds(1);
  }
  // Cell centres are given in the space of the Lanes node, while taps need world points, hence the
  // conversion.
  Vec2 cellPoint(int row, int lane) { return harness->get("Lanes").localToWorld(BoardLayout::cellCentre(row, lane)); }
  // The press is at the height of row 3, but it only picks the lane: the block lands in the lane's
  // first free row, row 0 when the lane is empty.
  void placeIn(int lane) {
    Vec2 p = cellPoint(3, lane);
    harness->press(p);
    harness->release(p);
    harness->stepSeconds(2);
  }
  std::string shots() {
    std::string folder = std::string(TF_TEST_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(folder);
    return folder;
  }
  // The HUD is given this object's address in start(), so charges are read from here and not from
  // the fixture's own services.
  BoardServices board;
};

TEST_F(PowerUpSessionTest, HammerFromTheHudDestroysTheTappedBlockAndChargesOnce) {
  start();
  GameCoreRules* r = rules();
  // Lane 1 holds 3, 5 and 7 from row 0 up. The values differ so that no merge changes the lane
  // before the hammer falls.
  r->generateBlockAt(3, 0, 1);
  r->generateBlockAt(5, 1, 1);
  r->generateBlockAt(7, 2, 1);
  harness->stepSeconds(0.5);
  const int price = ui->powerupDestroyCost;
  const int before = Globals::userProfile->stars;
  harness->tap("btnPowerUpDestroy");
  harness->stepSeconds(0.6);
  // An open overlay sits at the origin and a closed one is parked at x 5000, so the position tells
  // whether it is showing.
  EXPECT_EQ(harness->localPosition("PowerUpDestroy"), Vec3{});
  // While the overlay is open the blocks hang under a replica of the board; the last check of this
  // test sees them back under GameBoard.
  EXPECT_EQ(GameCore::Instance()->blocksContainerRect->parent()->name(), "gameBoardReplica");
  harness->render();
  EXPECT_TRUE(harness->savePng(shots() + "/power_up_hammer.png"));
  // Row 1 of lane 1 holds the 5. Once it is gone the 7 drops from row 2 to row 1 and row 2 reads
  // 0.
  harness->tap(cellPoint(1, 1));
  harness->stepSeconds(1.0);
  harness->render();
  EXPECT_TRUE(harness->savePng(shots() + "/power_up_hammer_strike.png"));
  harness->stepSeconds(3);
  EXPECT_EQ(r->cellExp(0, 1), 3);
  EXPECT_EQ(r->cellExp(1, 1), 7) << "the lane closed up";
  EXPECT_EQ(r->cellExp(2, 1), 0);
  EXPECT_EQ(board.charges, (std::vector<std::pair<int, int>>{{price, 100}}));
  EXPECT_EQ(Globals::userProfile->stars, before - price);
  EXPECT_EQ(harness->localPosition("PowerUpDestroy").x, 5000);
  EXPECT_EQ(GameCore::Instance()->blocksContainerRect->parent()->name(), "GameBoard");
}

TEST_F(PowerUpSessionTest, SwapFromTheHudExchangesTwoBlocks) {
  start();
  GameCoreRules* r = rules();
  r->generateBlockAt(3, 0, 0);
  r->generateBlockAt(6, 0, 1);
  harness->stepSeconds(0.5);
  // The handler is called directly because the swap button is still hidden this soon after the
  // start, as TheSwapButtonWaitsForItsMinutesAfterInstall shows.
  ui->onBtnPowerUpSwap();
  harness->stepSeconds(0.6);
  EXPECT_EQ(harness->localPosition("PowerUpSwap"), Vec3{});
  // The first tap picks the 3 in lane 0; the exchange happens only with the second tap, on the 6
  // in lane 1.
  harness->tap(cellPoint(0, 0));
  harness->stepSeconds(0.4);
  harness->render();
  EXPECT_TRUE(harness->savePng(shots() + "/power_up_swap.png"));
  harness->tap(cellPoint(0, 1));
  harness->stepSeconds(3);
  EXPECT_EQ(r->cellExp(0, 0), 6);
  EXPECT_EQ(r->cellExp(0, 1), 3);
  EXPECT_EQ(board.charges, (std::vector<std::pair<int, int>>{{ui->powerupSwapCost, 200}}));
  EXPECT_EQ(harness->localPosition("PowerUpSwap").x, 5000);
}

TEST_F(PowerUpSessionTest, UndoFromTheHudTakesTheLastBlockBack) {
  start();
  GameCoreRules* r = rules();
  r->generateBlockAt(9, 0, 0);
  harness->stepSeconds(0.5);
  // Read before the drop, since placing the block brings up the next one. Undo must empty the cell
  // and make this exponent current again.
  const int current = r->boardState().currentExp;
  placeIn(4);
  ASSERT_EQ(r->cellExp(0, 4), current);
  ui->onBtnPowerUpUndo();
  harness->stepSeconds(1);
  EXPECT_EQ(r->cellExp(0, 4), 0);
  EXPECT_EQ(r->boardState().currentExp, current);
  EXPECT_EQ(board.charges, (std::vector<std::pair<int, int>>{{ui->powerupUndoCost, 300}}));
}

// A full board with distinct values: the next cycle ends the game.
void fillToGameOver(GameCoreRules& r) {
  // Exponents run from 10 to 39, each cell holding 10 + 5 * row + lane. Two equal neighbours could
  // merge and free a cell, and the game would not end.
  int e = 10;
  for (int row = 0; row < 6; ++row)
    for (int lane = 0; lane < 5; ++lane) r.generateBlockAt(e++, row, lane);
  r.onMouseDrag({BoardLayout::laneX(2), 0});  // the finger is over lane 2
  r.EvaluateAndMerge();
}

TEST_F(PowerUpSessionTest, TheHammerOfferAtGameOver) {
  start();
  GameCoreRules* r = rules();
  fillToGameOver(*r);
  ASSERT_TRUE(r->gameOver());
  harness->stepSeconds(1);
  ASSERT_TRUE(harness->active("PowerUpDestroyDialog"));
  EXPECT_EQ(harness->text("coinsText"), std::to_string(ui->powerupDestroyCost));
  // The fallback of -100 can't be mistaken for the expected 100, so this passes only if the dialog
  // has stored the key.
  EXPECT_EQ(Prefs::getInt(PowerUpDestroyDialog::handPrefKey, -100), 100) << "the hand shows on the first opening";
  harness->render();
  EXPECT_TRUE(harness->savePng(shots() + "/power_up_destroy_dialog.png"));

  // NO leads to the confirmation.
  harness->tap("closeBtn");
  harness->stepSeconds(0.5);
  // This confirmation is only recorded, not built, so the test plays the button itself: it runs
  // the callback and then closes the screen with closeTop.
  auto* sure = lastPushed<ChoiceDialogSmallTwoBtnsData>(ScreenType::ChoiceDialogSmallTwoBtns);
  ASSERT_NE(sure, nullptr);
  EXPECT_EQ(sure->title, "ARE YOU SURE?");
  // Its NO offers the hammer again; this time the player takes it.
  sure->buttonCallbacks[1]();
  closeTop(ScreenType::ChoiceDialogSmallTwoBtns);
  harness->stepSeconds(1);
  ASSERT_TRUE(harness->active("PowerUpDestroyDialog"));
  harness->tap("useBtn");
  harness->stepSeconds(0.6);
  EXPECT_EQ(harness->localPosition("PowerUpDestroy"), Vec3{});
  // Row 3 of lane 2 holds 10 + 15 + 2 = 27. Removing it leaves five blocks in the six rows, so the
  // first free row becomes 5.
  harness->tap(cellPoint(3, 2));
  harness->stepSeconds(4);
  EXPECT_FALSE(r->gameOver()) << "the blow made room in the lane";
  EXPECT_FALSE(ui->gameCompleted);
  EXPECT_EQ(board.charges.size(), 1u);
  EXPECT_EQ(r->getFirstFreeRowInColumn(2), 5);
}

TEST_F(PowerUpSessionTest, TheDialogKeepsItsFitScaleOverOpenings) {
  start();
  GameCoreRules* r = rules();
  fillToGameOver(*r);
  harness->stepSeconds(1);
  ASSERT_TRUE(harness->active("PowerUpDestroyDialog"));
  // A fit factor multiplied into the present scale at each opening would make the second reading
  // differ from this one.
  const Vec3 first = harness->get("dialogRect").localScale();
  harness->tap("closeBtn");
  harness->stepSeconds(0.5);
  auto* sure = lastPushed<ChoiceDialogSmallTwoBtnsData>(ScreenType::ChoiceDialogSmallTwoBtns);
  ASSERT_NE(sure, nullptr);
  sure->buttonCallbacks[1]();
  closeTop(ScreenType::ChoiceDialogSmallTwoBtns);
  harness->stepSeconds(1);
  EXPECT_EQ(harness->get("dialogRect").localScale(), first);
}

TEST_F(PowerUpSessionTest, TheSwapButtonWaitsForItsMinutesAfterInstall) {
  start();
  EXPECT_FALSE(harness->active("btnPowerUpSwap"));
  harness->stepSeconds(61);
  EXPECT_TRUE(harness->active("btnPowerUpSwap"));
}

TEST_F(PowerUpSessionTest, TheSwapButtonStaysOffWhenItsSwitchIsOff) {
  // An install 600 minutes old rules out the waiting time as the reason for a hidden button,
  // leaving only the switch. Both are set before the scene loads.
  DateTime::writePref("installDt", DateTime::now().addMinutes(-600));
  Globals::isSwapFeatureActive = false;
  start();
  harness->stepSeconds(61);
  EXPECT_FALSE(harness->active("btnPowerUpSwap"));
}

}  // namespace
}  // namespace tf::test
