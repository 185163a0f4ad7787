// SIGTERM in a child process that installed the quit signals: a program that
// takes the quit shuts down its own way; one stuck in a long load that looks
// at no flag is ended by the watchdog instead of running on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/quit_signal.h"

namespace {

using namespace std::chrono_literals;

// A load that never ends and never looks at the quit flag (a slow parse).
void EndlessLoad() {
  for (;;) std::this_thread::sleep_for(10ms);
}

// The main loop's way: it sees the signal, begins its shut-down, and takes
// longer over it than the watchdog's grace.
void OrdinaryShutDown() {
  while (!platform::QuitSignalArrived()) std::this_thread::sleep_for(1ms);
  platform::MarkShutdownBegun();
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * platform::kQuitGraceMs));
  std::printf("shut down\n");
  std::fflush(stdout);
  _exit(0);
}

struct Ended {
  int status = -1;  // exit status, 128 + signal when killed; -1: still running after the wait
  std::string out;
};

// Runs body in a child with the quit signals installed, sends it SIGTERM once
// it is ready, and waits (for a fault, not a time: a child that would run on
// forever is stopped after 20 s).
Ended TerminateChildRunning(void (*body)()) {
  int ready[2], output[2];
  if (pipe(ready) != 0 || pipe(output) != 0) return {};
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    close(ready[0]);
    platform::InstallQuitSignals();
    if (write(ready[1], "r", 1) != 1) _exit(99);
    body();
    _exit(98);
  }
  close(ready[1]);
  close(output[1]);
  char byte = 0;
  Ended ended;
  if (pid > 0 && read(ready[0], &byte, 1) == 1) {
    kill(pid, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
    if (ended.status == -1) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  close(ready[0]);
  char buffer[512];
  ssize_t n;
  while ((n = read(output[0], buffer, sizeof buffer)) > 0) ended.out.append(buffer, static_cast<size_t>(n));
  close(output[0]);
  return ended;
}

TEST(QuitSignal, ALongLoadThatNeverLooksIsEndedWithOneLine) {
  const Ended ended = TerminateChildRunning(EndlessLoad);
  EXPECT_EQ(ended.status, 128 + SIGTERM) << "the process ran on after SIGTERM";
  EXPECT_EQ(ended.out, "Quit signal 15 came during a long load: the game ends now, without its usual shut-down\n");
}

TEST(QuitSignal, AShutDownThatHasBegunIsLetFinish) {
  const Ended ended = TerminateChildRunning(OrdinaryShutDown);
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.out, "shut down\n");
}

}  // namespace
