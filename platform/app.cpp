/*
 * Turns the command line into options, brings up clocks, files, SDL, renderer and audio from them,
 * and runs the frame loop until a quit, a frame limit or the driver ends it. The calls go in the
 * order parseArgs(), init(), run(), shutdown(), and share one state record that init() fills and
 * shutdown() clears. Each turn of the loop drains the SDL events into input and scene calls, asks
 * the driver, then runs one frame. A fixed-step run moves the clocks itself and never sleeps;
 * other runs are paced by real time and wait for events when idle.
 */
#include "platform/app.h"

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <future>

#include "platform/audio.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/image_library.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/net/http_client.h"
#include "platform/prefs.h"
#include "platform/renderer.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/text_input.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace tf {
namespace {

// Kept apart from the shared state, so a handler that was set stays in place when shutdown()
// clears the rest.
std::function<void(const std::string&)>& lowMemoryHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

constexpr double kFrameSeconds = 1.0 / 60.0;
// Longest idle wait, so coarse timers in updates still move.
constexpr double kMaxIdleWait = 0.25;
// Longest frame time fed to the game (after a stall or a suspended machine).
constexpr double kMaxFrameSeconds = 1.0 / 3.0;
// Longest a fixed-step frame waits for the network.
constexpr double kMaxSettleSeconds = 10.0;

// What init() started and run() needs. The finger id means something only while fingerDown is
// true.
struct State {
  AppOptions options;
  SDL_Window* window = nullptr;
  bool sdlStarted = false;
  SDL_FingerID finger = 0;
  bool fingerDown = false;
  std::function<std::optional<int>()> driver;
};

State g;

// The libraries the first frame does not need (pictures, the network) load in one background
// thread once it is up: a second loading thread would only wait for the first one's lock.
void preloadLibraries() {
  // Joined at exit, when the future goes.
  static std::future<void> loading = std::async(std::launch::async, [] {
    image_library::loadLibrary();
    HttpClient::loadLibrary();
  });
}

// Takes plain digits only, so signs and spaces are refused. Nine digits at most keep the value, up
// to 999999999, inside an int.
bool parseInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  out = std::atoi(s.c_str());
  return true;
}

// Window pixels of the renderer from window coordinates (they differ on high-density displays).
Vec2 toPixels(int x, int y) {
  int ww = 0, wh = 0;
  if (g.window) SDL_GetWindowSize(g.window, &ww, &wh);
  // Without a window, or with one of no size, there is nothing to scale by and the position passes
  // through. Otherwise a 540 wide window drawn at 1080 pixels turns x = 100 into 200.
  if (ww <= 0 || wh <= 0) return {static_cast<float>(x), static_cast<float>(y)};
  return {x * static_cast<float>(Screen::width()) / ww, y * static_cast<float>(Screen::height()) / wh};
}

void handle(const SDL_Event& e) {
  // A focused text field takes typing and its editing keys first.
  if (TextInput::handleEvent(e)) return;
  switch (e.type) {
    case SDL_QUIT: MainLoop::requestQuit(); break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also sends mouse events made from touches. They are skipped here and in the two cases
      // below, because the finger events already report the same tap.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        Input::pointerDown(toPixels(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      // Moves count only while the left button is held, so hovering never reaches the input code.
      if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK)) {
        Input::pointerMove(toPixels(e.motion.x, e.motion.y));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        Input::pointerUp(toPixels(e.button.x, e.button.y));
      }
      break;
    // Touch: only the first finger down is followed.
    case SDL_FINGERDOWN:
      if (!g.fingerDown) {
        g.fingerDown = true;
        g.finger = e.tfinger.fingerId;
        // SDL gives finger positions as fractions of the window from 0 to 1, so they are scaled by
        // the screen size and need no toPixels().
        Input::pointerDown({e.tfinger.x * Screen::width(), e.tfinger.y * Screen::height()});
      }
      break;
    case SDL_FINGERMOTION:
      if (g.fingerDown && e.tfinger.fingerId == g.finger) {
        Input::pointerMove({e.tfinger.x * Screen::width(), e.tfinger.y * Screen::height()});
      }
      break;
    case SDL_FINGERUP:
      // Other fingers are ignored until this one lifts; a finger that was already down then is not
      // taken over, as only a new press starts a pointer.
      if (g.fingerDown && e.tfinger.fingerId == g.finger) {
        g.fingerDown = false;
        Input::pointerUp({e.tfinger.x * Screen::width(), e.tfinger.y * Screen::height()});
      }
      break;
    case SDL_KEYDOWN:
      // Key repeats are dropped, so holding Escape or the back key counts as one press.
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
        Input::backKey();
      }
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED: Renderer::invalidate(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: World::applicationFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: World::applicationFocus(false); break;
        case SDL_WINDOWEVENT_MINIMIZED: World::applicationPause(true); break;
        case SDL_WINDOWEVENT_RESTORED: World::applicationPause(false); break;
        default: break;
      }
      break;
    // The kept frame may be gone with the device's textures.
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: Renderer::invalidate(); break;
    case SDL_APP_WILLENTERBACKGROUND: World::applicationPause(true); break;
    case SDL_APP_LOWMEMORY:
      // Calling an empty std::function throws, so the event is ignored while no handler is set.
      if (lowMemoryHandler()) lowMemoryHandler()("low memory");
      break;
    case SDL_APP_DIDENTERFOREGROUND: World::applicationPause(false); break;
    default: break;
  }
}

