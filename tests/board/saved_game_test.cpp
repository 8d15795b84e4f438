// Saving and restoring the game in the "Game" scene, the background and quit rules, and the
// play-time count, over the real database and the virtual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/main_loop.h"
#include "saved_game_fixture.h"

namespace tf::test {
namespace {

// Lane 4 holds a block in all seven rows, the lanes are packed and no two equal blocks touch.
SavedGame everyRowRecord() {
  // From row 0 up, lane 3 reads 5, 6, 5, 6, 5, 6 and lane 4 reads 3, 4, 3, 4, 3, 4, 5. The window
  // is 3 to 8 and the smallest cell is 3, so nothing shrinks away or merges on restore and the
  // board must stay exactly as given.
  return record({{9, 8, 7, 5, 3},
                 {0, 0, 3, 6, 4},
                 {0, 0, 0, 5, 3},
                 {0, 0, 0, 6, 4},
                 {0, 0, 0, 5, 3},
                 {0, 0, 0, 6, 4},
                 {0, 0, 0, 0, 5}},
                5, 7, 3, 12, 123.25);
}

TEST_F(SavedGameTest, RestoredBoardIsTheSavedOneAndSavesBackTheSame) {
  SavedGame g = everyRowRecord();
  loadBoardWith(g);
  EXPECT_EQ(hooks.loaded, 1);
  EXPECT_EQ(cells(), g.blocksList);
  EXPECT_EQ(rules().cellExp(6, 4), 5);
  EXPECT_EQ(exp(rules().newBlock()), 5);
  EXPECT_EQ(exp(rules().secondBlock()), 7);
  EXPECT_EQ(rules().winMin(), 3);
  EXPECT_EQ(rules().winMax(), 8);
  EXPECT_EQ(rules().maxBlockExp(), 12);
  // The tolerance covers the frames that loadBoard itself runs.
  EXPECT_NEAR(core->time, 123.25, 0.02);
  // A restored game waits for the tap to continue.
  EXPECT_TRUE(rules().tapToContinue());
  EXPECT_FALSE(rules().isGameStarted());

  // Running the frames out must change nothing, since the record holds no merge and no block below
  // the window.
  settle();
  EXPECT_EQ(cells(), g.blocksList);
  core->saveGame(false);
  std::string error;
  auto again = SavedGame::fromText(storedSavedGame(), error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->blocksList, g.blocksList);
  EXPECT_EQ(again->newBlockExp, 5);
  EXPECT_EQ(again->secondBlockExp, 7);
  EXPECT_EQ(again->winMin, 3);
  EXPECT_EQ(again->winMax, 8);
  EXPECT_EQ(again->maxBlockExp, 12);
  // The play time goes on during the wait for the tap, so the saved value is the restored time
  // plus the board's clock since the load.
  EXPECT_NEAR(again->time, 123.25 + rules().now(), 0.05);
  EXPECT_TRUE(logged(lines, "Game Saved ------------------------------"));
}

TEST_F(SavedGameTest, PlayedGameSurvivesANewScene) {
  storeProfile("");
  loadBoard();
  for (int lane : {0, 1, 1, 3, 4, 4, 2}) place(lane);
  core->saveGame(false);
  std::vector<int> before = cells();
  int current = exp(rules().newBlock()), next = exp(rules().secondBlock()), maxExp = rules().maxBlockExp();

  // The second load builds the scene anew over the same database, so the board can only come from
  // the stored text. The first load had an empty saved game, which is why the hook has counted one
  // restore and not two.
  loadBoard();
  EXPECT_EQ(hooks.loaded, 1);
  EXPECT_EQ(cells(), before);
  EXPECT_EQ(exp(rules().newBlock()), current);
  EXPECT_EQ(exp(rules().secondBlock()), next);
  EXPECT_EQ(rules().maxBlockExp(), maxExp);
  EXPECT_EQ(rules().winMin(), 1);
}

TEST_F(SavedGameTest, RowSixBlockMergesAtTheStart) {
  // Lane 2 is full with a 3 in row 5; the 3 above it came in just before the save.
  SavedGame g = record({{0, 0, 2}, {0, 0, 3}, {0, 0, 2}, {0, 0, 3}, {0, 0, 2}, {0, 0, 3}, {0, 0, 3}}, 1, 2, 1, 4, 5);
  loadBoardWith(g);
  settle();
  // The 3s in rows 5 and 6 merge into a 4 in row 5. The block under it is a 2, so the chain ends
  // there and the rest of the lane keeps its place.
  EXPECT_EQ(rules().cellExp(6, 2), 0);
  EXPECT_EQ(rules().cellExp(5, 2), 4);
  EXPECT_EQ(rules().cellExp(4, 2), 2);
  // The merged block has exponent 4, and 2^4 = 16 is the whole score.
  EXPECT_EQ(hooks.score(), mpz_class(16));
}

// wantSecond differs from secondExp where the stored next block is not taken over, and
// wantMaxUpdates lists the onMaxBlockExpUpdate calls in the order they must come.
struct RestoreCase {
  const char* name;
  int newExp, secondExp, winMin, maxExp;
  int wantSecond;
  std::vector<int> wantMaxUpdates;
};

TEST_F(SavedGameTest, RestoreOrderCurrentBlockWindowNextBlockMaximum) {
  // With winMin 4 the window is 4 to 9. A next block of 0, 3 or 12 lies outside it and becomes
  // winMin, 4. The maximum is reported for the current block, for the next block only if that is
  // higher, and last for the stored maximum: 5, 8, 14 in the first case, but 9, 14 in the second,
  // where 7 is below 9. The 6 on the board causes no report.
  const RestoreCase cases[] = {
      {"next in the window", 5, 8, 4, 14, 8, {5, 8, 14}}, {"next below the current block", 9, 7, 4, 14, 7, {9, 14}},
      {"no next block", 9, 0, 4, 14, 4, {9, 14}},         {"next above the window", 5, 12, 4, 14, 4, {5, 14}},
      {"next below the window", 5, 3, 4, 14, 4, {5, 14}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The hooks object outlives each scene, so reports of the previous case would otherwise count
    // in this one.
    hooks.maxUpdates.clear();
    loadBoardWith(record({{5, 6}}, c.newExp, c.secondExp, c.winMin, c.maxExp, 0));
    EXPECT_EQ(exp(rules().newBlock()), c.newExp);
    EXPECT_EQ(exp(rules().secondBlock()), c.wantSecond);
    EXPECT_EQ(hooks.maxUpdates, c.wantMaxUpdates);
    EXPECT_EQ(rules().maxBlockExp(), c.maxExp);
  }
}

TEST_F(SavedGameTest, BlocksBelowTheWindowShrinkAwayAndTheLanesCloseUp) {
  // Window [3, 8]: the 1 and the 2 of lane 0 and the current block 2 lie below it.
  loadBoardWith(record({{1, 5}, {4, 0}, {2}, {6}}, 2, 0, 3, 9, 0));
  // Blocks below the window stop counting as cells right after the load, although the lane has not
  // closed up yet.
  EXPECT_EQ(rules().cellExp(0, 0), 0);
  EXPECT_EQ(rules().cellExp(2, 0), 0);
  EXPECT_EQ(exp(rules().newBlock()), 4);  // winMin + 1
  // The record has no next block (0), so it becomes winMin.
  EXPECT_EQ(exp(rules().secondBlock()), 3);
  // Lane 0 was 1, 4, 2, 6. At 0.18 s the 4 and the 6 are still in rows 1 and 3; by 0.21 s they
  // have dropped to rows 0 and 1. The two times bracket the moment the lane closes.
  runBoardTo(0.18);
  EXPECT_EQ(rules().cellExp(1, 0), 4);
  EXPECT_EQ(rules().cellExp(3, 0), 6);
  runBoardTo(0.21);
  EXPECT_EQ(rules().cellExp(0, 0), 4);
  EXPECT_EQ(rules().cellExp(1, 0), 6);
  settle();
  EXPECT_EQ(liveBlocks(), 5);  // 4, 6, 5 and the two waiting blocks
}

TEST_F(SavedGameTest, SaveWithUploadStoresUploadsAndPausesForTapToContinue) {
  storeProfile("");
  loadBoard();
  place(0);
  core->saveGame(true);
  std::string stored = storedSavedGame();
  std::string error;
  auto g = SavedGame::fromText(stored, error);
  ASSERT_TRUE(g) << error;
  // The first current block is a 1, and place(0) has dropped it into row 0 of lane 0.
  EXPECT_EQ(g->blocksList[0], 1);
  EXPECT_TRUE(rules().tapToContinue());
  EXPECT_NEAR(harness->position("TapToContinuePanel").x, 0, 0.01);
  // The paused block does not descend.
  Vec2 at = rules().blockPosition(rules().newBlock());
  harness->stepSeconds(2);
  EXPECT_EQ(rules().blockPosition(rules().newBlock()).y, at.y);

  // The upload runs apart from the frames, so the client must be idle before the server's list of
  // requests is read.
  ASSERT_TRUE(settleHttp());
  auto uploads = server->requests("SaveUserProfile");
  ASSERT_FALSE(uploads.empty());
  // The server must get the very text that was stored, character for character.
  EXPECT_EQ(uploads.back().body().value("savedGame", ""), stored);
}

TEST_F(SavedGameTest, NothingIsSavedAfterGameOverOrBeforeTheStartingBlock) {
  // Game over: lane 0 (the latest lane) is full and its row-5 block differs from the current one.
  loadBoardWith(record({{2}, {3}, {2}, {3}, {2}, {3}}, 1, 1, 1, 3, 40));
  settle();
  ASSERT_TRUE(rules().gameOver());
  // Empties the stored game first, so that a save by either call below would show up in the
  // profile.
  storeProfile("");
  core->saveGame(true);
  World::applicationPause(true);
  EXPECT_EQ(storedSavedGame(), "");
  // Back to the foreground, so that the next scene does not start paused.
  World::applicationPause(false);

  // A new game that waits for its starting block.
  hooks.holdStart = true;
  loadBoard();
  ASSERT_TRUE(rules().waitingForNewBlockSelection());
  core->saveGame(true);
  World::applicationPause(true);
  EXPECT_EQ(storedSavedGame(), "");
  EXPECT_FALSE(rules().tapToContinue());
  World::applicationPause(false);

  // While the waiting blocks are re-made there is no current block: skipped and logged.
  hooks.holdStart = false;
  loadBoard();
  // The save follows with no frame between, while the current block is still missing.
  rules().onNewDevBlockExpsEntered("3");
  core->saveGame(false);
  EXPECT_EQ(storedSavedGame(), "");
  EXPECT_TRUE(logged(lines, "no current block"));
}

TEST_F(SavedGameTest, BackgroundSavesAndReturnRestoresNothing) {
  storeProfile("");
  loadBoard();
  for (int lane : {0, 2, 2}) place(lane);
  std::vector<int> board = cells();
  // Counted along with the cells, so that blocks made a second time on return would be noticed
  // even if the board looked right.
  int blocks = liveBlocks();

  World::applicationPause(true);
  EXPECT_TRUE(core->isGamePaused);
  std::string error;
  auto g = SavedGame::fromText(storedSavedGame(), error);
  ASSERT_TRUE(g) << error;
  EXPECT_EQ(g->blocksList, board);

  World::applicationPause(false);
  harness->step(10);
  EXPECT_FALSE(core->isGamePaused);
  EXPECT_EQ(cells(), board);
  EXPECT_EQ(liveBlocks(), blocks);
  // Coming back goes on with the live board; the save written on leaving is only for a later
  // start.
  EXPECT_EQ(hooks.loaded, 0);
}

// The application quits: the engine's quit request, then the scene goes away.
void quit() {
  // The quit request comes while the board still exists. Loading an empty scene then takes the
  // board down, as at a real exit.
  MainLoop::requestQuit();
  World::registerScene("Empty", 3, [](Node&) {});
  World::loadSceneNow("Empty");
}

TEST_F(SavedGameTest, QuittingDuringAGameSavesIt) {
  storeProfile("");
  loadBoard();
  place(1);
  std::vector<int> board = cells();
  quit();
  std::string error;
  auto g = SavedGame::fromText(storedSavedGame(), error);
  ASSERT_TRUE(g) << error;
  EXPECT_EQ(g->blocksList, board);
  // Only a finished game is deleted on quitting.
  EXPECT_FALSE(logged(lines, "Deleting Game"));
}

TEST_F(SavedGameTest, QuittingAfterGameOverDeletesTheSave) {
  SavedGame g = record({{2}, {3}, {2}, {3}, {2}, {3}}, 1, 1, 1, 3, 40);
  loadBoardWith(g);
  settle();
  ASSERT_TRUE(rules().gameOver());
  // Game over alone leaves the stored text untouched; it is the quit below that clears it.
  ASSERT_EQ(storedSavedGame(), g.toText());
  quit();
  EXPECT_TRUE(logged(lines, "Deleting Game"));
  EXPECT_EQ(storedSavedGame(), "");
}

// ---------------------------------------------------------------- broken records

struct BrokenCase {
  const char* name;
  std::string text;
  const char* reason;  // part of the logged message
};

// Replaces one member of a record's text. The ordered JSON type keeps the members in their order,
// and value is itself parsed as JSON, so a text value needs its own quotes.
std::string withMember(const std::string& text, const std::string& key, const std::string& value) {
  auto j = nlohmann::ordered_json::parse(text);
  j[key] = nlohmann::ordered_json::parse(value);
  return j.dump();
}

TEST_F(SavedGameTest, BrokenRecordsAreDiscardedAndANewGamePlays) {
  // A valid record with window 1 to 6. Most cases change one member of it, so that the logged
  // reason can be tied to that member.
  const std::string good = record({{2, 3}, {4}}, 2, 3, 1, 4, 10).toText();
  // count cells, the first one given, the others empty
  auto cellList = [](const std::string& first, int count) {
    std::string list = "[" + first;
    for (int i = 1; i < count; ++i) list += ",0";
    return list + "]";
  };
  // The case above 608 moves both ends to 604 and 609: the width stays right and only the upper
  // limit is broken. In the case before it, 1 to 7 is seven values wide.
  const BrokenCase cases[] = {
      {"short list", withMember(good, "blocksList", cellList("2", 34)), "34 entries"},
      {"cell of 700", withMember(good, "blocksList", cellList("700", 35)), "entry 0"},
      {"negative cell", withMember(good, "blocksList", cellList("-1", 35)), "entry 0"},
      {"fractional cell", withMember(good, "blocksList", cellList("2.5", 35)), "entry 0"},
      {"negative time", withMember(good, "time", "-1.5"), "play time"},
      {"time as text", withMember(good, "time", "\"10\""), "play time"},
      {"window not 6 wide", withMember(good, "winMax", "7"), "not 6 wide"},
      {"window above 608", withMember(withMember(good, "winMin", "604"), "winMax", "609"), "winMin"},
      {"text instead of a number", withMember(good, "winMin", "\"1\""), "winMin"},
      {"no current block", withMember(good, "newBlockExp", "0"), "newBlockExp"},
      {"next block of 609", withMember(good, "secondBlockExp", "609"), "secondBlockExp"},
      {"maximum missing",
       [&] {
         auto j = nlohmann::ordered_json::parse(good);
         j.erase("maxBlockExp");
         return j.dump();
       }(),
       "maxBlockExp"},
      {"a list, not an object", "[1,2,3]", "not a JSON object"},
      {"not JSON", "{\"blocksList\":[0,0", "not JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One fixture serves all cases, so everything recorded for the last one is cleared before the
    // next load.
    hooks.events.clear();
    hooks.infoDialogs.clear();
    hooks.loaded = 0;
    errors.clear();
    storeProfile(c.text);
    loadBoard();
    EXPECT_EQ(hooks.loaded, 0);
    EXPECT_EQ(cells(), std::vector<int>(35, 0));
    EXPECT_EQ(hooks.events, std::vector<std::string>{"LGE"});
    EXPECT_TRUE(logged(errors, "Exception in loading Saved Game: ")) << ::testing::PrintToString(errors);
    EXPECT_TRUE(logged(errors, c.reason)) << ::testing::PrintToString(errors);
    // The dialog is for developer users, and this test does not set that flag; the failure shows
    // in the error log alone.
    EXPECT_TRUE(hooks.infoDialogs.empty());
    // The rejected text is gone from the profile, so the next start does not meet it again.
    EXPECT_EQ(storedSavedGame(), "");
    // The new game plays.
    EXPECT_FALSE(rules().waitingForNewBlockSelection());
    EXPECT_EQ(exp(rules().newBlock()), 1);
    settle();
    // Playing one move shows that the failed restore left a working board: the 1 lands in row 0 of
    // lane 3.
    place(3);
    EXPECT_EQ(rules().cellExp(0, 3), 1);
  }
}

// A rejected record is kept in the error log, whole and on one line, before the profile forgets it.
TEST_F(SavedGameTest, ARejectedRecordIsLoggedBeforeItIsCleared) {
  // The text has a raw line break in it. Dumping it as a JSON string writes that as an escape,
  // which is how the whole record fits on one log line.
  const std::string broken = "{\"blocksList\":[1,2],\n\"newBlockExp\":3}";
  storeProfile(broken);
  loadBoard();
  EXPECT_EQ(storedSavedGame(), "");
  EXPECT_TRUE(logged(errors, "Rejected saved game: " + nlohmann::json(broken).dump()))
      << ::testing::PrintToString(errors);
}

// Members that contradict the record's own window are mended, and the game is kept.
TEST_F(SavedGameTest, MembersAgainstTheWindowAreRepaired) {
  struct Case {
    const char* name;
    int newExp, secondExp, winMin, maxExp;
    int wantCurrent, wantNext, wantMax;
    // Part of the expected repair message, or null where the record must be taken over without any
    // repair.
    const char* logged;
  };
  // The window is winMin to winMin + 5. A current block of 500 falls back to winMin, 1, and a next
  // block of 30 to winMin, 2. The maximum rises to the highest of the board and the current block:
  // from 4 to 9 for the 9 on the board, from 9 to 12 for a current 12. A current block of winMax +
  // 3 is still valid, as in 6 + 3 = 9, and is kept.
  const Case cases[] = {
      {"current of 500 in 1..6", 500, 2, 1, 9, 1, 2, 9, "newBlockExp 500"},
      {"maximum below the board's 9", 3, 2, 1, 4, 3, 2, 9, "maxBlockExp 4"},
      {"maximum below the current block", 12, 5, 4, 9, 12, 5, 12, "maxBlockExp 9"},
      {"next above the window", 4, 30, 2, 9, 4, 2, 9, "secondBlockExp 30"},
      {"a chosen starting block, winMax + 3", 9, 1, 1, 9, 9, 1, 9, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    hooks.loaded = 0;
    loadBoardWith(record({{9, 2}}, c.newExp, c.secondExp, c.winMin, c.maxExp, 5));
    EXPECT_EQ(hooks.loaded, 1);
    EXPECT_EQ(rules().cellExp(0, 0), 9);
    EXPECT_EQ(exp(rules().newBlock()), c.wantCurrent);
    EXPECT_EQ(exp(rules().secondBlock()), c.wantNext);
    EXPECT_EQ(rules().maxBlockExp(), c.wantMax);
    if (c.logged) {
      EXPECT_TRUE(logged(lines, std::string("Saved game repaired: ") + c.logged)) << ::testing::PrintToString(lines);
    } else {
      EXPECT_FALSE(logged(lines, "Saved game repaired")) << ::testing::PrintToString(lines);
    }
  }
}

TEST_F(SavedGameTest, DeveloperSeesTheLoadFailure) {
  // With this flag set, a failed load also opens an info dialog.
  UIGlobals::isDeveloperUser = true;
  storeProfile("{\"blocksList\":[1]}");
  loadBoard();
  ASSERT_EQ(hooks.infoDialogs.size(), 1u);
  EXPECT_EQ(hooks.infoDialogs[0].first, "Load Game Exception");
  EXPECT_NE(hooks.infoDialogs[0].second.find("1 entries instead of 35\r\n"), std::string::npos)
      << hooks.infoDialogs[0].second;
  // The developer gets the same empty new board as other players.
  EXPECT_EQ(cells(), std::vector<int>(35, 0));
}

// ---------------------------------------------------------------- play time

TEST_F(SavedGameTest, PlayTimeCountsOnlyWhileTheGamePlaysInTheForeground) {
  storeProfile("");
  Clock::advance(5000);  // time before the game never counts
  loadBoard();
  harness->stepSeconds(10);
  // Brings core->time up to the present before it is read.
  core->updatePlayTime();
  EXPECT_NEAR(core->time, 10, 0.05);

  // Ten minutes in the background add nothing, whether frames run meanwhile or not.
  World::applicationPause(true);
  // The clock jumps 600 s without a frame, then 30 frames run while still paused. Neither may add
  // to the count, so 10 s before and 5 s after give 15.
  Clock::advance(600);
  harness->step(30);
  World::applicationPause(false);
  harness->stepSeconds(5);
  core->updatePlayTime();
  EXPECT_NEAR(core->time, 15, 0.05);

  // The save carries the time up to the moment of going away.
  harness->stepSeconds(0.5);
  World::applicationPause(true);
  std::string error;
  auto g = SavedGame::fromText(storedSavedGame(), error);
  ASSERT_TRUE(g) << error;
  // No updatePlayTime call comes before this, so the save itself must have added the last 0.5 s.
  EXPECT_NEAR(g->time, 15.5, 0.05);
}

TEST_F(SavedGameTest, PlayTimeGoesOnFromTheStoredTime) {
  loadBoardWith(record({{2}}, 1, 2, 1, 2, 100));
  harness->stepSeconds(3);
  core->updatePlayTime();
  EXPECT_NEAR(core->time, 103, 0.05);
}

TEST_F(SavedGameTest, PlayTimeStopsAtGameOverAndGoesOnAfterASecondChance) {
  loadBoardWith(record({{2}, {3}, {2}, {3}, {2}, {3}}, 1, 1, 1, 3, 40));
  settle();
  ASSERT_TRUE(rules().gameOver());
  harness->stepSeconds(20);
  core->updatePlayTime();
  // The tolerance leaves room for the short time until the game ended. Had the 20 s counted, the
  // value would be near 60.
  EXPECT_NEAR(core->time, 40, 0.5);

  rules().onSecondChanceAvailed();
  harness->stepSeconds(3);
  core->updatePlayTime();
  EXPECT_FALSE(rules().gameOver());
  // The count picks up from 40 and adds only the 3 s since the second chance, not the time spent
  // in game over.
  EXPECT_NEAR(core->time, 43, 0.5);
}

}  // namespace
}  // namespace tf::test
