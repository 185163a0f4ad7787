// bench_wholegame: the whole game as a player meets it, timed from outside, in
// one command:
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench/wholegame/bench_wholegame
//
// It copies the staged Release game into a folder of its own (the first song's
// music video replaced by a 1280x720 60 fps one, made once by the demo-song
// tool), starts it with a fresh per-user folder and lyrvan_swap_shim
// preloaded, which logs every SDL_GL_SwapWindow with the main thread's and the
// process's CPU time, and drives it with xdotool keys along the road below,
// watching the game's screen trace (LYRVAN_SCREEN_TRACE) to know where it is:
//
//   start-up -> first logo (Return skips the logos) -> the save check, which
//   asks to make a save (Return answers) -> title (Return, sent until it takes
//   it) -> main menu -> quick play -> solo song select -> the first song on
//   the wheel, sung by nobody, to its end -> its breakdown for a few seconds.
//
// Sound: SDL's disk driver (output to /dev/null, the microphones reading
// silence from /dev/zero), since the dummy driver offers no microphone and song
// select then only asks for one. Beside the game, bench_empty_window (an empty
// SDL window with a GL context presenting one frame) opens three times, and
// once more as the yardstick of memory (--memory).
//
// Prints the load average, then each figure: the first frame and the first
// logo frame against the empty window; the save check's answer to the title
// taking a key; menu to song select; song select to the song's first frame;
// the song's frames (time between finished frames, the main thread's and the
// process's CPU per frame, the swap itself); the breakdown's frames; the
// game's peak memory (VmHWM) and its own share over the plain window's, and
// the most it held on each screen (VmRSS, read every 20 ms); and
// the shader variants the GL driver made (llvmpipe: one LLVM module each,
// noted by the shim) before the first logo frame, while the logos show and
// after them, those after them by name.
//
// To see where the memory goes, preload a heap profiler's library beside the
// shim (the game's folder is then kept, for the profile's symbols):
//
//   LYRVAN_WHOLEGAME_PRELOAD=/usr/lib/heaptrack/libheaptrack_preload.so
//       DUMP_HEAPTRACK_OUTPUT=/tmp/game.raw bench_wholegame    (one command)
//   /usr/lib/heaptrack/libexec/heaptrack_interpret < /tmp/game.raw | zstd > game.zst
//   heaptrack_print -f game.zst
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_output.h"
#include "support/child_process.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSong = "lantern_song";  // the first song of the wheel
constexpr double kScreenWaitSeconds = 120.0;   // the longest any step waits for a screen
constexpr double kBreakdownSeconds = 8.0;      // watched after the song
constexpr int kEmptyWindowRuns = 3;
constexpr int kStartAttempts = 5;
constexpr int kTracePollMicros = 5000;
constexpr int kResidentPollMicros = 20000;
// The title fades out this long after it takes a key; the trace names the
// next screen only then.
constexpr double kTitleFadeOutSeconds = 0.6;

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The 1280x720 60 fps video of the song, made once.
std::string MakeClip() {
  const std::string clip = std::string(LYRVAN_CLIP_DIR) + "/" + kSong + ".vid";
  if (fs::exists(clip)) return clip;
  std::printf("Making the 1280x720 60 fps music video of %s (once)\n", kSong);
  std::fflush(stdout);
  std::error_code error;
  fs::create_directories(LYRVAN_CLIP_DIR, error);
  const std::string track = std::string(LYRVAN_STAGE_DIR) + "/songs/" + kSong + "/solo.xml";
  const pid_t child = testing_support::SpawnProcess({LYRVAN_DEMOSONGS_TOOL, "--size", "1280x720", track, clip}, {});
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  return fs::exists(clip) ? clip : "";
}

// The game's executable in the copy: a name no other program on the machine
// has, not even another run of this bench.
std::string GameName() { return "lyrvan-wholegame-" + std::to_string(getpid()); }

