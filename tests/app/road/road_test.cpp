// The road a player takes, on the real game: the staged game runs as a
// process on an X server of the test's own, with a per-user folder of its own,
// a scripted pad (keys sent to its window through the X server) and a
// synthetic singer on SDL's disk capture driver. It walks from start-up to a
// sung solo song and back to the song select, and the test checks the screens
// passed (the game's screen trace), the score and the save on disk.
//
// The singer knows the song's note track and sings each note as a voice with
// a few harmonics into a pipe that the disk driver reads as the microphone.
// It takes the song's start from the game's own sound: the disk driver writes
// the speakers' sound to a file at the pace it plays, and the song's sound
// track starts at song time 0 and does not fall silent until it ends.
//
// Needs Xvfb (its own display; else the display it runs under) and xdotool.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
#include "content/content_database.h"
#include "content/player_profile.h"
#include "data/save_file.h"
#include "disk_singer.h"
#include "named_game.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using Seconds = std::chrono::duration<double>;
using disk_singer::Now;
using disk_singer::ReadSungNotes;
using disk_singer::SpeakerWatch;
using disk_singer::SungNote;
using disk_singer::SyntheticSinger;

const std::string kGame = std::string(LYRVAN_STAGE_DIR) + "/lyrvan";
constexpr double kRoadLimit = 240.0;  // seconds for the whole road
const char kSingerName[] = "Road";
// A score the singer's voice earns: far above what a silent microphone gets
// (nothing), far below a perfect score (the voice reaches the pitch chain a
// little late and the two clocks differ by a frame or two; runs score 60000
// to 220000 of the 1000000 a song is worth at 1x).
constexpr int kLeastScore = 20000;

