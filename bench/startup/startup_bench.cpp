// The game's cold start: each iteration starts a new process that runs the
// real game (its start-up lists, its data loading, its main loop) over a copy
// of the staged game folder whose "content.xml" holds the given number of
// songs, and stops it after its first frame. The time is measured by the
// parent from just before the process is started to the moment the child
// reports its first frame presented; start-up of the process itself counts.
//
// BM_ColdStartToLogoAndTitle times, in one run, the first frame drawn on
// "QuelvinLogo" and, with the logos skipped from that frame on, the moment
// the start-up save check has loaded a good save, the moment "TitleScreen" is
// active and the moment it takes a key (its input pause over); in a second
// run, the title as a player who presses nothing meets it: active and taking
// a key after the logos have played through (title_through_logos_*); beside it, in
// the same iteration, bench_empty_window: an empty SDL window with a GL
// context opening and presenting one frame on the same machine, once as a
// plain window and once full-screen on the desktop as the game's default
// settings open theirs (without a window manager SDL waits about 0.1 s for one
// to answer that request, which a plain window never pays). It runs over
// the shipped catalogue and over one of 1,000 standard songs with covers.
//
// Catalogues: ids below 1000 are standard songs, as the song list's rule has
// it (those from 900 are the language blocks, most of them hidden); with
// covers, every song names the shipped cover file, so the song list's
// pictures cost what a real catalogue's do. Each run reports its peak memory
// (the process's maximum resident set).
//
//   bench_startup                           runs the benchmarks
//   bench_startup --first-frame <folder>    (internal) one game run
//   bench_startup --logo-and-title <folder> (internal) one game run to the title
//   bench_startup --title-through-logos <folder>  (internal) the same, logos played
//   bench_startup --make-save               (internal) writes a good save
//   bench_startup --catalogue <songs>       prints a catalogue of that many
//                                           standard songs with covers (to time
//                                           a game folder from outside)
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/clock.h"
#include "app/input.h"
#include "app/main_loop.h"
#include "app/program.h"
#include "app/shell.h"
#include "audio/capture_devices.h"
#include "content/player_profile.h"
#include "data/input_source.h"
#include "data/save_file.h"
#include "frontend/frontend_manager.h"
#include "frontend/results/memory_card_screen.h"
#include "frontend/screen.h"
#include "frontend/screen_manager.h"
#include "main/game.h"
#include "platform/capture.h"
#include "platform/clock.h"
#include "platform/render_context.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "render/load_save_icon.h"
#include "render/video_device.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What a run of the game measures before it stops.
enum class RunGoal {
  FirstFrame,         // "first-frame <seconds>" after the first frame presented
  LogoAndTitle,       // "logo-frame <seconds>" after the first frame presented on
                      // "QuelvinLogo", then the logos skipped, "save-check <seconds>"
                      // once the save check is done, "title-interactive <seconds>"
                      // once "TitleScreen" is active and "title-takes-key
                      // <seconds>" once its input pause is over
  TitleThroughLogos,  // the same with the logos left to play through
};

constexpr double kLongestRun = 300.0;  // seconds; a run that reaches no goal gives up