// A copy of the staged game (hard links) with the big video in the song's
// place and the executable under GameName().
std::string MakeGameFolder(const std::string& clip) {
  char pattern[] = "/tmp/lyrvan-wholegame-XXXXXX";
  if (!mkdtemp(pattern)) return "";
  const fs::path root = pattern;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(LYRVAN_STAGE_DIR, ec)) {
    const fs::path target = root / fs::relative(entry.path(), LYRVAN_STAGE_DIR);
    if (entry.is_directory()) {
      fs::create_directories(target, ec);
    } else {
      fs::create_hard_link(entry.path(), target, ec);
      if (ec) fs::copy_file(entry.path(), target, ec);
    }
  }
  const fs::path video = root / "songs" / kSong / (std::string(kSong) + ".vid");
  fs::remove(video, ec);
  fs::create_hard_link(clip, video, ec);
  if (ec) fs::copy_file(clip, video, ec);
  fs::rename(root / "lyrvan", root / GameName(), ec);
  if (ec) return "";
  fs::create_directories(root / "home", ec);
  return root.string();
}

// The empty window's first frame, seconds from its start; negative when none.
double EmptyWindowFirstFrame(const std::string& folder) {
  const std::string out = folder + "/empty.out";
  const double started = Now();
  const pid_t child = testing_support::SpawnProcess({LYRVAN_EMPTY_WINDOW}, {}, {}, out);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1.0;
  std::ifstream in(out);
  std::string word;
  double at = -1.0;
  while (in >> word)
    if (word == "first-frame" && (in >> at)) break;
  return at < 0.0 ? -1.0 : at - started;
}

// The peak memory (VmHWM, MB) of a plain SDL window with a GL context
// presenting frames, a process of its own: the yardstick the game's own share
// is read against. Negative when it did not run.
double PlainWindowPeakMb(const std::string& folder) {
  const std::string out = folder + "/plain.out";
  const pid_t child = testing_support::SpawnProcess({LYRVAN_EMPTY_WINDOW, "--memory"}, {}, {}, out);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1.0;
  std::ifstream in(out);
  std::string word;
  double kb = -1.0;
  while (in >> word)
    if (word == "peak-kb" && (in >> kb)) break;
  return kb < 0.0 ? -1.0 : kb / 1024.0;
}

// The game's screen changes as this process saw them appear in the trace.
class ScreenWatch {
 public:
  explicit ScreenWatch(std::string trace) : trace_(std::move(trace)) {
    thread_ = std::thread([this] { Poll(); });
  }
  ~ScreenWatch() {
    stop_ = true;
    thread_.join();
  }
  // The latest screen; "" before the first.
  std::string Latest() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_.empty() ? std::string() : seen_.back().first;
  }
  // When the screen first appeared; negative when it has not.
  double SeenAt(const std::string& screen) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [name, at] : seen_)
      if (name == screen) return at;
    return -1.0;
  }
  // The screen current at a time; "" before the first.
  std::string ScreenAt(double at) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string screen;
    for (const auto& [name, seen] : seen_)
      if (seen <= at) screen = name;
    return screen;
  }
  bool WaitFor(const std::string& screen, double seconds = kScreenWaitSeconds) {
    const double limit = Now() + seconds;
    while (Now() < limit) {
      if (SeenAt(screen) >= 0.0) return true;
      Sleep(0.005);
    }
    std::printf("bench_wholegame: %s never came (the game is at %s)\n", screen.c_str(), Latest().c_str());
    return false;
  }

 private:
  // When the trace was last written, on the monotonic clock (its modification
  // time is on the wall clock): a loaded machine may wake this thread late,
  // and the game's first frame on a screen is often only a frame away.
  double WrittenAt() const {
    struct stat info {};
    if (stat(trace_.c_str(), &info) != 0) return Now();
    timespec wall{}, mono{};
    clock_gettime(CLOCK_REALTIME, &wall);
    clock_gettime(CLOCK_MONOTONIC, &mono);
    const double offset = (static_cast<double>(wall.tv_sec) - static_cast<double>(mono.tv_sec)) +
                          (static_cast<double>(wall.tv_nsec) - static_cast<double>(mono.tv_nsec)) * 1e-9;
    const double written = static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) * 1e-9;
    return std::min(Now(), written - offset);
  }

  void Poll() {
    size_t lines = 0;
    while (!stop_) {
      std::ifstream in(trace_);
      std::string line;
      size_t n = 0;
      const double written = WrittenAt();
      while (std::getline(in, line)) {
        if (line.empty() || ++n <= lines) continue;
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.emplace_back(line.substr(blank + 1), written);
        lines = n;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(kTracePollMicros));
    }
  }

  std::string trace_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::pair<std::string, double>> seen_;  // guarded by mutex_
};