std::string RunQuiet(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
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

// An X server of the road's own: on the display every other test shares,
// their windows come and go and take the keyboard from the game between two
// of the road's key presses. Keys sent with xdotool go to this display too
// (the process's DISPLAY points at it while it lives).
class PrivateDisplay {
 public:
  PrivateDisplay() {
    const std::string server = RunQuiet("command -v Xvfb");
    if (server.empty()) return;
    for (int number = 150 + getpid() % 100; number < 400 && pid_ <= 0; number += 7) {
      const std::string name = ":" + std::to_string(number);
      if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      pid_ = testing_support::SpawnProcess({server, name, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, {}, {},
                                           "/dev/null", true);
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      const double end = Now() + 10.0;
      while (pid_ > 0 && Now() < end && !std::filesystem::exists(socket)) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;  // taken meanwhile: try the next
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (pid_ > 0 && std::filesystem::exists(socket)) {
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
  pid_t pid_ = -1;
  std::string previous_;
};

// The running game: its window, keys sent to it, its current screen.
class RoadGame {
 public:
  RoadGame(const testing_support::TempDir& home, const std::string& micPipe)
      : trace_(home.File("trace.txt")), speakers_(home.File("speakers.raw")), out_(home.File("game.out")) {
    pid_ = testing_support::SpawnProcess(
        {game_.path().string()},
        {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + speakers_, "SDL_DISKAUDIOFILEIN=" + micPipe,
         "XDG_DATA_HOME=" + home.path(), "LYRVAN_SCREEN_TRACE=" + trace_, "ASAN_OPTIONS=detect_leaks=0",
         "LANG=en_US.UTF-8"},
        {}, out_, true, LYRVAN_STAGE_DIR);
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
      window_ =
          RunQuiet("xdotool search --pid " + std::to_string(pid_) + " --name '^Brisel Lyrvan$' 2>/dev/null | head -1");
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
    if (RunQuiet("xdotool getwindowfocus 2>/dev/null") == window_) return;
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
  const std::string& speakers() const { return speakers_; }
  std::string Output() const {
    std::ifstream in(out_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  UniquelyNamedGame game_{LYRVAN_STAGE_DIR, "lyrvan-road-"};
  std::string trace_, speakers_, out_;
  std::string window_;
  pid_t pid_ = -1;
};

// The saved profile as the game reads it back.
struct SavedProfile {
  bool checksumGood = false;  // "file.sav" read back whole, matching "checksum"
  int playCount = 0;          // of the sung song
  int bestScore = -1;         // of the sung song's entries with the name
  std::string names;          // every name in the sung song's table, for messages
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
          if (std::string(entry.name) == kSingerName) saved.bestScore = std::max(saved.bestScore, entry.score);
        }
    }
  }
  ShutdownSaveSystem();
  SetContentDatabase(nullptr);
  return saved;
}

TEST(Road, FromStartUpThroughASungSoloSongBackToTheSongSelect) {
  PrivateDisplay display;  // else the shared one
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run -a)";
  ASSERT_TRUE(std::filesystem::exists(kGame)) << kGame;
  signal(SIGPIPE, SIG_IGN);
  testing_support::TempDir home;
  const std::string micPipe = home.File("voice.fifo");
  ASSERT_EQ(mkfifo(micPipe.c_str(), 0600), 0);
  // The song the song select offers first.
  const std::vector<SungNote> notes = ReadSungNotes(std::string(LYRVAN_STAGE_DIR) + "/songs/lantern_song/solo.xml");
  ASSERT_FALSE(notes.empty());

  // The pointer rests in the screen's corner, over no menu item, from before
  // the window opens.
  std::system("xdotool mousemove 0 0 2>/dev/null");
  SyntheticSinger singer(micPipe, notes);
  RoadGame game(home, micPipe);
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
  // The front song: its menu rolls out, then its part, its difficulty, the
  // start button, and start.
  ASSERT_TRUE(game.PressUntilScreen("Return", "LyrvanGame", 0.8, 12)) << game.CurrentScreen();
  const double entered = Now();

  // The song's sound starts at song time 0 and stays loud to its end.
  SpeakerWatch speakers(game.speakers());
  double songStart = 0.0;
  while (songStart == 0.0 && Now() < entered + 30.0 && game.CurrentScreen() == "LyrvanGame") {
    songStart = speakers.FindLoudStretch(entered, 1.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GT(songStart, 0.0) << "the song's sound never started";
  singer.SetSongStart(songStart);

  // Sung to the end; then the results: the tally, the ranking, the table.
  ASSERT_TRUE(game.WaitForScreen("FinalScoreBreakdown", left(), 1, 6.0)) << game.CurrentScreen();
  EXPECT_GE(singer.NotesSung(), int(notes.size()) * 9 / 10) << "of " << notes.size();
  // The tally counts in game time, which a loaded machine's slow frames
  // stretch to several times its length: Return until it is done, once for
  // the ranking, once to go on.
  ASSERT_TRUE(game.PressUntilScreen("Return", "HighScores", 3.0, 14)) << game.CurrentScreen() << "\n" << game.Output();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  // A ranking score asks for the name: into the field, clear it, type it,
  // let it stand and choose Done; the save prompt follows: yes.
  game.Press("Return");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const bool askedForName = game.CurrentScreen() == "HighScores";
  if (askedForName) {
    for (int i = 0; i < 20; ++i) game.Press("BackSpace");
    game.Type(kSingerName);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    game.Press("Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    game.Press("Return");
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  // The save prompt's first answer (yes), then on to the song-completed menu.
  ASSERT_TRUE(game.PressUntilScreen("Return", "SongCompletedScreen", 3.0)) << game.CurrentScreen();
  std::this_thread::sleep_for(std::chrono::seconds(3));  // its menu comes in and takes keys
  game.Press("Down");                                    // another song
  ASSERT_TRUE(game.PressUntilScreen("Return", "SongSelectSolo", 3.0)) << game.CurrentScreen();

  const std::vector<std::string> screens = game.Screens();
  std::string passed;
  for (const std::string& s : screens) passed += s + " ";
  EXPECT_EQ(screens, (std::vector<std::string>{"QuelvinLogo", "BriselLogo", "MemoryCard", "TitleScreen", "MainMenu",
                                               "QuickPlay", "SongSelectSolo", "LyrvanGame", "FinalScoreBreakdown",
                                               "HighScores", "SongCompletedScreen", "SongSelectSolo"}))
      << passed;

  // The save on disk, read back as the next start-up reads it.
  const SavedProfile saved = ReadSave(home.path(), "1");
  EXPECT_TRUE(saved.checksumGood);
  EXPECT_TRUE(askedForName) << "the song sung scored no place in the table: " << saved.names;
  EXPECT_EQ(saved.playCount, 1);
  EXPECT_GT(saved.bestScore, kLeastScore) << saved.names;
  std::printf("sung %d of %zu notes; saved score %d; table: %s\n", singer.NotesSung(), notes.size(), saved.bestScore,
              saved.names.c_str());
}

}  // namespace
