/*
 * Parses a script into commands and plays them against the running game. parseScript turns each
 * line into tokens and then into a ScriptCommand, without touching the game, and gives up at the
 * first line it cannot read. A ScriptRunner expects applyPrefs first, then beforeFrame ahead of
 * every frame, and finish at the end. They share next_, the index of the next command to start,
 * while step_ holds the one command that is spread over frames. Questions about the screen go to
 * ScreenReader; taps and drags reach Input as window pixels.
 */
#include "app/script_runner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/screen_reader.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/renderer.h"
#include "platform/time.h"

namespace tf {
namespace {

// Turns a drag's seconds into a fixed number of moves, whatever the real frame rate is.
constexpr double kFrameSeconds = 1.0 / 60.0;

// Remembers the quotes because they change the meaning: 5 is a number, "5" is a text.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and "quoted texts" (\" and \\ inside quotes); a '#' outside
// quotes ends the line. False with `error` set for an unclosed quote.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      // Reached only where a token would start: in a#b the '#' stays part of the word.
      break;
    } else if (c == '"') {
      Token t{"", true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        // A backslash before any other character stays as it is, so \n inside quotes is read as
        // two characters.
        if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          t.text += line[i++];
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          t.text += d;
        }
      }
      if (!closed) {
        error = "a quote is not closed";
        return false;
      }
      out.push_back(std::move(t));
    } else {
      // A word runs up to the next blank, so a quote in the middle of it is an ordinary character.
      Token t;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
      out.push_back(std::move(t));
    }
  }
  return true;
}

bool number(const Token& t, double& out) {
  // Without the check for empty text, strtod would read nothing and the end test below would pass
  // it as 0.
  if (t.quoted || t.text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(t.text.c_str(), &end);
  // The whole word must be used up, which refuses 12px, and inf and nan are refused although
  // strtod reads them.
  return *end == '\0' && std::isfinite(out);
}

// One line's command; false with `error` set when it cannot be read.
bool readCommand(const std::vector<Token>& w, ScriptCommand& c, std::string& error) {
  using Kind = ScriptCommand::Kind;
  // Needs at least one token; parseScript skips blank and comment lines before it gets here.
  const std::string& verb = w[0].text;
  const size_t args = w.size() - 1;
  // Appends to c.numbers and does not check the range, so callers compare args first.
  auto numbers = [&](size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) {
      double v = 0;
      if (!number(w[i], v)) return false;
      c.numbers.push_back(v);
    }
    return true;
  };
  auto oneText = [&](Kind kind, bool needQuotes, const char* usage) {
    if (args != 1 || (needQuotes && !w[1].quoted) || w[1].text.empty()) {
      error = std::string("usage: ") + usage;
      return false;
    }
    c.kind = kind;
    c.text = w[1].text;
    return true;
  };
  if (w[0].quoted) {
    error = "a line starts with a command, not a quoted text";
    return false;
  }
  if (verb == "wait") {
    if (args != 1 || !numbers(1, 1) || c.numbers[0] < 0) {
      error = "usage: wait SECONDS (a number, 0 or more)";
      return false;
    }
    c.kind = Kind::Wait;
  } else if (verb == "tap") {
    // Two words must both be numbers. With one word, a quoted text is tried before the @ form, so
    // "@shop" in quotes taps a text and a bare @shop taps a node; a lone @ is refused.
    if (args == 2 && numbers(1, 2)) {
      c.kind = Kind::TapPoint;
    } else if (args == 1 && w[1].quoted && !w[1].text.empty()) {
      c.kind = Kind::TapText;
      c.text = w[1].text;
    } else if (args == 1 && w[1].text.size() > 1 && w[1].text[0] == '@') {
      c.kind = Kind::TapNode;
      c.text = w[1].text.substr(1);
    } else {
      error = "usage: tap X Y, tap \"TEXT\" or tap @NAME";
      return false;
    }
  } else if (verb == "drag") {
    if (args != 5 || !numbers(1, 5) || c.numbers[4] < 0) {
      error = "usage: drag X1 Y1 X2 Y2 SECONDS";
      return false;
    }
    c.kind = Kind::Drag;
  } else if (verb == "key") {
    if (args != 1 || w[1].quoted || w[1].text != "back") {
      error = "usage: key back";
      return false;
    }
    c.kind = Kind::KeyBack;
  } else if (verb == "shot") {
    return oneText(Kind::Shot, false, "shot FILE.png");
  } else if (verb == "dump") {
    return oneText(Kind::Dump, false, "dump FILE.json");
  } else if (verb == "expect") {
    return oneText(Kind::Expect, true, "expect \"TEXT\"");
  } else if (verb == "expect-not") {
    return oneText(Kind::ExpectNot, true, "expect-not \"TEXT\"");
  } else if (verb == "set-pref") {
    if (args != 2 || w[1].text.empty()) {
      error = "usage: set-pref KEY VALUE";
      return false;
    }
    c.kind = Kind::SetPref;
    c.text = w[1].text;
    c.value = w[2].text;
    // The value may be an empty quoted text; the quotes also decide the stored type in applyPrefs.
    c.quotedValue = w[2].quoted;
  } else {
    error = "unknown command '" + verb + "'";
    return false;
  }
  return true;
}

