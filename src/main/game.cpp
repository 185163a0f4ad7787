#include "main/game.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/clock.h"
#include "app/endpoint_notifications.h"
#include "app/frame_scratch.h"
#include "app/heap_stack.h"
#include "app/input.h"
#include "app/main_loop.h"
#include "app/pad.h"
#include "app/profiler.h"
#include "app/shell.h"
#include "audio/fourier.h"
#include "audio/mic_choice.h"
#include "audio/mic_factory.h"
#include "audio/mic_monitor.h"
#include "audio/midi_info.h"
#include "audio/new_mic.h"
#include "content/content_database.h"
#include "content/player_profile.h"
#include "data/bad_words.h"
#include "data/config_file.h"
#include "data/input_source.h"
#include "data/save_file.h"
#include "data/strings.h"
#include "frontend/frontend_manager.h"
#include "frontend/frontend_sounds.h"
#include "frontend/on_screen_keyboard.h"
#include "frontend/registry/screen_registry.h"
#include "platform/audio_output.h"
#include "platform/event_backend.h"
#include "platform/input.h"
#include "platform/movie_source.h"
#include "platform/shell.h"
#include "render/debug_overlay.h"
#include "render/font.h"
#include "render/load_save_icon.h"
#include "render/renderer2d.h"
#include "render/video_device.h"
#include "render/video_fixed_func.h"
#include "sound/sound_manager.h"
#include "sound/sound_system.h"

namespace {

// The busy icon restarts the frame timer after drawing its own frames.
void UpdateFrameTimerAfterBusyIcon() {
  if (GetFrameCount() > 0) UpdateFrameTimer();
}

int ProfileMicVolume(int player) {
  const PlayerProfile& profile = PlayerProfile::Get();
  return player == 0 ? profile.GetMicVolume1() : profile.GetMicVolume2();
}

bool MicrophoneConnected(int index) {
  Audio::NewMicFactory* factory = Audio::GetMicFactory();
  Audio::NewMic* mic = factory ? factory->GetMic(index) : nullptr;
  return mic && mic->IsOpen();
}

int ConnectedMicrophones() {
  Audio::NewMicFactory* factory = Audio::GetMicFactory();
  int count = 0;
  for (int i = 0; factory && i < factory->GetNumMics(); ++i) count += MicrophoneConnected(i) ? 1 : 0;
  return count;
}

// With LYRVAN_SCREEN_TRACE naming a file, every screen change is written to it
// as "SECONDS SCREEN", timed from the game's start (the screenshot tool reads it).
std::function<void(const std::string&)> ScreenTraceFromEnvironment() {
  const char* path = std::getenv("LYRVAN_SCREEN_TRACE");
  if (!path || !*path) return nullptr;
  std::shared_ptr<std::FILE> file(std::fopen(path, "w"), [](std::FILE* f) {
    if (f) std::fclose(f);
  });
  if (!file) {
    std::printf("cannot write the screen trace %s\n", path);
    return nullptr;
  }
  const uint32_t start = GetMicroseconds();
  return [file, start](const std::string& name) {
    std::fprintf(file.get(), "%.2f %s\n", MicrosecondsBetween(start, GetMicroseconds()) / 1e6, name.c_str());
    std::fflush(file.get());
  };
}

}  // namespace

