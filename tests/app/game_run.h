#pragma once
// Runs the game executable headless on a script, in a working folder that holds the script's
// files, on a data folder the caller names (fresh, or kept from an earlier run).
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace tf::test {

struct GameRun {
  int code = -1;
  std::string err;
  std::filesystem::path data;
};

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file a script wrote into its working folder (a dump, the preferences), read as JSON. A
// missing or unreadable file fails the test, with `err` (what the game printed), and reads as
// an empty object.
inline nlohmann::json readDump(const std::filesystem::path& p, const std::string& err = "") {
  nlohmann::json j = nlohmann::json::parse(readFile(p), nullptr, false);
  if (j.is_discarded()) {
    ADD_FAILURE() << "no readable " << p.filename().string() << "\n" << err;
    return nlohmann::json::object();
  }
  return j;
}

// The text of the first node of that name in a dump of the screen; empty when there is none.
inline std::string dumpText(const nlohmann::json& dump, const std::string& name) {
  for (const auto& n : dump["nodes"]) {
    if (n.value("name", "") == name && n.contains("text")) return n["text"];
  }
  return "";
}

inline GameRun playIn(const TempDir& work, const std::filesystem::path& data, const std::string& script,
                      const std::string& extra) {
  std::ofstream(work.path() / "run.script") << script;
  std::string cmd = "cd '" + work.str() + "' && '" TF_GAME_EXE "' --headless --data-dir '" + data.string() +
                    "' --script run.script " + extra + " 2> stderr.txt > /dev/null";
  int status = std::system(cmd.c_str());
  GameRun r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = readFile(work.path() / "stderr.txt");
  r.data = data;
  return r;
}

// On a fresh data folder.
inline GameRun play(const TempDir& work, const std::string& script,
                    const std::string& extra = "--seed 7 --now \"2025-03-14 12:00:00\"") {
  static std::atomic<int> runs{0};
  return playIn(work, work.path() / ("data" + std::to_string(++runs)), script, extra);
}

}  // namespace tf::test