// Escapes quotes and backslashes the way tokenize reads them, and shows line breaks as \n so that
// each text stays on one line of the message.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out + "\"";
}

std::string visibleTextList() {
  std::string out = "visible texts:";
  auto texts = ScreenReader::visibleTexts();
  if (texts.empty()) out += " (none)";
  for (const SeenText& t : texts) out += "\n  " + quoted(t.text);
  return out;
}

// Press at a point, a frame, release there, a frame.
std::function<bool()> tapAt(Vec2 canvas) {
  // The window point is worked out once, when the tap starts. Calls one and two press and release
  // and return true, each letting a frame run; call three returns false, and the next command
  // starts before that same frame.
  return [at = ScreenReader::toWindow(canvas), phase = 0]() mutable {
    if (phase == 0) Input::pointerDown(at);
    if (phase == 1) Input::pointerUp(at);
    return phase++ < 2;
  };
}

}  // namespace

ParsedScript parseScript(std::istream& in) {
  ParsedScript out;
  std::string line;
  bool framesStarted = false;
  for (int number = 1; std::getline(in, line); ++number) {
    std::vector<Token> words;
    std::string error;
    ScriptCommand c;
    c.line = number;
    if (tokenize(line, words, error) && (words.empty() || readCommand(words, c, error))) {
      // Blank and comment lines yield no command but still count, so line numbers match the file.
      if (words.empty()) continue;
      if (c.kind != ScriptCommand::Kind::SetPref) {
        framesStarted = true;
      } else if (framesStarted) {
        error = "set-pref only comes before every other command";
      }
    }
    if (!error.empty()) {
      // A script is taken whole or not at all: one bad line discards the commands before it.
      out.commands.clear();
      out.errorLine = number;
      out.error = error;
      return out;
    }
    out.commands.push_back(std::move(c));
  }
  return out;
}

ScriptRunner::ScriptRunner(std::string name, std::vector<ScriptCommand> commands)
    : name_(std::move(name)), commands_(std::move(commands)) {}

void ScriptRunner::applyPrefs() {
  // Moves next_ past these commands, so that beforeFrame starts with the first one that is not a
  // set-pref.
  while (next_ < commands_.size() && commands_[next_].kind == ScriptCommand::Kind::SetPref) {
    const ScriptCommand& c = commands_[next_++];
    double v = 0;
    Token t{c.value, c.quotedValue};
    // 12 is stored as an integer; 12.0 and 1e3 become floats because of their spelling, and
    // 3000000000 because it exceeds the limit, which also keeps the cast to int in range. "12" in
    // quotes is stored as text.
    if (!c.quotedValue && number(t, v) && v == std::floor(v) && std::fabs(v) <= 2147483647.0 &&
        c.value.find_first_of(".eE") == std::string::npos) {
      Prefs::setInt(c.text, static_cast<int>(v));
    } else if (!c.quotedValue && number(t, v)) {
      Prefs::setFloat(c.text, static_cast<float>(v));
    } else {
      Prefs::setString(c.text, c.value);
    }
  }
}

int ScriptRunner::fail(const ScriptCommand& c, const std::string& why) const {
  std::fprintf(stderr, "tallyfold: %s:%d: %s\n", name_.c_str(), c.line, why.c_str());
  return kFailed;
}

