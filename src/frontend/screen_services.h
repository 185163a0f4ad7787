// Screen services: the small parts of the frontend a screen may touch, each an
// interface whose own bodies are the defaults a screen gets without a frontend
// (a test's screen made alone): they do nothing, or answer "none", "off" or
// "not stopped". The frontend manager implements them all and lends them to
// every screen it makes through ScreenWorld::services, so a screen's world
// shows all it reaches and a test may hold more than one frontend.
//
// Main thread only. Every pointer a service hands out is borrowed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "render/video_system.h"

class Cursor;
class Font;
class Video;
struct Skin;
struct TypedText;
struct GameSetup;

namespace glScene {
class Scene;
}

namespace Frontend {

class MessageBoxW;
class OnScreenKeyboard;
class Screen;
class ScreenManager;
struct ScreenWorld;
struct SkinLayout;

// The menu background video behind the menus.
class MenuVideoService {
 public:
  virtual ~MenuVideoService() = default;
  virtual void SetMenuVideoEnabled(bool) {}
  virtual void SetMenuVideoPaused(bool) {}
  // Fades the video out, or back in, over that many seconds.
  virtual void PauseMenuVideo(float) {}
  virtual void ResumeMenuVideo(float) {}
  // The frontend skin's own video, or that file in its place.
  virtual void SetMenuVideoFromSkin() {}
  virtual void SetMenuVideoFile(const std::string&) {}
  // From the beginning, as the menus want after a song.
  virtual void RestartMenuVideo() {}
  // Without a frontend no video plays.
  virtual bool IsMenuVideoStopped() const { return true; }
};

// The movies a screen plays of its own (clips, song previews, the team
// game's win), opened and given back through the game's video system. Safe
// from the song previews' load worker. Without a frontend nothing opens.
class VideoService {
 public:
  virtual ~VideoService() = default;
  // The movie with the video system's flags, sound track 0 the first, drawn
  // at `drawn` when known; null when it cannot be opened. It is the video
  // system's until CloseVideo.
  virtual Video* OpenVideo(const std::string&, uint32_t /*flags*/, uint32_t /*soundTrack*/ = 0,
                           VideoDrawnArea /*drawn*/ = {}) const {
    return nullptr;
  }
  virtual void CloseVideo(Video*) const {}
};

// Songs and clips as the whole frontend sees them: whether one plays, every
// open video, and the microphones' monitoring.
class PlaybackService {
 public:
  virtual ~PlaybackService() = default;
  virtual void SetPlaying(bool) {}
  virtual bool IsPlaying() const { return false; }
  virtual void PauseAllVideos() const {}
  virtual void ResumeAllVideos() const {}
  virtual void MuteAllVideos() {}
  virtual void MuteMonitoring() const {}
  virtual void UnmuteMonitoring() const {}
};

// The skins: their fonts and scenes, the chosen frontend skin, and the game
// skin's layout around a game. Without a frontend there is no skin.
class SkinService {
 public:
  virtual ~SkinService() = default;
  // A font of the skins by its name; null while no skin has it built.
  virtual ::Font* SkinFont(const char*) const { return nullptr; }
  // The screens' text font; null until it is built.
  virtual Font* GetTextFont() const { return nullptr; }
  virtual glScene::Scene* GetSharedSkinScene() const { return nullptr; }
  virtual glScene::Scene* GetFrontendSkinScene() const { return nullptr; }
  virtual const Skin* GetLoadedSkin() const { return nullptr; }
  virtual void SelectSkin(const std::string&) {}
  virtual void LoadSkin() {}
  virtual void UnloadSkin() {}
  // A game's heap level, and the game skin's layout read afresh.
  virtual void BeginGame() {}
  virtual void EndGame() {}
  // A song about to open its video: the menus' pictures the current screen
  // does not show are given back until the video covers the screen; the menu
  // background's tiles too when `videoCovers` (the video will cover the whole
  // screen from its first picture, which it has when it opens).
  virtual void ParkMenuPictures(bool /*videoCovers*/) {}
  // An empty layout without a frontend.
  virtual const SkinLayout& GetSkinLayout() const;
};

// The mouse pointer.
class PointerService {
 public:
  virtual ~PointerService() = default;
  virtual void ShowCursor(bool) {}
  virtual Cursor* GetCursor() const { return nullptr; }
  // The pointer in layout units; false while there is none.
  virtual bool GetPointer(float*, float*) const { return false; }
};

// The frontend's modal message box; null: no box, nothing is asked.
class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  virtual MessageBoxW* GetMessageBox() const { return nullptr; }
};

