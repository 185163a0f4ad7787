// FrontendRig: the real frontend, headless, for tests. The registry's screens
// over the staged game's data (skins, scripts, fonts), drawn into the
// recording render device, driven by a scripted keyboard, with the sound
// manager over a recording event backend, the video system over steerable
// fake movies (every skin's menu movie and every song's movie exist), and
// microphones the test plugs in and out.
//
// Helpers run frames, press keys, run until a screen is current, answer the
// box, read scene nodes and keep the trace of screen changes. The game's
// random numbers are seeded with kRandomSeed. One rig at a time; main thread
// only. The save system works in a temporary folder of the rig's own.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "frontend/registry/screen_registry.h"
#include "game/game_setup.h"
#include "platform/input.h"
#include "platform/movie_source.h"

struct Song;

namespace platform {
class RenderDevice;
}

class ContentDatabase;

namespace platform::fake {
class FakeInputDevices;
class FakeMovieLibrary;
class FakeRenderDevice;
}  // namespace platform::fake

namespace Frontend {
class FrontendManager;
class FrontendSounds;
class MessageBoxW;
class OnScreenKeyboard;
struct SongPlay;
}  // namespace Frontend

namespace glScene {
class Node;
}

namespace testing_support {

class TempDir;

class FrontendRig {
 public:
  static constexpr float kFrameSeconds = 1.0f / 30.0f;  // the frame time unless set
  static constexpr uint32_t kRandomSeed = 1;

  // gameFolder: the staged game (its data is read through the file layer).
  explicit FrontendRig(const std::string& gameFolder);
  // The same with these screens registered after the table's in place of the
  // game's own (GetLateRegistrars), e.g. the academy made from other settings.
  FrontendRig(const std::string& gameFolder, std::vector<Frontend::LateRegistrar> late);
  // What the rig draws on and plays its movies from instead of its own
  // recording device and fake movies (benchmarks through the real GL device
  // and FFmpeg). The device is borrowed and must outlive the rig; the rig
  // then never presents: the caller does, after each Frame.
  struct Backends {
    platform::RenderDevice* device = nullptr;  // null: the recording device
    platform::MovieSourceFactory movies;       // empty: the fake movies
  };
  FrontendRig(const std::string& gameFolder, const Backends& backends);
  ~FrontendRig();
  FrontendRig(const FrontendRig&) = delete;
  FrontendRig& operator=(const FrontendRig&) = delete;

  // The frame time of the frames to come, in seconds.
  void SetFrameSeconds(float seconds) { frameSeconds_ = seconds; }
  float GetFrameSeconds() const { return frameSeconds_; }

  // One frame (input, frontend update, render) with only these keys down.
  void Frame(std::initializer_list<platform::InputKey> keys = {});
  void Frames(int count);
  // The key down for one frame, then up for one.
  void Press(platform::InputKey key);
  // These keys pressed and released, in order, while one frame runs long (a
  // loaded machine, a screen loading), then that frame.
  void TapWithinOneFrame(std::initializer_list<platform::InputKey> keys);
  // Frames until the named screen is current and active; false after maxFrames.
  bool RunUntilScreen(const std::string& name, int maxFrames = 300);
  // Frames until the current screen is active.
  bool Settle(int maxFrames = 300);
  // Frames until done() holds, for what another thread makes (a device
  // list, a preview, a skin): bounded by the wall clock, not a count of
  // frames, since a loaded machine may leave that thread unscheduled for
  // seconds. Pauses a little between frames so the screen's own time does
  // not race ahead meanwhile. False after wallSeconds.
  bool RunUntil(const std::function<bool()>& done, double wallSeconds = 60.0);

  // The mouse pointer at a pixel of the client area (1280 x 720), from the
  // next frame on.
  void SetPointer(int x, int y);
  // The left mouse button down for one frame, then up for one.
  void Click();
  // The mouse wheel turned by whole notches in one frame (positive away from
  // the player, negative towards), then a frame without.
  void TurnWheel(int notchesAway);

  // Update and render only, as a frame run from inside a file load does.
  void NestedFrame();

  // The box that shows (the message box, else the microphone prompt); null when none.
  Frontend::MessageBoxW* ShowingBox() const;
  // Its labels in the order given (the first is the top button).
  std::vector<std::string> BoxLabels() const;
  // Moves to the answer's button and accepts it; false when no box shows or
  // the answer has no button.
  bool AnswerBox(int answer);
  // A node of the current screen's scene; null when there is none.
  glScene::Node* FindNode(const std::string& name) const;
  // Microphones 0 and 1 as the microphone prompt sees them (both in at first).
  void SetMicrophoneConnected(int index, bool connected) { microphones_[index & 1] = connected; }

  // The save prompt (AskToSaveChanges) asks only while this is on (off at
  // first); its first answer saves the profile through the save system, and
  // any answer holds pad input a moment as in the game.
  void SetSavePromptEnabled(bool on) { savePrompt_ = on; }
  // Profile saves the prompt asked for, and how many of them were written.
  int SaveRequests() const { return saveRequests_; }
  int SavesWritten() const { return savesWritten_; }
  // Characters typed on the keyboard as the window's text input hands them
  // over (UTF-8), or Backspace; taken by the next frame's screens.
  void TypeText(const std::string& utf8);
  void TypeBackspace();
  // The save prompt after a change of saved data: off unless turned on here.
  // Its first answer then calls these writers (null: nothing to write for that part).
  // Turns the prompt on (SetSavePromptEnabled) with the profile's saving on.
  void EnableSavePrompt(std::function<bool()> saveDisplaySettings, std::function<bool()> saveMicrophoneChoice);

