#include "app/seam_fault.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

#ifdef NDEBUG
constexpr bool kStopsInThisBuild = false;
#else
constexpr bool kStopsInThisBuild = true;
#endif

// Read from any thread (a Lua state may be used off the main thread).
std::atomic<bool> g_stops{kStopsInThisBuild};

}  // namespace

void ReportSeamFault(const char* message, const char* fix) {
  std::printf("%s\n", message);
  if (!g_stops.load()) return;
  std::fflush(stdout);
  std::fprintf(stderr, "Seam fault: %s\nFix: %s\n", message, fix);
  std::fflush(stderr);
  std::abort();
}

bool SeamFaultsStop() { return g_stops.load(); }

SeamFaultsKeepGoing::SeamFaultsKeepGoing() : previous_(g_stops.exchange(false)) {}

SeamFaultsKeepGoing::~SeamFaultsKeepGoing() { g_stops.store(previous_); }
