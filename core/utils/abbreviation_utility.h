#pragma once
// Short texts for big numbers: block values (doubles, two to the power of the exponent) and
// scores (arbitrary-precision integers), divided by powers of a thousand with a suffix.
#include <gmpxx.h>

#include <string>
#include <string_view>
#include <vector>

namespace tf {

class AbbreviationUtility {
 public:
  // Entry i is the suffix for a factor of 1000^i: "", "K", "M", "B", "a".."z" (15 is "L"),
  // "aa".."az", "ba".."bz", "ca".."cz"; 108 entries.
  static const std::vector<std::string>& abbreviations();

  // The rich-text gap between a number and its suffix.
  static constexpr std::string_view spaceTag = "<space=.07em>";
  // Width of the stored score form.
  static constexpr size_t storedScoreDigits = 128;

  // The stored form: decimal digits left-padded with "0" to 128 characters.
  static std::string ScoreBigIntToString(const mpz_class& score);
  // Parses decimal digits (any width, leading zeros allowed); anything else is logged and reads as 0.
  static mpz_class ParseScore(std::string_view text);

  // At most noOfDigits digits, grouped with ","; larger scores are divided by 1000 and suffixed.
  static std::string AbbreviateScore(std::string_view score, int noOfDigits);
  static std::string AbbreviateScore(const mpz_class& score, int noOfDigits);

  // Plain digits below 10000, else the whole thousands quotient and its suffix; the
  // spacing tag goes between them from a suffix index of 7 on.
  static std::string AbbreviateNumber(double value);
  static std::string AbbreviateNumberInSideText(double value);
  // The same numbers, never with a tag.
  static std::string AbbreviateNumberForShareText(double value);
  static std::string AbbreviateNumberForEvents(double value);

  // "1234567" -> "1,234,567" (a run of decimal digits, no sign).
  static std::string GroupDigits(std::string_view digits);

 private:
  static std::string abbreviateDouble(double value, bool withTag);
};

}  // namespace tf
