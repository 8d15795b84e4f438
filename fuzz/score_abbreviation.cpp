// Score texts from outside (the server, the leaderboard) and block values: parsing gives a
// score whose stored form parses back to it, and the abbreviation of any score the game can
// store stays short.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/utils/abbreviation_utility.h"
#include "fuzz_support.h"

using tf::AbbreviationUtility;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (tf::fuzz::quietLogs(), true);
  (void)ready;
  if (size < 1) {
    return 0;
  }
  const int digits = data[0] % 20;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const mpz_class score = AbbreviationUtility::ParseScore(text);
  if (score < 0) {
    tf::fuzz::broken("a negative score from " + text);
  }
  const std::string stored = AbbreviationUtility::ScoreBigIntToString(score);
  if (AbbreviationUtility::ParseScore(stored) != score) {
    tf::fuzz::broken("a stored score does not read back: " + stored);
  }
  const std::string shortText = AbbreviationUtility::AbbreviateScore(text, digits);
  // Past the last suffix (1000^107) nothing shortens a score; the stored form (128 digits) never gets there.
  const bool storable = score.get_str().size() <= AbbreviationUtility::storedScoreDigits;
  if (storable && shortText.size() > 64) {
    tf::fuzz::broken("an abbreviation longer than its score: " + shortText);
  }
  (void)AbbreviationUtility::AbbreviateScore(score, digits);
  if (size >= 1 + sizeof(double)) {
    double value;
    std::memcpy(&value, data + 1, sizeof value);
    for (const std::string& s :
         {AbbreviationUtility::AbbreviateNumber(value), AbbreviationUtility::AbbreviateNumberInSideText(value),
          AbbreviationUtility::AbbreviateNumberForShareText(value),
          AbbreviationUtility::AbbreviateNumberForEvents(value)}) {
      if (s.size() > 400) {
        tf::fuzz::broken("a block value abbreviation of " + std::to_string(s.size()) + " characters");
      }
    }
  }
  if (!AbbreviationUtility::GroupDigits(stored).empty() && AbbreviationUtility::GroupDigits(stored).front() == ',') {
    tf::fuzz::broken("grouping starts with a comma");
  }
  return 0;
}