// What the frontend reaches of the rest of the game.
Frontend::FrontendWorld FrontendWorldOfTheGame() {
  Frontend::FrontendWorld world;
  world.activePad = [] { return GetPad(-1); };
  world.blockPadButtons = SetBlockedButtonsAllPads;
  // Lives as long as the sound manager: the frontend's events play through it.
  static Frontend::ManagerFrontendSounds sounds(GetSoundManager());
  world.sounds = &sounds;
  world.menuVideo.open = [](const std::string& file) -> Video* {
    VideoSystem* videos = GetVideoSystem();
    return videos ? videos->CreateVideo(file.c_str(), Frontend::MenuBackground::kVideoOpenFlags) : nullptr;
  };
  world.menuVideo.release = [](Video* video) {
    if (VideoSystem* videos = GetVideoSystem()) videos->DestroyVideo(video);
  };
  world.openVideo = [](const std::string& file, uint32_t flags, uint32_t soundTrack, VideoDrawnArea drawn) -> Video* {
    VideoSystem* videos = GetVideoSystem();
    return videos ? videos->CreateVideoWithSoundTrack(file.c_str(), flags, soundTrack, drawn) : nullptr;
  };
  world.closeVideo = [](Video* video) {
    if (VideoSystem* videos = GetVideoSystem()) videos->DestroyVideo(video);
  };
  world.pauseVideos = VideoSystem::PauseAll;
  world.resumeVideos = VideoSystem::ResumeAll;
  world.muteVideos = VideoSystem::MuteAll;
  world.monitoringMuted = Audio::IsMicMonitoringMuted;
  world.muteMonitoring = Audio::MuteMicMonitoring;
  world.unmuteMonitoring = Audio::UnmuteMicMonitoring;
  world.content = GetContentDatabase();
  world.profile = &PlayerProfile::Get();
  world.showBusyIcon = [] { LoadSaveIcon::Get().Show(); };
  world.hideBusyIcon = [] { LoadSaveIcon::Get().Hide(); };
  world.busyIconShown = [] { return LoadSaveIcon::Get().IsShown(); };
  world.frameDelta = [] { return GetFrameDelta(); };
  world.frameNumber = GetFrameCount;
  world.stringById = [](int id) -> std::string {
    const char* text = GetString(static_cast<uint32_t>(id));
    return text ? text : "";
  };
  world.stringByKey = [](const char* key) -> std::string {
    const char* text = GetString(GetStringId(key));
    return text ? text : key;
  };
  world.savingEnabled = [] { return PlayerProfile::Get().IsSavingEnabled(); };
  world.saveProfile = [] {
    int result = kSaveResultWriteFailed;
    SaveProfile([](void* context, int code, int) { *static_cast<int*>(context) = code; }, &result);
    return result == kSaveResultOk;
  };
  world.saveDisplaySettings = SaveDisplaySettings;
  world.saveMicrophoneChoice = Audio::SaveMicrophoneChoice;
  world.suppressInput = SetInputSuppressionTimer;
  world.holdInput = SetInputHoldTimer;
  world.screenChanged = ScreenTraceFromEnvironment();
  world.microphones.connectedMicrophones = ConnectedMicrophones;
  world.microphones.microphoneConnected = MicrophoneConnected;
  // Listed afresh and reopened at once: whoever refreshes counts the
  // microphones next (the prompt's Retry, a song select's entry, where the duet
  // decides between one and two singers), and a closed device counts as gone.
  // Without the reopen the prompt's Retry found none, came back and stopped the
  // monitoring that would have reopened them: it stayed for good.
  world.microphones.refreshMicrophones = [] { Audio::RefreshMicrophones(Audio::GetMicFactory(), true); };
  world.microphones.startMonitoring = [] { Audio::StartMicMonitoring(ConnectedMicrophones()); };
  world.microphones.stopMonitoring = Audio::StopMicMonitoring;
  // The probe ran earlier in the start-up list.
  world.controllerAbsentAtStart = IsControllerZeroAbsent();
  world.typedText = &GetTypedText();
  // The process's one, over the window's text input.
  static Frontend::OnScreenKeyboard keyboard(&GetTypedText());
  world.keyboard = &keyboard;
  return world;
}

namespace {

// The frontend the profile's skin goes to (the profile's sink is a plain
// function); the game's own while it has one.
Frontend::FrontendManager*& SkinTarget() {
  static Frontend::FrontendManager* frontend = nullptr;
  return frontend;
}

// The profile's skin becomes the frontend's.
void SelectAndLoadSkin(const std::string& skinId) {
  if (Frontend::FrontendManager* frontend = SkinTarget()) {
    frontend->SelectSkin(skinId);
    frontend->LoadSkin();
  }
}

// What the video system needs from the rest of the game while it waits for a
// file or recovers from a lost sound device.
VideoHooks GameVideoHooks(platform::ShellPlatform& shell) {
  VideoHooks hooks;
  hooks.frameTick = RunMessageTick;
  hooks.windowActive = IsMainWindowActive;
  hooks.startPressed = [] {
    UpdateInputs();
    const Pad* pad = GetPad(FindConnectedPad(0));
    return pad && pad->IsPressed(PadButton::Start);
  };
  hooks.muteMonitoring = Audio::MuteMicMonitoring;
  hooks.unmuteMonitoring = Audio::UnmuteMicMonitoring;
  hooks.restartFrameTimer = UpdateFrameTimerAfterBusyIcon;
  hooks.suppressPadInput = SetInputSuppressionTimer;
  hooks.showSystemCursor = [&shell] { shell.ShowSystemCursor(true); };
  return hooks;
}

}  // namespace

