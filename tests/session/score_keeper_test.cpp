// The game's score arithmetic without any node: gains, the best score, the count-up steps and
// the autosave cadence.
#include <gtest/gtest.h>

#include "core/data/user_profile.h"
#include "core/utils/abbreviation_utility.h"
#include "session/game_ui_manager_score.h"

namespace tf::test {
namespace {

// The profile keeps scores as text, so they are parsed back to big integers before comparing; the
// text form itself is not checked here.
mpz_class parsed(const std::string& score) { return AbbreviationUtility::ParseScore(score); }

TEST(ScoreKeeperTest, GainTable) {
  struct Case {
    const char* name;
    const char* score;
    const char* best;
    const char* gain;
    const char* total;
    bool newBest;
    bool countUp;
    const char* step;
  };
  // A new best needs a total strictly above the old one: 990 + 10 = 1000 leaves a best of 1000
  // alone, while 990 + 20 = 1010 replaces it. Where the total counts up, the expected step is a
  // fifth of the gain rounded down, so 6 gives 1 and 1000 gives 200.
  const Case cases[] = {
      {"small gain shows at once", "100", "1000", "5", "105", false, false, "0"},
      {"gain of 6 counts up by 1", "100", "1000", "6", "106", false, true, "1"},
      {"gain passes the best", "990", "1000", "20", "1010", true, true, "4"},
      {"gain reaching the best is no new best", "990", "1000", "10", "1000", false, true, "2"},
      {"first points of a player", "0", "0", "2", "2", true, false, "0"},
      {"beyond 64-bit integers", "18446744073709551615", "18446744073709551615", "1000", "18446744073709552615", true,
       true, "200"},
      {"gain of 0 changes nothing", "7", "9", "0", "7", false, false, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserProfile p;
    p.score = AbbreviationUtility::ScoreBigIntToString(mpz_class(c.score));
    p.maxScore = AbbreviationUtility::ScoreBigIntToString(mpz_class(c.best));
    const auto g = GameScoreKeeper::add(p, mpz_class(c.gain));
    EXPECT_EQ(g.total, mpz_class(c.total));
    EXPECT_EQ(parsed(p.score), mpz_class(c.total));
    EXPECT_EQ(g.newBest, c.newBest);
    EXPECT_EQ(parsed(p.maxScore), c.newBest ? mpz_class(c.total) : mpz_class(c.best));
    EXPECT_EQ(g.countUp, c.countUp);
    // The step is compared only for a gain that counts up; the "0" in the other rows is not read.
    if (c.countUp) {
      EXPECT_EQ(g.step, mpz_class(c.step));
    }
  }
}

TEST(ScoreKeeperTest, CountUpStepsNeverPassTheTotal) {
  struct Case {
    int shown, step, total, next;
  };
  // The step is cut off at the total: 9 + 2 would be 11 but gives 10, 100 + 20 gives 102, and a
  // display already at 10 stays there.
  const Case cases[] = {{0, 2, 10, 2}, {8, 2, 10, 10}, {9, 2, 10, 10}, {10, 2, 10, 10}, {100, 20, 102, 102}};
  for (const Case& c : cases) {
    EXPECT_EQ(GameScoreKeeper::countUpStep(c.shown, c.step, c.total), c.next) << c.shown << "+" << c.step;
  }
}

TEST(ScoreKeeperTest, AutosaveCadence) {
  struct Case {
    const char* name;
    int localStart, serverStart;
    std::vector<GameScoreKeeper::Save> saves;  // of the next changes
  };
  using S = GameScoreKeeper::Save;
  // From 49 the first change makes 50 and the second 51, which saves; the None after it shows that
  // the save is not repeated at once. When both saves come due on one change, the local one wins
  // and the upload follows on the next.
  const Case cases[] = {
      {"the 51st change saves here", 49, 0, {S::None, S::Local, S::None}},
      {"the 601st change uploads", 10, 599, {S::None, S::Server, S::None}},
      {"an upload on a local save moves one change on", 49, 599, {S::None, S::Local, S::Server, S::None}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameScoreKeeper k;
    k.localCounter = c.localStart;
    k.serverCounter = c.serverStart;
    std::vector<S> seen;
    for (size_t i = 0; i < c.saves.size(); ++i) seen.push_back(k.onScoreChange());
    EXPECT_EQ(seen, c.saves);
  }
}

}  // namespace
}  // namespace tf::test
