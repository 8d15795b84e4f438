/*
 * Covers how numbers and scores are shortened for display and how scores are stored as text. Two
 * families are compared: one takes a double and cuts it to a few leading digits, the other takes a
 * big integer or its text and keeps as many digits as a given budget allows. Both divide by 1000
 * and use the number of divisions as an index into one suffix table, so the first test pins that
 * table. Storage is checked in both directions, from number to padded text and back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/utils/abbreviation_utility.h"
#include "platform/log.h"

namespace tf {
namespace {

// Spacing markup placed between the digits and the suffix. It counts as part of the expected text,
// so forms with and without it are compared as different strings.
const std::string kTag = "<space=.07em>";

// Builds an exact power of two, which a 64-bit integer could not hold for the exponents used here.
mpz_class pow2(unsigned e) {
  mpz_class v;
  mpz_ui_pow_ui(v.get_mpz_t(), 2, e);
  return v;
}

// The index is the power of 1000. Single letters fill 4 to 29 and each pair group takes 26 more
// entries from 30, 56 and 82, which ends the table at 4 + 4 * 26 = 108 entries.
TEST(AbbreviationTable, HasTheLettersAndPairsWithCapitalLAtFifteen) {
  const auto& t = AbbreviationUtility::abbreviations();
  ASSERT_EQ(t.size(), 108u);
  EXPECT_EQ(t[0], "");
  EXPECT_EQ(t[1], "K");
  EXPECT_EQ(t[3], "B");
  EXPECT_EQ(t[4], "a");
  EXPECT_EQ(t[14], "k");
  EXPECT_EQ(t[15], "L");
  EXPECT_EQ(t[16], "m");
  EXPECT_EQ(t[29], "z");
  EXPECT_EQ(t[30], "aa");
  EXPECT_EQ(t[55], "az");
  EXPECT_EQ(t[56], "ba");
  EXPECT_EQ(t[82], "ca");
  EXPECT_EQ(t[107], "cz");
}

struct NumberCase {
  const char* name;
  double value;
  std::string withTag;  // AbbreviateNumber and AbbreviateNumberInSideText
  std::string plain;    // AbbreviateNumberForShareText and AbbreviateNumberForEvents
};

// Values below 10000 stay whole, and larger ones are cut, not rounded: 999999 gives "999K". The
// tag appears from the seventh power of 1000 on. The largest double is about 179.7 * 1000^102, and
// entry 102 is "cu".
TEST(AbbreviateNumber, TableOfValuesInEveryForm) {
  const NumberCase cases[] = {
      {"2^13", std::ldexp(1.0, 13), "8192", "8192"},
      {"2^14", std::ldexp(1.0, 14), "16K", "16K"},
      {"2^19", std::ldexp(1.0, 19), "524K", "524K"},
      {"2^20", std::ldexp(1.0, 20), "1M", "1M"},
      {"2^30", std::ldexp(1.0, 30), "1B", "1B"},
      {"2^40", std::ldexp(1.0, 40), "1a", "1a"},
      {"2^60", std::ldexp(1.0, 60), "1c", "1c"},
      {"2^69 (k = 6, no tag)", std::ldexp(1.0, 69), "590c", "590c"},
      {"2^70 (k = 7, tag)", std::ldexp(1.0, 70), "1" + kTag + "d", "1d"},
      {"2^150", std::ldexp(1.0, 150), "1" + kTag + "L", "1L"},
      {"2^608", std::ldexp(1.0, 608), "1" + kTag + "bf", "1bf"},
      {"9999", 9999, "9999", "9999"},
      {"10000", 10000, "10K", "10K"},
      {"999999", 999999, "999K", "999K"},
      {"2", 2, "2", "2"},
      {"largest double", std::numeric_limits<double>::max(), "179" + kTag + "cu", "179cu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AbbreviationUtility::AbbreviateNumber(c.value), c.withTag);
    EXPECT_EQ(AbbreviationUtility::AbbreviateNumberInSideText(c.value), c.withTag);
    EXPECT_EQ(AbbreviationUtility::AbbreviateNumberForShareText(c.value), c.plain);
    EXPECT_EQ(AbbreviationUtility::AbbreviateNumberForEvents(c.value), c.plain);
  }
}

// Neither value can be divided down to a size that fits, so each gives "0" and one logged error,
// two in total.
TEST(AbbreviateNumber, InfinityAndNaNShowZeroWithALoggedError) {
  int errors = 0;
  log::setSink([&](log::Level level, std::string_view) { errors += level == log::Level::Error; });
  EXPECT_EQ(AbbreviationUtility::AbbreviateNumber(std::numeric_limits<double>::infinity()), "0");
  EXPECT_EQ(AbbreviationUtility::AbbreviateNumberForShareText(std::nan("")), "0");
  log::setSink(nullptr);
  EXPECT_EQ(errors, 2);
}

struct ScoreCase {
  const char* name;
  std::string score;
  int digits;
  std::string expected;
};

// The score is divided by 1000 until it fits the digit budget. With 6 digits, 123456789012 becomes
// 123456789 and then 123456, so two divisions give the suffix "M". Leading zeros do not count
// towards the budget, and text that is not purely digits gives "0".
TEST(AbbreviateScore, TableOfScoresAndDigitBudgets) {
  const std::string zeros128(128, '0');
  const ScoreCase cases[] = {
      {"n=9 fits", "999999999", 9, "999,999,999"},
      {"n=9 one over", "1000000000", 9, "1,000,000" + kTag + "K"},
      {"n=9 ten digits", "1234567890", 9, "1,234,567" + kTag + "K"},
      {"n=9 small", "2048", 9, "2,048"},
      {"n=6 stored zero", zeros128, 6, "0"},
      {"n=6 fits", "999999", 6, "999,999"},
      {"n=6 seven digits", "1000000", 6, "1,000" + kTag + "K"},
      {"n=6 twelve digits", "123456789012", 6, "123,456" + kTag + "M"},
      {"n=6 stored 2048", std::string(124, '0') + "2048", 6, "2,048"},
      {"n=6 padded to 64", std::string(58, '0') + "123456", 6, "123,456"},
      {"not digits", "12a4", 6, "0"},
      {"empty", "", 9, "0"},
      {"negative sign", "-5", 9, "0"},
  };
  // Swallows the messages that the malformed rows may log, since just the returned text matters
  // here.
  log::setSink([](log::Level, std::string_view) {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AbbreviationUtility::AbbreviateScore(c.score, c.digits), c.expected);
  }
  log::setSink(nullptr);
}

TEST(AbbreviateScore, BigIntegerFormMatchesTheTextForm) {
  EXPECT_EQ(AbbreviationUtility::AbbreviateScore(mpz_class("1234567890"), 9), "1,234,567" + kTag + "K");
  EXPECT_EQ(AbbreviationUtility::AbbreviateScore(mpz_class(123456), 6), "123,456");
  // 2^608 has 184 digits: 60 divisions bring it under a million.
  EXPECT_EQ(AbbreviationUtility::AbbreviateScore(pow2(608), 6), "1,062" + kTag + "be");
}

TEST(AbbreviateScore, HugeScoreStopsAtTheLastSuffix) {
  mpz_class huge;
  mpz_ui_pow_ui(huge.get_mpz_t(), 10, 340);  // would need 112 divisions
  std::string text = AbbreviationUtility::AbbreviateScore(huge, 6);
  // The table ends at entry 107, so division stops there and leaves 10^340 / 10^321 = 10^19. The
  // digit budget is exceeded rather than an entry past the end being read.
  EXPECT_EQ(text, "10,000,000,000,000,000,000" + kTag + "cz");
}

// Padding sets a minimum width and never cuts: a number of 200 digits comes back unchanged.
TEST(ScoreBigIntToString, PadsTo128Digits) {
  EXPECT_EQ(AbbreviationUtility::ScoreBigIntToString(0), std::string(128, '0'));
  EXPECT_EQ(AbbreviationUtility::ScoreBigIntToString(2048), std::string(124, '0') + "2048");
  std::string digits200 = "9" + std::string(199, '1');
  EXPECT_EQ(AbbreviationUtility::ScoreBigIntToString(mpz_class(digits200)), digits200);
}

// The zeros must be read as plain decimal padding. GMP takes a leading 0 as an octal prefix when
// it detects the base itself, and the 8 in 2048 is no octal digit.
TEST(ParseScore, ReadsEitherStoredWidth) {
  EXPECT_EQ(AbbreviationUtility::ParseScore(std::string(124, '0') + "2048"), 2048);
  EXPECT_EQ(AbbreviationUtility::ParseScore(std::string(60, '0') + "2048"), 2048);
}

}  // namespace
}  // namespace tf
