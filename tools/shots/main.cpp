// lyrvan-shots [--sing TRACK] ROAD OUTDIR: looks at the screens without a display.
//
// Runs the staged game (under xvfb-run when there is no display), follows the
// road and leaves OUTDIR/NAME.png for every shot and OUTDIR/trace.txt with one
// line "SECONDS SCREEN" per screen change, timed from the game's start. A road
// is a text file of lines
//   SECONDS KEY [HELD]  an SDL key name: Return, Escape, Up, Down, Left, Right,
//                       Space, Backspace, or a typed letter; tapped (down and
//                       up at once, within one frame), or held HELD seconds
//                       (0.08 is a person's quick press)
//   SECONDS shot NAME
//   SECONDS until SCREEN  wait (at most kUntilSeconds) until SCREEN is the
//                       latest screen of the trace; every later step moves
//                       by the time waited, so a slow machine keeps the road
// timed from start-up; blank lines and lines starting with # are skipped. The
// audio drivers are the environment's, so SDL's disk driver can feed a
// recorded voice to the microphones; with --sing, the disk-capture singer
// (tools/common/disk_singer.h) sings the note track TRACK into the
// microphone every time a song starts, a gig's songs too (SDL_AUDIODRIVER=disk,
// the speakers written to OUTDIR/speakers.raw). Keys and shots go through
// xdotool and ImageMagick's import; the pointer is never moved.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_output.h"
#include "disk_singer.h"
#include "named_game.h"
#include "tool_input.h"

namespace {

constexpr double kUntilSeconds = 120.0;      // the longest an "until" step waits
constexpr uint64_t kMaxRoadBytes = 1 << 20;  // a road is a page of text
constexpr double kSongSoundHold = 1.0;       // seconds of loud speakers that mark a song's start
constexpr double kMaxHeldSeconds = 10.0;     // the longest a road holds a key
// The screens a song is sung on: a song's own, and a gig's two that take turns.
constexpr const char* kSongScreens[] = {"LyrvanGame", "GigModePlayGame0", "GigModePlayGame1"};

bool IsSongScreen(const std::string& screen) {
  return std::find(std::begin(kSongScreens), std::end(kSongScreens), screen) != std::end(kSongScreens);
}

const char kUsage[] =
    "usage: lyrvan-shots [--sing TRACK] ROAD OUTDIR\n"
    "  runs the game along ROAD (lines \"SECONDS KEY [HELD]\", \"SECONDS shot NAME\", \"SECONDS until SCREEN\")\n"
    "  and writes OUTDIR/NAME.png per shot and OUTDIR/trace.txt of the screen changes\n"
    "  --sing TRACK: a synthetic voice sings the note track TRACK (a file, or a path in the game's\n"
    "                folder such as songs/lantern_song/solo.xml) into the microphone in every song\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

struct Step {
  double seconds = 0;
  bool shot = false;
  bool until = false;  // wait for a screen
  std::string what;    // the key, or the shot's name
  double held = 0.0;   // seconds a key is held; 0 taps it
};

// X key names for the SDL names a road uses.
std::string XKeyName(const std::string& sdlName) {
  if (sdlName == "Space") return "space";
  if (sdlName == "Backspace") return "BackSpace";
  return sdlName;  // Return, Escape, Up, Down, Left, Right and letters are the same
}

bool ReadRoad(const std::string& path, std::vector<Step>* steps) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tool_input::ReadRegularFile(path, kMaxRoadBytes, &bytes, &error)) {
    std::fprintf(stderr, "lyrvan-shots: the road: %s\n", error.c_str());
    return false;
  }
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    Step step;
    std::string first;
    if (!(words >> first) || first[0] == '#') continue;
    char* end = nullptr;
    step.seconds = std::strtod(first.c_str(), &end);
    std::string second, third;
    words >> second >> third;
    const bool validTime = end && *end == '\0' && step.seconds >= 0;
    if (!validTime || second.empty() || ((second == "shot" || second == "until") && third.empty())) {
      std::fprintf(stderr,
                   "lyrvan-shots: %s:%d: expected \"SECONDS KEY [HELD]\", \"SECONDS shot NAME\" or \"SECONDS until "
                   "SCREEN\"\n",
                   path.c_str(), number);
      return false;
    }
    step.shot = second == "shot";
    step.until = second == "until";
    step.what = step.shot || step.until ? third : second;
    if (!step.shot && !step.until && !third.empty()) {
      char* heldEnd = nullptr;
      step.held = std::strtod(third.c_str(), &heldEnd);
      if (!heldEnd || *heldEnd != '\0' || !(step.held >= 0.0 && step.held <= kMaxHeldSeconds)) {
        std::fprintf(stderr, "lyrvan-shots: %s:%d: a key is held 0 to %g seconds, not \"%s\"\n", path.c_str(), number,
                     kMaxHeldSeconds, third.c_str());
        return false;
      }
    }
    if (step.shot && step.what.find('/') != std::string::npos) {
      std::fprintf(stderr, "lyrvan-shots: %s:%d: a shot's name is a file name, not a path\n", path.c_str(), number);
      return false;
    }
    steps->push_back(step);
  }
  if (steps->empty()) {
    std::fprintf(stderr, "lyrvan-shots: the road %s has no steps\n", path.c_str());
    return false;
  }
  return true;
}

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The screen named on the trace's last line; "" before the first.
// The screens of the trace in the order the game entered them.
std::vector<std::string> TraceScreens(const std::filesystem::path& trace) {
  std::ifstream in(trace);
  std::vector<std::string> screens;
  std::string line;
  while (std::getline(in, line)) {
    const size_t blank = line.find(' ');
    if (blank != std::string::npos) screens.push_back(line.substr(blank + 1));
  }
  return screens;
}

