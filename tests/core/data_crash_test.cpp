// A real process crash: a child process runs the first copy or the upgrade and is killed with
// SIGKILL after a random short delay. The next start must find a good database every time.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <thread>

#include "data_fixture.h"

namespace tf::test {
namespace {

class CrashSafetyTest : public DataTest {
 protected:
  // Runs fn in a child process; kills it after delayUs (or lets it finish when negative).
  // Returns the child's run time in microseconds when it finished by itself.
  static double runChild(const std::function<void()>& fn, int delayUs) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      log::setSink([](log::Level, std::string_view) {});
      fn();
      _exit(0);
    }
    if (delayUs >= 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs));  // a real crash needs real time
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }

  void clearDataDir() {
    DatabaseManager::resetInstance();
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      std::filesystem::remove_all(entry.path());
    }
  }

  // Kills the child at random moments across the operation's length, then checks each start.
  void crashRepeatedly(int times, const std::function<void()>& prepare, const std::function<void()>& operation,
                       const std::function<void(int)>& check) {
    prepare();
    const double length = runChild(operation, -1);
    std::mt19937 rng(2027);
    std::uniform_int_distribution<int> delay(0, static_cast<int>(length * 1.2) + 1);
    for (int i = 0; i < times; ++i) {
      prepare();
      runChild(operation, delay(rng));
      check(i);
      if (HasFailure()) {
        FAIL() << "after crash " << i;
      }
    }
  }
};

TEST_F(CrashSafetyTest, KilledFirstCopyNeverLeavesABrokenDatabase) {
  crashRepeatedly(
      100, [&] { clearDataDir(); }, [] { DatabaseManager::instance(); },
      [&](int) {
        auto* dbm = DatabaseManager::instance();
        ASSERT_TRUE(dbm);
        std::string detail;
        EXPECT_TRUE(dbm->database().quickCheck(&detail)) << detail;
        EXPECT_EQ(dbm->database().userVersion(), 21);
        EXPECT_TRUE(dbm->GetMileStoneDefById(9));
        DatabaseManager::resetInstance();
      });
}

TEST_F(CrashSafetyTest, KilledUpgradeLeavesTheOldOrTheNewDatabase) {
  // A version-13 database with a profile, as bytes written before every run.
  writeOldDatabase(13);
  const std::string oldBytes = readBytes(playerPath());
  const std::string pristineBytes = readBytes(shippedPath());
  const std::string score = records::first<UserProfile>(*openFile(playerPath()), "SELECT * FROM UserProfile")->score;
  Prefs::setInt("maxExpVal", 12);

  int sawOld = 0;
  int sawNew = 0;
  crashRepeatedly(
      100,
      [&] {
        clearDataDir();
        writeBytes(playerPath(), oldBytes);
        writeBytes(pristinePath(), pristineBytes);
      },
      [] { DatabaseManager::instance()->UpgradeDB(); },
      [&](int i) {
        auto* dbm = DatabaseManager::instance();
        ASSERT_TRUE(dbm);
        std::string detail;
        EXPECT_TRUE(dbm->database().quickCheck(&detail)) << detail;
        const auto version = dbm->database().userVersion();
        auto profile = dbm->GetUserProfile();
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->userId, "p1");
        EXPECT_EQ(profile->firstName, "Ann");
        EXPECT_EQ(profile->stars, 321);
        EXPECT_EQ(profile->score, score);
        auto row = dbm->GetFeaturesConfig(0);
        ASSERT_TRUE(row);
        if (version == 21) {
          ++sawNew;
          EXPECT_EQ(profile->exp, 12);
          EXPECT_EQ(profile->abTest, "default");
          EXPECT_EQ(row->tag1, "5");
          EXPECT_FALSE(dbm->GetFeaturesConfig(5000));
        } else {
          ++sawOld;
          EXPECT_EQ(version, 13);
          EXPECT_EQ(row->tag1, "9");
          EXPECT_TRUE(dbm->GetFeaturesConfig(5000));
        }
        if (i % 10 == 0) {  // now and then the next start finishes the upgrade
          dbm->UpgradeDB();
          EXPECT_EQ(dbm->database().userVersion(), 21);
          EXPECT_EQ(dbm->GetUserProfile()->exp, 12);
        }
        DatabaseManager::resetInstance();
      });
  // The delays cover the whole operation: both outcomes occur.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

}  // namespace
}  // namespace tf::test