// The game, stopped at its goal; the times go to stdout on the monotonic clock.
class FirstFrameGame final : public ShellClient {
 public:
  FirstFrameGame(platform::ShellPlatform& shell, RunGoal goal)
      : game_(shell), goal_(goal), started_(MonotonicSeconds()) {}
  void RegisterEndpointNotifications() override { game_.RegisterEndpointNotifications(); }
  void UnregisterEndpointNotifications() override { game_.UnregisterEndpointNotifications(); }
  bool InitVideo() override {
    return Timed("video-device", [this] { return game_.InitVideo(); });
  }
  void ShutdownVideo() override { game_.ShutdownVideo(); }
  void SetInputWindow() override { game_.SetInputWindow(); }
  // The game's own start-up list, step by step, each step timed.
  void GameInit() override {
    Timed("game-init", [this] {
      for (const Game::GameStep& step : game_.StartUpSteps()) {
        const double start = MonotonicSeconds();
        step.run();
        std::printf("step %s %.6f\n", step.name, MonotonicSeconds() - start);
      }
      return true;
    });
  }
  void GameShutdown() override { game_.GameShutdown(); }
  void LoadWhiteTexture() override { game_.LoadWhiteTexture(); }
  void GameUpdate() override { game_.GameUpdate(); }
  void GameRender() override {
    game_.GameRender();
    if (frames_++ == 0) {
      std::printf("phase first-render %.6f %.6f\n", lastPhaseEnd_, MonotonicSeconds());
      std::printf("first-frame %.6f\n", MonotonicSeconds());
      std::fflush(stdout);
      if (goal_ == RunGoal::FirstFrame) RequestQuit();
    }
    if (goal_ != RunGoal::FirstFrame) WatchForLogoAndTitle();
    if (MonotonicSeconds() - started_ > kLongestRun) RequestQuit();
  }
  void PauseFrontend() override { game_.PauseFrontend(); }
  void ResumeFrontend() override { game_.ResumeFrontend(); }
  void ReleaseVideoTextures() override { game_.ReleaseVideoTextures(); }
  void RecreateVideoTextures() override { game_.RecreateVideoTextures(); }
  void UpdateFrameTimerIfNewFrame() override { game_.UpdateFrameTimerIfNewFrame(); }
  void SuppressInput(float seconds) override { game_.SuppressInput(seconds); }
  DeviceState TestDevice() override { return game_.TestDevice(); }
  bool ResetVideoDevice() override { return game_.ResetVideoDevice(); }
  bool IsFullscreen() override { return game_.IsFullscreen(); }
  uint32_t RefreshRate() override { return game_.RefreshRate(); }
  void OnAudioDeviceEvent(const platform::ShellEvent& event) override { game_.OnAudioDeviceEvent(event); }

  // Prints "phase <name> <start> <end>" on the monotonic clock.
  template <typename Step>
  bool Timed(const char* name, Step step) {
    const double start = MonotonicSeconds();
    const bool result = step();
    lastPhaseEnd_ = MonotonicSeconds();
    std::printf("phase %s %.6f %.6f\n", name, start, lastPhaseEnd_);
    return result;
  }

 private:
  // After a presented frame: the first one on the first logo is reported and
  // the logos are skipped (straight to the start-up save check) unless they
  // are to play through; the title counts once it is active, which is when it
  // takes input.
  void WatchForLogoAndTitle() {
    Frontend::FrontendManager* frontend = game_.GetGameFrontend();
    Frontend::Screen* current = frontend ? frontend->GetScreenManager().GetCurrentScreen() : nullptr;
    if (!current) return;
    if (!logoSeen_ && current->GetName() == "QuelvinLogo") {
      logoSeen_ = true;
      std::printf("logo-frame %.6f\n", MonotonicSeconds());
      std::fflush(stdout);
      if (goal_ == RunGoal::LogoAndTitle) frontend->GetScreenManager().GoToScreen("MemoryCard");
    }
    if (!saveChecked_ && current->GetName() == "MemoryCard") {
      auto* check = dynamic_cast<Frontend::MemoryCardScreen*>(current);
      if (check && check->GetCheckState() >= Frontend::MemoryCardState::Done) {
        saveChecked_ = true;
        std::printf("save-check %.6f\n", MonotonicSeconds());
      }
    }
    if (current->GetName() == "TitleScreen" && current->GetState() == Frontend::ScreenState::Active) {
      if (!titleActive_) std::printf("title-interactive %.6f\n", MonotonicSeconds());
      titleActive_ = true;
      if (GetInputSuppressionTimer() <= 0.0f) {
        std::printf("title-takes-key %.6f\n", MonotonicSeconds());
        std::fflush(stdout);
        RequestQuit();
      }
    }
  }

