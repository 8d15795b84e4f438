/*
 * Keeps a date as one count of 100-ns ticks and converts it to and from calendar parts, text and
 * the wall clock. Two inverse functions work with day numbers relative to 1970, and kEpochDay
 * shifts them so that 0001-01-01 is day 0. Dates made from parts, stored ticks, clock times or
 * additions are checked or clamped to 0..kMaxTicks. The field getters rely on this, since their
 * divisions and remainders assume a count that is not negative.
 */
#include "core/utils/date_time.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/log.h"
#include "platform/prefs.h"

namespace tf {
namespace {

constexpr int64_t kTicksPerDay = DateTime::ticksPerSecond * 86400;

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
constexpr int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March here, so a leap day falls at the year's end and January and
  // February belong to the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01 itself, era is 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 - 719468 =
  // 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
  int y;
  unsigned m;
  unsigned d;
};

constexpr Civil civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 gives the right year even on
  // the era's last day.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), m, d};
}

constexpr int64_t kEpochDay = daysFromCivil(1, 1, 1);
constexpr int64_t kMaxTicks = (daysFromCivil(9999, 12, 31) - kEpochDay + 1) * kTicksPerDay - 1;
constexpr int64_t kUnixEpochTicks = (daysFromCivil(1970, 1, 1) - kEpochDay) * kTicksPerDay;

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : days[m - 1];
}

Civil civilOf(int64_t ticks) { return civilFromDays(ticks / kTicksPerDay + kEpochDay); }

bool readField(std::string_view text, size_t pos, size_t len, int& out) {
  // Testing for digits first refuses a minus sign, which from_chars would accept. The caller must
  // make sure the field lies inside the text.
  for (size_t i = pos; i < pos + len; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
  }
  std::from_chars(text.data() + pos, text.data() + pos + len, out);
  return true;
}

}  // namespace

std::optional<DateTime> DateTime::fromParts(int year, int month, int day, int hour, int minute, int second) {
  // The month is tested before daysInMonth runs, because that function indexes its table with
  // month - 1.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochDay;
  return DateTime(days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * ticksPerSecond);
}

DateTime DateTime::never() { return *fromParts(2001, 1, 1); }

DateTime DateTime::now() { return fromWallTime(Clock::wallNow(), true); }
DateTime DateTime::utcNow() { return fromWallTime(Clock::wallNow(), false); }

DateTime DateTime::fromWallTime(Clock::WallTime t, bool local) {
  using namespace std::chrono;
  const int64_t micros = duration_cast<microseconds>(t.time_since_epoch()).count();
  int64_t offsetSeconds = 0;
  if (local) {
    // Floor, not truncation, so a fractional time before 1970 falls in the second it belongs to.
    std::time_t whole = static_cast<std::time_t>(std::floor(micros / 1e6));
    std::tm parts{};
    if (localtime_r(&whole, &parts)) {
      // The offset in force at that moment, daylight saving included; if the conversion fails, the
      // result stays in UTC.
      offsetSeconds = parts.tm_gmtoff;
    }
  }
  int64_t ticks = kUnixEpochTicks + micros * 10 + offsetSeconds * ticksPerSecond;
  return DateTime(std::clamp<int64_t>(ticks, 0, kMaxTicks));
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!readField(text, 0, 4, y) || !readField(text, 5, 2, mo) || !readField(text, 8, 2, d) ||
      !readField(text, 11, 2, h) || !readField(text, 14, 2, mi) || !readField(text, 17, 2, s)) {
    return std::nullopt;
  }
  return fromParts(y, mo, d, h, mi, s);
}

std::string DateTime::toString() const {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year(), month(), day(), hour(), minute(), second());
  return buf;
}

std::optional<DateTime> DateTime::fromBinary(int64_t ticks) {
  if (ticks < 0 || ticks > kMaxTicks) {
    return std::nullopt;
  }
  return DateTime(ticks);
}

std::optional<DateTime> DateTime::fromBinaryText(std::string_view decimal) {
  int64_t ticks = 0;
  auto [end, ec] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), ticks);
  // The whole text must be used up: "123x" yields 123 but leaves end short of the text's end, so
  // it is refused.
  if (ec != std::errc() || end != decimal.data() + decimal.size() || decimal.empty()) {
    return std::nullopt;
  }
  return fromBinary(ticks);
}

DateTime DateTime::readPref(const std::string& key, DateTime fallback) {
  if (!Prefs::hasKey(key)) {
    return fallback;
  }
  std::string text = Prefs::getString(key, "");
  if (auto parsed = fromBinaryText(text)) {
    return *parsed;
  }
  log::error("Preference \"" + key + "\" does not hold a date: \"" + text.substr(0, 40) + "\"");
  return fallback;
}

void DateTime::writePref(const std::string& key, DateTime value) {
  Prefs::setString(key, std::to_string(value.toBinary()));
}

DateTime DateTime::addSeconds(double seconds) const {
  // Doubles near today's dates are 128 ticks apart. A second is 10000000 = 128 * 78125 ticks, so
  // whole seconds stay exact while finer parts are rounded.
  double ticks = static_cast<double>(ticks_) + seconds * ticksPerSecond;
  // Written as a negation so that NaN also lands here and never reaches llround.
  if (!(ticks > 0)) {
    return DateTime(0);
  }
  if (ticks >= static_cast<double>(kMaxTicks)) {
    return DateTime(kMaxTicks);
  }
  return DateTime(static_cast<int64_t>(std::llround(ticks)));
}

double DateTime::secondsSince(DateTime other) const {
  // Subtracts as integers first, so a small gap between two dates keeps its full precision.
  return static_cast<double>(ticks_ - other.ticks_) / ticksPerSecond;
}

int DateTime::year() const { return civilOf(ticks_).y; }
int DateTime::month() const { return static_cast<int>(civilOf(ticks_).m); }
int DateTime::day() const { return static_cast<int>(civilOf(ticks_).d); }
int DateTime::hour() const { return static_cast<int>(ticks_ % kTicksPerDay / (3600 * ticksPerSecond)); }
int DateTime::minute() const { return static_cast<int>(ticks_ % (3600 * ticksPerSecond) / (60 * ticksPerSecond)); }
int DateTime::second() const { return static_cast<int>(ticks_ % (60 * ticksPerSecond) / ticksPerSecond); }

}  // namespace tf
