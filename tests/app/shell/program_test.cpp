// Start-up, shut-down and the single-instance check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/fatal_messages.h"
#include "app/program.h"
#include "app/shell.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_shell.h"
#include "recording_client.h"
#include "support/temp_dir.h"

namespace {

using platform::SoundDeviceResult;
using platform::fake::FakeShell;
using platform::fake::FakeTimeSource;
using platform::fake::RecordingSleeper;

// A /proc tree with one process per entry: "<pid>/exe" links to a file of the
// given name, "<pid>/stat" carries the state letter.
struct FakeProc {
  testing_support::TempDir dir;
  void Add(int pid, const std::string& exeName, char state = 'S') {
    std::string folder = std::to_string(pid);
    // The stat line has the form "<pid> (<name>) <state> ...", so the state letter is its third
    // field.
    dir.Write(folder + "/stat", folder + " (" + exeName + ") " + state + " 1 1 1\n");
    dir.Write(folder + "/comm", exeName + "\n");
    // An empty name leaves the process with no exe link, which exercises the fallback to comm.
    if (!exeName.empty()) {
      dir.Write("bin/" + exeName, "");
      std::filesystem::create_symlink(dir.File("bin/" + exeName), dir.File(folder + "/exe"));
    }
  }
  // A process whose "exe" link reads exactly `target` (which need not exist).
  void AddLink(int pid, const std::string& target, const std::string& comm) {
    std::string folder = std::to_string(pid);
    dir.Write(folder + "/stat", folder + " (" + comm + ") S 1 1 1\n");
    dir.Write(folder + "/comm", comm + "\n");
    std::filesystem::create_symlink(target, dir.File(folder + "/exe"));
  }
};

struct ProgramRun {
  FakeShell shell;
  RecordingClient client;
  FakeTimeSource time;
  RecordingSleeper sleeper{&time};
  ProgramClock clock{time};
  FakeProc proc;
  int exitCode = -1;

  ProgramRun() {
    ResetShellState();
    // LANG is English and LC_ALL and LC_MESSAGES are unset, so the messages compared below come
    // out in English.
    testing_support::SetEnv("LANG", "en_GB.UTF-8");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    // Process 100 is the running program itself, and selfPid in Run matches it.
    proc.Add(100, "lyrvan");
  }

  int Run() {
    ProgramEnvironment env;
    env.shell = &shell;
    env.client = &client;
    env.clock = &clock;
    env.sleeper = &sleeper;
    env.procRoot = proc.dir.path();
    env.selfPid = 100;
    exitCode = RunProgram(env);
    return exitCode;
  }

