// The quit signals with sigaction, a semaphore the handler may post, and a
// detached watchdog thread that waits on it.
#include "platform/quit_signal.h"

#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <thread>

namespace platform {
namespace {

std::atomic<int> g_signal{0};  // the first quit signal's number, 0 before any
std::atomic<bool> g_shutdownBegun{false};
sem_t g_wake;

// Async-signal-safe: an atomic store and sem_post only.
void OnQuitSignal(int number) {
  int none = 0;
  if (g_signal.compare_exchange_strong(none, number)) sem_post(&g_wake);
}

void SleepMs(uint32_t ms) {
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {}
}

void Watch() {
  while (sem_wait(&g_wake) != 0) {}
  SleepMs(kQuitGraceMs);
  if (g_shutdownBegun.load()) return;
  std::printf("Quit signal %d came during a long load: the game ends now, without its usual shut-down\n",
              g_signal.load());
  std::fflush(stdout);
  _exit(128 + g_signal.load());
}

}  // namespace

void InstallQuitSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    sem_init(&g_wake, 0, 0);
    std::thread(Watch).detach();
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Reads and waits in progress go on; the main loop looks at the flag.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
  });
}

bool QuitSignalArrived() { return g_signal.load() != 0; }

void MarkShutdownBegun() { g_shutdownBegun.store(true); }

void ForgetQuitSignal() { g_signal.store(0); }

}  // namespace platform
