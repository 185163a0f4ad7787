// The built game as a process: its window, SIGTERM, and a refused second copy.
// Needs a display (make test runs everything under xvfb-run).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

const std::string kGame = std::string(LYRVAN_STAGE_DIR) + "/lyrvan";
// Only a hung process runs out of this: a loaded machine may take seconds
// over a sanitizer build's start or end.
constexpr auto kGiveUp = std::chrono::seconds(60);

// Exit status, or -1 when the process did not end within the time.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

// The game under a name no other process on the machine has (copies of the
// game that other people or other builds run must not count as a first copy):
// a hard link beside the staged game, so its data is found as usual.
class UniquelyNamedGame {
 public:
  UniquelyNamedGame() : path_(std::string(LYRVAN_STAGE_DIR) + "/lyrvan-test-" + std::to_string(getpid())) { Replace(); }
  ~UniquelyNamedGame() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  const std::string& path() const { return path_; }
  // Puts a new file at the path, as an update would: a copy started from the
  // old one now runs a file that was replaced on disk.
  bool Replace() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    if (link(kGame.c_str(), path_.c_str()) == 0) return true;
    return std::filesystem::copy_file(kGame, path_, ec);
  }

 private:
  std::string path_;
};

bool WindowExists() {
  pid_t pid =
      testing_support::SpawnProcess({"/usr/bin/xdotool", "search", "--name", "^Brisel Lyrvan$"}, {}, {}, "/dev/null");
  if (pid <= 0) return false;
  const int status = WaitFor(pid, std::chrono::seconds(5));
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return status == 0;
}

TEST(GameProcess, OpensItsWindowRefusesASecondCopyAndEndsCleanlyOnSigterm) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run -a)";
  ASSERT_TRUE(std::filesystem::exists(kGame)) << kGame;
  testing_support::TempDir home, secondHome;
  const std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                        "XDG_DATA_HOME=" + home.path(), "LANG=en_US.UTF-8",
                                        "LYRVAN_SCREEN_TRACE=" + home.File("screens.txt")};
  UniquelyNamedGame unique;
  pid_t game = testing_support::SpawnProcess({unique.path()}, env, {"LC_ALL", "LC_MESSAGES"}, home.File("first.out"));
  ASSERT_GT(game, 0);

  // Only a game that never opens its window runs out of this.
  bool shown = false;
  const auto showBy = std::chrono::steady_clock::now() + kGiveUp;
  while (!shown && std::chrono::steady_clock::now() < showBy) {
    shown = WindowExists();
    if (!shown && WaitFor(game, std::chrono::milliseconds(50)) != -1) break;
  }
  if (!shown) {
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
  }
  ASSERT_TRUE(shown) << "no window titled \"Brisel Lyrvan\"\n" << home.Read("first.out");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int early = WaitFor(game, std::chrono::milliseconds(1));
  ASSERT_EQ(early, -1) << "the game ended by itself";

  // A second copy, with no display to show its box on, prints the message and
  // leaves without touching the per-user folder.
  pid_t second =
      testing_support::SpawnProcess({unique.path()},
                                    {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                     "XDG_DATA_HOME=" + secondHome.path(), "LANG=en_US.UTF-8"},
                                    {"DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_MESSAGES"}, home.File("second.out"));
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitFor(second, kGiveUp), 1) << "a refused copy reports the failure";
  std::string secondOut = home.Read("second.out");
  EXPECT_NE(secondOut.find("Another instance of Brisel Lyrvan is already running."), std::string::npos) << secondOut;
  EXPECT_TRUE(std::filesystem::is_empty(secondHome.path()));

  // The running copy's file replaced on disk: a copy of the new file is still
  // a second copy.
  ASSERT_TRUE(unique.Replace());
  pid_t third =
      testing_support::SpawnProcess({unique.path()},
                                    {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                     "XDG_DATA_HOME=" + secondHome.path(), "LANG=en_US.UTF-8"},
                                    {"DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_MESSAGES"}, home.File("third.out"));
  ASSERT_GT(third, 0);
  EXPECT_EQ(WaitFor(third, kGiveUp), 1);
  const std::string thirdOut = home.Read("third.out");
  EXPECT_NE(thirdOut.find("Another instance of Brisel Lyrvan is already running."), std::string::npos) << thirdOut;
  EXPECT_TRUE(std::filesystem::is_empty(secondHome.path()));

  // A signal in the middle of the start-up's loads is ended by the watchdog
  // (status 143), which a loaded machine can stretch past the copies above:
  // the clean end is that of a game idle at its save check.
  bool idle = false;
  const auto idleBy = std::chrono::steady_clock::now() + kGiveUp;
  while (!idle && std::chrono::steady_clock::now() < idleBy) {
    idle = home.Read("screens.txt").find("MemoryCard") != std::string::npos;
    if (!idle && WaitFor(game, std::chrono::milliseconds(50)) != -1) break;
  }
  if (!idle) {
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
  }
  ASSERT_TRUE(idle) << "the save check never showed\n" << home.Read("screens.txt") << home.Read("first.out");
  kill(game, SIGTERM);
  EXPECT_EQ(WaitFor(game, kGiveUp), 0) << home.Read("first.out");
}

TEST(GameProcess, WithNoDisplayAtAllSaysSoAndFails) {
  ASSERT_TRUE(std::filesystem::exists(kGame)) << kGame;
  testing_support::TempDir home;
  // A copy under a name of its own, so a game running elsewhere on the machine
  // (this test in another build, too) does not make this one a second copy;
  // without data it never gets past the window.
  const std::string copy = home.File("lyrvan-no-display-" + std::to_string(getpid()));
  std::filesystem::copy_file(kGame, copy);
  pid_t game = testing_support::SpawnProcess({copy},
                                             {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                                              "XDG_DATA_HOME=" + home.path(), "XDG_RUNTIME_DIR=" + home.path()},
                                             {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, home.File("out"));
  ASSERT_GT(game, 0);
  const int status = WaitFor(game, kGiveUp);
  if (status == -1) kill(game, SIGKILL);
  EXPECT_EQ(status, 1) << "runs invisibly or hides the failure";
  const std::string out = home.Read("out");
  EXPECT_NE(out.find("No display found"), std::string::npos) << out;
}

}  // namespace