  // Every call made to either side, in order.
  std::vector<std::string> ShutdownCalls() const {
    // Client teardown calls are listed before shell ones, so only the order within each side is
    // kept.
    std::vector<std::string> out;
    for (const std::string& c : client.calls)
      if (c == "GameShutdown" || c == "ShutdownVideo" || c == "UnregisterEndpointNotifications") out.push_back(c);
    for (const std::string& c : shell.calls)
      if (c == "CloseSoundDevice" || c == "DestroyGameWindow") out.push_back(c);
    return out;
  }
};

TEST(StartUp, EachFailingStepShowsItsMessageQuitsAndUndoesOnlyWhatStarted) {
  struct Row {
    const char* name;
    std::function<void(ProgramRun&)> arrange;
    const char* message;  // nullptr: no box
    std::vector<std::string> shutdown;
  };
  // Start-up runs the instance check, the window, the sound device and then video, so each failing
  // step undoes only what came before it: nothing after the instance check or window, the window
  // after a sound failure, and notifications, sound and window after a video failure. Only the
  // instance check, no device and a busy device show a box.
  const Row rows[] = {
      {"another instance",
       [](ProgramRun& r) { r.proc.Add(200, "lyrvan"); },
       "Another instance of Brisel Lyrvan is already running.\n Please close this application in order to continue.",
       {}},
      {"window", [](ProgramRun& r) { r.shell.windowCreates = false; }, nullptr, {}},
      {"no sound device",
       [](ProgramRun& r) { r.shell.soundResult = SoundDeviceResult::NoDevice; },
       "No sound device found.\nThis game requires sound in order to run.",
       {"DestroyGameWindow"}},
      {"sound device busy",
       [](ProgramRun& r) { r.shell.soundResult = SoundDeviceResult::Busy; },
       "Sound device in use by another application.\nYou will need to close that application in order to run this game.",
       {"DestroyGameWindow"}},
      {"other sound error",
       [](ProgramRun& r) { r.shell.soundResult = SoundDeviceResult::Failed; },
       nullptr,
       {"DestroyGameWindow"}},
      {"video",
       [](ProgramRun& r) { r.client.videoStarts = false; },
       nullptr,
       {"UnregisterEndpointNotifications", "CloseSoundDevice", "DestroyGameWindow"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramRun run;
    row.arrange(run);
    EXPECT_EQ(run.Run(), kFatalExitCode) << "a failed start-up is a failure to the caller";
    if (row.message) {
      ASSERT_EQ(run.shell.boxes.size(), 1u);
      EXPECT_EQ(run.shell.boxes[0].caption, "Error");
      EXPECT_EQ(run.shell.boxes[0].text, row.message);
    } else {
      EXPECT_TRUE(run.shell.boxes.empty());
    }
    // Every failed start-up posts the quit message and never reaches GameInit or shows the window.
    EXPECT_TRUE(IsQuitMessagePosted());
    EXPECT_FALSE(run.client.Called("GameInit"));
    EXPECT_FALSE(run.client.Called("GameUpdate"));
    EXPECT_FALSE(run.client.Called("GameRender"));
    EXPECT_FALSE(run.shell.Called("ShowGameWindow"));
    EXPECT_EQ(run.ShutdownCalls(), row.shutdown);
  }
}

TEST(StartUp, SecondInstanceTouchesNoWindowDeviceOrFile) {
  ProgramRun run;
  run.proc.Add(300, "lyrvan");
  run.Run();
  // A second instance shows its box and makes no other shell or client call, so no device, window
  // or file is touched.
  EXPECT_EQ(run.shell.calls, std::vector<std::string>({"ShowErrorBox"}));
  EXPECT_TRUE(run.client.calls.empty());
}

TEST(StartUp, SuccessfulRunStartsInOrderAndShutsDownInReverse) {
  ProgramRun run;
  // The first update queues a window close, so the run ends after exactly one frame.
  run.client.onUpdate = [&] {
    platform::ShellEvent close;
    close.type = platform::ShellEventType::WindowClose;
    run.shell.events.push_back(close);
  };
  EXPECT_EQ(run.Run(), 0);
  std::vector<std::string> expectedStart = {"RegisterEndpointNotifications",
                                            "InitVideo",
                                            "SetInputWindow",
                                            "GameInit",
                                            "LoadWhiteTexture",
                                            "GameUpdate",
                                            "GameRender"};
  ASSERT_GE(run.client.calls.size(), expectedStart.size());
  EXPECT_EQ(std::vector<std::string>(run.client.calls.begin(), run.client.calls.begin() + expectedStart.size()),
            expectedStart);
  // Teardown runs the start-up steps in reverse: game, video, notifications, sound, window.
  EXPECT_EQ(run.ShutdownCalls(),
            std::vector<std::string>({"GameShutdown", "ShutdownVideo", "UnregisterEndpointNotifications",
                                      "CloseSoundDevice", "DestroyGameWindow"}));
  // The window is shown only after the cursor is hidden and the video side is up.
  auto& calls = run.shell.calls;
  auto hide = std::find(calls.begin(), calls.end(), "HideCursor");
  auto show = std::find(calls.begin(), calls.end(), "ShowGameWindow");
  EXPECT_LT(hide, show);
  EXPECT_EQ(run.client.Count("GameUpdate"), 1);
}

TEST(StartUp, AFatalMessageWhileRunningEndsTheProgramWithAFailureStatus) {
  ProgramRun run;
  // A fatal message shown during a frame ends the run with the failure status, though GameShutdown
  // still runs.
  run.client.onUpdate = [] { ShowFatalErrorMessage("No sound device found."); };
  EXPECT_EQ(run.Run(), kFatalExitCode);
  EXPECT_EQ(run.client.Count("GameUpdate"), 1);
  EXPECT_TRUE(run.client.Called("GameShutdown"));
}

TEST(StartUp, HungVideoThreadSkipsGameShutdownAndSoundRelease) {
  ProgramRun run;
  run.client.onUpdate = [&] {
    // With the video thread marked hung, teardown skips GameShutdown and CloseSoundDevice but
    // still shuts video down, unregisters notifications and destroys the window.
    SetVideoThreadHung();
    RequestQuit();
  };
  run.Run();
  EXPECT_EQ(run.ShutdownCalls(),
            std::vector<std::string>({"ShutdownVideo", "UnregisterEndpointNotifications", "DestroyGameWindow"}));
}

TEST(FatalMessages, CaptionAndTextFollowTheUserLanguage) {
  struct Row {
    const char* locale;
    const char* caption;
    const char* noDevicePrefix;
    const char* videoHungPrefix;
  };
  // Each row checks the caption and that both texts start with the given prefix. The language
  // comes from the part before "_", with or without an encoding or "@" modifier, and a bare "nl"
  // works too. "C", an empty locale, Japanese and the three-letter "deu" all fall back to English.
  const Row rows[] = {
      {"pl_PL.UTF-8", "Błąd", "Nie odnaleziono", "Film przestał"},
      {"ja_JP.UTF-8", "Error", "No sound device", "A video stopped"},
      {"de_DE", "Fehler", "Keine Soundkarte", "Ein Video reagiert"},
      {"pt_BR.UTF-8", "Erro", "Nenhum dispositivo", "Um vídeo parou"},
      {"ru_RU.UTF-8", "Ошибка", "Звуковое", "Видео перестало"},
      {"fr_CA", "Erreur", "Aucun", "Une vidéo ne répond"},
      {"C", "Error", "No sound device", "A video stopped"},
      {"", "Error", "No sound device", "A video stopped"},
      {"nl", "Fout", "Geen audio", "Een video reageert"},
      {"it_IT@euro", "Errore", "Nessuna", "Un video non risponde"},
      {"es_ES.UTF-8", "Error", "No se ha", "Un vídeo ha dejado"},
      {"deu", "Error", "No sound device", "A video stopped"},
  };
  for (const Row& row : rows) {
    int language = LanguageFromLocale(row.locale);
    EXPECT_STREQ(FatalCaption(language), row.caption) << row.locale;
    EXPECT_EQ(std::string(FatalText(FatalMessage::NoSoundDevice, language)).rfind(row.noDevicePrefix, 0), 0u)
        << row.locale;
    EXPECT_EQ(std::string(FatalText(FatalMessage::VideoDecoderHung, language)).rfind(row.videoHungPrefix, 0), 0u)
        << row.locale;
  }
}

TEST(FatalMessages, ShownOnStdoutWhenNoDisplayCanShowThem) {
  ProgramRun run;
  // LANG is changed after the constructor has set English, so the Polish text in the output shows
  // the locale is read during Run.
  testing_support::SetEnv("LANG", "pl_PL.UTF-8");
  run.proc.Add(200, "lyrvan");
  testing::internal::CaptureStdout();
  run.Run();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Błąd: Jedna wersja Brisel Lyrvan"), std::string::npos) << out;
}

TEST(NoDisplay, OnlyADriverThatShowsSomethingOrWasAskedForOpensTheWindow) {
  struct Row {
    const char* driver;
    const char* requested;  // SDL_VIDEODRIVER; nullptr when unset
    bool invisible;
  };
  // offscreen and dummy count as invisible unless SDL_VIDEODRIVER asks for them, compared without
  // regard to case and also as one entry of a comma list; an empty request counts as not asking,
  // and x11, wayland and KMSDRM are never invisible.
  const Row rows[] = {
      {"x11", nullptr, false},    {"wayland", nullptr, false},
      {"KMSDRM", nullptr, false}, {"offscreen", nullptr, true},
      {"dummy", nullptr, true},   {"offscreen", "", true},
      {"offscreen", "x11", true}, {"offscreen", "offscreen", false},
      {"dummy", "DUMMY", false},  {"offscreen", "x11,offscreen", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.driver) + " / " + (row.requested ? row.requested : "(unset)"));
    EXPECT_EQ(platform::IsInvisibleVideoDriver(row.driver, row.requested), row.invisible);
  }
}

TEST(SingleInstance, SameExecutableNameElsewhereIsAnotherInstance) {
  struct Row {
    const char* name;
    std::function<void(FakeProc&)> arrange;
    bool expected;
  };
  // Only an exact, case-sensitive name match in a live process counts as another instance: a
  // zombie ('Z') is ignored, and so is "lyrvan2".
  const Row rows[] = {
      {"same name", [](FakeProc& p) { p.Add(7, "lyrvan"); }, true},
      {"only self", [](FakeProc&) {}, false},
      {"case differs", [](FakeProc& p) { p.Add(7, "Lyrvan"); }, false},
      {"zombie", [](FakeProc& p) { p.Add(7, "lyrvan", 'Z'); }, false},
      {"other programs",
       [](FakeProc& p) {
         p.Add(7, "bash");
         p.Add(8, "lyrvan2");
       },
       false},
  };
  for (const Row& row : rows) {
    FakeProc proc;
    proc.Add(100, "lyrvan");
    row.arrange(proc);
    EXPECT_EQ(IsAnotherInstanceRunning(platform::ListProcesses(proc.dir.path()), 100), row.expected) << row.name;
  }
}

// Replacing the game's file on disk (an update, a rebuild) while it runs
// makes its link read "<path> (deleted)"; it is still the same game.
TEST(SingleInstance, AReplacedExecutableIsStillTheSameGame) {
  struct Row {
    const char* name;
    const char* self;
    const char* other;
    bool expected;
  };
  // A " (deleted)" mark is dropped from the end of either link before the names are compared, so
  // different folders with the same name still match; a mark anywhere else leaves the name as it
  // is.
  const Row rows[] = {
      {"running copy replaced", "/opt/game/lyrvan", "/opt/game/lyrvan (deleted)", true},
      {"this copy replaced", "/opt/game/lyrvan (deleted)", "/opt/game/lyrvan", true},
      {"both replaced", "/opt/game/lyrvan (deleted)", "/home/a/lyrvan (deleted)", true},
      {"another program replaced", "/opt/game/lyrvan", "/usr/bin/lyrvan2 (deleted)", false},
      {"the mark only in the middle", "/opt/game/lyrvan", "/opt/game/lyrvan (deleted).bak", false},
  };
  for (const Row& row : rows) {
    FakeProc proc;
    proc.AddLink(100, row.self, "lyrvan");
    proc.AddLink(7, row.other, "lyrvan");
    EXPECT_EQ(IsAnotherInstanceRunning(platform::ListProcesses(proc.dir.path()), 100), row.expected) << row.name;
  }
}

TEST(SingleInstance, SelfNotListedIsNoRefusal) {
  FakeProc proc;
  proc.Add(7, "lyrvan");
  proc.Add(8, "lyrvan");
  // With no entry for pid 100 there is no name of its own to compare against, so two other lyrvan
  // processes do not cause a refusal.
  EXPECT_FALSE(IsAnotherInstanceRunning(platform::ListProcesses(proc.dir.path()), 100));
}

TEST(SingleInstance, NameFallsBackToCommWhenTheExeLinkIsUnreadable) {
  FakeProc proc;
  proc.Add(100, "lyrvan");
  // Process 7 has no exe link at all, so its name is read from comm.
  proc.dir.Write("7/comm", "lyrvan\n");
  proc.dir.Write("7/stat", "7 (lyrvan) S 1\n");
  EXPECT_TRUE(IsAnotherInstanceRunning(platform::ListProcesses(proc.dir.path()), 100));
}

TEST(UserDataFolder, CreatedOnDemandWithTrailingSlashAndStable) {
  testing_support::TempDir home;
  // An absolute XDG_DATA_HOME is used as the base; the folder is created on the first call, ends
  // in a slash, and comes back unchanged on the next call.
  testing_support::SetEnv("XDG_DATA_HOME", home.File("data/share"));
  std::string first = GetUserDataFolder();
  EXPECT_EQ(first, home.File("data/share/Brisel Interactive Studios/Brisel Lyrvan/"));
  EXPECT_TRUE(std::filesystem::is_directory(first));
  EXPECT_EQ(GetUserDataFolder(), first);

  unsetenv("XDG_DATA_HOME");
  testing_support::SetEnv("HOME", home.path());
  // Without XDG_DATA_HOME the base is $HOME/.local/share.
  EXPECT_EQ(GetUserDataFolder(), home.File(".local/share/Brisel Interactive Studios/Brisel Lyrvan/"));
}

TEST(UserDataFolder, RelativeXdgIsIgnored) {
  testing_support::TempDir home;
  // A relative XDG_DATA_HOME is passed over in favour of HOME, so the result starts with the home
  // path.
  testing_support::SetEnv("XDG_DATA_HOME", "relative/path");
  testing_support::SetEnv("HOME", home.path());
  EXPECT_EQ(GetUserDataFolder().rfind(home.path(), 0), 0u);
}

TEST(ProgramFolder, CutAtTheLastSlash) {
  EXPECT_EQ(ProgramFolderOf("/opt/game/lyrvan"), "/opt/game");
  // A slash at position 0 is kept, so "/lyrvan" gives "/", while a name with no slash gives an
  // empty folder.
  EXPECT_EQ(ProgramFolderOf("/lyrvan"), "/");
  EXPECT_EQ(ProgramFolderOf("lyrvan"), "");
}

}  // namespace
