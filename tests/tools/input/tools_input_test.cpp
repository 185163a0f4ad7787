// The tools refuse bad input with one clear line on stderr and a non-zero
// status, and never abort, hang or read without end; --help prints the usage.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

// The test process's own environment, copied into each tool's environment below.
extern char** environ;

namespace {

struct ToolRun {
  int status = -1;  // exit status; 128 + signal when killed; -1 when it had to be stopped
  std::string out, err;
};

// Runs argv with stdin from /dev/null, for at most `limit`.
ToolRun RunTool(const std::vector<std::string>& argv, const testing_support::TempDir& dir,
                std::chrono::seconds limit = std::chrono::seconds(60)) {
  // stdout and stderr go to tool.out and tool.err in the test's folder, truncated on every run, so
  // each run reads back only its own output.
  ToolRun run;
  const std::string outPath = dir.File("tool.out"), errPath = dir.File("tool.err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // posix_spawn takes char* arrays, so argv is copied into strings the pointers can point into;
  // copy must live until the spawn is done.
  std::vector<std::string> copy = argv;
  std::vector<char*> args;
  for (std::string& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  // Every inherited ASAN_OPTIONS entry is dropped and replaced by one that turns leak detection
  // off, so a leak report cannot add lines to stderr or change the exit status the checks look at.
  std::vector<std::string> env = {"ASAN_OPTIONS=detect_leaks=0"};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn, unlike posix_spawnp, does not search PATH, so args[0] must be a path to the tool.
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // A spawn that fails returns status -1 with out and err empty.
  if (rc != 0) return run;
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  bool ended = false;
  // Polling every 10 ms instead of a blocking wait lets a tool that hangs, say one reading a pipe
  // nobody writes to, be caught at the limit.
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A tool still running at the limit is killed and reaped, and its status stays -1.
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else {
    // Death by a signal maps to 128 plus its number, so signal 6 gives 134, which the bad-input
    // checks reject.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Both files are read even after a kill, so whatever the tool wrote before it was stopped still
  // reaches the failure message.
  run.out = dir.Read("tool.out");
  run.err = dir.Read("tool.err");
  return run;
}

// A tool's name, as it must begin each of its error lines, and the path the build gave for it.
struct Tool {
  const char* name;
  std::string path;
};

// The first five tools are always listed; fontbuilder and lyrvan-shots join only when the build
// defines their paths, and cases for a tool not listed are skipped.
std::vector<Tool> Tools() {
  std::vector<Tool> tools = {{"lyrvan-archive", LYRVAN_ARCHIVE_TOOL},
                             {"lyrvan-pitch", LYRVAN_PITCH_TOOL},
                             {"lyrvan-score", LYRVAN_SCORE_TOOL},
                             {"lyrvan-strings", LYRVAN_STRINGS_TOOL},
                             {"lyrvan_demosongs", LYRVAN_DEMOSONGS_TOOL}};
#ifdef LYRVAN_FONT_TOOL
  tools.push_back({"fontbuilder", LYRVAN_FONT_TOOL});
#endif
#ifdef LYRVAN_SHOTS_TOOL
  tools.push_back({"lyrvan-shots", LYRVAN_SHOTS_TOOL});
#endif
  return tools;
}

TEST(ToolInput, HelpPrintsTheUsage) {
  testing_support::TempDir dir;
  for (const Tool& tool : Tools()) {
    // Both spellings must exit 0, start stdout with the usage and leave stderr empty.
    for (const char* flag : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(tool.name) + " " + flag);
      const ToolRun run = RunTool({tool.path, flag}, dir);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out.rfind("usage: ", 0), 0u) << run.out;
      EXPECT_EQ(run.err, "");
    }
    // No arguments at all: the usage, on stderr, and a failure.
    SCOPED_TRACE(tool.name);
    // With no arguments the usage goes to stderr instead, and the status must be exactly 2.
    const ToolRun bare = RunTool({tool.path}, dir);
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(bare.err.rfind("usage: ", 0), 0u) << bare.err;
  }
}

// One refusal to check: which tool, its arguments, and a fragment its single stderr line must
// contain.
struct BadInput {
  const char* what;
  std::vector<std::string> args;  // after the tool; "@dir" is a folder, "@fifo" a pipe nobody writes to
  const char* tool;
  const char* says;  // part of the one line on stderr
};

TEST(ToolInput, BadInputIsRefusedWithOneLine) {
  testing_support::TempDir dir;
  ASSERT_TRUE(dir.Write("folder/inside.txt", "x"));
  const std::string folder = dir.File("folder");
  const std::string fifo = dir.File("silent.fifo");
  // The fifo never gets a writer, and opening a fifo for reading blocks until one appears, so a
  // tool that opens it without first checking what it is hangs until RunTool's limit.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(dir.Write("track.xml",
                        "<Track><Pages><Page><Notes><Note midi_note=\"60\" start=\"0\" end=\"1\"/></Notes></Page>"
                        "</Pages></Track>"));
  const std::string track = dir.File("track.xml");
  ASSERT_TRUE(dir.Write("frames.txt", "0.0\n0.016\nsoon\n"));
  // Roads of lyrvan-shots: one without a step, one with a step it cannot read.
  ASSERT_TRUE(dir.Write("empty_road.txt", "# only a comment\n\n"));
  const std::string emptyRoad = dir.File("empty_road.txt");
  // A step with a time and a verb but no name; good_road.txt holds the same step with its name.
  ASSERT_TRUE(dir.Write("bad_road.txt", "2.0 shot\n"));
  const std::string badRoad = dir.File("bad_road.txt");
  ASSERT_TRUE(dir.Write("good_road.txt", "2.0 shot first\n"));
  const std::string goodRoad = dir.File("good_road.txt");
  const std::string frames = dir.File("frames.txt");
  // An archive whose index is a folder, and one whose data file is.
  ASSERT_TRUE(dir.Write("a/Archive.log/x", "x"));
  std::string index = "x\r\n1\r\nEOF\r\n";
  for (char& c : index) c = static_cast<char>(c ^ 0x5D);  // as the archive stores it
  // b's index is written in the stored form, so the tool can read past it and meet b/Archive,
  // which the next Write makes a folder.
  ASSERT_TRUE(dir.Write("b/Archive.log", index));
  ASSERT_TRUE(dir.Write("b/Archive/x", "x"));
  // An archive whose index is an endless device, and one whose index is a pipe.
  ASSERT_TRUE(dir.Write("z/Archive", ""));
  // /dev/zero never reaches end of file, so reading it as an index would go on without end unless
  // the tool first checks that it is a regular file.
  std::filesystem::create_symlink("/dev/zero", dir.File("z/Archive.log"));
  ASSERT_TRUE(dir.Write("p/Archive", ""));
  // p's index is a link to the fifo that nobody writes to.
  std::filesystem::create_symlink(fifo, dir.File("p/Archive.log"));

