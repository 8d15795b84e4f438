/*
 * Checks the date type's text form, its integer serial, its arithmetic and its storage in
 * preferences, and then the readers of the current time. A date is a count of ticks since the
 * start of year 1, and the other forms convert to and from that count. Parsing gives an optional
 * that is empty for bad input, while reading a preference falls back to a value from the caller.
 * Tests that touch preferences or time use in-memory storage and a virtual clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/utils/date_time.h"
#include "core/utils/utillites.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"

namespace tf {
namespace {

TEST(DateTimeText, RoundTripsAndRefusesMalformedText) {
  for (const char* text : {"2001-01-01 00:00:00", "0001-01-01 00:00:00", "2024-02-29 23:59:59", "9999-12-31 23:59:59",
                           "1970-01-01 00:00:00"}) {
    SCOPED_TRACE(text);
    auto d = DateTime::parse(text);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->toString(), text);
  }
  // Each text breaks one rule: a leap day in a common year, month 13, hour 24, a "T" separator, a
  // missing leading zero, year 0, a trailing space, or letters for digits. Even an extra blank at
  // the end is refused, so callers must trim first.
  for (const char* bad :
       {"", "2023-02-29 00:00:00", "2023-13-01 00:00:00", "2023-01-01 24:00:00", "2023-01-01T00:00:00",
        "2023-1-01 00:00:00", "0000-01-01 00:00:00", "2023-01-01 00:00:00 ", "abcd-ef-gh ij:kl:mn"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DateTime::parse(bad).has_value());
  }
}

TEST(DateTimeSerial, IsTicksSinceYearOneAndRoundTrips) {
  EXPECT_EQ(DateTime().toBinary(), 0);
  // 1970-01-01 is 719162 days after 0001-01-01.
  EXPECT_EQ(DateTime::parse("1970-01-01 00:00:00")->toBinary(), 719162LL * 86400 * DateTime::ticksPerSecond);
  DateTime d = *DateTime::parse("2023-06-15 12:34:56");
  EXPECT_EQ(DateTime::fromBinary(d.toBinary()), d);
  EXPECT_EQ(DateTime::fromBinaryText(std::to_string(d.toBinary())), d);
  EXPECT_FALSE(DateTime::fromBinary(-1).has_value());
  EXPECT_FALSE(DateTime::fromBinaryText("12x").has_value());
  EXPECT_FALSE(DateTime::fromBinaryText("").has_value());
  // Twenty nines do not fit into a signed 64-bit integer, so overflow has to be reported as no
  // value and not as a wrapped date.
  EXPECT_FALSE(DateTime::fromBinaryText("99999999999999999999").has_value());
}

// 2024 is a leap year, so two days after 28 February is 1 March. Results outside the supported
// range stay at its first or last moment instead of wrapping.
TEST(DateTimeArithmetic, AddsAcrossMonthEndsAndSaturates) {
  DateTime d = *DateTime::parse("2024-02-28 23:00:00");
  EXPECT_EQ(d.addHours(1).toString(), "2024-02-29 00:00:00");
  EXPECT_EQ(d.addDays(2).toString(), "2024-03-01 23:00:00");
  EXPECT_EQ(d.addDays(-30).toString(), "2024-01-29 23:00:00");
  EXPECT_DOUBLE_EQ(d.addMinutes(90).secondsSince(d), 5400);
  EXPECT_EQ(DateTime().addSeconds(-5), DateTime());
  EXPECT_EQ(DateTime::parse("9999-12-31 23:59:59")->addDays(3).toString(), "9999-12-31 23:59:59");
}

class DatePrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts from empty preferences held in memory. TearDown opens them again, so stored dates do
    // not reach the next test.
    Prefs::openInMemory();
    log::setSink([this](log::Level level, std::string_view) { errors += level == log::Level::Error; });
  }
  void TearDown() override {
    log::setSink(nullptr);
    Prefs::openInMemory();
    Clock::useReal();
  }
  int errors = 0;
};

TEST_F(DatePrefsTest, StoredAsDecimalSerialTextWithFallbackForGarbage) {
  DateTime d = *DateTime::parse("2022-03-04 05:06:07");
  DateTime::writePref("lastDate", d);
  EXPECT_EQ(Prefs::getString("lastDate"), std::to_string(d.toBinary()));
  EXPECT_EQ(DateTime::readPref("lastDate", DateTime::never()), d);

  EXPECT_EQ(DateTime::readPref("missing", DateTime::never()), DateTime::never());
  // A missing key is an ordinary case and logs nothing. The unreadable text and the integer under
  // a date key log one error each, which makes the final count 2.
  EXPECT_EQ(errors, 0);
  Prefs::setString("garbage", "yesterday");
  EXPECT_EQ(DateTime::readPref("garbage", DateTime::never()), DateTime::never());
  Prefs::setInt("wrongType", 5);
  EXPECT_EQ(DateTime::readPref("wrongType", DateTime::never()), DateTime::never());
  EXPECT_EQ(errors, 2);
}

TEST_F(DatePrefsTest, NowComesFromThePlatformClock) {
  Clock::useVirtual(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
  EXPECT_EQ(DateTime::utcNow().toString(), "2023-11-14 22:13:20");
  EXPECT_EQ(Utillites::GetUnixTimestamp(), 1700000000);
  // Moves the clock to 1700000002.5, and the timestamp drops the half second instead of rounding
  // up.
  Clock::advance(2.5);
  EXPECT_EQ(Utillites::GetUnixTimestamp(), 1700000002);
  // Past 2038 the timestamp does not wrap.
  Clock::useVirtual(std::chrono::system_clock::time_point(std::chrono::seconds(4102444800LL)));
  EXPECT_EQ(Utillites::GetUnixTimestamp(), 4102444800LL);
  EXPECT_EQ(DateTime::utcNow().toString(), "2100-01-01 00:00:00");
}

}  // namespace
}  // namespace tf