// A figure in kB from /proc/<pid>/status ("VmRSS", "VmHWM"); negative when
// the process is gone.
double StatusKb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, field.size() + 1, field + ":") == 0) return std::atof(line.c_str() + field.size() + 1);
  return -1.0;
}

// The game's resident memory read every few milliseconds, the most it reached
// on each screen kept: which screens hold the memory the peak is made of.
class ResidentWatch {
 public:
  ResidentWatch(pid_t pid, ScreenWatch& screens) : pid_(pid), screens_(screens) {
    thread_ = std::thread([this] { Poll(); });
  }
  ~ResidentWatch() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Each screen in the order first met, with its highest resident MB.
  std::vector<std::pair<std::string, double>> PeakMbByScreen() {
    Stop();
    return peaks_;
  }

 private:
  void Poll() {
    while (!stop_) {
      const double kb = StatusKb(pid_, "VmRSS");
      const std::string screen = screens_.Latest();
      if (kb > 0.0 && !screen.empty()) {
        auto it = std::find_if(peaks_.begin(), peaks_.end(), [&](const auto& peak) { return peak.first == screen; });
        if (it == peaks_.end())
          peaks_.emplace_back(screen, kb / 1024.0);
        else
          it->second = std::max(it->second, kb / 1024.0);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(kResidentPollMicros));
    }
  }

  pid_t pid_;
  ScreenWatch& screens_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::vector<std::pair<std::string, double>> peaks_;  // the poll's own until stopped
};

// One press of a key, held long enough for the game's per-frame poll.
double Press(const std::string& window, const char* key, double hold = 0.12) {
  const double at = Now();
  char command[256];
  std::snprintf(command, sizeof command, "xdotool windowfocus %s keydown %s sleep %.2f keyup %s", window.c_str(), key,
                hold, key);
  if (std::system(command) != 0) std::printf("bench_wholegame: xdotool could not press %s\n", key);
  return at;
}

struct Swap {
  double before, after;  // seconds, monotonic
  double threadCpu;      // the main thread's CPU seconds so far
  double processCpu;     // the whole process's
};

std::vector<Swap> ReadSwaps(const std::string& path) {
  std::vector<Swap> swaps;
  std::ifstream in(path);
  long long before = 0, after = 0, thread = 0, process = 0;
  while (in >> before >> after >> thread >> process)
    swaps.push_back({before * 1e-6, after * 1e-6, thread * 1e-6, process * 1e-6});
  return swaps;
}

struct ShaderVariant {
  double at;  // seconds, monotonic
  std::string name;
};

std::vector<ShaderVariant> ReadShaderVariants(const std::string& path) {
  std::vector<ShaderVariant> variants;
  std::ifstream in(path);
  long long at = 0;
  std::string name;
  while (in >> at >> name) variants.push_back({at * 1e-6, name});
  return variants;
}