// The content database lives until the process ends.
void Game::CreateFrontend() {
  DestroyFrontend();
  static ContentDatabase database;
  database.Load();
  SetContentDatabase(&database);
  // The profile was made before the songs were known: give it their tables.
  PlayerProfile::Get().Reset();
  PlayerProfile::SetSkinSink(SelectAndLoadSkin);
  const bool showedIcon = !LoadSaveIcon::Get().IsShown();
  if (showedIcon) LoadSaveIcon::Get().Show();
  frontend_ = std::make_unique<Frontend::FrontendManager>(FrontendWorldOfTheGame());
  SkinTarget() = frontend_.get();
  frontend_->Init([](Frontend::ScreenManager& manager, const Frontend::ScreenWorld& world,
                     std::vector<std::unique_ptr<Frontend::Screen>>& owned) {
    return Frontend::RegisterScreens(manager, world, Frontend::GetBuiltScreenClasses(), owned);
  });
  // The first screen is a logo, which draws its video alone: the shared skin
  // loads while the logos show.
  frontend_->BeginSharedSkinLoad();
  if (showedIcon) LoadSaveIcon::Get().Hide();
}

void Game::DestroyFrontend() {
  SkinTarget() = nullptr;
  frontend_.reset();
}

// The endpoint callbacks' result is not needed: without them, only a lost
// output device goes unnoticed.
void Game::RegisterEndpointNotifications() { ::RegisterEndpointNotifications(); }
void Game::UnregisterEndpointNotifications() { ::UnregisterEndpointNotifications(); }

bool Game::InitVideo() { return ::InitVideo(); }
void Game::ShutdownVideo() { ::ShutdownVideo(); }
void Game::SetInputWindow() { ::SetInputWindow(); }

Game::Game(platform::ShellPlatform& shell) : shell_(shell) {
  // The order matters: each step may use what the steps before it made.
  startUp_ = {
      {"CreateFirstHeap", CreateFirstHeap},                          //  1. private heap of level 0
      {"AllocateFrameScratchBuffers", AllocateFrameScratchBuffers},  //  2. the two frame scratch buffers
      {"InitRenderResources", InitRenderResources},                  //  3. matrix stacks and render helpers
      {"CreateDefaultFont", CreateDefaultFont},                      //  4. the built-in font
      {"InitFileSystem", [] { jynDisk::InitFileSystem(); }},         //  5. loose files, buffering, the archive
      {"LoadSaveIcon",
       [] {  //  6. the busy-icon textures
         LoadSaveIcon::Get().SetFrameTimerHook(UpdateFrameTimerAfterBusyIcon);
         LoadSaveIcon::Get().Load();
       }},
      {"SoundManager::Init",
       [] {  //  7. the sound manager
         // The sound events play on the game's mixer, as one more stream of the output device.
         JynSound::SetEventBackendFactory(
             [] { return platform::CreateMixerEventBackend(&platform::TheAudioOutput()); });
         GetSoundManager().Init();
       }},
      {"InitVideoSystem",
       [this] {  //  8. the video system
         SetVideoHooks(GameVideoHooks(shell_));
         InitVideoSystem([] { return platform::CreateFfmpegMovieSource(&platform::TheAudioOutput()); });
       }},
      {"CreateMicFactory",
       [] {  //  9. the microphone mutex, then the factory
         Audio::InitMicMutex();
         Audio::CreateMicFactory();
       }},
      {"InitFourierAndMidi",
       [] {  // 10. the spectrum transform and the note table
         GetFourier().Init();
         GetMidiInfo().Init();
       }},
      {"ProbeController", [this] { SetControllerZeroAbsent(!shell_.IsControllerConnected()); }},  // 11.
      {"InitStrings", InitStrings},        // 12. language files and strings
      {"LoadButtonFont", LoadButtonFont},  // 13. the button font
      {"InitSaveSystem",
       [] {  // 14. the save system and the profile it saves
         InitSaveSystem();
         PlayerProfile::SetMicVolumeSink(Audio::SetMicMonitorVolume);
         PlayerProfile::Get();
         Audio::SetProfileMicVolumeSource(ProfileMicVolume);
       }},
      {"InitInputAndPad", [] { InitInputAndPad(platform::SystemInputDevices()); }},  // 15. input devices and pad 0
      {"InitTimer", InitTimer},  // 16. (the clock itself was set up first thing)
      {"LoadConfigFile",
       [] {  // 17. "Config.lua"
         if (LoadConfigFile()) Audio::SetPitchDetectionAlgorithm(GetConfigSwitches().pitchDetectionAlgorithm);
       }},
      {"CreateFrontend", [this] { CreateFrontend(); }},  // 18. content database, frontend manager, shared skin
      {"CreateFpsCounter", CreateFpsCounter},            // 19. the frame-rate counter, when draw_FPS
      {"InitBadWords", InitBadWords},                    // 20. the word list
  };
  shutDown_ = {
      {"DestroyFpsCounter", DestroyFpsCounter},
      {"DestroyFrontend", [this] { DestroyFrontend(); }},
      {"ShutdownInput", ShutdownInput},
      {"ShutdownSaveSystem", ShutdownSaveSystem},
      {"ShutdownStrings", ShutdownStrings},
      // The capture thread stops here so nothing reads the microphones after this.
      {"DestroyMicFactory", Audio::DestroyMicFactory},
      {"ShutdownMidi", [] { GetMidiInfo().Shutdown(); }},
      {"ShutdownFourier", [] { GetFourier().Shutdown(); }},
      {"ShutdownVideoSystem", ShutdownVideoSystem},
      {"SoundManager::Shutdown", [] { GetSoundManager().Shutdown(); }},
      {"ReleaseLoadSaveIcon", [] { LoadSaveIcon::Get().Release(); }},
      {"ReleaseDefaultFont", ReleaseDefaultFont},
      {"ReleaseWhiteTexture", ReleaseWhiteTexture},
      {"ReleaseRenderer2D", ReleaseRenderer2D},
      {"ShutdownFileSystem", [] { jynDisk::ShutdownFileSystem(); }},
      {"DestroyAllHeaps", DestroyAllHeaps},
  };
  update_ = {
      {"GetFrameDelta", [] { GetFrameDelta(); }},
      {"BeginProfileSample(update)", [] { BeginProfileSample(kProfileColourUpdate); }},
      {"UpdateFrameTimerIfNewFrame", [this] { UpdateFrameTimerIfNewFrame(); }},
      {"BeginProfileSample(input)", [] { BeginProfileSample(kProfileColourInput); }},
      {"UpdateInputs", [] { UpdateInputs(); }},
      {"EndProfileSample(input)", EndProfileSample},
      {"VideoSystem::ServiceAll", VideoSystem::ServiceAll},
      {"UpdateFrontend",
       [this] {
         if (frontend_) frontend_->Update();
       }},
      {"SoundManager::Update", [] { GetSoundManager().Update(); }},
      {"UpdateFpsCounter", [] { UpdateFpsCounter(); }},
      {"EndProfileSample(update)", EndProfileSample},
  };
  render_ = {
      {"BeginScene", BeginScene},
      {"ClearScreen", ClearScreen},
      {"SetBlendMode(1)", [] { SetBlendMode(1); }},
      {"BeginProfileSample(render)", [] { BeginProfileSample(kProfileColourRender); }},
      {"RenderFrontend",
       [this] {
         if (frontend_) frontend_->Render();
       }},
      {"DrawFpsCounter", DrawFpsCounter},
      {"EndProfileSample(render)", EndProfileSample},
      {"DrawEndOfFrameOverlays", DrawEndOfFrameOverlays},  // safe zone, open samples closed, profiler bars
      {"EndScene", EndScene},
      {"CountFrame", CountFrame},
      {"PresentFrame", PresentFrame},
      {"ResetProfiler", ResetProfiler},
      {"FlipFrameScratchBuffers", FlipFrameScratchBuffers},
  };
}