// "yyyy-MM-dd HH:mm:ss" in local time, with every part in range.
std::optional<Clock::WallTime> parseLocalTime(const std::string& s) {
  // Each d stands for a digit and every other character must match exactly, so the fixed offsets
  // read below always hold digits.
  static const char* kShape = "dddd-dd-dd dd:dd:dd";
  if (s.size() != 19) return std::nullopt;
  for (size_t i = 0; i < s.size(); ++i) {
    bool digit = s[i] >= '0' && s[i] <= '9';
    if (kShape[i] == 'd' ? !digit : s[i] != kShape[i]) return std::nullopt;
  }
  auto num = [&](size_t at, size_t len) { return std::atoi(s.substr(at, len).c_str()); };
  std::tm parts{};
  // std::tm counts years from 1900 and months from 0: 2025-03 becomes 125 and 2.
  parts.tm_year = num(0, 4) - 1900;
  parts.tm_mon = num(5, 2) - 1;
  parts.tm_mday = num(8, 2);
  parts.tm_hour = num(11, 2);
  parts.tm_min = num(14, 2);
  parts.tm_sec = num(17, 2);
  // Minus one lets the C library work out whether daylight saving time applies on that date.
  parts.tm_isdst = -1;
  // mktime() rewrites its argument, so the parts as typed are kept for the comparison: 31 April
  // comes back as 1 May and no longer matches.
  std::tm asked = parts;
  std::time_t t = std::mktime(&parts);
  // mktime moves parts that are out of range (a 31st of April): refuse those.
  if (t == static_cast<std::time_t>(-1) || parts.tm_year != asked.tm_year || parts.tm_mon != asked.tm_mon ||
      parts.tm_mday != asked.tm_mday || parts.tm_hour != asked.tm_hour || parts.tm_min != asked.tm_min ||
      parts.tm_sec != asked.tm_sec) {
    return std::nullopt;
  }
  return std::chrono::system_clock::from_time_t(t);
}

// A variable that is set but empty counts as no display.
bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

std::string App::usage() {
  return "Usage: tallyfold [options]\n"
         "  --help               show this help and exit\n"
         "  --version            show the version and exit\n"
         "  --data-dir DIR       the player's data folder (default $XDG_DATA_HOME/tallyfold,\n"
         "                       else ~/.local/share/tallyfold)\n"
         "  --assets DIR         the assets folder (default: found beside the executable)\n"
         "  --window WxH         window size in pixels (default 540x960)\n"
         "  --headless           no display and no sound: draw offscreen (for CI)\n"
         "  --frames N           quit after N frames\n"
         "  --screenshot FILE    save the last frame as a PNG picture\n"
         "  --script FILE        play the commands of FILE, then quit (implies --fixed-step)\n"
         "  --fixed-step         every frame moves the clocks by exactly 1/60 s; nothing sleeps\n"
         "  --real-time          pace a script like normal play instead of a fixed step\n"
         "  --seed N             seed every random draw of the game, so a run repeats\n"
         "  --now \"yyyy-MM-dd HH:mm:ss\"\n"
         "                       start the game's wall clock at that local time\n";
}

