// New highest blocks, game end, the saved-game deletion and the attribution base set.
#include "economy/economy_fixture.h"

namespace tf::test {
namespace {

// Follows a player's progress from a new highest block to the end of a game, and checks the
// profile in memory, its database row, the session and the event sinks separately.
// NewBlockUnlocked changes only memory and leaves saving to its caller, while GameOver and
// deleteSavedGame save and upload by themselves. Block events go to attribution and the engine
// sink at once, but wait in a pending list until analytics reports that it is available. The
// remaining tests take the profile away and expect a logged error.
std::vector<std::string> blockOpenEvents(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& n : names) {
    // rfind with start position 0 can match only at the beginning, so this is a prefix test. It
    // drops the af_level_achieved events that share the attribution list and keeps the order of
    // the rest.
    if (n.rfind("Block_Open_", 0) == 0) {
      out.push_back(n);
    }
  }
  return out;
}

TEST_F(EconomyTest, NewBlockUnlockedReportsTable) {
  struct Case {
    int oldMax, newExp;
    std::vector<std::string> blockOpen;
    std::vector<std::string> levels;  // af_level of each af_level_achieved, in order
  };
  // Exponents name the blocks: 11 is 2048 and 12 is 4096. From 10 to 12 one exponent is skipped,
  // so both 11 and 12 are reported; from 10 to 14 three are skipped and only 14 is. An exponent at
  // or below the old maximum reports nothing.
  const Case cases[] = {
      {10, 12, {"Block_Open_2048", "Block_Open_4096"}, {"11", "12"}},
      {20, 21, {}, {"21"}},
      {29, 30, {"Block_Open_1B"}, {"30"}},
      {19, 20, {"Block_Open_1M"}, {"20"}},
      {20, 22, {"Block_Open_4M"}, {"21", "22"}},  // 21 is not reported, 22 is
      {7, 9, {"Block_Open_512"}, {"8", "9"}},     // 8 is not reported
      {12, 13, {"Block_Open_8192"}, {"13"}},
      {10, 14, {"Block_Open_16K"}, {"14"}},  // more than one skipped: no events for those between
      {30, 30, {}, {}},
      {30, 12, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.oldMax) + " to " + std::to_string(c.newExp));
    storeProfile([&](UserProfile& p) {
      p.maxExp = c.oldMax;
      p.exp = c.oldMax;
      p.score = std::string(60, '0') + "1234";
    });
    Globals::userSession.maxLvl = c.oldMax;
    attribution->events.clear();
    engineAnalytics->events.clear();
    // The pending list keeps the events of earlier rows, so only the part after this size belongs
    // to the current row.
    const size_t queuedBefore = app->engagement().firebasePendingEvtList().size();

    app->NewBlockUnlocked(c.newExp);

    EXPECT_EQ(profile().exp, c.newExp);
    // The current exponent may fall while the maximum may not: from 30 to 12 the profile ends with
    // exp 12 and maxExp 30.
    EXPECT_EQ(profile().maxExp, std::max(c.oldMax, c.newExp));
    EXPECT_EQ(Globals::userSession.minLvl, c.newExp);
    EXPECT_EQ(Globals::userSession.maxLvl, std::max(c.oldMax, c.newExp));
    EXPECT_EQ(engineAnalytics->events, c.blockOpen);
    const auto& queued = app->engagement().firebasePendingEvtList();
    EXPECT_EQ(std::vector<std::string>(queued.begin() + queuedBefore, queued.end()), c.blockOpen)
        << "queued until analytics is ready";
    EXPECT_EQ(blockOpenEvents(attributionNames()), c.blockOpen);
    std::vector<std::string> levels;
    for (const auto& e : attribution->events) {
      if (e.name == "af_level_achieved") {
        levels.push_back(e.values.at("af_level"));
        EXPECT_EQ(e.values.at("af_score"), profile().score);
        // The event for a skipped level carries the new exponent as well. From 10 to 12 the event
        // for level 11 has af_level 11 but lvl 12, because the profile is raised before the events
        // are made.
        EXPECT_EQ(e.values.at("lvl"), std::to_string(c.newExp));
      }
    }
    EXPECT_EQ(levels, c.levels);
    // The caller saves; then the row and the profile agree.
    app->updateUserProfile(profile(), false);
    EXPECT_EQ(db().GetUserProfile()->maxExp, std::max(c.oldMax, c.newExp));
    expectProfileAgrees();
  }
}

TEST_F(EconomyTest, NewBlockUnlockedDoesNotSave) {
  app->NewBlockUnlocked(11);
  EXPECT_EQ(profile().maxExp, 11);
  // The row still holds the fixture's 0 while memory holds 11, so a caller that forgets to save
  // loses the new maximum.
  EXPECT_EQ(db().GetUserProfile()->maxExp, 0);
}

TEST_F(EconomyTest, NewBlockEventsGoStraightToAnalyticsOnceItIsReady) {
  // Must come before the new block, otherwise the event would land in the pending list as in the
  // table test.
  app->engagement().onAnalyticsDependencies(DependencyStatus::Available);
  app->NewBlockUnlocked(10);
  EXPECT_TRUE(app->engagement().firebasePendingEvtList().empty());
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].name, "Block_Open_1024");
}

TEST_F(EconomyTest, NewBlockWithoutProfileIsLogged) {
  Globals::userProfile.reset();
  app->NewBlockUnlocked(12);
  EXPECT_TRUE(loggedError("Excep: New Block open: 12"));
  EXPECT_TRUE(attribution->events.empty());
}

