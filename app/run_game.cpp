#include "app/run_game.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "app/game_scenes.h"
#include "app/script_runner.h"
#include "core/globals.h"
#include "core/ui_globals.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/url_opener.h"
#include "platform/services/services.h"
#include "services/ad_screens.h"
#include "services/engagement_kits.h"
#include "services/social_screens.h"

namespace tf {

int runGame(const std::vector<std::string>& args, const std::function<void()>& beforeRun) {
  AppOptions options;
  std::string message;
  if (auto code = App::parseArgs(args, options, message)) {
    std::fputs(message.c_str(), *code == 0 ? stdout : stderr);
    return *code;
  }
  std::unique_ptr<ScriptRunner> script;
  if (!options.script.empty()) {
    std::ifstream in(options.script);
    if (!in) {
      std::fprintf(stderr, "tallyfold: cannot read the script %s\n", options.script.c_str());
      return ScriptRunner::kBadLine;
    }
    ParsedScript parsed = parseScript(in);
    if (parsed.errorLine > 0) {
      std::fprintf(stderr, "tallyfold: %s:%d: %s\n", options.script.c_str(), parsed.errorLine, parsed.error.c_str());
      return ScriptRunner::kBadLine;
    }
    script = std::make_unique<ScriptRunner>(options.script, std::move(parsed.commands));
  }
  if (!App::init(options)) {
    App::shutdown();
    return 1;
  }
  // The game's start-up times (the last interstitial, the background) follow its clock, which
  // --now may have moved since the statics were made.
  Globals::resetAll();
  if (script) {
    // Preferences of the script's first state, before anything reads them.
    script->applyPrefs();
    App::setFrameDriver([s = script.get()] { return s->beforeFrame(); });
  }
  if (options.headless) {
    // No desktop to open addresses on: each one is noted in the data folder instead.
    UrlOpener::setSpawn([](const std::vector<std::string>& argv) {
      const std::string url = argv.size() > 1 ? argv[1] : std::string();
      std::ofstream(Files::dataDir() / "opened_addresses.txt", std::ios::app) << url << "\n";
      log::info("Headless run: the address " + url + " would open now");
      return true;
    });
  }
  Services::startForGame();
  // Who is a developer is decided at start-up from the settings just read.
  UIGlobals::loadDeveloperIds();
  registerGameScenes();
  installAdRules();
  installPushAndAttribution();
  installSocialLogin();
  if (beforeRun) beforeRun();
  int code = App::run("Splash");
  if (script) code = script->finish(code);
  App::shutdown();
  UrlOpener::setSpawn({});
  return code;
}

}  // namespace tf
