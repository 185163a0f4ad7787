// Screens: every page of the frontend, created once at start-up, found by name
// and visited many times. A screen owns a scene while it is visited, fades and
// runs its enter and exit scripts, and is updated and drawn only while it is
// the current screen of its ScreenManager.
//
// A screen asks to change by name (ChangeScreen) or to go back to where it came
// from (GoBack); it then exits, and when its fade and its exit script are done
// the manager makes the next screen current at its next update. On the song's
// road the change hands the song along (HandSongTo, HandResultsTo).
//
// Main thread only. A screen borrows its manager and owns its ScreenScene.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frontend/screen_services.h"

class ContentDatabase;
class Pad;
class PlayerProfile;

namespace glScene {
class Scene;
}

namespace Frontend {

class ScreenManager;
class Screen;
struct HighScoresVisit;
struct SongPlay;

// Script commands the screen base starts and waits for.
inline constexpr const char* kCommandBackground = "background";
inline constexpr const char* kCommandOnEnter = "OnEnter";
inline constexpr const char* kCommandOnEnterNormal = "OnEnter_Normal";
inline constexpr const char* kCommandOnEnterGig = "OnEnter_Gig";
inline constexpr const char* kCommandOnExit = "OnExit";
inline constexpr const char* kCommandOnExitBack = "OnExit_Back";

inline constexpr const char* kMainMenuName = "MainMenu";
inline constexpr const char* kTitleScreenName = "TitleScreen";

// A screen's scene while it is visited. The game's builds a glScene scene from
// "scripts/shared.lua" and the screen's own script; every query is safe (false,
// nothing) while no scene is built.
class ScreenScene {
 public:
  virtual ~ScreenScene() = default;
  // Builds the scene anew and starts "background" and "OnEnter".
  virtual void Load() = 0;
  virtual void Unload() = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Update(float dt) = 0;
  virtual void Render() = 0;
  // Starts, or stops, the script command of that name.
  virtual void RunCommand(const std::string& name) = 0;
  virtual void StopCommand(const std::string& name) = 0;
  // The command's own running flag.
  virtual bool IsCommandRunning(const std::string& name) const = 0;
  // Whether the scene has a command of that name, and whether it is among the
  // commands the scene advances. Enter and exit wait on the latter, which a
  // command that finished in its first frame has already left.
  virtual bool HasScript(const std::string& name) const = 0;
  virtual bool IsScriptRunning(const std::string& name) const = 0;
  // The built scene; null while the screen is not visited.
  virtual glScene::Scene* GetScene() = 0;
};

// Makes the scene of a screen whose own script is scriptName ("" for the
// shared script alone).
using ScreenSceneMaker = std::function<std::unique_ptr<ScreenScene>(const std::string& scriptName)>;

// A screen's outside world, handed in at construction.
struct ScreenWorld {
  ScreenManager* screens = nullptr;          // borrowed; required
  ScreenSceneMaker makeScene;                // null: the screen has no scene at all
  std::function<void()> restartMenuVideo;    // null: nothing (QuitToMainMenu, QuitToTitleScreen)
  std::function<Pad*()> activePad;           // null, or null returned: no pad, no input
  std::function<void(int event)> playSound;  // a frontend sound event (SoundEvent::); null: silent
  std::function<float()> frameDelta;         // this frame's seconds; null: 0
  // The frontend's texts by string id and by key; null: the id or the key itself.
  std::function<std::string(int id)> textById;
  std::function<std::string(const char* key)> textByKey;
  // What the screens share, borrowed from whoever makes them and outliving
  // them: the player's profile and the songs. Null only where a test makes a
  // screen that needs none of them. (The song played is no part of the world:
  // the doors below carry it.)
  PlayerProfile* profile = nullptr;
  const ContentDatabase* content = nullptr;
  // The frontend's own services (menu video, skins, pointer, message box,
  // microphones, saving, the menus' marks), borrowed from the manager that
  // makes the screens; each null one does nothing (screen_services.h).
  ScreenServices services;
};

enum class ScreenState : int32_t { Active = 0, Gone = 1, Entering = 2, Exiting = 3 };

class Screen {
 public:
  using LeaveCallback = std::function<void()>;

  // The usual fade in and out of a screen; a screen with a fade of its own
  // declares its own kFadeSeconds.
  static constexpr float kFadeSeconds = 0.3f;

  Screen(std::string name, std::string scriptName, ScreenWorld world);
  virtual ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The state machine: scene, then fading and the enter or exit wait, then
  // (active) UpdateActive and, unless the screen is busy, HandleInput.
  virtual void Update(float dt);
  // Moves the fade towards 1 (direction +1) or 0 (-1); true while it is still
  // between them. A duration of 0 jumps to the end.
  virtual bool StepFade(float dt, float duration, int direction);
  virtual void HandleInput() {}
  // An active screen that cannot act on a key yet (something still moving in
  // or out, a wait): asked after UpdateActive in each active frame. While it
  // is busy HandleInput is not called and the frame's key press waits, in
  // order, for the first frame it is not: a quick player's key is not lost.
  virtual bool IsBusy() const { return false; }
  virtual void UpdateActive(float) {}
  virtual void Render();
  // Whether this frame's drawing fills the whole screen with opaque pixels,
  // so the menu background behind it would be drawn for nothing.
  virtual bool CoversScreen() const { return false; }
  // True for a screen that draws nothing of the skins (no scene, no skin
  // texture or font), so the skins may still be loading while it shows.
  virtual bool DrawsWithoutSkins() const { return false; }
  virtual void OnEnterBegin();
  virtual void OnLeave();
  virtual void OnActive() {}
  virtual void OnExitBegin();
  virtual void OnPause() {}
  virtual void OnResume() {}
  virtual void CreateDeviceResources() {}
  virtual void ReleaseDeviceResources() {}
  virtual void QuitToMainMenu();
  virtual void QuitToTitleScreen();

