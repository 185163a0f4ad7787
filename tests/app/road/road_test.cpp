// The road a player takes, on the real game: the staged game runs as a
// process on an X server of the test's own, with a per-user folder of its own,
// a scripted pad (keys sent to its window through the X server) and a
// synthetic singer on SDL's disk capture driver. It walks from start-up to a
// sung solo song and back to the song select, then sings the song again a
// tritone off, and the test checks the screens passed (the game's screen
// trace), both scores and the save on disk. A second road, with two
// microphones, presses keys as a quick player does, each 0.15 s after the
// screen it is meant for appears, into a song on every branch of the main
// menu and back to the title, and checks from the trace that none was lost.
//
// The game runs at 20 frames a second (a slow machine): a perfect singer's
// score must not hang on the frame rate. Its sound card is the test's
// (support/sound_card.h): SDL's disk driver writes the speakers' sound into a
// pipe and reads the microphone from another, and the card takes the
// speakers' sound at a real card's pace and, for every frame it takes, gives
// the microphone one sample of the singer. So the music and the voice run on
// one clock whatever the load, and the singer finds the song's start in the
// game's own sound.
//
// Needs Xvfb (its own display; else the display it runs under) and xdotool.
//
// Sections, in order (after the constants): The singer;
// Autoplay's total and the screen trace; A display and two microphones of the
// road's own; The running game, its results and its save; The sung solo road;
// The quick player's road.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "command_output.h"
#include "content/content_database.h"
#include "content/player_profile.h"
#include "content/song_track.h"
#include "data/save_file.h"
#include "named_game.h"
#include "support/child_process.h"
#include "support/song_notes.h"
#include "support/sound_card.h"
#include "support/temp_dir.h"
#include "support/tones.h"

namespace {

using testing_support::SoundCard;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

const std::string kGame = std::string(LYRVAN_STAGE_DIR) + "/lyrvan";
constexpr int kSampleRate = SoundCard::kSampleRate;  // the microphones' and the speakers' rate
constexpr double kRoadLimit = 360.0;                 // seconds for the whole road
constexpr double kHeldFrameRate = 20.0;              // frames a second the game is held at
const char kSingerName[] = "Road";
const char kTritoneName[] = "Tritone";
// The singer sings the song's notes exactly (each note ringing into the gaps
// around it), 25 ms behind the music: it must score at least this share of
// what autoplay scores (it scored 95 to 98 %: the song clock follows the
// movie's pictures, which on a loaded machine under software GL trail the
// sound by 40 ms at the median). A voice a tritone off scores only what the
// pitch chain's onset hold gives it (the target for 0.1 s after a silence).
constexpr double kExactShare = 0.90;
constexpr double kTritoneShare = 0.05;
constexpr double kSingerLag = 0.025;   // seconds
constexpr double kSingerEarly = 0.08;  // seconds each note rings into the gaps around it

double Now() { return Seconds(Clock::now().time_since_epoch()).count(); }

// --- The singer --------------------------------------------------------------

// The singer's recording of the song's solo track, shifted by some semitones
// (16-bit mono at 44100 Hz, from song time 0).
std::vector<int16_t> SingTheSong(const std::string& trackPath, double shift) {
  std::ifstream file(trackPath);
  std::stringstream text;
  text << file.rdbuf();
  SongTrack track;
  if (!LoadSongTrackFromText(text.str(), trackPath, track)) return {};
  std::vector<testing_support::SungNote> notes = testing_support::NotesOf(track, kMarkerNote);
  for (testing_support::SungNote& note : notes) {
    note.start += kSingerLag;
    note.end += kSingerLag;
  }
  const double end = testing_support::HoldAcrossGaps(notes, kSingerEarly);
  testing_support::Voice voice;
  voice.amplitude = 0.4;
  voice.secondHarmonic = 0.2;
  voice.fade = 0.005;
  voice.shift = shift;
  return testing_support::Pcm16(testing_support::Sing(notes, end + 1.0, voice, kSampleRate));
}

// --- Autoplay's total and the screen trace -----------------------------------

// lyrvan-score's total for the song's track sung by autoplay, at the given
// difficulty; -1 when it gave none.
double AutoplayTotal(const std::string& track, int difficulty) {
  const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + LYRVAN_SCORE_TOOL + "' --data '" +
                              LYRVAN_STAGE_DIR + "' --autoplay --video-fps 60 --difficulty " +
                              std::to_string(difficulty) + " '" + track + "' -";
  const std::string out = CommandOutput(command);
  long long total = -1;
  int player = 0;
  if (std::sscanf(out.c_str(), "player %d total %lld", &player, &total) != 2) return -1.0;
  return static_cast<double>(total);
}

// The game's screen trace: "SECONDS SCREEN" per change.
std::vector<std::string> ReadTrace(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> screens;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    double at = 0;
    std::string name;
    if (words >> at >> name) screens.push_back(name);
  }
  return screens;
}

