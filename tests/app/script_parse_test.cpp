// Reading script lines: what each command takes and which lines are refused.
#include <gtest/gtest.h>

#include <sstream>

#include "app/script_runner.h"

namespace tf {
namespace {

ParsedScript parse(const std::string& text) {
  std::istringstream in(text);
  return parseScript(in);
}

// Covers the accepted form of each command, along with quoting, escapes and comments.
TEST(ScriptParseTest, ReadsEveryCommand) {
  using Kind = ScriptCommand::Kind;
  ParsedScript p = parse(
      "set-pref Name \"Ann Lee\"\n"
      "set-pref Music 0\n"
      "  # a comment line\n"
      "wait 1.5   # a comment after a command\n"
      "tap 540 960\n"
      "tap \"TAP TO \\\"GO\\\" #1\"\n"
      "tap @PlayButton\n"
      "drag 10 20 30.5 40 0.25\n"
      "key back\n"
      "shot out/a.png\n"
      "dump \"my dump.json\"\n"
      "expect \"Play\"\n"
      "expect-not \"Game Over\"\n");
  ASSERT_EQ(p.errorLine, 0) << p.error;
  // Thirteen lines go in, and the one that holds only a comment yields no command.
  ASSERT_EQ(p.commands.size(), 12u);
  const auto& c = p.commands;
  EXPECT_EQ(c[0].kind, Kind::SetPref);
  EXPECT_EQ(c[0].text, "Name");
  EXPECT_EQ(c[0].value, "Ann Lee");
  // Whether the value was quoted is kept beside its text, so "Ann Lee" and a bare 0 can be told
  // apart.
  EXPECT_TRUE(c[0].quotedValue);
  EXPECT_FALSE(c[1].quotedValue);
  EXPECT_EQ(c[2].kind, Kind::Wait);
  EXPECT_EQ(c[2].line, 4);
  EXPECT_DOUBLE_EQ(c[2].numbers.at(0), 1.5);
  EXPECT_EQ(c[3].kind, Kind::TapPoint);
  EXPECT_EQ(c[4].kind, Kind::TapText);
  // Escaped quotes lose their backslash, and a # inside quotes starts no comment.
  EXPECT_EQ(c[4].text, "TAP TO \"GO\" #1");
  EXPECT_EQ(c[5].kind, Kind::TapNode);
  EXPECT_EQ(c[5].text, "PlayButton");
  EXPECT_EQ(c[6].kind, Kind::Drag);
  EXPECT_EQ(c[6].numbers, (std::vector<double>{10, 20, 30.5, 40, 0.25}));
  EXPECT_EQ(c[7].kind, Kind::KeyBack);
  EXPECT_EQ(c[8].text, "out/a.png");
  EXPECT_EQ(c[9].text, "my dump.json");
  EXPECT_EQ(c[10].kind, Kind::Expect);
  EXPECT_EQ(c[11].kind, Kind::ExpectNot);
}

TEST(ScriptParseTest, RefusesLinesItCannotRead) {
  // Among these are missing or surplus arguments, unquoted texts, an empty text or node name, an
  // unclosed quote and a quoted command word. A wait must also be finite and not negative, so nan
  // and inf are refused although they can be read as numbers.
  const char* bad[] = {
      "jump 1",   "wait",        "wait -1",    "wait soon",      "wait 1 2",       "tap 10",   "tap Play", "tap @",
      "tap \"\"", "tap 1 2 3",   "tap \"open", "drag 1 2 3 4",   "drag 1 2 3 4 x", "key home", "key",      "shot",
      "dump a b", "expect Play", "expect-not", "set-pref Music", "\"wait\" 1",     "wait nan", "wait inf",
  };
  for (const char* line : bad) {
    // Good lines on both sides show that the number reported is the bad line's own, and that one
    // bad line drops the commands already read.
    ParsedScript p = parse(std::string("wait 0\n") + line + "\nwait 1\n");
    EXPECT_EQ(p.errorLine, 2) << line;
    EXPECT_FALSE(p.error.empty()) << line;
    EXPECT_TRUE(p.commands.empty()) << line;
  }
  // Preferences set the first state: after another command they come too late.
  ParsedScript late = parse("set-pref A 1\nwait 1\nset-pref B 2\n");
  EXPECT_EQ(late.errorLine, 3);
}

}  // namespace
}  // namespace tf
