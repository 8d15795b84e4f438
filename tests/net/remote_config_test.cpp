/*
 * Turns configuration items from JSON into FeaturesConfig values and reads their text back as
 * numbers, dates and due times. The tests follow a tag along its way: fromJson makes text of it,
 * tagInt reads text as a whole number, and scheduledCallDue takes tag1 as the minutes that must
 * have passed since the last run. The functions get all they need as arguments, the current time
 * included, so the tests share no state and may run in any order.
 */
#include "core/remote_config.h"

#include <gtest/gtest.h>

#include "core/data/features_config_json.h"

namespace tf {
namespace {

using nlohmann::json;

// Text is kept as it came unless, blanks aside, it starts and ends with a matching pair of braces
// or brackets. Then its quoted JSON form is stored, so the text "[1]" stays distinct from the list
// [1]. The text {1] has no matching pair and stays plain.
TEST(FeaturesConfigJson, TagsBecomeTheirStoredText) {
  struct Case {
    const char* name;
    const char* itemTag;  // JSON text of the tag, or nullptr for a missing tag
    const char* stored;
  } cases[] = {
      {"object with blanks", "{ \"a\" : 1,\n  \"b\": [1, 2] }", R"({"a":1,"b":[1,2]})"},
      {"list", "[ 1, 2 ,3 ]", "[1,2,3]"},
      {"integer", "7", "7"},
      {"negative", "-12", "-12"},
      {"fraction", "1.5", "1.5"},
      {"true", "true", "True"},
      {"false", "false", "False"},
      {"null", "null", ""},
      {"missing", nullptr, ""},
      {"plain text", "\"abc\"", "abc"},
      {"text with blanks", "\" 30 \"", " 30 "},
      {"text that looks like an object", "\" {\\\"a\\\":1} \"", R"(" {\"a\":1} ")"},
      {"text that looks like a list", "\"[1]\"", R"("[1]")"},
      {"text brace then bracket", "\"{1]\"", "{1]"},
  };
  for (const auto& c : cases) {
    json item = {{"type", 5}};
    // Leaving the key out differs from the "null" case, where the key is there with a JSON null;
    // both end as empty text.
    if (c.itemTag) {
      item["tag1"] = json::parse(c.itemTag);
    }
    EXPECT_EQ(FeaturesConfigJson::fromJson(item).tag1, c.stored) << c.name;
  }
}

TEST(FeaturesConfigJson, ReadsAnItemAndRefusesWrongShapes) {
  auto c = FeaturesConfigJson::fromJson(json::parse(R"({
      "type": 113, "title": "Configs", "status": 100, "tag1": "30", "tag2": 7,
      "dt": "2026-01-02 03:04:05", "isDel": 0, "updatedAt": "2026-01-02 03:04:05",
      "createdAt": "2025-12-01 00:00:00", "ts": 1767323045000, "actDt": "2026-01-01T00:00:00",
      "minVersion": 100, "os": "android"})"));
  EXPECT_EQ(c.type, 113);
  EXPECT_EQ(c.title, "Configs");
  EXPECT_EQ(c.status, 100);
  EXPECT_EQ(c.tag1, "30");
  EXPECT_EQ(c.tag2, "7");
  EXPECT_EQ(c.tag3, "");
  EXPECT_EQ(c.dt, "2026-01-02 03:04:05");
  EXPECT_EQ(c.actDt, "2026-01-01 00:00:00");
  EXPECT_EQ(c.ts, 1767323045000);
  EXPECT_EQ(c.minVersion, 100);
  EXPECT_EQ(c.os, "android");

  // Missing dates become the year 1 value, while a missing title stays unset instead of becoming
  // empty text as a tag does.
  auto bare = FeaturesConfigJson::fromJson(json{{"type", -1}});
  EXPECT_EQ(bare.dt, "0001-01-01 00:00:00");
  EXPECT_EQ(bare.actDt, "0001-01-01 00:00:00");
  EXPECT_FALSE(bare.title);

  // 2026-02-30 has the right shape but is no calendar day, and ts must be a number even when its
  // text is all digits.
  const char* bad[] = {
      "[1]",
      "{}",
      R"({"type":"113"})",
      R"({"type":1.5})",
      R"({"type":1,"status":"x"})",
      R"({"type":1,"dt":"yesterday"})",
      R"({"type":1,"dt":"2026-02-30 00:00:00"})",
      R"({"type":1,"title":{"a":1}})",
      R"({"type":1,"ts":"5"})",
  };
  for (const char* b : bad) {
    EXPECT_THROW(FeaturesConfigJson::fromJson(json::parse(b)), std::runtime_error) << b;
  }
  EXPECT_THROW(FeaturesConfigJson::asList(json::parse(R"({"type":1})")), std::runtime_error);
  EXPECT_EQ(FeaturesConfigJson::asList(json::parse("[]")).size(), 0u);
}

// The range is that of a 32-bit int: 2147483647 is read, and one more gives 0 instead of wrapping.
TEST(RemoteConfig, NumericTagsReadAsDecimalIntegersOrZero) {
  struct Case {
    std::optional<std::string> tag;
    int value;
  } cases[] = {
      {"30", 30},
      {" 30 ", 30},
      {"+5", 5},
      {"-5", -5},
      {"0", 0},
      {"abc", 0},
      {"", 0},
      {"3.5", 0},
      {"12abc", 0},
      {"- 5", 0},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"0x10", 0},
      {std::nullopt, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tagInt(c.tag), c.value) << c.tag.value_or("<null>");
  }
  // No value here, where tagInt gives 0, lets a caller tell bad text from a real 0.
  EXPECT_FALSE(parseTagInteger("abc"));
  EXPECT_EQ(parseTagInteger("\t42\n"), 42);
}

TEST(FeaturesConfigJson, ServerDatesMayUseTheIsoSeparator) {
  EXPECT_EQ(serverDateTimeText("2024-02-29T23:59:59"), "2024-02-29 23:59:59");
  EXPECT_EQ(serverDateTimeText(" 2024-02-29 23:59:59 "), "2024-02-29 23:59:59");
  EXPECT_FALSE(serverDateTimeText("2023-02-29 00:00:00"));
  EXPECT_FALSE(serverDateTimeText("2026-01-01"));
}

// Due means status 100 and a current time strictly later than the last run plus tag1 minutes:
// 11:30 plus 30 is exactly 12:00, so that case is not due yet.
TEST(RemoteConfig, ScheduledCallRule) {
  const auto now = *DateTime::parse("2026-06-01 12:00:00");
  struct Case {
    const char* name;
    int status;
    std::optional<std::string> tag1;
    const char* lastRun;
    bool due;
  } cases[] = {
      {"never run", 100, "30", "0001-01-01 00:00:00", true},
      {"31 minutes ago", 100, "30", "2026-06-01 11:29:00", true},
      {"exactly 30 minutes ago", 100, "30", "2026-06-01 11:30:00", false},
      {"29 minutes ago", 100, "30", "2026-06-01 11:31:00", false},
      {"status 1 is not on for calls", 1, "30", "0001-01-01 00:00:00", false},
      {"status 0", 0, "30", "0001-01-01 00:00:00", false},
      {"non-integer tag counts as 0", 100, "abc", "2026-06-01 11:59:59", true},
      {"tag 0, stamped this second", 100, "0", "2026-06-01 12:00:00", false},
      {"stamped in the future", 100, "0", "2026-06-02 00:00:00", false},
      {"garbage last run is due", 100, "30", "soon", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scheduledCallDue(c.status, c.tag1, c.lastRun, now), c.due) << c.name;
  }
}

}  // namespace
}  // namespace tf