  // The folder "file.sav" and "checksum" are written to (ends without "/").
  const std::string& SaveFolder() const;
  // Whether the named screen became current since the trace had `from` entries
  // (a screen that moves on by itself is current for a frame or two only).
  bool Visited(const std::string& name, size_t from) const;

  std::string CurrentScreen() const;
  // Every screen made current, in order, from the first.
  const std::vector<std::string>& Trace() const { return trace_; }
  // Frontend sound events played (started by the sound system), by index.
  const std::vector<int>& Sounds() const;
  Frontend::FrontendManager& Manager() const { return *manager_; }
  // The catalogue every screen reads (the staged one until a test reloads it in place).
  ContentDatabase& Content() const { return *content_; }
  // The rig's own play, as a starter makes one: what the set-up helpers below
  // write, and what a screen entered by name is handed (EnterWithSong,
  // EnterWithResults). The results a song screen writes land in it.
  Frontend::SongPlay& Play() const { return *play_; }
  GameRecord& Record() const;
  // Changes to the named screen (as ScreenManager::GoToScreen) and hands it
  // the rig's play as the song to sing, or as the song sung with its results;
  // false for an unknown name.
  bool EnterWithSong(const std::string& name);
  bool EnterWithResults(const std::string& name);
  // The play the named song screen holds (handed by a starter, until the
  // screen leaves); null when it holds none or is no song screen.
  Frontend::SongPlay* PlayOfSongScreen(const std::string& name = "LyrvanGame") const;
  // The play's set-up for one player singing `song`'s solo part at
  // `difficulty`, as the solo song select writes it.
  void SetUpSoloSong(const Song& song, Difficulty difficulty = Difficulty::kMedium);
  // The play's set-up for the first standard song with a movie and
  // the parts the mode sings (a duet, game mode 2: parts one and two; else
  // the solo part, once a singer), difficulties 1 and 2, as a song select
  // writes it. False when the staged game has none.
  bool SetUpStandardSong(GameMode gameMode, int players);
  // The play's set-up for versus on the first song with a movie and a
  // solo part, both singers autoplayed, easy (0) against hard (2). False when
  // the staged game has none.
  bool SetUpAutoplayedVersus();
  // The play's results of the set-up's song as it ends (the song looked up as
  // the song screen does): each singer's total and its four parts (a total of
  // 0: that singer did not sing).
  void SetSongResults(float total1, const float parts1[4], float total2, const float parts2[4]);
  // The movies the video system plays: every skin's "menu.vid" opens.
  // (Neither these nor the recording device is used by a rig made over other
  // backends.)
  platform::fake::FakeMovieLibrary& Movies() const { return *movies_; }
  // A movie file that is missing makes the video system wait and draw its
  // prompt on the rig's device, frame after frame. After each prompt frame
  // the hook is told how many were drawn and says whether Start goes down
  // (through the real input), which ends the wait; without a hook Start goes
  // down after the third.
  void SetVideoWaitHook(std::function<bool(int promptFrames)> hook) { videoWaitHook_ = std::move(hook); }
  platform::fake::FakeRenderDevice& Device() const { return *device_; }
  // The keyboard, mouse and controller the pad reads (a controller counts only
  // if it was present when the input layer started: InitInputAndPad again).
  platform::fake::FakeInputDevices& Input() const { return *input_; }

 private:
  using Door = void (Frontend::Screen::*)(std::shared_ptr<Frontend::SongPlay>);
  bool EnterWith(const std::string& name, Door door);
  FrontendRig(const std::string& gameFolder, std::vector<Frontend::LateRegistrar> late, const Backends& backends);

  std::unique_ptr<TempDir> saveFolder_;
  std::unique_ptr<platform::fake::FakeRenderDevice> device_;
  std::unique_ptr<platform::fake::FakeInputDevices> input_;
  std::unique_ptr<platform::fake::FakeMovieLibrary> movies_;
  std::unique_ptr<ContentDatabase> content_;
  std::unique_ptr<Frontend::FrontendSounds> soundLog_;
  std::unique_ptr<Frontend::OnScreenKeyboard> keyboard_;  // over the shell's typed text
  std::unique_ptr<Frontend::FrontendManager> manager_;
  std::shared_ptr<Frontend::SongPlay> play_;
  std::vector<std::string> trace_;
  mutable std::vector<int> sounds_;
  bool microphones_[2] = {true, true};
  bool savePrompt_ = false;
  int saveRequests_ = 0;
  int savesWritten_ = 0;
  std::function<bool()> saveDisplaySettings_;
  std::function<bool()> saveMicrophoneChoice_;
  float frameSeconds_ = kFrameSeconds;
  int videoWaitFrames_ = 0;  // prompt frames of the current wait
  std::function<bool(int)> videoWaitHook_;
  bool clearsFrames_ = false;  // drawing on a caller's device
  std::vector<Frontend::LateRegistrar> late_;
};

}  // namespace testing_support
