/*
 * Turns scores and block values into short texts by dividing by 1000 until the number is small
 * enough and using the count of divisions as the index into one suffix table. Scores come as digit
 * text or big integers and stay exact integers until printed. Block values are doubles and share
 * one routine, whose callers differ only in whether they ask for the spacing tag.
 */
#include "core/utils/abbreviation_utility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/log.h"

namespace tf {
namespace {

std::vector<std::string> buildAbbreviations() {
  std::vector<std::string> table = {"", "K", "M", "B"};
  for (char c = 'a'; c <= 'z'; ++c) {
    table.emplace_back(1, c);
  }
  // Single letters start at index 4, so index 15 holds "l" (4 + 11); only that entry changes and
  // the other positions stay put.
  table[15] = "L";
  for (char first : {'a', 'b', 'c'}) {
    for (char c = 'a'; c <= 'z'; ++c) {
      table.push_back(std::string{first, c});
    }
  }
  return table;
}

std::string wholeNumberText(double value) {
  // The largest finite double prints as 309 digits, so 400 bytes hold any value that passes the
  // finite check in abbreviateDouble.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", value);
  return buf;
}

}  // namespace

const std::vector<std::string>& AbbreviationUtility::abbreviations() {
  static const std::vector<std::string> table = buildAbbreviations();
  return table;
}

std::string AbbreviationUtility::GroupDigits(std::string_view digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left, this one included, are a multiple of three: "1234567"
    // gets them at i = 1 (6 left) and i = 4 (3 left).
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      out += ',';
    }
    out += digits[i];
  }
  return out;
}

std::string AbbreviationUtility::ScoreBigIntToString(const mpz_class& score) {
  std::string digits = score.get_str(10);
  if (digits.size() < storedScoreDigits) {
    digits.insert(0, storedScoreDigits - digits.size(), '0');
  }
  return digits;
}

mpz_class AbbreviationUtility::ParseScore(std::string_view text) {
  // mpz_class throws on malformed text, so only pure digits reach its constructor.
  bool digitsOnly = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digitsOnly) {
    log::error("Score is not a decimal number: \"" + std::string(text.substr(0, 64)) + "\"; showing 0");
    return 0;
  }
  return mpz_class(std::string(text), 10);
}

std::string AbbreviationUtility::AbbreviateScore(std::string_view score, int noOfDigits) {
  return AbbreviateScore(ParseScore(score), noOfDigits);
}

std::string AbbreviationUtility::AbbreviateScore(const mpz_class& score, int noOfDigits) {
  mpz_class limit;
  mpz_ui_pow_ui(limit.get_mpz_t(), 10, static_cast<unsigned long>(std::max(noOfDigits, 1)));
  mpz_class value = score < 0 ? mpz_class(0) : score;
  if (value < limit) {
    return GroupDigits(value.get_str(10));
  }
  const size_t last = abbreviations().size() - 1;
  size_t k = 0;
  // With noOfDigits 4, 12345678 becomes 12345, then 12 with k = 2, which gives 12 and "M";
  // remainders are cut, not rounded. At the last suffix the loop stops, and the number may keep
  // more digits than asked for.
  while (value >= limit && k < last) {
    value /= 1000;
    ++k;
  }
  return GroupDigits(value.get_str(10)) + std::string(spaceTag) + abbreviations()[k];
}

std::string AbbreviationUtility::abbreviateDouble(double value, bool withTag) {
  if (!std::isfinite(value)) {
    log::error("Cannot abbreviate a value that is not finite; showing 0");
    return "0";
  }
  if (value < 10000) {
    return wholeNumberText(std::trunc(value));
  }
  const size_t last = abbreviations().size() - 1;
  size_t k = 0;
  while (value >= 1000 && k < last) {
    value /= 1000;
    ++k;
  }
  std::string text = wholeNumberText(std::floor(value));
  if (withTag && k >= 7) {
    text += spaceTag;
  }
  return text + abbreviations()[k];
}

std::string AbbreviationUtility::AbbreviateNumber(double value) { return abbreviateDouble(value, true); }
std::string AbbreviationUtility::AbbreviateNumberInSideText(double value) { return abbreviateDouble(value, true); }
std::string AbbreviationUtility::AbbreviateNumberForShareText(double value) { return abbreviateDouble(value, false); }
std::string AbbreviationUtility::AbbreviateNumberForEvents(double value) { return abbreviateDouble(value, false); }

}  // namespace tf