int ScriptRunner::finish(int code) const {
  // A nonzero code stands, so a command that failed is not reported a second time.
  if (code != 0 || next_ >= commands_.size()) return code;
  return fail(commands_[next_], "the game stopped before this line");
}

std::optional<int> ScriptRunner::beforeFrame() {
  // Commands that need no frames, such as expect, run one after another ahead of the same frame.
  // The loop is left when a step wants a frame, a command fails, or the script is finished, which
  // ends the run with 0.
  for (;;) {
    if (step_) {
      if (step_()) return std::nullopt;
      step_ = {};
    }
    if (next_ >= commands_.size()) return 0;
    if (auto code = start(commands_[next_++])) return code;
  }
}

std::optional<int> ScriptRunner::start(const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  const auto& n = c.numbers;
  switch (c.kind) {
    case Kind::Wait: {
      double until = FrameTime::unscaledTime() + n[0];
      // The small margin keeps rounding in the summed frame times from costing an extra frame.
      // With wait 0 the test is false at once and no frame passes.
      step_ = [until] { return FrameTime::unscaledTime() < until - 1e-9; };
      break;
    }
    case Kind::TapPoint: step_ = tapAt({static_cast<float>(n[0]), static_cast<float>(n[1])}); break;
    case Kind::TapText: {
      auto at = ScreenReader::textCentre(c.text);
      if (!at) return fail(c, "tap: the text " + quoted(c.text) + " is not on screen; " + visibleTextList());
      step_ = tapAt(*at);
      break;
    }
    case Kind::TapNode: {
      auto at = ScreenReader::nodeCentre(c.text);
      if (!at) return fail(c, "tap: no active node named @" + c.text + " is on screen");
      step_ = tapAt(*at);
      break;
    }
    case Kind::Drag: {
      Vec2 from{static_cast<float>(n[0]), static_cast<float>(n[1])};
      Vec2 to{static_cast<float>(n[2]), static_cast<float>(n[3])};
      // 0.5 seconds gives 30 moves. At least one is made, so a drag of 0 seconds still moves to
      // its end before the release.
      int moves = std::max(1, static_cast<int>(std::lround(n[4] / kFrameSeconds)));
      step_ = [from, to, moves, phase = 0]() mutable {
        if (phase == 0) {
          Input::pointerDown(ScreenReader::toWindow(from));
        } else if (phase <= moves) {
          Input::pointerMove(ScreenReader::toWindow(lerp(from, to, static_cast<float>(phase) / moves)));
        } else if (phase == moves + 1) {
          Input::pointerUp(ScreenReader::toWindow(to));
        }
        // With 30 moves, phase 0 presses, phases 1 to 30 move, the last of them exactly onto the
        // end point, and phase 31 releases; phase 32 returns false.
        return phase++ <= moves + 1;
      };
      break;
    }
    case Kind::KeyBack:
      step_ = [phase = 0]() mutable {
        if (phase == 0) Input::backKey();
        // True once, so that a frame runs with the key before the next command.
        return phase++ < 1;
      };
      break;
    case Kind::Shot:
      if (!Renderer::saveScreenshot(c.text)) return fail(c, "shot: cannot save " + c.text);
      break;
    case Kind::Dump: {
      std::ofstream out(c.text, std::ios::binary | std::ios::trunc);
      out << ScreenReader::dump();
      // Closing flushes the buffer, so a write that fails only at that point is caught by the
      // check below.
      out.close();
      if (!out) return fail(c, "dump: cannot write " + c.text);
      break;
    }
    case Kind::Expect:
      if (!ScreenReader::textCentre(c.text)) {
        return fail(c, "expect: " + quoted(c.text) + " is not on screen; " + visibleTextList());
      }
      break;
    case Kind::ExpectNot:
      if (ScreenReader::textCentre(c.text)) {
        return fail(c, "expect-not: " + quoted(c.text) + " is on screen; " + visibleTextList());
      }
      break;
    // parseScript refuses a late set-pref and applyPrefs consumes the leading ones, so this is
    // reached only when those steps were bypassed.
    case Kind::SetPref: return fail(c, "set-pref only comes before every other command");
  }
  return std::nullopt;
}

}  // namespace tf