// The variants made before the first logo frame, while the logos show (the
// drawing device makes the rest of its fixed set a few after each present
// then), and after the logos (from the first other screen on), each of those
// with the screen it was made on; and how many of all came in the song.
void ReportShaderVariants(const std::vector<ShaderVariant>& variants, double logoShown, double logosLeft,
                          double songFrom, double songTo, ScreenWatch& screens) {
  int before = 0, duringLogos = 0, inSong = 0;
  std::string after;
  int afterCount = 0;
  for (const ShaderVariant& variant : variants) {
    if (variant.at <= logoShown) {
      ++before;
      continue;
    }
    if (variant.at >= songFrom && variant.at <= songTo) ++inSong;
    if (logosLeft < 0.0 || variant.at < logosLeft) {
      ++duringLogos;
      continue;
    }
    ++afterCount;
    after += " " + variant.name + " (" + screens.ScreenAt(variant.at) + ")";
  }
  std::printf(
      "shader variants made by the driver: %d before the first logo frame, %d while the logos show, %d after them "
      "(%d in the song)%s%s\n",
      before, duringLogos, afterCount, inSong, afterCount ? ":" : "", after.c_str());
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

// The first swap finished at or after a time; -1 when none.
int FirstSwapAfter(const std::vector<Swap>& swaps, double at) {
  for (size_t i = 0; i < swaps.size(); ++i)
    if (swaps[i].after >= at) return static_cast<int>(i);
  return -1;
}

// Frames between two times: what each frame cost, finished frame to finished frame.
void ReportFrames(const char* what, const std::vector<Swap>& swaps, double from, double to) {
  std::vector<double> interval, threadCpu, processCpu, swapCall;
  for (size_t i = 1; i < swaps.size(); ++i) {
    if (swaps[i - 1].after < from || swaps[i].after > to) continue;
    interval.push_back(1000.0 * (swaps[i].after - swaps[i - 1].after));
    threadCpu.push_back(1000.0 * (swaps[i].threadCpu - swaps[i - 1].threadCpu));
    processCpu.push_back(1000.0 * (swaps[i].processCpu - swaps[i - 1].processCpu));
    swapCall.push_back(1000.0 * (swaps[i].after - swaps[i].before));
  }
  if (interval.empty()) {
    std::printf("%s: no frames\n", what);
    return;
  }
  std::printf("%s: %zu frames over %.1f s (%.1f per second)\n", what, interval.size(), to - from,
              static_cast<double>(interval.size()) / (to - from));
  std::printf("  finished frame to finished frame: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", Percentile(interval, 0.5),
              Percentile(interval, 0.99), Percentile(interval, 1.0));
  std::printf("  main thread CPU per frame:        p50 %.1f ms, p99 %.1f ms\n", Percentile(threadCpu, 0.5),
              Percentile(threadCpu, 0.99));
  std::printf("  process CPU per frame (drivers' threads too): p50 %.1f ms, p99 %.1f ms\n", Percentile(processCpu, 0.5),
              Percentile(processCpu, 0.99));
  std::printf("  SDL_GL_SwapWindow itself:        p50 %.2f ms, p99 %.2f ms\n", Percentile(swapCall, 0.5),
              Percentile(swapCall, 0.99));
}

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    const std::string self = fs::canonical("/proc/self/exe").string();
    execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1280x720x24", self.c_str(), static_cast<char*>(nullptr));
    std::printf("bench_wholegame: no display, and xvfb-run could not start (%s)\n", std::strerror(errno));
    return 1;
  }
  (void)argc;
  (void)argv;
  std::printf("load average: %s\n", CommandOutput("cat /proc/loadavg").c_str());
  const std::string clip = MakeClip();
  if (clip.empty()) {
    std::printf("bench_wholegame: the 1280x720 video could not be made\n");
    return 1;
  }
  const std::string folder = MakeGameFolder(clip);
  if (folder.empty()) {
    std::printf("bench_wholegame: no folder for the game\n");
    return 1;
  }

  std::vector<double> empties;
  for (int i = 0; i < kEmptyWindowRuns; ++i) empties.push_back(EmptyWindowFirstFrame(folder));
  const double empty = Percentile(empties, 0.5);
  const double plainPeakMb = PlainWindowPeakMb(folder);

  const std::string swapLog = folder + "/swaps.txt";
  const std::string shaderLog = folder + "/shaders.txt";
  const std::string trace = folder + "/trace.txt";
  // The game refuses to run beside another of its executable's name anywhere
  // on the machine (other checkouts' tests and players start "lyrvan"): this
  // copy has a name of its own, so only its own child is waited on, and its
  // window is the one that child opened.
  const std::string game = folder + "/" + GameName();
  // LYRVAN_WHOLEGAME_PRELOAD adds a library of one's own beside the shim (a
  // heap profiler's, with its own variables in this environment).
  const char* extraPreload = std::getenv("LYRVAN_WHOLEGAME_PRELOAD");
  const std::string preload =
      std::string(LYRVAN_SWAP_SHIM) + (extraPreload && *extraPreload ? std::string(":") + extraPreload : "");
  const std::vector<std::string> environment = {"LD_PRELOAD=" + preload,          "LYRVAN_SWAP_LOG=" + swapLog,
                                                "LYRVAN_SHADER_LOG=" + shaderLog, "LYRVAN_SCREEN_TRACE=" + trace,
                                                "SDL_AUDIODRIVER=disk",           "SDL_DISKAUDIOFILE=/dev/null",
                                                "SDL_DISKAUDIOFILEIN=/dev/zero",  "XDG_DATA_HOME=" + folder + "/home"};
  double started = 0.0;
  pid_t pid = -1;
  std::string window;
  std::unique_ptr<ScreenWatch> screens;
  for (int attempt = 0; attempt < kStartAttempts && window.empty(); ++attempt) {
    started = Now();
    pid = testing_support::SpawnProcess({game}, environment, {}, folder + "/game.out", true, folder);
    if (pid < 0) {
      std::printf("bench_wholegame: the game did not start\n");
      return 1;
    }
    screens = std::make_unique<ScreenWatch>(trace);
    int status = 0;
    bool ended = false;
    while (window.empty() && !ended && Now() - started < 30.0) {
      window = CommandOutput("xdotool search --pid " + std::to_string(pid) +
                             " --name '^Brisel Lyrvan$' 2>/dev/null | head -1");
      ended = window.empty() && waitpid(pid, &status, WNOHANG) == pid;
      if (window.empty()) Sleep(0.05);
    }
    if (ended) {
      std::printf("bench_wholegame: the game ended before its window opened (%s)\n",
                  CommandOutput("head -1 '" + folder + "/game.out'").c_str());
      screens.reset();
      std::error_code ec;
      fs::remove(trace, ec);
      fs::remove(swapLog, ec);
      fs::remove(shaderLog, ec);
    } else if (window.empty()) {
      break;
    }
  }
  if (!screens) {
    std::printf("bench_wholegame: the game ended before its window opened %d times\n", kStartAttempts);
    return 1;
  }
  bool ok = !window.empty();
  ResidentWatch resident(pid, *screens);
  if (!ok) std::printf("bench_wholegame: the game's window never opened\n");
  // The pointer out of the way, so menus start on their first item.
  if (ok) std::system(("xdotool mousemove --window " + window + " 1 1").c_str());

  double answered = -1.0, titleKey = -1.0, menuKey = -1.0, startKey = -1.0;
  std::vector<double> titlePresses;
  ok = ok && screens->WaitFor("QuelvinLogo");
  if (ok) {
    Sleep(1.0);  // the first logo shows a while
    while (screens->SeenAt("MemoryCard") < 0.0 && Now() - started < kScreenWaitSeconds) {
      Press(window, "Return");
      Sleep(0.5);
    }
    ok = screens->WaitFor("MemoryCard");
  }
  if (ok) {
    Sleep(1.5);  // the question shows
    answered = Press(window, "Return");
    ok = screens->WaitFor("TitleScreen");
  }
  if (ok) {
    // Short presses until the title takes one. The one it took is the last
    // before it began its fade-out to the menu.
    while (screens->SeenAt("MainMenu") < 0.0 && Now() - answered < 30.0) {
      titlePresses.push_back(Press(window, "Return", 0.08));
      Sleep(0.02);
    }
    ok = screens->WaitFor("MainMenu");
    for (double press : titlePresses)
      if (press <= screens->SeenAt("MainMenu") - kTitleFadeOutSeconds) titleKey = press;
  }
  if (ok) {
    Sleep(1.5);
    Press(window, "Return");
    ok = screens->WaitFor("QuickPlay");
  }
  if (ok) {
    Sleep(1.5);
    menuKey = Press(window, "Return");
    ok = screens->WaitFor("SongSelectSolo");
  }
  if (ok) {
    Sleep(2.0);
    // Roll out, part, difficulty, start.
    for (int i = 0; i < 5 && screens->SeenAt("LyrvanGame") < 0.0; ++i) {
      startKey = Press(window, "Return");
      Sleep(1.0);
    }
    ok = screens->WaitFor("LyrvanGame");
  }
  if (ok) ok = screens->WaitFor("FinalScoreBreakdown");
  if (ok) Sleep(kBreakdownSeconds);
  const double stopped = Now();
  const std::vector<std::pair<std::string, double>> residentPeaks = resident.PeakMbByScreen();
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);

  const std::vector<Swap> swaps = ReadSwaps(swapLog);
  std::printf("\nload average: %s\n", CommandOutput("cat /proc/loadavg").c_str());
  std::printf("frames presented: %zu\n", swaps.size());
  if (swaps.empty()) {
    std::printf("bench_wholegame: no frame was presented (is the shim loaded?)\n");
    return 1;
  }
  std::printf("empty SDL+GL window, first frame: %.0f ms (median of %d)\n", 1000.0 * empty, kEmptyWindowRuns);
  std::printf("game, first frame:                %.0f ms\n", 1000.0 * (swaps.front().after - started));
  const int logo = FirstSwapAfter(swaps, screens->SeenAt("QuelvinLogo"));
  if (logo >= 0)
    std::printf("game, first logo frame:           %.0f ms (%.2f x the empty window)\n",
                1000.0 * (swaps[static_cast<size_t>(logo)].after - started),
                (swaps[static_cast<size_t>(logo)].after - started) / empty);
  if (answered >= 0.0 && titleKey >= 0.0)
    std::printf("save check answered -> title shown %.0f ms, takes a key %.0f ms (its own input pause: 200 ms)\n",
                1000.0 * (screens->SeenAt("TitleScreen") - answered), 1000.0 * (titleKey - answered));
  const int select = FirstSwapAfter(swaps, screens->SeenAt("SongSelectSolo"));
  if (menuKey >= 0.0 && select >= 0)
    std::printf("menu key -> song select's first frame: %.0f ms\n",
                1000.0 * (swaps[static_cast<size_t>(select)].after - menuKey));
  const double songAt = screens->SeenAt("LyrvanGame");
  const int songFirst = FirstSwapAfter(swaps, songAt);
  if (startKey >= 0.0 && songFirst >= 0)
    std::printf("song select's start key -> the song's first frame: %.0f ms\n",
                1000.0 * (swaps[static_cast<size_t>(songFirst)].after - startKey));
  const double breakdownAt = screens->SeenAt("FinalScoreBreakdown");
  if (songAt >= 0.0 && breakdownAt >= 0.0) ReportFrames("the song (1280x720 60 fps video)", swaps, songAt, breakdownAt);
  if (breakdownAt >= 0.0) ReportFrames("the breakdown", swaps, breakdownAt, stopped);
  if (logo >= 0)
    ReportShaderVariants(ReadShaderVariants(shaderLog), swaps[static_cast<size_t>(logo)].after,
                         screens->SeenAt("MemoryCard"), songAt >= 0.0 ? songAt : stopped,
                         breakdownAt >= 0.0 ? breakdownAt : stopped, *screens);
  const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::printf("peak memory (VmHWM): %.0f MB\n", peakMb);
  if (plainPeakMb > 0.0)
    std::printf("the game's own share: %.0f MB (its peak less a plain SDL+GL window process's, %.0f MB)\n",
                peakMb - plainPeakMb, plainPeakMb);
  std::printf("highest resident memory (VmRSS) on each screen:");
  for (const auto& [screen, mb] : residentPeaks) std::printf(" %s %.0f MB,", screen.c_str(), mb);
  std::printf("\n");

  std::error_code ec;
  if (ok && !(extraPreload && *extraPreload)) {
    fs::remove_all(folder, ec);
  } else {
    std::printf("the game's folder, its output (game.out) and its screen trace (trace.txt) are kept in %s\n",
                folder.c_str());
  }
  return ok ? 0 : 1;
}
