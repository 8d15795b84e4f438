#pragma once
// The application shell: command-line options, SDL start-up (a window, or headless into
// an offscreen surface with no audio device), the data and assets folders, preferences,
// and the real-time loop that paces frames at 60 per second and waits for events when idle.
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

  // The platform's low-memory message, passed on to whoever the game installs.
  static void setLowMemoryHandler(std::function<void(const std::string&)> handler);
};

}  // namespace tf