  Game game_;
  RunGoal goal_;
  double started_;
  int frames_ = 0;
  double lastPhaseEnd_ = 0.0;
  bool logoSeen_ = false;
  bool saveChecked_ = false;
  bool titleActive_ = false;
};

// Set up as the game's own main does.
int RunGame(const std::string& folder, RunGoal goal) {
  ProgramClock& clock = TheProgramClock();
  clock.Init();
  Audio::SetCaptureBackend(&platform::SdlCaptureBackend());
  SetDisplayBackend(&platform::SdlDisplay());
  jynDisk::SetLoadTickHook(RunLoadTick);
  LoadSaveIcon::Get().SetWindowActiveHook(IsMainWindowActive);
  platform::ShellPlatform& shell = platform::SdlShell();
  FirstFrameGame game(shell, goal);
  ProgramEnvironment env;
  env.shell = &shell;
  env.client = &game;
  env.clock = &clock;
  env.sleeper = &platform::SystemSleeper();
  // Copies of the game that run elsewhere on the machine are not this one's
  // business: the process list it checks is an empty one.
  env.procRoot = folder + "/no-processes";
  env.selfPid = platform::GetCurrentProcessId();
  env.programFolder = folder;
  return RunProgram(env);
}

// A good save in the per-user folder (XDG_DATA_HOME), so the start-up save
// check loads it without a question, as on every start but the first.
int MakeSave() {
  InitSaveSystem();
  PlayerProfile::Get();
  int result = -1;
  SaveProfile([](void* context, int code, int) { *static_cast<int*>(context) = code; }, &result);
  ShutdownSaveSystem();
  if (result != kSaveResultOk) std::printf("the save could not be written (%d)\n", result);
  return result == kSaveResultOk ? 0 : 1;
}

// The shipped cover every song of a catalogue with covers names.
constexpr const char* kCoverFile = "songs/lantern_song/thumb.tex";

// A catalogue of `songs` songs over the demo song's tracks and video; ids
// below 1000 are standard songs, as in a real catalogue; with covers, each
// names a cover file.
std::string MakeCatalogue(int songs, bool covers) {
  std::string xml = "<?xml version=\"1.0\"?>\n<Content>\n<Artist_table>\n";
  for (int i = 0; i < songs; ++i)
    xml += "<Artist id=\"a" + std::to_string(i) + "\" name=\"Artist " + std::to_string(i) + "\" gender=\"female\"/>\n";
  xml += "</Artist_table>\n<SongData_table>\n";
  for (int i = 0; i < songs; ++i)
    xml += "<SongData id=\"d" + std::to_string(i) + "\" name=\"solo\" filename=\"songs/lantern_song/solo.xml\"/>\n";
  xml += "</SongData_table>\n<AV_table>\n";
  for (int i = 0; i < songs; ++i)
    xml += "<AV id=\"v" + std::to_string(i) +
           "\" video_filename=\"songs/lantern_song/lantern_song.vid\" thumb_filename=\"" + (covers ? kCoverFile : "") +
           "\"/>\n";
  xml += "</AV_table>\n<Song_table>\n";
  for (int i = 0; i < songs; ++i) {
    const std::string n = std::to_string(i);
    xml += "<Song id=\"" + n + "\" name=\"Song " + n + "\" av_id=\"v" + n + "\" artist_id=\"a" + n +
           "\" lenience=\"1.0\"><SongData id=\"d" + n + "\" part=\"solo\"/></Song>\n";
  }
  xml += "</Song_table>\n<SongGroup_table><Group id=\"1\" name=\"All\">";
  for (int i = 0; i < songs; ++i) xml += "<Song id=\"" + std::to_string(i) + "\"/>";
  xml +=
      "</Group></SongGroup_table>\n<Frontend_skins><Skin id=\"1\" root=\"frontend/common\" name=\"Common\"/>"
      "</Frontend_skins>\n<Game_settings><Setting name=\"frontend_Skin\" value=\"1\"/></Game_settings>\n"
      "<AttractModeSong_table/>\n<Leaderboard_table><Mappings>";
  for (int i = 0; i < songs; ++i) xml += "<Map song=\"" + std::to_string(i) + "\" leaderboard=\"b\"/>";
  xml += "</Mappings></Leaderboard_table>\n</Content>\n";
  return xml;
}