// --- A display and two microphones of the road's own -------------------------

// An X server of the road's own: on the display every other test shares,
// their windows come and go and take the keyboard from the game between two
// of the road's key presses. Keys sent with xdotool go to this display too
// (the process's DISPLAY points at it while it lives).
class PrivateDisplay {
 public:
  PrivateDisplay() {
    const std::string server = CommandOutput("command -v Xvfb");
    if (server.empty()) return;
    for (int number = 150 + getpid() % 100; number < 400 && pid_ <= 0; number += 7) {
      const std::string name = ":" + std::to_string(number);
      if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      pid_ = testing_support::SpawnProcess({server, name, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, {}, {},
                                           "/dev/null", true);
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      // Another server (another test's xvfb-run) may take the number between
      // the check above and this one's start; its socket then answers only
      // those holding its key. The server is this one when its lock names it.
      auto ours = [&] { return std::filesystem::exists(socket) && LockHolder(number) == pid_; };
      const double end = Now() + 10.0;
      while (pid_ > 0 && Now() < end && !ours()) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;  // taken meanwhile: try the next
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (pid_ > 0 && ours()) {
        const char* shared = std::getenv("DISPLAY");
        previous_ = shared ? shared : "";
        setenv("DISPLAY", name.c_str(), 1);
        return;
      }
      Stop();
    }
  }
  ~PrivateDisplay() {
    if (pid_ <= 0) return;
    if (previous_.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", previous_.c_str(), 1);
    Stop();
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

 private:
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // The process that holds display `number`'s lock; -1 when none does.
  static pid_t LockHolder(int number) {
    std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
    long holder = -1;
    return (lock >> holder) ? static_cast<pid_t>(holder) : -1;
  }
  pid_t pid_ = -1;
  std::string previous_;
};

// Two microphones on a machine without a sound card, for the modes that need
// two singers (SDL's disk driver offers one): SDL's ALSA driver is given two
// capture devices, each ALSA's file plugin reading a pipe this fills with
// silence at a microphone's pace, and speakers whose pipe it drains. Each pipe
// is held open at both ends here, so the game may close and reopen its
// devices (it does at every song select) without an end of file.
class TwoMicrophones {
 public:
  explicit TwoMicrophones(const testing_support::TempDir& dir) : config_(dir.File("asound.conf")) {
    const std::string pipes[] = {dir.File("mic1"), dir.File("mic2"), dir.File("speakers")};
    for (int i = 0; i < 3; ++i) {
      if (mkfifo(pipes[i].c_str(), 0600) != 0) return;
      fds_[i] = open(pipes[i].c_str(), O_RDWR | O_NONBLOCK);
      if (fds_[i] < 0) return;
    }
    std::ofstream conf(config_);
    conf << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" << pipes[2]
         << "\"\n  format \"raw\"\n  hint { show on description \"Speakers\" }\n}\n"
         // "sysdefault:NAME" is a prefix SDL lists capture devices by.
         << "pcm.!sysdefault {\n  @args [ CARD ]\n  @args.CARD { type string default \"mic1\" }\n  type file\n"
         << "  slave.pcm \"null\"\n  file \"/dev/null\"\n  infile { @func concat strings [ \"" << dir.path()
         << "/\" $CARD ] }\n  format \"raw\"\n  hint { show on description \"Microphone\" }\n}\n"
         << "pcm.\"sysdefault:mic1\" { type null }\npcm.\"sysdefault:mic2\" { type null }\n";
    ready_ = conf.good();
    if (ready_) thread_ = std::thread([this] { Run(); });
  }
  ~TwoMicrophones() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : fds_)
      if (fd >= 0) close(fd);
  }
  TwoMicrophones(const TwoMicrophones&) = delete;
  TwoMicrophones& operator=(const TwoMicrophones&) = delete;

  bool Ready() const { return ready_; }
  std::vector<std::string> Environment() const {
    return {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:" + config_};
  }

 private:
  // A tenth of a second of each microphone's silence (44100 Hz, 16-bit mono)
  // every tenth of a second; the speakers drained a little faster than they fill.
  void Run() {
    const std::vector<char> silence(kSampleRate / 10 * sizeof(int16_t), 0);
    std::vector<char> drained(65536);
    while (!stop_) {
      for (int i = 0; i < 2; ++i)
        if (write(fds_[i], silence.data(), silence.size()) < 0 && errno != EAGAIN) break;
      while (read(fds_[2], drained.data(), drained.size()) > 0) {}
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  std::string config_;
  int fds_[3] = {-1, -1, -1};
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// --- The running game, its results and its save ------------------------------

// The running game: its window, keys sent to it, its current screen.
class RoadGame {
 public:
  RoadGame(const testing_support::TempDir& home, const SoundCard& card)
      : RoadGame(home, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + card.SpeakersPath(),
                        "SDL_DISKAUDIOFILEIN=" + card.MicPath(), "SDL_DISKAUDIODELAY=0"}) {}
  // With the sound devices the environment names.
  RoadGame(const testing_support::TempDir& home, std::vector<std::string> sound)
      : trace_(home.File("trace.txt")), out_(home.File("game.out")) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "%g", kHeldFrameRate);
    std::vector<std::string> environment = std::move(sound);
    for (const std::string& more :
         {"LYRVAN_FRAME_RATE=" + std::string(rate), "XDG_DATA_HOME=" + home.path(), "LYRVAN_SCREEN_TRACE=" + trace_,
          std::string("ASAN_OPTIONS=detect_leaks=0"), std::string("LANG=en_US.UTF-8")})
      environment.push_back(more);
    pid_ = testing_support::SpawnProcess({game_.path().string()}, environment, {}, out_, true, LYRVAN_STAGE_DIR);
  }
  ~RoadGame() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      if (!WaitForExit(20.0)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
  }
  bool Started() const { return pid_ > 0; }
  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    return true;
  }
  bool WaitForExit(double seconds) {
    const double end = Now() + seconds;
    while (Now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  bool FindWindow(double seconds) {
    const double end = Now() + seconds;
    while (window_.empty() && Now() < end && Running()) {
      // Its own window: other tests may run other copies on the same display.
      window_ = GameWindowOf(pid_);
      if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (window_.empty()) return false;
    // The pointer rests in the screen's corner, over no menu item.
    std::system(("xdotool windowfocus --sync " + window_ + " mousemove 0 0 2>/dev/null").c_str());
    return true;
  }
  // One key tapped, down and up at once as a quick player does it: the game
  // hands every press to its screens however short, or however long its
  // frames run. The game puts the pointer in the middle of its window, over a
  // menu's second item, when it shows its cursor: the pointer goes to the
  // corner first.
  void Press(const std::string& key) {
    Focus();
    std::system(("xdotool mousemove 0 0 key " + key + " sleep 0.1").c_str());
  }
  // Typed text (plain letters).
  void Type(const std::string& text) {
    Focus();
    std::system(("xdotool type --delay 150 '" + text + "'").c_str());
  }
  // Another window on the display (another test's game) may have taken the
  // focus; the game ignores its pad for a second after it gets it back.
  void Focus() {
    if (CommandOutput("xdotool getwindowfocus 2>/dev/null") == window_) return;
    std::system(("xdotool windowfocus --sync " + window_ + " 2>/dev/null").c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  }
  // Presses the key until `done` holds, at most `tries` times, `every`
  // seconds apart (a key pressed while the game loads goes unseen).
  bool PressUntil(const std::string& key, const std::function<bool()>& done, double every = 2.0, int tries = 6) {
    for (int i = 0; i < tries && Running(); ++i) {
      Press(key);
      const double end = Now() + every;
      while (Now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    return done();
  }
  // The same until the named screen is current, then a moment for its entry.
  bool PressUntilScreen(const std::string& key, const std::string& name, double every = 2.0, int tries = 6) {
    if (!PressUntil(
            key, [&] { return CurrentScreen() == name; }, every, tries))
      return false;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return true;
  }
  // One key tapped at once, the pointer left where it rests.
  void Tap(const std::string& key) {
    Focus();
    std::system(("xdotool key " + key).c_str());
  }
  std::vector<std::string> Screens() const { return ReadTrace(trace_); }
  std::string CurrentScreen() const {
    const std::vector<std::string> screens = Screens();
    return screens.empty() ? "" : screens.back();
  }
  // Waits until the named screen is current (its n-th visit when n > 1) for
  // up to `seconds`, then `settle` seconds more for its entry to finish.
  bool WaitForScreen(const std::string& name, double seconds, int visit = 1, double settle = 1.0) {
    const double end = Now() + seconds;
    while (Now() < end && Running()) {
      const std::vector<std::string> screens = Screens();
      int visits = 0;
      for (const std::string& s : screens) visits += s == name;
      if (!screens.empty() && screens.back() == name && visits >= visit) {
        std::this_thread::sleep_for(Seconds(settle));
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string Output() const {
    std::ifstream in(out_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  UniquelyNamedGame game_{LYRVAN_STAGE_DIR, "lyrvan-road-"};
  std::string trace_, out_;
  std::string window_;
  pid_t pid_ = -1;
};

// The saved profile as the game reads it back.
struct SavedProfile {
  bool checksumGood = false;            // "file.sav" read back whole, matching "checksum"
  int playCount = 0;                    // of the sung song
  std::string names;                    // every name in the sung song's table, for messages
  std::vector<HighScoreEntry> entries;  // the sung song's table, every column

  // The best entry of that name: its score (-1 when none) and difficulty.
  int BestScore(const std::string& name, int* difficulty = nullptr) const {
    int best = -1;
    for (const HighScoreEntry& entry : entries) {
      if (std::string(entry.name) != name || entry.score <= best) continue;
      best = entry.score;
      if (difficulty) *difficulty = entry.difficulty;
    }
    return best;
  }
  // The lowest score a difficulty's column holds (a score below it ranks not).
  int LowestScore(int difficulty) const {
    int lowest = -1;
    for (const HighScoreEntry& entry : entries)
      if (entry.difficulty == difficulty && (lowest < 0 || entry.score < lowest)) lowest = entry.score;
    return lowest;
  }
};

SavedProfile ReadSave(const std::string& home, const std::string& songId) {
  SavedProfile saved;
  testing_support::SetEnv("XDG_DATA_HOME", home);
  const std::string folder = GetUserDataFolder();
  ContentDatabase content;
  std::ifstream catalogue(std::string(LYRVAN_STAGE_DIR) + "/content.xml");
  std::stringstream text;
  text << catalogue.rdbuf();
  if (!content.LoadFromText(text.str())) return saved;
  SetContentDatabase(&content);
  PlayerProfile::Get().Reset();
  InitSaveSystemInFolder(folder);
  int loaded = -1;
  // A load succeeds only when "file.sav" matches its "checksum".
  RequestLoadProfile([](void* c, int code, int) { *static_cast<int*>(c) = code; }, &loaded);
  saved.checksumGood = loaded == kSaveResultOk;
  if (loaded == kSaveResultOk) {
    const int table = PlayerProfile::GetSongTableIndex(songId);
    if (const SongRecord* record = PlayerProfile::Get().GetTableRecord(table)) {
      saved.playCount = record->playCount;
      for (const auto& row : record->rows)
        for (const HighScoreEntry& entry : row) {
          saved.names += std::string(entry.name) + ":" + std::to_string(entry.score) + " ";
          saved.entries.push_back(entry);
        }
    }
  }
  ShutdownSaveSystem();
  SetContentDatabase(nullptr);
  return saved;
}

// From the song's results to the song-completed menu: the tally, the
// ranking, the table (a ranking score asks for the name: into the field,
// clear it, type it, let it stand and choose Done), the save prompt's first
// answer (yes). True when the name was asked for.
bool ThroughTheResults(RoadGame& game, const std::string& name) {
  // The tally counts in game time, which a loaded machine's slow frames
  // stretch to several times its length: Return until it is done, once for
  // the ranking, once to go on.
  EXPECT_TRUE(game.PressUntilScreen("Return", "HighScores", 3.0, 14)) << game.CurrentScreen() << "\n" << game.Output();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  game.Press("Return");
  // Without a place in the table the screen moves on (slowly on a loaded
  // machine); with one it stays and asks.
  for (const double until = Now() + 4.0; Now() < until && game.CurrentScreen() == "HighScores";)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const bool askedForName = game.CurrentScreen() == "HighScores";
  if (askedForName) {
    for (int i = 0; i < 20; ++i) game.Press("BackSpace");
    game.Type(name);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    game.Press("Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    game.Press("Return");
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  // Without a place in the table the last Return went on already: the
  // song-completed menu takes Return as its first item (the song again).
  if (!game.WaitForScreen("SongCompletedScreen", 4.0))
    EXPECT_TRUE(game.PressUntilScreen("Return", "SongCompletedScreen", 3.0)) << game.CurrentScreen();
  return askedForName;
}

// From the song select to the song sung to its end: the front song's menu
// rolls out, then its part, its difficulty, the start button, and start; the
// sound card sings the voice from the song's start.
void SingTheFrontSong(RoadGame& game, SoundCard& card, std::vector<int16_t> voice, double roadEnd) {
  ASSERT_TRUE(game.PressUntilScreen("Return", "LyrvanGame", 0.8, 12)) << game.CurrentScreen();
  card.SingNextSong(std::move(voice));
  const double entered = Now();
  while (!card.SongStarted() && Now() < entered + 30.0 && game.CurrentScreen() == "LyrvanGame")
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(card.SongStarted()) << "the song's sound never started";
  ASSERT_TRUE(game.WaitForScreen("FinalScoreBreakdown", std::max(1.0, roadEnd - Now()), 1, 6.0))
      << game.CurrentScreen();
}

// --- The sung solo road ------------------------------------------------------

TEST(Road, FromStartUpThroughASungSoloSongBackToTheSongSelect) {
  PrivateDisplay display;  // else the shared one
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run -a)";
  ASSERT_TRUE(std::filesystem::exists(kGame)) << kGame;
  signal(SIGPIPE, SIG_IGN);
  testing_support::TempDir home;
  // The song the song select offers first.
  const std::string track = "songs/lantern_song/solo.xml";
  const std::vector<int16_t> exact = SingTheSong(std::string(LYRVAN_STAGE_DIR) + "/" + track, 0.0);
  const std::vector<int16_t> tritone = SingTheSong(std::string(LYRVAN_STAGE_DIR) + "/" + track, 6.0);
  ASSERT_FALSE(exact.empty());

  // The pointer rests in the screen's corner, over no menu item, from before
  // the window opens.
  std::system("xdotool mousemove 0 0 2>/dev/null");
  SoundCard card(home.File("speakers.fifo"), home.File("voice.fifo"));  // outlives the game
  ASSERT_TRUE(card.Ready());
  RoadGame game(home, card);
  ASSERT_TRUE(game.Started());
  ASSERT_TRUE(game.FindWindow(60.0)) << "no window\n" << game.Output();
  const double roadEnd = Now() + kRoadLimit;
  auto left = [&] { return std::max(1.0, roadEnd - Now()); };

  // The logos play through; the save check offers to make a save: yes (its
  // file appears).
  const std::string saveFile = home.path() + "/Brisel Interactive Studios/Brisel Lyrvan/file.sav";
  ASSERT_TRUE(game.WaitForScreen("MemoryCard", left(), 1, 1.0)) << game.CurrentScreen();
  ASSERT_TRUE(game.PressUntil(
      "Return", [&] { return std::filesystem::exists(saveFile); }, 3.0))
      << game.CurrentScreen();
  ASSERT_TRUE(game.WaitForScreen("TitleScreen", left())) << game.CurrentScreen();
  ASSERT_TRUE(game.PressUntilScreen("Return", "MainMenu")) << game.CurrentScreen();
  ASSERT_TRUE(game.PressUntilScreen("Return", "QuickPlay")) << game.CurrentScreen();       // quick play
  ASSERT_TRUE(game.PressUntilScreen("Return", "SongSelectSolo")) << game.CurrentScreen();  // solo
  std::this_thread::sleep_for(std::chrono::seconds(2));                                    // the wheel comes in

  // Sung exactly to the end; then the results.
  ASSERT_NO_FATAL_FAILURE(SingTheFrontSong(game, card, exact, roadEnd));
  const bool askedForName = ThroughTheResults(game, kSingerName);
  std::this_thread::sleep_for(std::chrono::seconds(3));  // its menu comes in and takes keys
  game.Press("Down");                                    // another song
  ASSERT_TRUE(game.PressUntilScreen("Return", "SongSelectSolo", 3.0)) << game.CurrentScreen();
  std::this_thread::sleep_for(std::chrono::seconds(2));

  // The same song again, sung a tritone off.
  ASSERT_NO_FATAL_FAILURE(SingTheFrontSong(game, card, tritone, roadEnd));
  const bool tritoneAskedForName = ThroughTheResults(game, kTritoneName);

  const std::vector<std::string> screens = game.Screens();
  std::string passed;
  for (const std::string& s : screens) passed += s + " ";
  EXPECT_EQ(screens, (std::vector<std::string>{"QuelvinLogo", "BriselLogo", "MemoryCard", "TitleScreen", "MainMenu",
                                               "QuickPlay", "SongSelectSolo", "LyrvanGame", "FinalScoreBreakdown",
                                               "HighScores", "SongCompletedScreen", "SongSelectSolo", "LyrvanGame",
                                               "FinalScoreBreakdown", "HighScores", "SongCompletedScreen"}))
      << passed;

  // The save on disk, read back as the next start-up reads it.
  const SavedProfile saved = ReadSave(home.path(), "1");
  EXPECT_TRUE(saved.checksumGood);
  EXPECT_TRUE(askedForName) << "the song sung scored no place in the table: " << saved.names;
  int difficulty = 1;
  const int exactScore = saved.BestScore(kSingerName, &difficulty);
  const int tritoneScore = saved.BestScore(kTritoneName);
  EXPECT_EQ(saved.playCount, tritoneScore >= 0 ? 2 : 1);  // saved with a place in the table
  const double autoplay = AutoplayTotal(track, difficulty);
  ASSERT_GT(autoplay, 0.0);
  std::printf(
      "at %g frames a second: exact singer %d (%.1f %% of autoplay's %.0f), tritone %d; %lld microphone samples "
      "dropped; table: %s\n",
      kHeldFrameRate, exactScore, 100.0 * exactScore / autoplay, autoplay, tritoneScore,
      static_cast<long long>(card.Dropped()), saved.names.c_str());
  EXPECT_GE(exactScore, kExactShare * autoplay) << saved.names;
  // A tritone singer that was not asked for a name scored below the table's
  // lowest entry.
  EXPECT_EQ(tritoneScore >= 0, tritoneAskedForName) << saved.names;
  const int tritoneAtMost = tritoneScore >= 0 ? tritoneScore : saved.LowestScore(difficulty);
  EXPECT_LT(tritoneAtMost, kTritoneShare * autoplay) << saved.names;
}

// --- The quick player's road -------------------------------------------------

// A quick player's key: pressed 0.15 s after the screen it is meant for
// appeared (or after the key before it, on one screen), and the screens it
// leads to (none: it acts on its screen; a later key's screen shows it did).
struct QuickKey {
  const char* key;
  std::vector<std::string> next;
};
using QuickRoad = std::vector<QuickKey>;

QuickRoad operator+(QuickRoad a, const QuickRoad& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Down `downs` times on a menu that opens on its first item, then Enter.
QuickRoad Choose(int downs, std::vector<std::string> next) {
  QuickRoad road(size_t(downs), QuickKey{"Down", {}});
  road.push_back({"Return", std::move(next)});
  return road;
}

// Esc back through the named screens, one key each.
QuickRoad Back(std::initializer_list<const char*> screens) {
  QuickRoad road;
  for (const char* screen : screens) road.push_back({"Escape", {screen}});
  return road;
}

// A song select's front song: its menu rolls out, Right to the difficulty
// column, Right to the start button, Enter starts (a gig's adds it to the
// list, which rolls in; Right to the gig's start, Enter starts the gig).
QuickRoad SingFrontSong(bool gig) {
  QuickRoad road = {{"Return", {}}, {"Right", {}}, {"Right", {}}};
  if (gig)
    return road + QuickRoad{{"Return", {}}, {"Right", {}}, {"Return", {"GigModeSetupGame0", "GigModePlayGame0"}}};
  return road + QuickRoad{{"Return", {"LyrvanGame"}}};
}

// A song left by its pause menu: Esc, down to Quit, Enter, and Yes in the box.
QuickRoad QuitSong(const std::string& backTo) {
  return {{"Escape", {}}, {"Down", {}}, {"Down", {}}, {"Return", {}}, {"Down", {}}, {"Return", {backTo}}};
}

// From the title into a song on every branch of the main menu that leads to
// one, each song left at once, and back to the title.
QuickRoad EveryBranch() {
  const QuickRoad intoMain = {{"Return", {"MainMenu"}}};
  QuickRoad road;
  // Quick play: solo, versus, duet.
  const char* quick[] = {"SongSelectSolo", "SongSelectVersus", "SongSelectDuet"};
  for (int i = 0; i < 3; ++i)
    road = road + intoMain + Choose(0, {"QuickPlay"}) + Choose(i, {quick[i]}) + SingFrontSong(false) +
           QuitSong(quick[i]) + Back({"QuickPlay", "MainMenu", "TitleScreen"});
  // Single player: solo, the academy's demonstration song, a challenge, a gig.
  const QuickRoad single = intoMain + Choose(1, {"SinglePlayer"});
  const QuickRoad home = Back({"SinglePlayer", "MainMenu", "TitleScreen"});
  road = road + single + Choose(0, {"SongSelectSolo"}) + SingFrontSong(false) + QuitSong("SongSelectSolo") + home;
  road = road + single + Choose(1, {"AcademyIntro"}) + Choose(0, {"AcademyIntroVideo"}) + Choose(0, {"AcademyMenu"}) +
         Choose(1, {"PitchIntro"}) + Choose(0, {"PitchPart1CheatSetup", "PitchPart1CheatIngame"}) +
         QuitSong("AcademyMenu") + home;
  road = road + single + Choose(2, {"SongSelectChallengeOnYourOwn"}) + SingFrontSong(false) +
         QuitSong("SongSelectChallengeOnYourOwn") + home;
  road = road + single + Choose(3, {"GigModeSingle"}) + SingFrontSong(true) + QuitSong("GigModeSingle") + home;
  // Multiplayer: duet, versus, a gig for two, team play (one versus round;
  // its pause menu leaves the team game).
  const QuickRoad multi = intoMain + Choose(2, {"Multiplayer"});
  const QuickRoad multiHome = Back({"Multiplayer", "MainMenu", "TitleScreen"});
  const char* two[] = {"SongSelectDuet", "SongSelectVersus"};
  for (int i = 0; i < 2; ++i)
    road = road + multi + Choose(i, {two[i]}) + SingFrontSong(false) + QuitSong(two[i]) + multiHome;
  road = road + multi + Choose(2, {"GigModeMulti"}) + SingFrontSong(true) + QuitSong("GigModeMulti") + multiHome;
  road = road + multi + Choose(3, {"TeamPlay"}) + Choose(2, {"TeamRound"}) + Choose(0, {}) +
         Choose(3, {"TeamPlayLogic", "TeamName"}) + Choose(0, {"TeamSongSelectVersus"}) + SingFrontSong(false) +
         QuitSong("TeamSongSelectVersus") + Back({"TeamName"}) +
         QuickRoad{{"Escape", {}}, {"Down", {}}, {"Return", {}}, {"Down", {}}, {"Return", {"MainMenu"}}} +
         Back({"TitleScreen"});
  return road;
}

// Regression: a key pressed while one screen went out and the next came in
// was lost (the title lost 6 of 7, the menus half of those pressed 0.2 to
// 0.3 s after they appeared), so roads had to wait a second before each key;
// and so was one pressed while the save check's pause cleared the pad, while
// the song select's columns rolled, while a song was set up or its pause menu
// came in, or while team play's names rolled. A quick player's road, with two
// microphones: every key 0.15 s after the screen it is meant for appears (or
// after the key before it), from start-up through every branch of the main
// menu into a song and back to the title. Each key must take the game where
// it leads: the trace shows none was lost.
TEST(Road, AQuickPlayerReachesASongOnEveryBranchOfTheMainMenuAndLosesNoKey) {
  PrivateDisplay display;  // else the shared one
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run -a)";
  ASSERT_TRUE(std::filesystem::exists(kGame)) << kGame;
  signal(SIGPIPE, SIG_IGN);
  testing_support::TempDir home;
  std::system("xdotool mousemove 0 0 2>/dev/null");
  TwoMicrophones microphones(home);  // outlives the game
  ASSERT_TRUE(microphones.Ready());
  RoadGame game(home, microphones.Environment());
  ASSERT_TRUE(game.Started());
  ASSERT_TRUE(game.FindWindow(60.0)) << "no window\n" << game.Output();

  constexpr double kQuickPlayer = 0.15;      // seconds from a screen's appearing to its key
  constexpr double kNextScreenLimit = 30.0;  // seconds a key's screen may take to come
  // The save check offers to make a save: yes.
  const QuickRoad road = QuickRoad{{"Return", {"TitleScreen"}}} + EveryBranch();
  std::vector<std::string> expected = {"QuelvinLogo", "BriselLogo", "MemoryCard"};
  // When the latest screen of the trace first showed in it.
  size_t seen = 0;
  double appeared = Now();
  auto waitForScreens = [&](size_t count, double limit) {
    const double end = Now() + limit;
    while (game.Screens().size() < count && Now() < end && game.Running())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const size_t now = game.Screens().size();
    if (now > seen) appeared = Now();
    seen = now;
    return now >= count;
  };
  ASSERT_TRUE(waitForScreens(expected.size(), kRoadLimit)) << game.CurrentScreen();
  int key = 0;
  for (const QuickKey& step : road) {
    std::this_thread::sleep_until(Clock::now() + Seconds(std::max(0.0, appeared + kQuickPlayer - Now())));
    game.Tap(step.key);
    ++key;
    if (step.next.empty()) {
      appeared = Now();
      continue;
    }
    expected.insert(expected.end(), step.next.begin(), step.next.end());
    // The key was lost, or took the game elsewhere.
    if (!waitForScreens(expected.size(), kNextScreenLimit) || game.Screens() != expected) break;
  }
  std::string passed;
  for (const std::string& s : game.Screens()) passed += s + " ";
  EXPECT_EQ(game.Screens(), expected) << "after key " << key << " of " << road.size() << ": " << passed;
}

}  // namespace