TEST_F(EconomyTest, GameOverSavesUploadsResetsAndCounts) {
  struct Case {
    bool reset;
    const char* event;
  };
  for (const auto& c : {Case{false, "Game_Over"}, Case{true, "Game_Reset"}}) {
    SCOPED_TRACE(c.event);
    setMilestone(20, 2, 1, 20, 30);
    setMilestone(21, 1, 1, 25, 35);
    // Set in memory only. Finding it in the database afterwards proves that GameOver saves the
    // profile.
    profile().maxScore = std::string(60, '0') + "9999";
    const size_t uploads = server.requests("SaveUserProfile").size();
    Globals::userSession.level = 4;
    Globals::userSession.playTime = 100;
    int levelCompletes = 0;
    // The callback sees level 5 where the session started at 4, so the level has to be raised
    // before it is called.
    app->onLevelComplete = [&] {
      ++levelCompletes;
      EXPECT_EQ(Globals::userSession.level, 5) << "counted before the session is synchronised";
    };
    engineAnalytics->events.clear();
    attribution->events.clear();

    app->GameOver(37, c.reset);

    EXPECT_EQ(db().GetUserProfile()->maxScore, std::string(60, '0') + "9999");
    expectProfileAgrees();
    EXPECT_EQ(storedMilestone(20)->offers, 0);
    EXPECT_EQ(storedMilestone(20)->availed, 0);
    EXPECT_EQ(storedMilestone(21)->offers, 0);
    EXPECT_EQ(Globals::userSession.level, 5);
    // The play time of the finished game is added to the session: 100 + 37 = 137.
    EXPECT_EQ(Globals::userSession.playTime, 137);
    EXPECT_EQ(levelCompletes, 1);
    EXPECT_EQ(engineAnalytics->events, std::vector<std::string>{c.event});
    EXPECT_EQ(attributionNames(), std::vector<std::string>{c.event});
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.requests("SaveUserProfile").size(), uploads + 1) << "uploaded at once";
  }
}

TEST_F(EconomyTest, DeleteSavedGameClearsTheGameAndUploads) {
  storeProfile([](UserProfile& p) {
    p.score = std::string(60, '0') + "4096";
    p.savedGame = R"({"blocks":[1,2,3]})";
    p.exp = 12;
    p.maxExp = 12;
  });
  app->deleteSavedGame();
  EXPECT_EQ(profile().score, std::string(64, '0'));
  EXPECT_EQ(profile().savedGame, "");
  // Deleting the game puts the current exponent back to 1, but the highest one ever reached stays
  // at 12.
  EXPECT_EQ(profile().exp, 1);
  EXPECT_EQ(profile().maxExp, 12);
  expectProfileAgrees();
  ASSERT_TRUE(settle());
  ASSERT_EQ(server.requests("SaveUserProfile").size(), 1u);
  EXPECT_EQ(server.requests("SaveUserProfile")[0].body()["savedGame"], "");
}

TEST_F(EconomyTest, AttributionBaseSetHoldsTheProfileFieldsAsText) {
  // The numeric values all differ, so two parameters filled from each other's fields would show up
  // in the comparison.
  storeProfile([](UserProfile& p) {
    p.exp = 7;
    p.stars = 321;
    p.abTest = "groupB";
    p.abTestId = "t-9";
    p.adRev = "1.25";
    p.drCount = 4;
    p.hammer = 2;
    p.installVersion = 10203;
    p.isAddFree = 100;
    p.maxExp = 15;
    p.swap = 3;
    p.undo = 5;
    p.ints = 6;
    p.rv = 8;
  });
  // In the order the parameters are made.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"lvl", "7"},      {"cih", "321"},       {"abTest", "groupB"}, {"abTestId", "t-9"},
      {"adRev", "1.25"}, {"drCount", "4"},     {"hammer", "2"},      {"installVersion", "10203"},
      {"ints", "6"},     {"isAddFree", "100"}, {"maxExp", "15"},     {"rv", "8"},
      {"swap", "3"},     {"undo", "5"},
  };
  const auto made = app->createAFEvent();
  // Copied into a vector of pairs so that the order is compared too, not just the keys and values.
  const std::vector<std::pair<std::string, std::string>> inOrder(made.begin(), made.end());
  EXPECT_EQ(inOrder, expected);
}

TEST_F(EconomyTest, AttributionBaseSetWithoutProfileIsEmptyAndLogged) {
  Globals::userProfile.reset();
  std::vector<int> statuses;
  app->statusCallBack = [&statuses](int status) { statuses.push_back(status); };
  EXPECT_TRUE(app->createAFEvent().empty());
  EXPECT_TRUE(loggedError("Exception in logAnalyticsEvents = "));
  EXPECT_EQ(statuses, std::vector<int>{-100});  // the pending start-up callback hears of it
}

TEST_F(EconomyTest, OperationsWithoutProfileChangeNothingAndAreLogged) {
  Globals::userProfile.reset();
  EXPECT_FALSE(app->PowerUpUsed(10, 100, false));
  EXPECT_FALSE(app->StartUpPowerUpUsed(10, 12));
  app->giveCurrency(10);
  app->giveGift(10);
  app->deleteSavedGame();
  // Only the profile in memory was reset. The row is still there with its 200 stars, which shows
  // that none of the calls wrote to it.
  EXPECT_EQ(db().GetUserProfile()->stars, 200);
  EXPECT_TRUE(loggedError("no profile is loaded"));
}

}  // namespace
}  // namespace tf::test
