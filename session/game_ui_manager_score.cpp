/*
 * Adds gains to the scores that the profile keeps as text, and counts score changes to tell the
 * caller when to save. Sums and comparisons run on big integers, so a score cannot overflow.
 */
#include "session/game_ui_manager_score.h"

#include "core/data/user_profile.h"
#include "core/utils/abbreviation_utility.h"

namespace tf {

GameScoreKeeper::Gain GameScoreKeeper::add(UserProfile& p, const mpz_class& gain) {
  Gain g;
  g.total = AbbreviationUtility::ParseScore(p.score) + gain;
  p.score = AbbreviationUtility::ScoreBigIntToString(g.total);
  if (g.total > AbbreviationUtility::ParseScore(p.maxScore)) {
    p.maxScore = p.score;
    g.newBest = true;
  }
  if (gain > kCountUpAbove) {
    g.countUp = true;
    // Whole division: a gain of 13 gives a step of 2, and countUpStep() cuts the seventh step from
    // 14 to 13. Gains above 5 give at least 1.
    g.step = gain / 5;
  }
  return g;
}

mpz_class GameScoreKeeper::countUpStep(const mpz_class& shown, const mpz_class& step, const mpz_class& total) {
  mpz_class next = shown + step;
  return next > total ? total : next;
}

GameScoreKeeper::Save GameScoreKeeper::onScoreChange() {
  ++localCounter;
  ++serverCounter;
  if (localCounter > 50) {
    localCounter = 0;
    return Save::Local;
  }
  if (serverCounter > 600) {
    serverCounter = 0;
    return Save::Server;
  }
  return Save::None;
}

}  // namespace tf
