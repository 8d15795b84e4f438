#pragma once
// A calendar date and time without a zone, to the 100-ns tick, with the two stored forms the
// game uses: the text "yyyy-MM-dd HH:mm:ss" (database, server) and the 64-bit serial form
// kept as decimal text in the preferences (ticks of 100 ns since 0001-01-01 00:00:00).
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time.h"

namespace tf {

class DateTime {
 public:
  static constexpr int64_t ticksPerSecond = 10'000'000;

  // 0001-01-01 00:00:00, the smallest date ("due at once" in the database).
  DateTime() = default;
  // nullopt unless every part is in range (years 1..9999).
  static std::optional<DateTime> fromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  // "2001-01-01 00:00:00", the date that stands for never.
  static DateTime never();

  // Now on the platform's wall clock, in local time or in UTC.
  static DateTime now();
  static DateTime utcNow();
  static DateTime fromWallTime(Clock::WallTime t, bool local);

  // The text form; parse accepts exactly "yyyy-MM-dd HH:mm:ss" with valid parts.
  static std::optional<DateTime> parse(std::string_view text);
  std::string toString() const;

  // The serial form; fromBinary refuses values outside the calendar's range.
  int64_t toBinary() const { return ticks_; }
  static std::optional<DateTime> fromBinary(int64_t ticks);
  static std::optional<DateTime> fromBinaryText(std::string_view decimal);

  // Preferences hold dates as the decimal text of the serial form. A missing key gives the
  // fallback; an unreadable one is logged and gives the fallback too.
  static DateTime readPref(const std::string& key, DateTime fallback);
  static void writePref(const std::string& key, DateTime value);

  // Moves by whole or fractional units, saturating at the calendar's ends.
  DateTime addSeconds(double seconds) const;
  DateTime addMinutes(double minutes) const { return addSeconds(minutes * 60); }
  DateTime addHours(double hours) const { return addSeconds(hours * 3600); }
  DateTime addDays(double days) const { return addSeconds(days * 86400); }
  // This minus other, in seconds.
  double secondsSince(DateTime other) const;

  int year() const;
  int month() const;
  int day() const;
  int hour() const;
  int minute() const;
  int second() const;
  // Days since 0001-01-01 (the date part only).
  int64_t dayNumber() const { return ticks_ / (ticksPerSecond * 86400); }

  auto operator<=>(const DateTime&) const = default;

 private:
  explicit DateTime(int64_t ticks) : ticks_(ticks) {}
  int64_t ticks_ = 0;
};

}  // namespace tf
