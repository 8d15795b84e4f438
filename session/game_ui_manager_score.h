#pragma once
// The score side of the game screen without any node: the score of the current game and the
// best score kept in the profile, how a gain is shown, and when the game is saved.
#include <gmpxx.h>

namespace tf {

struct UserProfile;

class GameScoreKeeper {
 public:
  // What a gain did and how the HUD shows it.
  struct Gain {
    mpz_class total;       // the score after the gain
    bool newBest = false;  // the best score rose to the total
    bool countUp = false;  // shown by counting up in steps, else at once
    mpz_class step = 0;    // the count-up's step
  };
  enum class Save { None, Local, Server };

  // Gains up to this show at once; above it they count up in fifths.
  static inline const mpz_class kCountUpAbove = 5;

  // Adds the gain to the profile's score and, when passed, its best score.
  static Gain add(UserProfile& profile, const mpz_class& gain);
  // One step of a count-up from shown towards total; never past the total.
  static mpz_class countUpStep(const mpz_class& shown, const mpz_class& step, const mpz_class& total);

  // One more score change: a local save on every 51st, else an upload on every 601st (an upload
  // that falls on a local save moves one change on).
  Save onScoreChange();

  int localCounter = 0;
  int serverCounter = 0;
};

}  // namespace tf
