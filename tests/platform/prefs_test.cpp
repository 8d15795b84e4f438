/*
 * Checks a global key-value store that lives in memory or in one JSON file: values keep their type
 * across a save and reopen, lookups fall back to the caller's default, and unreadable files are
 * reported and set aside. Since the store and the log sink are shared by the whole process, the
 * fixture installs its own sink to count errors and detaches both after each test. A typical test
 * sets values or writes raw bytes, opens the path and compares what the getters and the error
 * count say.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/log.h"
#include "support/temp_dir.h"

namespace tf {
namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setSink([this](log::Level level, std::string_view) {
      if (level == log::Level::Error) {
        ++errors;
      }
    });
    path = (dir.path() / "prefs.json").string();
  }
  void TearDown() override {
    // The sink captured this fixture, so it has to go before the fixture is destroyed; a later log
    // line would otherwise touch a dead counter.
    log::setSink(nullptr);
    Prefs::openInMemory();
  }
  void writeRaw(const std::string& bytes) {
    // Binary mode keeps line ends and zero bytes exactly as the case gives them.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

  test::TempDir dir;
  std::string path;
  int errors = 0;
};

TEST_F(PrefsTest, EachTypeSurvivesSaveAndReopen) {
  Prefs::open(path);
  // The smallest int. It is written as a subtraction because 2147483648 does not fit an int before
  // the minus sign is applied.
  Prefs::setInt("BestScore", -2147483647 - 1);
  Prefs::setInt("Coins", 2048);
  Prefs::setFloat("Volume", 0.1f);
  // A float without a fraction must not come back as an int, for which getFloat would give the
  // default.
  Prefs::setFloat("Whole", 3.0f);
  Prefs::setString("Name", "Zoë ∞ \"quoted\"\n");
  Prefs::setString("Empty", "");
  Prefs::save();

  // Drops the loaded values, so what the next open returns can only come from the file.
  Prefs::openInMemory();
  EXPECT_FALSE(Prefs::hasKey("Coins"));

  Prefs::open(path);
  EXPECT_EQ(Prefs::getInt("BestScore"), -2147483647 - 1);
  EXPECT_EQ(Prefs::getInt("Coins"), 2048);
  EXPECT_EQ(Prefs::getFloat("Volume"), 0.1f);
  EXPECT_EQ(Prefs::getFloat("Whole"), 3.0f);
  EXPECT_EQ(Prefs::getString("Name"), "Zoë ∞ \"quoted\"\n");
  EXPECT_TRUE(Prefs::hasKey("Empty"));
  // The default "x" tells a stored empty string from a missing key.
  EXPECT_EQ(Prefs::getString("Empty", "x"), "");
  EXPECT_EQ(errors, 0);
}

TEST_F(PrefsTest, WrongTypeOrMissingKeyGivesDefault) {
  Prefs::openInMemory();
  Prefs::setInt("i", 5);
  Prefs::setFloat("f", 1.5f);
  Prefs::setString("s", "7");
  // Types are not converted, not even an int to a float or the text "7" to a number.
  EXPECT_EQ(Prefs::getFloat("i", -1), -1);
  EXPECT_EQ(Prefs::getString("i", "d"), "d");
  EXPECT_EQ(Prefs::getInt("f", -1), -1);
  EXPECT_EQ(Prefs::getInt("s", -1), -1);
  EXPECT_EQ(Prefs::getInt("none", 9), 9);
  // Setting a key again replaces its type along with its value.
  Prefs::setString("i", "now text");
  EXPECT_EQ(Prefs::getInt("i", -1), -1);
  EXPECT_EQ(Prefs::getString("i"), "now text");
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
  Prefs::open(path);
  Prefs::setInt("a", 1);
  Prefs::setInt("b", 2);
  Prefs::deleteKey("a");
  EXPECT_FALSE(Prefs::hasKey("a"));
  EXPECT_TRUE(Prefs::hasKey("b"));
  Prefs::deleteKey("never there");
  Prefs::deleteAll();
  EXPECT_FALSE(Prefs::hasKey("b"));
  Prefs::save();
  Prefs::open(path);
  EXPECT_FALSE(Prefs::hasKey("b"));
}

TEST_F(PrefsTest, UnreadableFileGivesEmptyStoreOneErrorAndIsReplacedBySave) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The explicit length of 12 keeps the zero bytes inside the string. A file of no bytes counts as
  // unreadable, unlike a missing one.
  const std::vector<Case> cases = {
      {"truncated", "{\"Coins\": 20, \"Name\": \"ab"},
      {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 12)},
      {"not an object", "[1, 2, 3]"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errors = 0;
    writeRaw(c.bytes);
    Prefs::open(path);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(Prefs::hasKey("Coins"));
    Prefs::setInt("Coins", 30);
    Prefs::save();
    Prefs::open(path);
    // Still 1: the saved file replaced the bad one, so reopening it adds no error.
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(Prefs::getInt("Coins"), 30);
  }
}

TEST_F(PrefsTest, UnreadableFileIsMovedAsideBeforeItIsReplaced) {
  const std::string bytes = "{\"Coins\": 20, \"Name\": \"ab";
  writeRaw(bytes);
  Prefs::open(path);
  Prefs::setInt("Coins", 1);
  Prefs::save();
  std::vector<std::filesystem::path> aside;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    // rfind limited to position 0 is a test for a prefix.
    if (e.path().filename().string().rfind("prefs.json.broken-", 0) == 0) {
      aside.push_back(e.path());
    }
  }
  ASSERT_EQ(aside.size(), 1u);
  std::ifstream in(aside[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << "the player's copy is kept";
  writeRaw("[[[[");
  Prefs::open(path);
  // No save runs here, so open itself sets the file aside. The repeated open adds no copy: 1 from
  // before and 1 now make 2.
  Prefs::open(path);
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    kept += e.path().filename().string().rfind("prefs.json.broken-", 0) == 0;
  }
  EXPECT_EQ(kept, 2) << "a second unreadable file does not overwrite the first copy";
  EXPECT_FALSE(Prefs::readText(std::string(100, '[') + std::string(100, ']'))) << "nested too deep";
}

TEST_F(PrefsTest, MissingFileIsAnEmptyStoreWithoutError) {
  Prefs::open(path);
  EXPECT_FALSE(Prefs::hasKey("Coins"));
  EXPECT_EQ(errors, 0);
  Prefs::save();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(PrefsTest, OutOfRangeOrForeignValuesInFileGiveDefaults) {
  // 99999999999 is above the int maximum of 2147483647, but the file is still valid JSON: only the
  // lookup falls back, and no error is logged.
  writeRaw(R"({"big": 99999999999, "neg": -99999999999, "nul": null, "arr": [1], "ok": 4})");
  Prefs::open(path);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(Prefs::getInt("big", -1), -1);
  EXPECT_EQ(Prefs::getInt("neg", -1), -1);
  EXPECT_EQ(Prefs::getFloat("nul", 2), 2);
  EXPECT_EQ(Prefs::getString("arr", "d"), "d");
  EXPECT_EQ(Prefs::getInt("ok"), 4);
}

TEST_F(PrefsTest, InMemoryStoreNeverWrites) {
  Prefs::openInMemory();
  Prefs::setInt("a", 1);
  Prefs::save();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace tf