// A copy of the staged game folder (files hard-linked where possible) with
// its own catalogue; removed with the object.
class GameFolder {
 public:
  explicit GameFolder(int songs, bool covers = false) {
    char pattern[] = "/tmp/lyrvan-startup-bench-XXXXXX";
    root_ = mkdtemp(pattern);
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(LYRVAN_STAGE_DIR, ec)) {
      const fs::path relative = fs::relative(entry.path(), LYRVAN_STAGE_DIR);
      const fs::path target = fs::path(root_) / relative;
      if (entry.is_directory()) {
        fs::create_directories(target, ec);
      } else if (relative != "content.xml" || songs == 0) {
        fs::create_hard_link(entry.path(), target, ec);
        if (ec) fs::copy_file(entry.path(), target, ec);
      }
    }
    if (songs > 0) std::ofstream(root_ + "/content.xml", std::ios::binary) << MakeCatalogue(songs, covers);
    fs::create_directories(root_ + "/no-processes", ec);
    fs::create_directories(root_ + "/home", ec);
  }
  ~GameFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

// Seconds spent in each measured part of one run.
struct ColdStart {
  double total = -1.0;                                // from just before the process starts to its first frame
  double toDevice = 0.0;                              // process start, shell, window and sound device
  double device = 0.0;                                // the drawing device
  double gameInit = 0.0;                              // the game's start-up list (data, frontend, skins)
  double toFrame = 0.0;                               // white texture and the first frame
  double peakMb = 0.0;                                // the process's peak resident memory
  std::vector<std::pair<std::string, double>> steps;  // the start-up list's steps, in order
};

// Starts a program (args[0]) with the game folder's per-user folder and SDL's
// dummy sound driver, waits for it to end and returns its stdout; `started`
// is the monotonic time just before the start. False when it cannot start.
bool RunChild(const std::vector<std::string>& args, const std::string& folder, double* started, std::string* output,
              double* peakMb = nullptr) {
  const std::string out = folder + "/run.out";
  std::vector<std::string> argsCopy = args;
  std::vector<char*> argv;
  for (std::string& a : argsCopy) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + folder + "/home"};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("SDL_AUDIODRIVER=", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0) env.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  *started = MonotonicSeconds();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (peakMb) *peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  std::ifstream in(out);
  output->assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// The value of the first "<key> <seconds>" line of a run's output; negative when none.
double ReportedTime(const std::string& output, const std::string& key) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(key + " ", 0) != 0) continue;
    return std::strtod(line.c_str() + key.size() + 1, nullptr);
  }
  return -1.0;
}

// Starts this program as one game run; total is negative when no frame came.
ColdStart TimeOneColdStart(const std::string& folder) {
  ColdStart result;
  double started = 0.0;
  std::string output;
  if (!RunChild({"/proc/self/exe", "--first-frame", folder}, folder, &started, &output, &result.peakMb)) return result;
  std::istringstream in(output);
  std::string line;
  double deviceStart = 0.0, deviceEnd = 0.0, initStart = 0.0, initEnd = 0.0, frameAt = -1.0;
  while (std::getline(in, line)) {
    char name[32] = {};
    double a = 0.0, b = 0.0;
    if (std::sscanf(line.c_str(), "first-frame %lf", &a) == 1) frameAt = a;
    if (std::sscanf(line.c_str(), "step %31s %lf", name, &a) == 2) result.steps.emplace_back(name, a);
    if (std::sscanf(line.c_str(), "phase %31s %lf %lf", name, &a, &b) == 3) {
      if (std::strcmp(name, "video-device") == 0) deviceStart = a, deviceEnd = b;
      if (std::strcmp(name, "game-init") == 0) initStart = a, initEnd = b;
    }
  }
  if (frameAt < 0.0) return result;
  result.total = frameAt - started;
  result.toDevice = deviceStart - started;
  result.device = deviceEnd - deviceStart;
  result.gameInit = initEnd - initStart;
  result.toFrame = frameAt - initEnd;
  return result;
}