// An empty result means carry on with out. A number is the exit code to end with, 0 for help and
// version and 2 for a bad option, and message then holds the text to print. Options read before an
// error stay in out.
std::optional<int> App::parseArgs(const std::vector<std::string>& args, AppOptions& out, std::string& message) {
  auto fail = [&](const std::string& why) {
    message = "tallyfold: " + why + "\n" + usage();
    return std::optional<int>(2);
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and moves i past it, so in "--data-dir
    // --headless" the second word is the folder. It returns false at the end of the list.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      message = usage();
      return 0;
    } else if (a == "--version") {
      message = std::string("tallyfold ") + TF_VERSION + "\n";
      return 0;
    } else if (a == "--headless") {
      out.headless = true;
    } else if (a == "--data-dir") {
      if (!value(out.dataDir) || out.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--assets") {
      if (!value(out.assetsDir) || out.assetsDir.empty()) return fail("--assets needs a folder");
    } else if (a == "--window") {
      auto x = std::string::npos;
      // The tests run left to right: x must be found before the text is split there. "540x960"
      // gives 540 and 960, while "x960" fails because parseInt() refuses an empty width.
      if (!value(v) || (x = v.find('x')) == std::string::npos || !parseInt(v.substr(0, x), out.width) ||
          !parseInt(v.substr(x + 1), out.height) || out.width < 64 || out.height < 64 || out.width > 8192 ||
          out.height > 8192) {
        return fail("--window needs a size like 540x960");
      }
    } else if (a == "--frames") {
      if (!value(v) || !parseInt(v, out.frames) || out.frames < 1) return fail("--frames needs a positive number");
    } else if (a == "--screenshot") {
      if (!value(out.screenshot) || out.screenshot.empty()) return fail("--screenshot needs a file name");
    } else if (a == "--script") {
      if (!value(out.script) || out.script.empty()) return fail("--script needs a file name");
    } else if (a == "--fixed-step") {
      out.fixedStep = true;
    } else if (a == "--real-time") {
      out.realTime = true;
    } else if (a == "--seed") {
      char* end = nullptr;
      // strtoull() would accept leading spaces and a sign, and turn "-1" into a huge number, so
      // the first character must be a digit. Ten characters cannot overflow 64 bits.
      if (!value(v) || v.empty() || v.size() > 10 || v[0] < '0' || v[0] > '9') return fail("--seed needs a number");
      unsigned long long n = std::strtoull(v.c_str(), &end, 10);
      // Text left after the number, as in "12a", is refused here, and so is a value that does not
      // fit the 32-bit seed.
      if (*end != '\0' || n > 0xFFFFFFFFull) return fail("--seed needs a number from 0 to 4294967295");
      out.seed = static_cast<std::uint32_t>(n);
    } else if (a == "--now") {
      if (!value(v) || !(out.now = parseLocalTime(v)))
        return fail("--now needs a local time like \"2025-03-14 12:00:00\"");
    } else {
      return fail("unknown option " + a);
    }
  }
  if (out.fixedStep && out.realTime) return fail("--fixed-step and --real-time exclude each other");
  // Done after the whole list is read, so the order of the options does not matter, and after the
  // exclusion check, so a script with --real-time is not refused.
  if (!out.script.empty() && !out.realTime) out.fixedStep = true;
  return std::nullopt;
}

// Returns false after logging or when the renderer does not start. What was started by then stays
// recorded in g, and shutdown() takes down the window and SDL only if they exist.
bool App::init(const AppOptions& options) {
  g.options = options;
  // The clocks, the seed and the folders are set first, because the steps below and the first
  // scene build on them.
  if (options.fixedStep) Clock::useVirtual(std::chrono::system_clock::now());
  if (options.now) Clock::setWallStart(*options.now);
  if (options.seed) GameRandom::seed(*options.seed);
  if (!options.dataDir.empty()) Files::setDataDir(options.dataDir);
  if (!options.assetsDir.empty()) Files::setAssetsDir(options.assetsDir);
  std::error_code ec;
  std::filesystem::create_directories(Files::dataDir(), ec);
  if (ec) {
    log::error("Cannot create the data folder " + Files::dataDir().string() + ": " + ec.message());
    return false;
  }
  if (!std::filesystem::is_directory(Files::assetsDir(), ec)) {
    log::error("The assets folder " + Files::assetsDir().string() + " does not exist (use --assets DIR)");
    return false;
  }
  // The error log and the preferences live in the data folder, so they are opened only once it
  // exists.
  log::setErrorFile((Files::dataDir() / "errors.log").string());
  Prefs::open((Files::dataDir() / "preferences.json").string());

  if (options.headless) {
    // SDL reads these variables when it starts, so they must be set before SDL_Init(); the 1
    // replaces values from the user's environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  } else if (!hasDisplay()) {
    log::error("No display found (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless to play without one");
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    log::error(std::string("Cannot start SDL: ") + SDL_GetError() +
               (options.headless ? "" : " (no display? run with --headless)"));
    return false;
  }
  g.sdlStarted = true;
  TweenManager::attachToMainLoop();
  // Stops SDL from making touch events out of the mouse, which would report one click twice: once
  // as a mouse press and once as a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

  if (options.headless) {
    if (!Renderer::initOffscreen(options.width, options.height)) return false;
    Renderer::setDrawOnDemand(options.fixedStep);
    Audio::useRecording();
  } else {
    g.window = SDL_CreateWindow("Tallyfold", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!g.window) {
      log::error(std::string("Cannot open the window: ") + SDL_GetError());
      return false;
    }
    if (!Renderer::initWindow(g.window)) return false;
    Audio::openMixer();
  }
  return true;
}

