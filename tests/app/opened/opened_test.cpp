// What the real game opens: started over a copy of its folder in which files
// and folders (pictures, logo movies) are links leading out of it, with a
// save linked out of the per-user folder, it runs to the save check with strace recording every file
// it opens, and nothing it opened lies outside its own folder, the per-user
// folder and the system's (libraries, devices). It draws offscreen, so no
// other test's game shares its display, nor it theirs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

const std::string kStrace = "/usr/bin/strace";
// The folder the save-check screen loads its pictures from: the linked folder.
const std::string kLinkedFolder = "frontend/common/textures/LDSVicon";
// The two logos shown before the save check: one movie linked out of the
// folder, and one whose folder is (movies are opened by their decoder, by path).
const std::string kLinkedVideo = "frontend/common/videos/brisel/brisel.vid";
const std::string kLinkedVideoFolder = "frontend/common/videos/jynLogo";
constexpr char kSecret[] = "SECRET-OUTSIDE-LINE";

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A private folder beside the staged game (hard links need the same disk),
// removed with everything in it.
class WorkFolder {
 public:
  WorkFolder() {
    std::string pattern = std::string(LYRVAN_BINARY_DIR) + "/opened-test-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = fs::canonical(pattern).string();
  }
  ~WorkFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  std::string File(const std::string& relative) const { return path_ + "/" + relative; }
  bool Ready() const { return !path_.empty(); }

 private:
  std::string path_;
};

