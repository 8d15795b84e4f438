// A real crash: a child process plays, goes to the background (which saves) and is killed
// with SIGKILL at once. The next start over the same data folder resumes that game.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "saved_game_fixture.h"
#include "support/temp_dir.h"

namespace tf::test {
namespace {

class SavedGameCrashTest : public SavedGameTest {
 protected:
  void SetUp() override {}

  std::string closedServer() const { return "http://127.0.0.1:" + std::to_string(GameServer::closedPort()) + "/"; }

  // The board as one line: the 35 cells, then the current and the next block.
  std::string boardLine() {
    std::ostringstream out;
    for (int e : cells()) out << e << ' ';
    out << exp(rules().newBlock()) << ' ' << exp(rules().secondBlock()) << '\n';
    return out.str();
  }
};

TEST_F(SavedGameCrashTest, KilledRightAfterASaveResumesThatGame) {
  TempDir shared;
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(report[0]);
    setUpIn(shared.str(), closedServer());
    log::setSink([](log::Level, std::string_view) {});
    storeProfile("");
    loadBoard();
    for (int lane : {0, 1, 1, 4, 2, 0}) place(lane);
    World::applicationPause(true);
    std::string line = boardLine();
    (void)!write(report[1], line.data(), line.size());
    for (;;) pause();  // killed here
  }
  close(report[1]);
  std::string line;
  char c;
  while (read(report[0], &c, 1) == 1 && c != '\n') line += c;
  close(report[0]);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended otherwise: " << status;
  ASSERT_FALSE(line.empty()) << "the child reported no board";

  setUpIn(shared.str(), closedServer());
  Globals::userProfile = db().GetUserProfile();
  ASSERT_TRUE(Globals::userProfile);
  loadBoard();
  EXPECT_EQ(hooks.loaded, 1);
  std::string restored = boardLine();
  restored.pop_back();
  EXPECT_EQ(restored, line);
  EXPECT_NE(line.find_first_not_of("0 "), std::string::npos);
}

}  // namespace
}  // namespace tf::test
