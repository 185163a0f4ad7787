// FrontendManager: the one frontend object. It owns the screen manager with
// every screen, the current game record, the shared skin and the chosen
// frontend skin (scene, cursor, menu background and video, sound events), the
// message box and the microphone prompt; it runs the frontend's frame update
// and render, and pauses the whole frontend while a box is up.
//
// Whoever makes one owns it: the game's start-up (src/main) or a test. There
// is no process-wide instance: screens reach only the services it lends them
// in their world (screen_services.h), so a test may make as many managers as
// it likes. Its outside world is a FrontendWorld handed in at creation.
//
// A file load may run a whole frame from inside a frontend update (every open
// ticks the main loop): such a nested update does nothing, and a nested
// render draws only what is complete, so a screen half entered is safe.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/generic_menu.h"
#include "frontend/menu_background.h"
#include "frontend/menu_texture_parking.h"
#include "frontend/message_box.h"
#include "frontend/pad_removed_screen.h"
#include "frontend/screen.h"
#include "frontend/screen_manager.h"
#include "frontend/screen_services.h"
#include "frontend/skin_layout.h"
#include "frontend/skin_loader.h"
#include "frontend/sound_events.h"
#include "game/game_setup.h"

class ContentDatabase;
class Cursor;
class PlayerProfile;
class Font;
struct Skin;

namespace glScene {
class Scene;
}