// The staged game folder copied as hard links (a copy where they cannot be made).
bool CopyGameFolder(const std::string& to) {
  std::error_code ec;
  fs::copy(LYRVAN_STAGE_DIR, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
  if (!ec) return true;
  fs::remove_all(to, ec);
  fs::copy(LYRVAN_STAGE_DIR, to, fs::copy_options::recursive, ec);
  return !ec;
}

// What each successful open of the log reached: strace -y prints the file a
// returned descriptor stands for ("= 5</full/path>"), the kernel's own view,
// with every link followed.
std::vector<std::string> OpenedFiles(const std::string& log) {
  std::vector<std::string> files;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line.back() != '>') continue;
    const size_t equals = line.rfind(") = ");
    if (equals == std::string::npos) continue;
    const size_t open = line.find('<', equals);
    if (open == std::string::npos) continue;
    files.push_back(line.substr(open + 1, line.size() - open - 2));
  }
  return files;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool Inside(const std::string& path, const std::string& folder) {
  return StartsWith(path, folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

// The first process the log names is the game itself (strace's own child).
pid_t GamePid(const std::string& log) {
  const long pid = std::atol(log.c_str());
  return pid > 1 ? static_cast<pid_t>(pid) : -1;
}

TEST(OpenedFiles, TheGameOpensNothingOutsideItsFolderThePerUserFolderAndTheSystems) {
  ASSERT_TRUE(fs::exists(std::string(LYRVAN_STAGE_DIR) + "/lyrvan"));
  ASSERT_TRUE(fs::exists(kStrace)) << "tools/install-deps.sh installs strace";
  WorkFolder work;
  ASSERT_TRUE(work.Ready());
  const std::string game = work.File("game");
  const std::string outside = work.File("outside");
  ASSERT_TRUE(CopyGameFolder(game));
  ASSERT_TRUE(fs::create_directories(outside));
  // A name no other process on the machine has: a running copy elsewhere
  // would make this one a refused second copy.
  const std::string program = game + "/lyrvan-opened-" + std::to_string(getpid());
  fs::rename(game + "/lyrvan", program);

  // Config.lua leads to a file that is no Lua: read, its error would quote it.
  std::ofstream(outside + "/Config.lua") << kSecret << " root:x:0:0\n";
  fs::remove(game + "/Config.lua");
  fs::create_symlink(outside + "/Config.lua", game + "/Config.lua");
  // A folder of pictures the start-up loads, moved out and linked back.
  ASSERT_TRUE(fs::is_directory(game + "/" + kLinkedFolder));
  fs::rename(game + "/" + kLinkedFolder, outside + "/LDSVicon");
  fs::create_symlink(outside + "/LDSVicon", game + "/" + kLinkedFolder);
  ASSERT_TRUE(fs::is_regular_file(game + "/" + kLinkedVideo));
  fs::rename(game + "/" + kLinkedVideo, outside + "/brisel.vid");
  fs::create_symlink(outside + "/brisel.vid", game + "/" + kLinkedVideo);
  ASSERT_TRUE(fs::is_directory(game + "/" + kLinkedVideoFolder));
  fs::rename(game + "/" + kLinkedVideoFolder, outside + "/jynLogo");
  fs::create_symlink(outside + "/jynLogo", game + "/" + kLinkedVideoFolder);

  const std::string data = work.File("data");  // the per-user folder's base
  const std::string home = work.File("home");  // caches of the system's libraries
  ASSERT_TRUE(fs::create_directories(home));
  // The save the start-up looks for leads out of the per-user folder.
  const std::string saves = data + "/Brisel Interactive Studios/Brisel Lyrvan";
  ASSERT_TRUE(fs::create_directories(saves));
  std::ofstream(outside + "/file.sav") << kSecret;
  fs::create_symlink(outside + "/file.sav", saves + "/file.sav");
  const std::string log = work.File("opens.log");
  const std::string trace = home + "/screens.txt";
  pid_t strace = testing_support::SpawnProcess(
      {kStrace, "-f", "-y", "-qq", "-e", "trace=open,openat,openat2,creat,readlink,readlinkat", "-o", log, program},
      {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0", "XDG_DATA_HOME=" + data,
       "HOME=" + home, "XDG_CACHE_HOME=" + home + "/cache", "XDG_CONFIG_HOME=" + home + "/config",
       "LYRVAN_SCREEN_TRACE=" + trace, "LANG=en_US.UTF-8"},
      {"LC_ALL", "LC_MESSAGES", "XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY"}, work.File("game.out"), false, game);
  ASSERT_GT(strace, 0);

  // The start-up is over once the save check shows (every screen before it,
  // the sound banks and the skin are loaded) and has followed the link of the
  // save it looks for (reading a link is no open; the log shows it).
  const std::string followed = "readlink(\"" + saves + "/file.sav\"";
  bool reached = false;
  for (int i = 0; i < 1200 && !reached; ++i) {
    reached =
        ReadText(trace).find("MemoryCard") != std::string::npos && ReadText(log).find(followed) != std::string::npos;
    if (!reached) {
      if (WaitFor(strace, std::chrono::milliseconds(50)) != -1) break;
    }
  }
  const pid_t gamePid = GamePid(ReadText(log));
  if (gamePid > 0) kill(gamePid, SIGTERM);
  if (WaitFor(strace, std::chrono::seconds(20)) == -1) {
    if (gamePid > 0) kill(gamePid, SIGKILL);
    kill(strace, SIGKILL);
    waitpid(strace, nullptr, 0);
  }
  const std::string said = ReadText(work.File("game.out"));
  ASSERT_TRUE(reached) << "the save check never showed\n" << ReadText(trace) << said;

  EXPECT_THAT(said, HasSubstr("Config.lua refused: it leads outside the game's folder\n"));
  EXPECT_THAT(said, Not(HasSubstr(kSecret))) << "nothing of the outside file is quoted";
  EXPECT_THAT(said, HasSubstr(saves + "/file.sav refused: it leads outside the per-user folder\n"));
  EXPECT_THAT(said, testing::ContainsRegex("LDSVicon/[^ ]* refused: it leads outside the game's folder"));
  for (const std::string& video : {kLinkedVideo, kLinkedVideoFolder + "/jynLogo.vid"}) {
    EXPECT_THAT(said, HasSubstr(video + " refused: it leads outside the game's folder\n"));
  }

  // Folders, and beginnings of paths: the system's libraries, their data and
  // devices.
  const std::vector<std::string> folders = {game, data, home};
  const std::vector<std::string> systems = {
      "/usr/", "/lib", "/etc/", "/dev/", "/proc", "/sys/", "/var/lib/dbus/machine-id", "/var/cache/fontconfig/"};
  const std::vector<std::string> opened = OpenedFiles(ReadText(log));
  ASSERT_GT(opened.size(), 20u) << "strace recorded too little to judge";
  std::vector<std::string> strays;
  size_t ofTheGame = 0;
  for (const std::string& file : opened) {
    EXPECT_FALSE(Inside(file, outside)) << file;
    if (Inside(file, game)) ++ofTheGame;
    bool known = false;
    for (const std::string& folder : folders) known = known || Inside(file, folder);
    for (const std::string& start : systems) known = known || StartsWith(file, start);
    if (!known) strays.push_back(file);
  }
  EXPECT_THAT(strays, testing::IsEmpty());
  EXPECT_GT(ofTheGame, 20u) << "the game's own files were opened where the log shows them";
}

}  // namespace
