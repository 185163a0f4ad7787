// lyrvan-shots ROAD OUTDIR: looks at the screens without a display.
//
// Runs the staged game (under xvfb-run when there is no display), follows the
// road and leaves OUTDIR/NAME.png for every shot and OUTDIR/trace.txt with one
// line "SECONDS SCREEN" per screen change, timed from the game's start. A road
// is a text file of lines
//   SECONDS KEY         an SDL key name: Return, Escape, Up, Down, Left, Right,
//                       Space, Backspace, or a typed letter
//   SECONDS shot NAME
//   SECONDS until SCREEN  wait (at most kUntilSeconds) until SCREEN is the
//                       latest screen of the trace; every later step moves
//                       by the time waited, so a slow machine keeps the road
// timed from start-up; blank lines and lines starting with # are skipped. The
// audio drivers are the environment's, so SDL's disk driver can feed a
// recorded voice to the microphones. Keys (tapped) and shots go through
// xdotool and ImageMagick's import.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kUntilSeconds = 120.0;  // the longest an "until" step waits

struct Step {
  double seconds = 0;
  bool shot = false;
  bool until = false;  // wait for a screen
  std::string what;  // the key, or the shot's name
};

// X key names for the SDL names a road uses.
std::string XKeyName(const std::string& sdlName) {
  if (sdlName == "Space") return "space";
  if (sdlName == "Backspace") return "BackSpace";
  return sdlName;  // Return, Escape, Up, Down, Left, Right and letters are the same
}

bool ReadRoad(const std::string& path, std::vector<Step>* steps) {
  std::ifstream in(path);
  if (!in) {
    std::printf("lyrvan-shots: cannot read the road %s\n", path.c_str());
    return false;
  }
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
      std::printf("lyrvan-shots: %s:%d: expected \"SECONDS KEY\", \"SECONDS shot NAME\" or \"SECONDS until SCREEN\"\n",
                  path.c_str(), number);
      return false;
    }
    step.shot = second == "shot";
    step.until = second == "until";
    step.what = step.shot || step.until ? third : second;
    if (step.shot && step.what.find('/') != std::string::npos) {
      std::printf("lyrvan-shots: %s:%d: a shot's name is a file name, not a path\n", path.c_str(), number);
      return false;
    }
    steps->push_back(step);
  }
  return true;
}

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Run(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// The screen named on the trace's last line; "" before the first.
std::string LatestScreen(const std::filesystem::path& trace) {
  std::ifstream in(trace);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  const size_t blank = last.find(' ');
  return blank == std::string::npos ? std::string() : last.substr(blank + 1);
}

std::string FindWindow() {
  std::string id = Run("xdotool search --name '^Brisel Lyrvan$' 2>/dev/null | head -1");
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::printf("usage: lyrvan-shots ROAD OUTDIR\n");
    return 2;
  }
  const std::string road = argv[1];
  const std::filesystem::path outDir = argv[2];
  std::vector<Step> steps;
  if (!ReadRoad(road, &steps)) return 2;

  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    // Again, under a virtual display.
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1280x720x24", self.c_str(), argv[1], argv[2],
           static_cast<char*>(nullptr));
    std::printf("lyrvan-shots: no display, and xvfb-run could not start (%s)\n", std::strerror(errno));
    return 1;
  }

  std::error_code error;
  std::filesystem::create_directories(outDir, error);
  const std::filesystem::path game = std::filesystem::path(LYRVAN_STAGE_DIR) / "lyrvan";
  const std::filesystem::path rawTrace = outDir / "trace.txt";
  std::filesystem::remove(rawTrace, error);

  const pid_t pid = fork();
  if (pid < 0) {
    std::printf("lyrvan-shots: cannot start the game\n");
    return 1;
  }
  if (pid == 0) {
    setenv("LYRVAN_SCREEN_TRACE", rawTrace.c_str(), 1);
    if (chdir(LYRVAN_STAGE_DIR) != 0) _exit(127);
    execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };

  std::string window;
  while (window.empty() && elapsed() < 30.0) {
    window = FindWindow();
    if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::printf("lyrvan-shots: the game ended before its window opened\n");
      return 1;
    }
  }
  if (window.empty()) {
    std::printf("lyrvan-shots: the game's window never opened\n");
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 1;
  }

  std::system(("xdotool windowfocus --sync " + window + " 2>/dev/null").c_str());
  int failures = 0;
  double shift = 0.0;  // seconds the "until" steps have waited beyond their time
  for (const Step& step : steps) {
    const double due = step.seconds + shift;
    const double wait = due - elapsed();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    if (step.until) {
      const double limit = elapsed() + kUntilSeconds;
      while (LatestScreen(rawTrace) != step.what && elapsed() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (LatestScreen(rawTrace) != step.what) {
        std::printf("lyrvan-shots: %s never came (the trace ends at %s)\n", step.what.c_str(),
                    LatestScreen(rawTrace).c_str());
        ++failures;
      }
      shift += std::max(0.0, elapsed() - due);
    } else if (step.shot) {
      const std::filesystem::path png = outDir / (step.what + ".png");
      const int rc = std::system(("/usr/bin/import -window " + window + " " + Quote(png.string())).c_str());
      if (rc != 0) {
        std::printf("lyrvan-shots: shot %s failed\n", step.what.c_str());
        ++failures;
      }
    } else {
      // A tap through the keyboard itself (the window has the focus): the game
      // takes every press, however short, even when its frames run long.
      const std::string key = Quote(XKeyName(step.what));
      std::system(("xdotool windowfocus " + window + " key " + key).c_str());
    }
  }

  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!std::filesystem::exists(rawTrace)) {
    std::printf("lyrvan-shots: the game wrote no trace\n");
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