// The microphones, and the prompt that watches over them.
class MicrophoneService {
 public:
  virtual ~MicrophoneService() = default;
  // Enumerates the microphones again and reopens them.
  virtual void RefreshMicrophones() const {}
  virtual int CountConnectedMicrophones() const { return 0; }
  virtual bool IsMicrophoneConnected(int) const { return false; }
  virtual void SetPadRemovedCheckEnabled(bool) {}
};

// What a failed save tells the player (one button, label 380): the profile
// was not written, so this progress is not kept; or only the display settings
// or the microphone choice were not.
inline constexpr const char* kSaveFailedKey = "MEMCARD_Save_Failed";
inline constexpr const char* kSettingsFailedKey = "MEMCARD_Settings_Failed";
inline constexpr int kSaveFailedOkId = 380;

// Saving what the player changed.
class SavingService {
 public:
  virtual ~SavingService() = default;
  // Asks whether to save (the save prompt); nothing without a frontend.
  virtual void AskToSaveChanges() {}
  // The display settings and the microphone choice; true when nothing failed.
  virtual bool SaveOtherSettings() const { return true; }
  virtual void ShowSaveFailure(bool, bool) {}
  // Holds pad input for that many seconds, the keys pressed meanwhile dropped.
  virtual void SuppressInput(float) const {}
  // Holds pad input for that many seconds, the keys pressed meanwhile kept
  // for whoever takes input next.
  virtual void HoldInput(float) const {}
};

// The marks the menus leave for one another: the title's fade from black, the
// screen to come back to, the attract screen's idle timer.
class MenuMarksService {
 public:
  virtual ~MenuMarksService() = default;
  virtual void SetTitleOverlay(bool) {}
  virtual bool IsTitleOverlay() const { return false; }
  virtual void SetReturnScreen(const std::string&) {}
  // "" without a frontend.
  virtual const std::string& GetReturnScreen() const;
  virtual bool IsControllerAbsentAtStart() const { return false; }
  virtual void SetAttractTimerEnabled(bool) {}
};

// The in-game screens, for the microphone prompt: which screen is one, how to
// pause it and how to leave its song. Set by whoever registers them.
struct InGameScreenHooks {
  std::function<bool(const Screen*)> isInGame;
  std::function<void(Screen*)> pause;
  std::function<void(Screen*)> quit;
  // The set-up of the song the in-game screen sings; null: none handed.
  std::function<const GameSetup*(const Screen*)> setup;
};

// What the registry and the screens made after start-up (the gig's) wire into
// the frontend that makes them. Screens themselves never use it.
class ScreenWiring {
 public:
  virtual ~ScreenWiring() = default;
  // Registers and keeps a screen made after start-up; false without a frontend.
  virtual bool AdoptScreen(std::unique_ptr<Screen>) { return false; }
  // Null without a frontend.
  virtual ScreenManager* GetScreens() { return nullptr; }
  virtual const ScreenWorld* GetWorldOfScreens() const { return nullptr; }
  virtual void SetAttractTick(std::function<void(float dt)>) {}
  virtual void SetAttractTimerHook(std::function<void(bool on)>) {}
  virtual void SetVideoScreenTest(std::function<bool(const Screen*)>) {}
  virtual void SetInGameScreenHooks(InGameScreenHooks) {}
};

// The services a screen is lent; each null one is its class's default.
// The typed text and the on-screen keyboard are the process's own (app,
// frontend); null: nothing is typed.
struct ScreenServices {
  MenuVideoService* menuVideo = nullptr;
  VideoService* videos = nullptr;
  PlaybackService* playback = nullptr;
  SkinService* skins = nullptr;
  PointerService* pointer = nullptr;
  MessageBoxService* messageBox = nullptr;
  MicrophoneService* microphones = nullptr;
  SavingService* saving = nullptr;
  MenuMarksService* marks = nullptr;
  ScreenWiring* wiring = nullptr;
  TypedText* typedText = nullptr;
  OnScreenKeyboard* keyboard = nullptr;
};

}  // namespace Frontend
