#pragma once
// The application shell: command-line options, SDL start-up (a window, or headless into
// an offscreen surface with no audio device), the data and assets folders, preferences,
// and the loop that paces frames at 60 per second and waits for events when idle (or, with
// a fixed step, runs frames of exactly 1/60 s back to back on a virtual clock).
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tf {

struct AppOptions {
  std::string dataDir;    // empty: the default data folder
  std::string assetsDir;  // empty: found beside the executable
  int width = 540;
  int height = 960;
  bool headless = false;
  int frames = -1;  // quit after this many frames; -1 runs until closed
  std::string screenshot;
  // Scripted runs: the script file (read by the game), a clock that moves exactly one
  // 1/60 s per frame with no sleeping, a seed for every random draw and the wall clock's start.
  std::string script;
  bool fixedStep = false;
  bool realTime = false;
  std::optional<std::uint32_t> seed;
  std::optional<std::chrono::system_clock::time_point> now;
};

class App {
 public:
  // Reads the options. Returns an exit code when the program should stop at once
  // (--help, --version, a bad option), with the text to print in `message`.
  static std::optional<int> parseArgs(const std::vector<std::string>& args, AppOptions& out, std::string& message);
  static std::string usage();

  // Starts SDL, the renderer, audio, folders and preferences; false (logged) on failure.
  static bool init(const AppOptions& options);
  // Loads the first scene and runs frames until quit; returns the exit code.
  static int run(const std::string& firstScene);
  static void shutdown();
  static const AppOptions& options();

  // Called before every frame, after the platform events; an exit code ends the run with it.
  static void setFrameDriver(std::function<std::optional<int>()> driver);

  // The platform's low-memory message, passed on to whoever the game installs.
  static void setLowMemoryHandler(std::function<void(const std::string&)> handler);
};

}  // namespace tf