std::string LatestScreen(const std::filesystem::path& trace) {
  const std::vector<std::string> screens = TraceScreens(trace);
  return screens.empty() ? std::string() : screens.back();
}

// An "until" step is met by the latest screen, or by a screen entered since
// the step before it: a pass-through screen such as "RetryGame" lasts a few
// frames, less than one look at the trace.
bool ScreenArrived(const std::filesystem::path& trace, const std::string& screen, size_t enteredBefore) {
  const std::vector<std::string> screens = TraceScreens(trace);
  if (!screens.empty() && screens.back() == screen) return true;
  const size_t from = std::min(enteredBefore, screens.size());
  return std::find(screens.begin() + static_cast<std::ptrdiff_t>(from), screens.end(), screen) != screens.end();
}

// Set by Ctrl+C or a kill: the road stops and cleans up after itself.
volatile std::sig_atomic_t& Interruption() {
  static volatile std::sig_atomic_t interrupted = 0;
  return interrupted;
}
void Interrupted(int) { Interruption() = 1; }

// Starts the singer's song each time the game enters a song (the song's
// sound comes up on the speakers) and silences it when the song is left.
class SongCue {
 public:
  SongCue(disk_singer::SyntheticSinger& singer, std::string speakers, std::filesystem::path trace)
      : singer_(singer), speakers_(std::move(speakers)), trace_(std::move(trace)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~SongCue() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run() {
    disk_singer::SpeakerWatch watch(speakers_);
    double entered = 0.0;  // wall time the song screen came; 0 outside it
    size_t enteredAt = 0;  // the trace's length when it came
    bool cued = false;
    while (!stop_) {
      const std::vector<std::string> screens = TraceScreens(trace_);
      const bool inSong = !screens.empty() && IsSongScreen(screens.back());
      // A gig's next song comes on the other song screen, straight after the last.
      if (inSong && (entered == 0.0 || screens.size() != enteredAt)) {
        entered = disk_singer::Now();
        enteredAt = screens.size();
        cued = false;
        singer_.SetSongStart(0.0);
      } else if (!inSong && entered != 0.0) {
        entered = 0.0;
        singer_.SetSongStart(0.0);
      }
      // Read on outside a song too, so the watch never looks at old sound.
      const double start = watch.FindLoudStretch(entered == 0.0 ? disk_singer::Now() : entered, kSongSoundHold);
      const double starved = watch.TakeStarvedSeconds();
      if (inSong && !cued && start > 0.0) {
        songStart_ = start;
        singer_.SetSongStart(songStart_);
        cued = true;
      } else if (cued && inSong && starved > 0.0) {
        // The singer follows the song's sound as played: while it ran dry
        // the song stood still, and so does the voice.
        songStart_ += starved;
        singer_.SetSongStart(songStart_);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  disk_singer::SyntheticSinger& singer_;
  std::string speakers_;
  std::filesystem::path trace_;
  double songStart_ = 0.0;  // wall time of song time 0 (the cue thread's)
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  if (tool_input::WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::vector<std::string> arguments;
  std::string track;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sing") == 0) {
      if (i + 1 >= argc) return Usage();
      track = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return Usage();
    } else {
      arguments.push_back(argv[i]);
    }
  }
  if (arguments.size() != 2) return Usage();
  const std::string road = arguments[0];
  std::error_code error;
  // Absolute, as the game runs in its own folder and writes the trace there.
  const std::filesystem::path outDir = std::filesystem::absolute(arguments[1], error);
  std::vector<Step> steps;
  if (!ReadRoad(road, &steps)) return 2;
  std::vector<disk_singer::SungNote> notes;
  if (!track.empty()) {
    std::string problem;
    const std::string inGame = (std::filesystem::path(LYRVAN_STAGE_DIR) / track).string();
    const std::string trackPath = std::filesystem::exists(track) ? track : inGame;
    if (!tool_input::CheckRegularFile(trackPath, &problem)) {
      std::fprintf(stderr, "lyrvan-shots: the note track: %s\n", problem.c_str());
      return 2;
    }
    notes = disk_singer::ReadSungNotes(trackPath);
    if (notes.empty()) {
      std::fprintf(stderr, "lyrvan-shots: the note track %s has no notes to sing\n", trackPath.c_str());
      return 2;
    }
  }

  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    // Again, under a virtual display.
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::vector<char*> again = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                const_cast<char*>("-screen 0 1280x720x24"), const_cast<char*>(self.c_str())};
    for (int i = 1; i < argc; ++i) again.push_back(argv[i]);
    again.push_back(nullptr);
    execvp("xvfb-run", again.data());
    std::fprintf(stderr, "lyrvan-shots: no display, and xvfb-run could not start (%s)\n", std::strerror(errno));
    return 1;
  }

  std::filesystem::create_directories(outDir, error);
  if (!std::filesystem::is_directory(outDir)) {
    std::fprintf(stderr, "lyrvan-shots: cannot make the folder %s\n", outDir.c_str());
    return 1;
  }
  const UniquelyNamedGame game(LYRVAN_STAGE_DIR, "lyrvan-shots-");
  const std::filesystem::path rawTrace = outDir / "trace.txt";
  std::filesystem::remove(rawTrace, error);
  // The singer's microphone and the speakers it listens to.
  const std::filesystem::path voice = outDir / "voice.fifo";
  const std::filesystem::path speakers = outDir / "speakers.raw";
  std::unique_ptr<disk_singer::SyntheticSinger> singer;
  if (!notes.empty()) {
    std::filesystem::remove(voice, error);
    std::filesystem::remove(speakers, error);
    if (mkfifo(voice.c_str(), 0600) != 0) {
      std::fprintf(stderr, "lyrvan-shots: cannot make the pipe %s (%s)\n", voice.c_str(), std::strerror(errno));
      return 1;
    }
    signal(SIGPIPE, SIG_IGN);  // the game may close its microphone between songs
    singer = std::make_unique<disk_singer::SyntheticSinger>(voice.string(), notes);
  }

  const pid_t pid = fork();
  if (pid < 0) {
    std::fprintf(stderr, "lyrvan-shots: cannot start the game\n");
    return 1;
  }
  if (pid == 0) {
    setenv("LYRVAN_SCREEN_TRACE", rawTrace.c_str(), 1);
    if (singer) {
      setenv("SDL_AUDIODRIVER", "disk", 1);
      setenv("SDL_DISKAUDIOFILEIN", voice.c_str(), 1);
      setenv("SDL_DISKAUDIOFILE", speakers.c_str(), 1);
    }
    if (chdir(LYRVAN_STAGE_DIR) != 0) _exit(127);
    execl(game.path().c_str(), game.path().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };

  std::string window;
  while (window.empty() && elapsed() < 30.0) {
    window = GameWindowOf(pid);
    if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "lyrvan-shots: the game ended before its window opened\n");
      return 1;
    }
  }
  if (window.empty()) {
    std::fprintf(stderr, "lyrvan-shots: the game's window never opened\n");
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 1;
  }

