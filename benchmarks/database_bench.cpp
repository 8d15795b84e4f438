// The cost of saving the profile and of the upgrade from schema 13, each beside a bare
// one-row UPDATE on the same database.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/data/database_manager.h"
#include "core/globals.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the database bytes unchanged; a file that cannot be opened gives an empty
// string.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh data folder on the shipped database, with one profile stored.
struct Setup {
  tf::test::TempDir dir;
  tf::UserProfile profile;

  Setup() {
    // Drops log output, so that printing it does not count in the timings.
    tf::log::setSink([](tf::log::Level, std::string_view) {});
    tf::Globals::resetAll();
    tf::Prefs::openInMemory();
    tf::Prefs::setInt("maxExpVal", 12);
    tf::Files::setDataDir(dir.path());
    tf::Files::setAssetsDir(TF_BUILD_ASSETS);
    profile.userId = "0b6f3c52-5a8e-4d3a-9f1e-2c7b8d9e0a11";
    profile.firstName = "Guest 1798761600";
    profile.score = std::string(128, '7');
    // Comes last, once the preferences and folders are set, and stores the row that bareUpdate's
    // WHERE clause has to match.
    tf::DatabaseManager::instance()->SaveUserProfile(profile);
  }
  ~Setup() {
    tf::Globals::resetAll();
    tf::log::setSink(nullptr);
  }
  fs::path player() const { return dir.path() / "db.sqlite"; }
  fs::path pristine() const { return dir.path() / (tf::Globals::AppVersion + ".sqlite"); }
};

void bareUpdate(benchmark::State& state) {
  Setup s;
  auto& db = tf::DatabaseManager::instance()->database();
  int64_t stars = 0;
  for (auto _ : state) {
    // The baseline for the other two. The counter grows each round, so every UPDATE writes a new
    // value.
    auto error = db.exec("UPDATE UserProfile SET stars = ? WHERE userId = ?", {++stars, s.profile.userId});
    benchmark::DoNotOptimize(error);
  }
}

void saveUserProfile(benchmark::State& state) {
  Setup s;
  auto* dbm = tf::DatabaseManager::instance();
  for (auto _ : state) {
    // Changes the profile before each save, so that no round stores the same data as the one
    // before.
    ++s.profile.stars;
    benchmark::DoNotOptimize(dbm->SaveUserProfile(s.profile));
  }
}

// Opening a version-13 database (adding the columns it lacks) and running the upgrade check.
void upgradeFrom13(benchmark::State& state) {
  Setup s;
  const char* added[] = {"network", "campaign", "siteId", "abTestId", "abTest",         "adRev",     "exp",
                         "maxExp",  "hammer",   "swap",   "undo",     "installVersion", "installDt", "afId"};
  {
    // Builds the old layout by dropping the later columns and then marking the file as version 13.
    // The block ends the use of this reference before resetInstance is called.
    auto& db = tf::DatabaseManager::instance()->database();
    for (const char* col : added) {
      db.exec(std::string("ALTER TABLE UserProfile DROP COLUMN ") + tf::sql::quoteIdent(col));
    }
    db.setUserVersion(13);
  }
  tf::DatabaseManager::resetInstance();
  const std::string oldBytes = readBytes(s.player());
  const std::string pristineBytes = readBytes(s.pristine());
  for (auto _ : state) {
    // An upgrade changes the database, so each round first puts back both files as they were at
    // version 13, with the clock stopped. The instance is reset before they are overwritten.
    state.PauseTiming();
    tf::DatabaseManager::resetInstance();
    writeBytes(s.player(), oldBytes);
    writeBytes(s.pristine(), pristineBytes);
    state.ResumeTiming();
    // The instance() call is inside the timed part, so opening the database counts along with the
    // upgrade.
    tf::DatabaseManager::instance()->UpgradeDB();
  }
  // Without this check, an upgrade that stopped early would show up as a fast result. It looks at
  // the database left by the last round.
  if (tf::DatabaseManager::instance()->database().userVersion() != 21) {
    state.SkipWithError("the upgrade did not reach version 21");
  }
}

}  // namespace

// Each benchmark runs five times and reports only the aggregates, such as mean, median and
// deviation, in microseconds.
BENCHMARK(bareUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(saveUserProfile)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(upgradeFrom13)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