// Returns 1 when the first scene cannot be loaded or the screenshot cannot be saved, the driver's
// number when it ends the run, and otherwise 0.
int App::run(const std::string& firstScene) {
  if (!World::loadSceneNow(firstScene)) {
    log::error("No scene named " + firstScene);
    return 1;
  }
  double last = Clock::monotonic();
  int frames = 0;
  int code = 0;
  while (!MainLoop::quitRequested()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // An event may have asked to quit; leaving here spares the driver and the game one more frame.
    if (MainLoop::quitRequested()) break;
    if (g.driver) {
      // The driver runs before the frame, so when it returns a code no further frame is made and a
      // screenshot shows the previous one.
      if (auto done = g.driver()) {
        code = *done;
        break;
      }
    }

    // The virtual clock moves before the frame, so code that reads the time during it already sees
    // the new step.
    if (g.options.fixedStep) Clock::advance(kFrameSeconds);
    double now = Clock::monotonic();
    // A real frame after a five second stall reports a third of a second. As last still moves to
    // now, the rest of the stall is dropped and not caught up later.
    double dt = g.options.fixedStep ? kFrameSeconds : std::min(now - last, kMaxFrameSeconds);
    last = now;
    MainLoop::frame(dt);
    if (++frames == 1) preloadLibraries();
    // Tested before the network wait and the pacing, so the last frame of a limited run ends at
    // once.
    if (g.options.frames > 0 && frames >= g.options.frames) break;
    if (g.options.fixedStep) {
      // The network's real time must not decide in which frame a reply lands.
      if (HttpClient::shared().inFlight() > 0) HttpClient::shared().settle(kMaxSettleSeconds);
      // Skips the pacing below, so fixed-step frames follow each other as fast as they can be
      // made.
      continue;
    }

    // Pace at 60 frames per second; when nothing needs a frame, sleep until an event comes.
    double wait = MainLoop::secondsToNextFrame();
    double spent = Clock::monotonic() - now;
    if (g.options.frames > 0 || wait == 0) {
      // A frame is due, so only the rest of its sixtieth is waited: after 4 ms of work about 12 ms
      // remain. Runs with a frame limit are paced this way even when idle.
      wait = kFrameSeconds - spent;
    } else if (wait < 0 || wait > kMaxIdleWait) {
      wait = kMaxIdleWait;
    }
    // With a null event SDL leaves what arrives in the queue for the poll loop above. The wait is
    // cut to whole milliseconds, and a frame that ran over its time does not wait.
    if (wait > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait * 1000));
  }
  // A failed screenshot changes only a code of 0, so a failure reported by the driver is kept.
  if (!g.options.screenshot.empty() && !Renderer::saveScreenshot(g.options.screenshot) && code == 0) code = 1;
  Prefs::save();
  return code;
}

void App::shutdown() {
  // The scene goes first, while audio and renderer still exist for its nodes to let go of; then
  // the renderer before its window, and SDL last.
  World::reset();
  Audio::shutdown();
  Renderer::shutdown();
  if (g.window) SDL_DestroyWindow(g.window);
  if (g.sdlStarted) SDL_Quit();
  // Only what init() replaced is put back, which is read from the options, so g is cleared after
  // this.
  if (g.options.fixedStep || g.options.now) Clock::useReal();
  if (g.options.seed) GameRandom::reset();
  g = State();
}

const AppOptions& App::options() { return g.options; }

void App::setFrameDriver(std::function<std::optional<int>()> driver) { g.driver = std::move(driver); }

void App::setLowMemoryHandler(std::function<void(const std::string&)> handler) {
  lowMemoryHandler() = std::move(handler);
}

}  // namespace tf