  std::system(("xdotool windowfocus --sync " + window + " 2>/dev/null").c_str());
  std::unique_ptr<SongCue> cue;
  if (singer) cue = std::make_unique<SongCue>(*singer, speakers.string(), rawTrace);
  int failures = 0;
  double shift = 0.0;  // seconds the "until" steps have waited beyond their time
  // Ctrl+C or a kill ends the road, and the game and the files made for it
  // go as after the last step.
  signal(SIGINT, Interrupted);
  signal(SIGTERM, Interrupted);
  size_t entered = 0;  // screens the trace held when the last key or shot began
  for (const Step& step : steps) {
    if (Interruption()) break;
    const double due = step.seconds + shift;
    while (elapsed() < due && !Interruption()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (Interruption()) break;
    if (step.until) {
      const double limit = elapsed() + kUntilSeconds;
      while (!ScreenArrived(rawTrace, step.what, entered) && elapsed() < limit && !Interruption())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!ScreenArrived(rawTrace, step.what, entered)) {
        std::fprintf(stderr, "lyrvan-shots: %s never came (the trace ends at %s)\n", step.what.c_str(),
                     LatestScreen(rawTrace).c_str());
        ++failures;
      }
      shift += std::max(0.0, elapsed() - due);
    } else if (step.shot) {
      entered = TraceScreens(rawTrace).size();
      const std::filesystem::path png = outDir / (step.what + ".png");
      const int rc = std::system(("/usr/bin/import -window " + window + " " + Quote(png.string())).c_str());
      if (rc != 0) {
        std::fprintf(stderr, "lyrvan-shots: shot %s failed\n", step.what.c_str());
        ++failures;
      }
    } else {
      // Through the keyboard itself (the window has the focus): a tap, down
      // and up at once, which the game takes however short and however long
      // its frames run; or held as a person holds a key.
      const std::string key = Quote(XKeyName(step.what));
      entered = TraceScreens(rawTrace).size();
      if (step.held > 0.0) {
        char sleep[32];
        std::snprintf(sleep, sizeof sleep, " sleep %.3f ", step.held);
        std::system(("xdotool windowfocus " + window + " keydown " + key + sleep + "keyup " + key).c_str());
      } else {
        std::system(("xdotool windowfocus " + window + " key " + key).c_str());
      }
    }
  }

  if (Interruption()) {
    std::fprintf(stderr, "lyrvan-shots: stopped before the end of the road\n");
    ++failures;
  }
  cue.reset();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (singer) std::printf("lyrvan-shots: the singer sang %d notes\n", singer->NotesSung());
  singer.reset();
  std::filesystem::remove(voice, error);
  if (!std::filesystem::exists(rawTrace)) {
    std::fprintf(stderr, "lyrvan-shots: the game wrote no trace\n");
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
