#include "main/game.h"

#include "app/clock.h"
#include "app/shell.h"
#include "platform/render_context.h"
#include "platform/shell.h"

namespace {

// A step of the game's start-up or shut-down whose subsystem has not arrived yet.
void NotYet() {}

}  // namespace

void Game::RegisterEndpointNotifications() { NotYet(); }    // audio-endpoint notifications
void Game::UnregisterEndpointNotifications() { NotYet(); }  // audio-endpoint notifications

bool Game::InitVideo() {
  // Display settings come with the display device; for now the window's GL context.
  return platform::CreateRenderContext();
}

void Game::ShutdownVideo() { platform::DestroyRenderContext(); }

void Game::SetInputWindow() { NotYet(); }  // input layer

void Game::GameInit() {
  NotYet();     //  1. CreateFirstHeap: private heap of level 0, 1 MB
  NotYet();     //  2. AllocateFrameScratchBuffers
  NotYet();     //  3. InitRenderResources
  NotYet();     //  4. CreateDefaultFont
  NotYet();     //  5. jynDisk::InitFileSystem
  NotYet();     //  6. LoadSaveIcon::Load
  NotYet();     //  7. SoundManager::Init
  NotYet();     //  8. InitVideoSystem
  NotYet();     //  9. InitMicMutex, CreateMicFactory
  NotYet();     // 10. spectrum transform and MIDI note table
  NotYet();     // 11. controller probe (controller 0 absent flag)
  NotYet();     // 12. InitStrings
  NotYet();     // 13. LoadButtonFont
  NotYet();     // 14. InitSaveSystem
  NotYet();     // 15. InitInputAndPad
  InitTimer();  // 16. InitTimer (the clock itself was set up first thing)
  NotYet();     // 17. LoadConfigFile
  NotYet();     // 18. Frontend::CreateFrontend
  NotYet();     // 19. CreateFpsCounter, when draw_FPS
  NotYet();     // 20. InitBadWords
}

void Game::GameShutdown() {
  NotYet();  // DestroyFpsCounter
  NotYet();  // Frontend::DestroyFrontend
  NotYet();  // ShutdownInput
  NotYet();  // the save buffer
  NotYet();  // the language strings
  NotYet();  // the MIDI note table's records
  NotYet();  // the spectrum transform's plan and buffers
  NotYet();  // the video system
  NotYet();  // SoundManager::Shutdown
  NotYet();  // the busy-indicator textures
  NotYet();  // the built-in font's texture
  NotYet();  // the 2D layer's matrix stacks and shaders
  NotYet();  // DestroyAllHeaps
}

void Game::LoadWhiteTexture() { NotYet(); }  // "shaders/textures/white.tex"

void Game::GameUpdate() {
  GetFrameDelta();
  UpdateFrameTimerIfNewFrame();
  NotYet();  // UpdateInputs
  NotYet();  // VideoSystem::ServiceAll
  NotYet();  // Frontend::UpdateFrontend
  NotYet();  // SoundManager::Update
  NotYet();  // frame-rate counter
}

void Game::GameRender() {
  NotYet();  // BeginRenderFrame, frontend render, overlays, EndScene
  platform::ClearAndPresentBlack();
  ++presentedFrames_;
  NotYet();  // FlipFrameScratchBuffers
}

void Game::PauseFrontend() { NotYet(); }
void Game::ResumeFrontend() { NotYet(); }
void Game::ReleaseVideoTextures() { NotYet(); }
void Game::RecreateVideoTextures() { NotYet(); }

void Game::UpdateFrameTimerIfNewFrame() {
  if (presentedFrames_ > 0) UpdateFrameTimer();
}

void Game::SuppressInput(float /*seconds*/) { NotYet(); }  // pad input suppression
DeviceState Game::TestDevice() { return DeviceState::Ok; }
bool Game::ResetVideoDevice() { return true; }
bool Game::IsFullscreen() { return false; }
uint32_t Game::RefreshRate() { return 60; }
void Game::OnAudioDeviceEvent(const platform::ShellEvent& /*event*/) { NotYet(); }