namespace Frontend {

// The frontend's sound events, by index; the game's plays them through the
// sound manager. Every call is safe before a group is loaded.
class FrontendSounds {
 public:
  virtual ~FrontendSounds() = default;
  // The skin's sound project; false when it did not load.
  virtual bool LoadGroup(const std::string& group) = 0;
  virtual void UnloadGroup() = 0;
  virtual void CreateEvent(int index, const char* name) = 0;
  virtual void DestroyEvent(int index) = 0;
  virtual bool HasEvent(int index) const = 0;
  virtual void Play(int index) = 0;
  virtual void PauseAll() = 0;
  virtual void ResumeAll() = 0;
};

// Registers every screen with the manager (the registry does this).
using ScreenRegistrar =
    std::function<bool(ScreenManager& manager, const ScreenWorld& world, std::vector<std::unique_ptr<Screen>>& owned)>;

struct FrontendWorld {
  std::function<Pad*()> activePad;  // null: no pad
  std::function<void(uint32_t mask)> blockPadButtons;
  FrontendSounds* sounds = nullptr;  // borrowed; null: silent
  MenuVideoWorld menuVideo;
  // The screens' own movies (VideoService); null: none opens.
  std::function<Video*(const std::string& file, uint32_t flags, uint32_t soundTrack, VideoDrawnArea drawn)> openVideo;
  std::function<void(Video*)> closeVideo;
  std::function<void()> pauseVideos;  // every open video
  std::function<void()> resumeVideos;
  std::function<void()> muteVideos;
  std::function<bool()> monitoringMuted;
  std::function<void()> muteMonitoring;
  std::function<void()> unmuteMonitoring;
  const ContentDatabase* content = nullptr;  // borrowed; null: no skins, no songs
  PlayerProfile* profile = nullptr;          // borrowed; the screens' profile
  std::function<void()> showBusyIcon;        // around skin loads
  std::function<void()> hideBusyIcon;
  std::function<bool()> busyIconShown;
  std::function<float()> frameDelta;  // seconds; the game's frame delta (null: 0)
  std::function<uint32_t()> frameNumber;
  std::function<std::string(int id)> stringById;  // localised strings
  std::function<std::string(const char* key)> stringByKey;
  PadRemovedWorld microphones;                // the prompt's checks (playing and game mode are filled in)
  std::function<void(float dt)> attractTick;  // the attract screen's idle timer
  bool localise = true;                       // screen texts through the string table
  // Saving what the player changed (the save prompt).
  std::function<bool()> savingEnabled;  // the profile's saving is on
  std::function<bool()> saveProfile;    // false: the save failed
  std::function<bool()> saveDisplaySettings;
  std::function<bool()> saveMicrophoneChoice;
  std::function<void(float seconds)> suppressInput;
  // Input held: nothing pressed for a while, the keys kept for after it.
  std::function<void(float seconds)> holdInput;
  // Told the name of every screen that becomes current (for traces); null: nobody.
  std::function<void(const std::string& name)> screenChanged;
  // The start-up probe found no controller 0 (the title's info bar asks for a key instead).
  bool controllerAbsentAtStart = false;
  // What the player types, and the on-screen keyboard that takes it (the
  // high-score name); null: nothing is typed.
  TypedText* typedText = nullptr;
  OnScreenKeyboard* keyboard = nullptr;
};

// The save prompt's text and its labels (yes, no).
inline constexpr int kSavePromptTextId = 918;
inline constexpr int kSavePromptYesId = 382;
inline constexpr int kSavePromptNoId = 383;
inline constexpr float kInputPauseAfterSavePrompt = 0.4f;  // seconds

// The cursor images of a frontend skin: normal and alternate.
inline constexpr const char* kCursorTextureFormat = "textures/cursors/cursor%d%s.tex";
inline constexpr int kCursorNumber = 1;
inline constexpr const char* kCursorAlternateSuffix = "_alt";
// While a song or a video plays, a pointer left still this long is hidden
// until it moves again, so it does not sit over the picture.
inline constexpr float kCursorRestSeconds = 2.0f;
inline constexpr const char* kMenuBackgroundPrefix = "textures/menus/bk";
// The shared skin loaded in pieces takes about this much of a frame (seconds):
// a third of a 60 Hz frame, so the logos keep their pace; a piece (one file)
// may run over it.
inline constexpr double kSharedSkinSecondsPerFrame = 0.005;
// Pad buttons that stay live while a box without buttons is current.
inline constexpr uint32_t kButtonsLiveUnderSilentBox = 0x1000;

class FrontendManager : public MenuVideoService,
                        public VideoService,
                        public PlaybackService,
                        public SkinService,
                        public PointerService,
                        public MessageBoxService,
                        public MicrophoneService,
                        public SavingService,
                        public MenuMarksService,
                        public ScreenWiring {
 public:
  explicit FrontendManager(FrontendWorld world);
  ~FrontendManager();
  FrontendManager(const FrontendManager&) = delete;
  FrontendManager& operator=(const FrontendManager&) = delete;

  // Registers every screen, gives them their device resources and makes the
  // message box and the microphone prompt.
  bool Init(const ScreenRegistrar& registrar);
  void Shutdown();

  void Update();
  void Render();
  // The whole frontend stops (videos, sounds, microphone monitoring, every
  // screen) and goes on again; both do nothing when already so. The next
  // update resumes it by itself unless a box is up.
  void Pause();
  void Resume();

  // Skins.
  void LoadSharedSkin();
  // The shared skin made a piece at a time from the frame after this call on,
  // about kSharedSkinSecondsPerFrame each frame, while only screens that draw
  // without skins show (the logos); it is finished at once when another
  // screen comes, when anything asks for the shared skin, and before any other
  // skin or game pushes its heap level.
  void BeginSharedSkinLoad();
  bool IsSharedSkinLoading() const { return sharedLoad_ != nullptr; }
  // Tests set 0: one piece a frame.
  void SetSharedSkinSecondsPerFrame(double seconds) { sharedSkinSecondsPerFrame_ = seconds; }
  void UnloadSharedSkin();
  void SelectSkin(const std::string& id) override;
  void LoadSkin() override;
  void UnloadSkin() override;
  const Skin* GetLoadedSkin() const override { return loadedSkin_; }
  glScene::Scene* GetSharedSkinScene() const override { return SharedSkin(); }
  glScene::Scene* GetFrontendSkinScene() const override { return frontendSkin_.get(); }
  // The skins' textures given back while a song covers the screen.
  const MenuTextureParking& GetMenuTextureParking() const { return parking_; }
  // A font of the skins by its name ("fonts/title.fnt"): the frontend skin's,
  // else the shared skin's; null while neither has it built. Owned by the skin.
  ::Font* SkinFont(const char* name) const override;
  // The text font ("fonts/text.fnt"), the one the screens' texts use; null
  // until it is built.
  Font* GetTextFont() const override;
  // A game's heap level, and the game skin's layout read afresh.
  void BeginGame() override;
  void EndGame() override;
  void ParkMenuPictures(bool videoCovers) override;
  const SkinLayout& GetSkinLayout() const override { return skinLayout_; }
  // The game skin's layout script: the catalogue's game skin folder + kGameSkinLayoutScript.
  std::string GetSkinLayoutPath() const;

  // Menu background video.
  MenuBackground& GetMenuBackground() { return background_; }
  void SetMenuVideoFromSkin() override;
  void SetMenuVideoEnabled(bool on) override { background_.SetEnabled(on); }
  void SetMenuVideoPaused(bool paused) override { background_.SetPaused(paused); }
  void PauseMenuVideo(float seconds) override { background_.PauseVideo(seconds); }
  void ResumeMenuVideo(float seconds) override { background_.ResumeVideo(seconds); }
  bool IsMenuVideoStopped() const override { return background_.IsStopped(); }
  // From the beginning, as the menus want after a song.
  void RestartMenuVideo() override;

  // The screens' own movies, through the world.
  Video* OpenVideo(const std::string& file, uint32_t flags, uint32_t soundTrack = 0,
                   VideoDrawnArea drawn = {}) const override {
    return world_.openVideo ? world_.openVideo(file, flags, soundTrack, drawn) : nullptr;
  }
  void CloseVideo(Video* video) const override {
    if (video && world_.closeVideo) world_.closeVideo(video);
  }

  // Sound events; nothing before a skin's events are loaded.
  void PlaySoundEvent(int index);
  bool HasSoundEvent(int index) const;

  void ShowCursor(bool on) override;
  Cursor* GetCursor() const override { return cursor_.get(); }
  // The pointer in layout units; false while there is no cursor.
  bool GetPointer(float* x, float* y) const override;
  // The cursor is left out of the picture: shown, but resting over a song
  // (see kCursorRestSeconds) with no box up.
  bool IsCursorResting() const;
  void SetPadRemovedCheckEnabled(bool on) override;
  void SetAttractTimerEnabled(bool on) override;
  void SetAttractTimerHook(std::function<void(bool on)> hook) override { attractTimerHook_ = std::move(hook); }
  // Run every frame the screens update, whatever screen is current (the
  // attract screen's idle timer); replaces the world's attractTick.
  void SetAttractTick(std::function<void(float dt)> tick) override { attractTick_ = std::move(tick); }
  // The title screen fades in from black at its next entry (set by the screens
  // that lead back to it, taken by the title).
  void SetTitleOverlay(bool on) override { titleOverlay_ = on; }
  bool IsTitleOverlay() const override { return titleOverlay_; }
  // Controller 0 was not connected when the game started.
  void SetControllerAbsentAtStart(bool absent) { controllerAbsentAtStart_ = absent; }
  bool IsControllerAbsentAtStart() const override { return controllerAbsentAtStart_; }
  // A localised string by id or by key (the world's; the id or key itself without one).
  std::string StringById(int id) const;
  std::string StringByKey(const char* key) const;
  // The display settings and the microphone choice, written as a save writes
  // them; false when the write failed or the game gave no writer.
  bool SaveDisplaySettings() const { return world_.saveDisplaySettings && world_.saveDisplaySettings(); }
  bool SaveMicrophoneChoice() const { return world_.saveMicrophoneChoice && world_.saveMicrophoneChoice(); }
  // Both of the above, each tried even when the other fails; false when
  // either was not written (and said so on stdout).
  bool SaveOtherSettings() const override;
  // Tells the player in the message box that a save failed: the profile
  // (profileWritten false: this progress is not kept) or only the other
  // settings. Its one answer does nothing more. Nothing shows when both were
  // written.
  void ShowSaveFailure(bool profileWritten, bool settingsWritten) override;
  void SuppressInput(float seconds) const override {
    if (world_.suppressInput) world_.suppressInput(seconds);
  }
  void HoldInput(float seconds) const override {
    if (world_.holdInput) world_.holdInput(seconds);
  }

  ScreenManager& GetScreenManager() { return screens_; }
  ScreenManager* GetScreens() override { return &screens_; }
  const ScreenWorld* GetWorldOfScreens() const override { return &screenWorld_; }
  void SetMenuVideoFile(const std::string& file) override;
  // Registers a screen made after start-up (the gig screens are made on first
  // use) and keeps it until shut-down; its device resources are made. Null, or
  // a name already taken, is refused (false).
  bool AdoptScreen(std::unique_ptr<Screen> screen) override;
  MessageBoxW* GetMessageBox() const override { return messageBox_.get(); }
  PadRemovedScreen* GetPadRemovedScreen() const { return padRemoved_.get(); }
  Pad* GetActivePad() const { return world_.activePad ? world_.activePad() : nullptr; }
  // Tells a video screen from others (the microphone prompt does not watch
  // over one); the registry knows the class.
  void SetVideoScreenTest(std::function<bool(const Screen*)> test) override { isVideoScreen_ = std::move(test); }
  // The in-game screens, for the microphone prompt (set by the registry).
  void SetInGameScreenHooks(InGameScreenHooks hooks) override { inGameHooks_ = std::move(hooks); }
  // Set while a video screen or the in-game screen plays.
  void SetPlaying(bool on) override { playing_ = on; }
  bool IsPlaying() const override { return playing_; }
  bool IsPausedByBox() const { return pausedByBox_; }
  void SetReturnScreen(const std::string& name) override { returnScreen_ = name; }
  const std::string& GetReturnScreen() const override { return returnScreen_; }
  // Asks whether to save what the player changed (only while the profile may
  // be saved); the first answer saves the profile, the display settings and
  // the microphone choice, and a part that could not be written is told in a
  // second box.
  void AskToSaveChanges() override;
  // The prompt's answer: 0 saves; any answer then holds pad input a moment.
  static void SaveSettingsOnExit(void* context, int button);

  // Silences every open video (song select does, for its previews).
  void MuteAllVideos() override;
  // Every open video stops and goes on (nested); the microphones' monitoring
  // is silenced and heard again (a video screen's pause).
  void PauseAllVideos() const override {
    if (world_.pauseVideos) world_.pauseVideos();
  }
  void ResumeAllVideos() const override {
    if (world_.resumeVideos) world_.resumeVideos();
  }
  void MuteMonitoring() const override {
    if (world_.muteMonitoring) world_.muteMonitoring();
  }
  void UnmuteMonitoring() const override {
    if (world_.unmuteMonitoring) world_.unmuteMonitoring();
  }
  // Enumerates the microphones again and reopens them (the song selects do on entry).
  void RefreshMicrophones() const override {
    if (world_.microphones.refreshMicrophones) world_.microphones.refreshMicrophones();
  }
  // Microphones that report connected, and whether microphone index (0 or 1) does.
  int CountConnectedMicrophones() const override;
  bool IsMicrophoneConnected(int index) const override;

  // The world every screen is made with.
  const ScreenWorld& GetScreenWorld() const { return screenWorld_; }

 private:
  float FrameDelta() const;
  void PauseForBox();
  void ResumeAfterBox();
  void LoadSoundEvents();
  void ReleaseSoundEvents();
  void LoadMenuBackgrounds();
  void CreateCursor();
  void ApplyCursorLayout();
  TextureHandle* FindSkinTexture(const std::string& name) const;

  FrontendWorld world_;
  // The shared skin, its load finished first when one is under way.
  glScene::Scene* SharedSkin() const;
  void FinishSharedSkinLoad() const;
  // Serves the pending load's pieces for up to `seconds`.
  void ContinueSharedSkinLoad(double seconds);
  // Whether the current screen and the one coming next both draw without skins.
  bool ScreensDrawWithoutSkins() const;

  ScreenWorld screenWorld_;
  ScreenManager screens_;
  std::vector<std::unique_ptr<Screen>> ownedScreens_;
  const Skin* loadedSkin_ = nullptr;
  const Skin* requestedSkin_ = nullptr;
  std::unique_ptr<Cursor> cursor_;
  float cursorRest_ = 0.0f;  // seconds since the pointer last moved
  bool playing_ = false;
  bool pausedByBox_ = false;
  bool monitoringWasMuted_ = false;
  uint32_t sharedSkinLevel_ = 0;
  uint32_t frontendSkinLevel_ = 0;
  uint32_t gameLevel_ = 0;
  bool soundGroupLoaded_ = false;
  SkinLayout skinLayout_;
  MenuBackground background_;
  MenuTextureParking parking_;                 // the skins' textures while a song covers the screen
  const TextureHandle* cursorImages_[2] = {};  // the cursor's normal and alternate images (the skin's)
  std::unique_ptr<glScene::Scene> frontendSkin_;
  // The shared skin; a load in pieces keeps its scene in loadingShared_ until
  // it is complete. Mutable: a reader finishes the load before it looks.
  mutable std::unique_ptr<glScene::Scene> sharedSkin_;
  mutable std::unique_ptr<glScene::Scene> loadingShared_;
  mutable std::unique_ptr<SkinFolderLoad> sharedLoad_;
  bool frameSinceSharedLoad_ = false;  // a frame was drawn since the load began
  double sharedSkinSecondsPerFrame_ = kSharedSkinSecondsPerFrame;
  std::unique_ptr<MessageBoxW> messageBox_;
  std::unique_ptr<PadRemovedScreen> padRemoved_;
  std::string returnScreen_;
  std::function<void(bool on)> attractTimerHook_;
  std::function<void(float dt)> attractTick_;
  std::function<bool(const Screen*)> isVideoScreen_;
  InGameScreenHooks inGameHooks_;
  bool titleOverlay_ = false;
  bool controllerAbsentAtStart_ = false;
  bool updating_ = false;
  const Screen* lastCurrent_ = nullptr;  // the current screen screenChanged last heard of
};

}  // namespace Frontend
