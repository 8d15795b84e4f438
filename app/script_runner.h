#pragma once
// Scripted runs of the game (--script FILE): commands one a line, '#' starts a comment
// outside quotes, canvas points are canvas units from the top-left, y down (1080 wide, or 1920 high on a wide window).
//   wait SECONDS                     run frames for that much game time
//   tap X Y | tap "TEXT" | tap @NAME press and release at a point, a visible text, a node
//   drag X1 Y1 X2 Y2 SECONDS         press, move in even steps over that time, release
//   key back                         the back key
//   shot FILE.png | dump FILE.json   save the frame, or what is on screen
//   expect "TEXT" | expect-not "TEXT"
//   set-pref KEY VALUE               before any other command: an integer, a number or a text
// A line that cannot be read ends the run with exit code 2, a command that fails with 3.
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace tf {

struct ScriptCommand {
  enum class Kind { Wait, TapPoint, TapText, TapNode, Drag, KeyBack, Shot, Dump, Expect, ExpectNot, SetPref };
  Kind kind = Kind::Wait;
  int line = 0;
  std::vector<double> numbers;
  std::string text;   // the text, node name, file, or preference key
  std::string value;  // set-pref's value
  bool quotedValue = false;
};

struct ParsedScript {
  std::vector<ScriptCommand> commands;
  int errorLine = 0;  // 0: read fine
  std::string error;
};

ParsedScript parseScript(std::istream& in);

class ScriptRunner {
 public:
  static constexpr int kBadLine = 2;
  static constexpr int kFailed = 3;

  ScriptRunner(std::string name, std::vector<ScriptCommand> commands);

  // Runs the leading set-pref commands (before the first scene loads).
  void applyPrefs();
  // Called before every frame: feeds the frame's input or runs commands; an exit code ends the run.
  std::optional<int> beforeFrame();
  // After the game stopped on its own (it quit, the window closed, --frames ran out): the
  // failure code, with a message, when commands were left; else `code` as it is.
  int finish(int code) const;

 private:
  // A command running over frames: called before each frame, false once it is done.
  using Step = std::function<bool()>;
  std::optional<int> start(const ScriptCommand& c);
  int fail(const ScriptCommand& c, const std::string& why) const;

  std::string name_;
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  Step step_;
};

}  // namespace tf