void BM_ColdStartToFirstFrame(benchmark::State& state) {
  const int songs = static_cast<int>(state.range(0));
  const bool covers = state.range(1) != 0;
  GameFolder folder(songs, covers);
  ColdStart sum;
  sum.total = 0.0;
  int runs = 0;
  for (auto _ : state) {
    const ColdStart run = TimeOneColdStart(folder.root());
    if (run.total < 0.0) {
      state.SkipWithError("the game showed no frame (is there a display? run under xvfb-run -a)");
      break;
    }
    state.SetIterationTime(run.total);
    sum.total += run.total;
    sum.toDevice += run.toDevice;
    sum.device += run.device;
    sum.gameInit += run.gameInit;
    sum.toFrame += run.toFrame;
    sum.peakMb = std::max(sum.peakMb, run.peakMb);
    if (sum.steps.empty())
      sum.steps = run.steps;
    else
      for (size_t i = 0; i < sum.steps.size() && i < run.steps.size(); ++i) sum.steps[i].second += run.steps[i].second;
    ++runs;
  }
  state.counters["songs"] = songs;
  state.counters["covers"] = covers ? 1 : 0;
  if (runs > 0) {
    state.counters["peak_mb"] = sum.peakMb;  // the largest of the runs
    // Milliseconds of each part, averaged over the runs.
    state.counters["to_device_ms"] = 1000.0 * sum.toDevice / runs;
    state.counters["device_ms"] = 1000.0 * sum.device / runs;
    state.counters["game_init_ms"] = 1000.0 * sum.gameInit / runs;
    state.counters["to_frame_ms"] = 1000.0 * sum.toFrame / runs;
    // The start-up steps that take a noticeable share.
    for (const auto& step : sum.steps)
      if (step.second / runs >= 0.02) state.counters["step_" + step.first + "_ms"] = 1000.0 * step.second / runs;
  }
}
// {songs, covers}; 0 songs: the shipped catalogue.
BENCHMARK(BM_ColdStartToFirstFrame)
    ->Args({0, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({20000, 0})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Seconds from just before a start to what it reported; negative when it did not.
double Since(double started, double reported) { return reported < 0.0 ? -1.0 : reported - started; }

void BM_ColdStartToLogoAndTitle(benchmark::State& state) {
  const int songs = static_cast<int>(state.range(0));
  GameFolder folder(songs, songs > 0);
  double started = 0.0;
  std::string output;
  if (!RunChild({"/proc/self/exe", "--make-save"}, folder.root(), &started, &output) ||
      output.find("could not") != std::string::npos) {
    state.SkipWithError(("no save for the start-up check: " + output).c_str());
    return;
  }
  double emptyFullSum = 0.0, emptySum = 0.0, logoSum = 0.0, titleSum = 0.0, keySum = 0.0, checkToKeySum = 0.0,
         worstRatio = 0.0;
  double peakMb = 0.0, logosTitleSum = 0.0, logosKeySum = 0.0;
  int runs = 0;
  for (auto _ : state) {
    RunChild({LYRVAN_EMPTY_WINDOW}, folder.root(), &started, &output);
    const double empty = Since(started, ReportedTime(output, "first-frame"));
    RunChild({LYRVAN_EMPTY_WINDOW, "--full-screen"}, folder.root(), &started, &output);
    const double emptyFull = Since(started, ReportedTime(output, "first-frame"));
    double runPeakMb = 0.0;
    RunChild({"/proc/self/exe", "--logo-and-title", folder.root()}, folder.root(), &started, &output, &runPeakMb);
    const double logo = Since(started, ReportedTime(output, "logo-frame"));
    const double check = Since(started, ReportedTime(output, "save-check"));
    const double title = Since(started, ReportedTime(output, "title-interactive"));
    const double key = Since(started, ReportedTime(output, "title-takes-key"));
    double logosPeakMb = 0.0;
    RunChild({"/proc/self/exe", "--title-through-logos", folder.root()}, folder.root(), &started, &output,
             &logosPeakMb);
    const double logosTitle = Since(started, ReportedTime(output, "title-interactive"));
    const double logosKey = Since(started, ReportedTime(output, "title-takes-key"));
    if (empty < 0.0 || emptyFull < 0.0 || logo < 0.0 || check < 0.0 || title < 0.0 || key < 0.0 || logosTitle < 0.0 ||
        logosKey < 0.0) {
      state.SkipWithError("a run showed no frame, no logo or no title (is there a display? run under xvfb-run -a)");
      break;
    }
    state.SetIterationTime(logo);
    emptySum += empty;
    emptyFullSum += emptyFull;
    logoSum += logo;
    titleSum += title;
    keySum += key;
    logosTitleSum += logosTitle;
    logosKeySum += logosKey;
    checkToKeySum += key - check;
    worstRatio = std::max(worstRatio, logo / empty);
    peakMb = std::max({peakMb, runPeakMb, logosPeakMb});
    ++runs;
  }
  if (runs == 0) return;
  // Milliseconds, averaged over the runs; the ratio of the first logo frame to
  // the empty window (target: within 3 times the window); from the save check
  // answered to the title taking a key (target: its own 0.2 s input pause and
  // at most 0.5 s more).
  state.counters["songs"] = songs;
  state.counters["empty_window_ms"] = 1000.0 * emptySum / runs;
  state.counters["logo_frame_ms"] = 1000.0 * logoSum / runs;
  state.counters["title_interactive_ms"] = 1000.0 * titleSum / runs;
  state.counters["title_takes_key_ms"] = 1000.0 * keySum / runs;  // the logos skipped
  state.counters["title_through_logos_interactive_ms"] = 1000.0 * logosTitleSum / runs;
  state.counters["title_through_logos_takes_key_ms"] = 1000.0 * logosKeySum / runs;
  state.counters["save_check_to_key_ms"] = 1000.0 * checkToKeySum / runs;
  state.counters["logo_over_empty"] = logoSum / emptySum;
  state.counters["empty_full_screen_ms"] = 1000.0 * emptyFullSum / runs;
  state.counters["logo_over_empty_full_screen"] = logoSum / emptyFullSum;
  state.counters["logo_over_empty_worst"] = worstRatio;
  state.counters["peak_mb"] = peakMb;  // the largest run's, start-up to the title either way
}
// 0: the shipped catalogue; 1000: standard songs with covers.
BENCHMARK(BM_ColdStartToLogoAndTitle)->Arg(0)->Arg(1000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--first-frame") == 0) return RunGame(argv[2], RunGoal::FirstFrame);
  if (argc == 3 && std::strcmp(argv[1], "--logo-and-title") == 0) return RunGame(argv[2], RunGoal::LogoAndTitle);
  if (argc == 3 && std::strcmp(argv[1], "--title-through-logos") == 0)
    return RunGame(argv[2], RunGoal::TitleThroughLogos);
  if (argc == 2 && std::strcmp(argv[1], "--make-save") == 0) return MakeSave();
  if (argc == 3 && std::strcmp(argv[1], "--catalogue") == 0) {
    std::fputs(MakeCatalogue(std::atoi(argv[2]), true).c_str(), stdout);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