void Game::RunSteps(const std::vector<GameStep>& steps) {
  for (const GameStep& step : steps) step.run();
}

void Game::GameInit() { RunSteps(startUp_); }
void Game::GameShutdown() { RunSteps(shutDown_); }

void Game::LoadWhiteTexture() { SetWhiteTexture(OwnedTexture(LoadTexture("shaders/textures/white.tex"))); }

void Game::GameUpdate() { RunSteps(update_); }
void Game::GameRender() { RunSteps(render_); }

void Game::PauseFrontend() {
  if (frontend_) frontend_->Pause();
}

void Game::ResumeFrontend() {
  if (frontend_) frontend_->Resume();
}
void Game::ReleaseVideoTextures() {
  if (VideoSystem* videos = GetVideoSystem()) videos->ReleaseDeviceObjects();
}

void Game::RecreateVideoTextures() {
  if (VideoSystem* videos = GetVideoSystem()) videos->RestoreDeviceObjects();
}

void Game::UpdateFrameTimerIfNewFrame() {
  if (GetFrameCount() > 0) UpdateFrameTimer();
}

void Game::SuppressInput(float seconds) { SetInputSuppressionTimer(seconds); }

DeviceState Game::TestDevice() {
  switch (TestCooperativeLevel()) {
    case DeviceStatus::Ok:
      return DeviceState::Ok;
    case DeviceStatus::Lost:
      return DeviceState::Lost;
    case DeviceStatus::NotReset:
      return DeviceState::NotReset;
  }
  return DeviceState::Lost;
}

bool Game::ResetVideoDevice() { return ::ResetVideoDevice(); }
bool Game::IsFullscreen() { return IsVideoFullscreen(); }
uint32_t Game::RefreshRate() { return GetVideoRefreshRate(); }
void Game::OnAudioDeviceEvent(const platform::ShellEvent& event) { ::OnAudioDeviceEvent(event); }
