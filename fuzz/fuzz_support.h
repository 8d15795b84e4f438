#pragma once
// What every fuzz target shares: silenced logs, a data folder of its own, and for the targets
// that need the game a headless one over the shipped database with a stored profile and no
// network (nothing a reply case sends leaves the process).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/app_manager.h"
#include "core/data/database_manager.h"
#include "core/globals.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/net/reachability.h"
#include "platform/prefs.h"

namespace tf::fuzz {

// Stops the run with a message; libFuzzer records the input that led here.
[[noreturn]] inline void broken(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}

inline void quietLogs() {
  log::setSink([](log::Level, std::string_view) {});
}

// A fresh folder for this process, in memory when the machine has /dev/shm.
inline const std::filesystem::path& dataFolder() {
  // Never destroyed: the exit handler below still needs it.
  static const auto* dir = [] {
    std::filesystem::path root =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    auto* d = new std::filesystem::path(root / ("tf-fuzz-" + std::to_string(::getpid())));
    std::filesystem::remove_all(*d);
    std::filesystem::create_directories(*d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dataFolder(), ec);
    });
    return d;
  }();
  return *dir;
}

inline UserProfile fuzzProfile() {
  UserProfile p;
  p.userId = "fuzz-player";
  p.firstName = "Guest 1";
  p.stars = 250;
  return p;
}

// The profile row the game reads, which must always be there after a reply or an answer.
inline std::shared_ptr<UserProfile> storedProfile() {
  DatabaseManager* db = DatabaseManager::instance();
  if (!db) {
    broken("the database is gone");
  }
  return db->GetUserProfile();
}

// A headless game with its database open and one stored profile.
inline void setUpGame() {
  quietLogs();
  Globals::resetAll();
  Prefs::openInMemory();
  Files::setDataDir(dataFolder());
  Files::setAssetsDir(TF_BUILD_ASSETS);
  Reachability::install(Reachability::fixed(false));
  AppManager::instance();
  if (!DatabaseManager::instance()) {
    broken("the database cannot be opened");
  }
}

// Puts the stored profile back when an input removed it (a data removal reply does).
inline void ensureProfile() {
  if (!storedProfile()) {
    UserProfile p = fuzzProfile();
    DatabaseManager::instance()->SaveUserProfile(p);
  }
}

}  // namespace tf::fuzz