  const std::vector<Tool> tools = Tools();
  // An empty path means the tool is not in the list, which the loop takes as not built.
  auto pathOf = [&tools](const char* name) {
    for (const Tool& t : tools)
      if (std::string(t.name) == name) return t.path;
    return std::string();
  };
  // lyrvan-score's note track is named relative to --data, so "/" with "dev/zero" reaches the
  // endless device; the --px cases expect the size to be refused even though --ttf names
  // track.xml; and --sing with bad_road.txt gives a song file that holds no notes.
  const std::vector<BadInput> cases = {
      {"archive index is a folder", {"list", dir.File("a/Archive")}, "lyrvan-archive", "is a folder"},
      {"archive to extract is a folder",
       {"extract", dir.File("b/Archive"), dir.File("out")},
       "lyrvan-archive",
       "is a folder"},
      {"archive index is an endless device", {"list", dir.File("z/Archive")}, "lyrvan-archive", "not a regular file"},
      {"archive index is a pipe nobody writes to",
       {"extract", dir.File("p/Archive"), dir.File("out")},
       "lyrvan-archive",
       "not a regular file"},
      {"folder to pack is a file", {"pack", track, dir.File("out")}, "lyrvan-archive", "cannot read folder"},
      {"recording is a folder", {folder}, "lyrvan-pitch", "is a folder"},
      {"recording is endless", {"/dev/zero"}, "lyrvan-pitch", "not a regular file"},
      {"recording is a pipe nobody writes to", {fifo}, "lyrvan-pitch", "not a regular file"},
      {"recording is missing", {dir.File("none.wav")}, "lyrvan-pitch", "cannot open"},
      {"voice is endless", {"--data", dir.path(), "track.xml", "/dev/zero"}, "lyrvan-score", "not a regular file"},
      {"voice is a pipe nobody writes to",
       {"--data", dir.path(), "track.xml", fifo},
       "lyrvan-score",
       "not a regular file"},
      {"voice is a folder", {"--data", dir.path(), "track.xml", folder}, "lyrvan-score", "is a folder"},
      {"note track is a pipe nobody writes to",
       {"--data", dir.path(), "silent.fifo", "-"},
       "lyrvan-score",
       "cannot be read"},
      {"note track is a folder", {"--data", dir.path(), "folder", "-"}, "lyrvan-score", "cannot be read"},
      {"note track is an endless device", {"--data", "/", "dev/zero", "-"}, "lyrvan-score", "cannot be read"},
      {"note track is missing", {"--data", dir.path(), "none.xml", "-"}, "lyrvan-score", "no note track"},
      {"frame list is endless",
       {"--data", dir.path(), "--frames", "/dev/zero", "track.xml", "-"},
       "lyrvan-score",
       "not a regular file"},
      {"frame list is a pipe nobody writes to",
       {"--data", dir.path(), "--frames", fifo, "track.xml", "-"},
       "lyrvan-score",
       "not a regular file"},
      {"frame list is a folder",
       {"--data", dir.path(), "--frames", folder, "track.xml", "-"},
       "lyrvan-score",
       "is a folder"},
      {"frame list holds a word",
       {"--data", dir.path(), "--frames", frames, "track.xml", "-"},
       "lyrvan-score",
       "line 3: not a number"},
      {"string source is endless", {"/dev/zero", dir.File("game")}, "lyrvan-strings", "not a regular file"},
      {"string source is a pipe nobody writes to", {fifo, dir.File("game")}, "lyrvan-strings", "not a regular file"},
      {"string source is a folder", {folder, dir.File("game")}, "lyrvan-strings", "is a folder"},
      {"negative length", {track, dir.File("out.vid"), "-3"}, "lyrvan_demosongs", "above 0"},
      {"length that is no number", {track, dir.File("out.vid"), "soon"}, "lyrvan_demosongs", "above 0"},
      {"odd picture size", {"--size", "1281x720", track, dir.File("out.vid")}, "lyrvan_demosongs", "--size wants"},
      {"picture size beyond 4K",
       {"--size", "8192x4320", track, dir.File("out.vid")},
       "lyrvan_demosongs",
       "--size wants"},
      {"picture size that is no size",
       {"--size", "large", track, dir.File("out.vid")},
       "lyrvan_demosongs",
       "--size wants"},
      {"picture size missing", {"--size"}, "lyrvan_demosongs", "--size wants"},
      {"note track is endless", {"/dev/zero", dir.File("out.vid")}, "lyrvan_demosongs", "not a regular file"},
      {"note track is a pipe nobody writes to", {fifo, dir.File("out.vid")}, "lyrvan_demosongs", "not a regular file"},
      {"cover of an endless note track",
       {"--thumbnail", "/dev/zero", dir.File("thumb.tex")},
       "lyrvan_demosongs",
       "not a regular file"},
      {"cover of a folder", {"--thumbnail", folder, dir.File("thumb.tex")}, "lyrvan_demosongs", "is a folder"},
      {"cover into a missing folder",
       {"--thumbnail", track, dir.File("none/thumb.tex")},
       "lyrvan_demosongs",
       "cannot write"},
      {"absurd font size",
       {"text", "--ttf", track, "--px", "100000", "--png", dir.File("f.png")},
       "fontbuilder",
       "--px wants"},
      {"negative font size",
       {"text", "--ttf", track, "--px", "-5", "--png", dir.File("f.png")},
       "fontbuilder",
       "--px wants"},
      {"font size that is no number",
       {"text", "--ttf", track, "--px", "big", "--png", dir.File("f.png")},
       "fontbuilder",
       "--px wants"},
      {"font is endless",
       {"text", "--ttf", "/dev/zero", "--px", "32", "--png", dir.File("f.png")},
       "fontbuilder",
       "not a regular file"},
      {"font is a pipe nobody writes to",
       {"text", "--ttf", fifo, "--px", "32", "--png", dir.File("f.png")},
       "fontbuilder",
       "not a regular file"},
      {"font is a folder",
       {"text", "--ttf", folder, "--px", "32", "--png", dir.File("f.png")},
       "fontbuilder",
       "is a folder"},
      {"road is a folder", {folder, dir.File("shots")}, "lyrvan-shots", "is a folder"},
      {"road is empty", {emptyRoad, dir.File("shots")}, "lyrvan-shots", "has no steps"},
      {"road is missing", {dir.File("none.txt"), dir.File("shots")}, "lyrvan-shots", "cannot open"},
      {"road is endless", {"/dev/zero", dir.File("shots")}, "lyrvan-shots", "not a regular file"},
      {"road is a pipe nobody writes to", {fifo, dir.File("shots")}, "lyrvan-shots", "not a regular file"},
      {"road step without its name", {badRoad, dir.File("shots")}, "lyrvan-shots", "bad_road.txt:1: expected"},
      {"song to sing is a folder", {"--sing", folder, goodRoad, dir.File("shots")}, "lyrvan-shots", "is a folder"},
      {"song to sing has no notes",
       {"--sing", badRoad, goodRoad, dir.File("shots")},
       "lyrvan-shots",
       "no notes to sing"},
  };
  for (const BadInput& c : cases) {
    const std::string path = pathOf(c.tool);
    if (path.empty()) continue;  // a tool this machine does not build
    SCOPED_TRACE(std::string(c.tool) + ": " + c.what);
    std::vector<std::string> argv = {path};
    // The case's arguments follow the tool's path, which is argv[0].
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ToolRun run = RunTool(argv, dir);
    // -1 means RunTool had to kill the tool at its limit.
    EXPECT_NE(run.status, -1) << "still running after 20 s";
    // The status must be a plain non-zero exit: 0 would mean the bad input was accepted, and 128
    // or more means a signal ended the tool.
    EXPECT_GT(run.status, 0);
    EXPECT_LT(run.status, 128) << "ended by a signal";
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // One line, naming the tool.
    EXPECT_EQ(run.err.rfind(std::string(c.tool) + ": ", 0), 0u) << run.err;
    // The first newline must be the last character, so stderr holds exactly one line, and that
    // line ends in a newline.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

#ifdef LYRVAN_SHOTS_TOOL
// lyrvan-shots runs the game in the game's own folder. An OUTDIR given
// relative to where the tool was started must still get the game's trace,
// or every "until" step waits out its 120 s and fails. The tool is run with no
// display, so it starts an X server of its own (its window cannot be taken by
// another test's).
TEST(ToolInput, ShotsWithARelativeOutdirFollowsTheRoadAndWritesItsTraceThere) {
  testing_support::TempDir dir;
  // A fresh per-user folder: the save check asks to make a save and waits.
  ASSERT_TRUE(dir.Write("home/.keep", ""));
  // The road waits until the trace shows MemoryCard, then takes a shot named memory_card half a
  // second later.
  ASSERT_TRUE(dir.Write("road.txt", "0 until MemoryCard\n0.5 shot memory_card\n"));
  // Staying under the until step's 120 s means a road stuck waiting fails here, with its log,
  // rather than passing late.
  constexpr double kLimit = 100.0;  // seconds: the game's start-up in a sanitizer build, well short of an until's 120
  // road.txt and out are relative names, and the checks below look for the results under dir, so
  // the tool must resolve out against the folder it was started in, not the game's.
  const pid_t pid = testing_support::SpawnProcess(
      {LYRVAN_SHOTS_TOOL, "road.txt", "out"},
      {"XDG_DATA_HOME=" + dir.File("home"), "ASAN_OPTIONS=detect_leaks=0", "SDL_AUDIODRIVER=dummy"}, {"DISPLAY"},
      dir.File("shots.log"), true, dir.path());
  ASSERT_GT(pid, 0);
  int status = -1;
  bool ended = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kLimit);
  // Polls every 100 ms until the tool exits or kLimit passes.
  while (!ended && std::chrono::steady_clock::now() < end) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!ended) {
    kill(pid, SIGTERM);  // xvfb-run and the game end with it
    waitpid(pid, &status, 0);
  }
  const std::string log = dir.Read("shots.log");
  EXPECT_TRUE(ended) << "still waiting after " << kLimit << " s\n" << log;
  // This passes only when the tool ended by itself with status 0, so a timeout fails here as well
  // as above.
  EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
  // The trace must name MemoryCard, the state the road's until step waited for, and the shot taken
  // after it must exist as a PNG under out.
  EXPECT_NE(dir.Read("out/trace.txt").find("MemoryCard"), std::string::npos) << log;
  EXPECT_TRUE(std::filesystem::exists(dir.File("out/memory_card.png"))) << log;
}
#endif

}  // namespace