  // Exits towards the screen of that name. Refused, with a message, for a name
  // no screen has, for this screen's own name (it would wait for itself
  // forever) and while this screen is gone (not entered: it is not updated, so
  // it would never exit); false then, and nothing changes. A Debug build stops
  // on an unknown name and on a gone screen (app/seam_fault.h).
  bool ChangeScreen(const std::string& name);
  // The doors a screen on the song's road opens: the play to sing, the play
  // sung with its results, or the high-score table's visit. Called before the
  // screen enters; a screen with no use for them keeps the default, which
  // takes nothing. The song's road (HandSongTo, HandResultsTo,
  // HandHighScoresVisitTo) opens them. A play is never null here.
  virtual void TakeSong(std::shared_ptr<SongPlay> play);
  virtual void TakeResults(std::shared_ptr<SongPlay> play);
  virtual void TakeHighScoresVisit(const HighScoresVisit& visit);
  // Exits back to the screen this one was entered from; refused, with a
  // message, when it was entered from none or is gone (a Debug build stops on
  // the latter).
  bool GoBack();
  void SetState(ScreenState state);
  ScreenState GetState() const { return state_; }
  // Hands the exit on: the target becomes pending, or the manager goes back.
  void FinishExit();

  const std::string& GetName() const { return name_; }
  const std::string& GetScriptName() const { return scriptName_; }
  Screen* GetTarget() const { return target_; }
  Screen* GetEnteredFrom() const { return enteredFrom_; }
  void SetEnteredFrom(Screen* screen) { enteredFrom_ = screen; }
  bool IsBack() const { return back_; }
  void SetBack(bool back) { back_ = back; }
  float GetFade() const { return fade_; }
  // 255 - fade * 255, truncated.
  int GetFadeAlpha() const;
  void SetFadeDurations(float inSeconds, float outSeconds) {
    fadeIn_ = inSeconds;
    fadeOut_ = outSeconds;
  }
  float GetFadeInDuration() const { return fadeIn_; }
  float GetFadeOutDuration() const { return fadeOut_; }
  void SetLeaveCallback(LeaveCallback callback) { leaveCallback_ = std::move(callback); }
  // Null for a screen without scene.
  ScreenScene* GetScreenScene() { return scene_.get(); }
  ScreenManager* GetScreenManager() const { return world_.screens; }
  const ScreenWorld& GetWorld() const { return world_; }
  // The pad input is read from this frame; null when there is none.
  Pad* GetActivePad() const { return world_.activePad ? world_.activePad() : nullptr; }
  // The world's services; a service the world lacks is its do-nothing default.
  MenuVideoService& MenuVideo() const;
  const VideoService& Videos() const;
  PlaybackService& Playback() const;
  SkinService& Skinning() const;
  PointerService& Pointer() const;
  MessageBoxW* GetMessageBox() const;
  MicrophoneService& Mics() const;
  SavingService& Saving() const;
  MenuMarksService& Marks() const;
  PlayerProfile* GetProfile() const { return world_.profile; }
  const ContentDatabase* GetContent() const { return world_.content; }
  void PlaySoundEvent(int event) const {
    if (world_.playSound) world_.playSound(event);
  }
  // The text of that string id or key in the player's language; without a
  // frontend the id or the key itself, so a missing text shows what it is.
  std::string TextById(int id) const;
  std::string TextByKey(const char* key) const;

 protected:
  // The black quad over the layout space at the fade alpha, for screens that
  // fade; drawn only while entering or exiting.
  void DrawFadeQuad() const;

 private:
  bool ExitIsOver(bool fading) const;
  bool EnterIsOver(bool fading) const;

  std::unique_ptr<ScreenScene> scene_;
  std::string name_;
  std::string scriptName_;
  ScreenWorld world_;
  Screen* target_ = nullptr;
  Screen* enteredFrom_ = nullptr;
  bool back_ = false;
  ScreenState state_ = ScreenState::Gone;
  float fadeIn_ = 0.0f;   // seconds
  float fadeOut_ = 0.0f;  // seconds
  float fade_ = 0.0f;     // 0 (black) .. 1 (fully shown)
  LeaveCallback leaveCallback_;
};

// The song's road: `from` changes to the screen of that name, as ChangeScreen
// does, and hands that screen the play (its TakeSong), the play sung with its
// results (TakeResults), or the high-score visit (TakeHighScoresVisit). Where
// a song goes reads in the calls that send it, and screens still know one
// another by name only. Nothing is handed when the change is refused, nor
// when the play is null (false, and no change either).
bool HandSongTo(Screen& from, std::shared_ptr<SongPlay> play, const std::string& name);
bool HandResultsTo(Screen& from, std::shared_ptr<SongPlay> play, const std::string& name);
bool HandHighScoresVisitTo(Screen& from, const HighScoresVisit& visit, const std::string& name);

}  // namespace Frontend
