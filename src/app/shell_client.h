// What the shell calls in the rest of the game: the start-up steps owned by
// other subsystems, the frame's update and render, and the hooks of the
// inactive and lost-device paths. The executable implements it (main/); tests
// record the calls.
#pragma once

#include <cstdint>

namespace platform {
struct ShellEvent;
}

enum class DeviceState {
  Ok,
  Lost,      // not usable and not yet resettable
  NotReset,  // lost, and may be reset now
};

class ShellClient {
 public:
  virtual ~ShellClient() = default;

  // Start-up and shut-down steps, in the order the shell runs them.
  virtual void RegisterEndpointNotifications() {}
  virtual void UnregisterEndpointNotifications() {}
  // Display settings and the render device; shows its own fatal messages.
  virtual bool InitVideo() = 0;
  virtual void ShutdownVideo() = 0;
  virtual void SetInputWindow() {}
  virtual void GameInit() = 0;
  virtual void GameShutdown() = 0;
  virtual void LoadWhiteTexture() {}

  // One frame.
  virtual void GameUpdate() = 0;
  virtual void GameRender() = 0;

  // The inactive-window and device paths of the frame tick.
  virtual void PauseFrontend() {}
  virtual void ResumeFrontend() {}
  virtual void ReleaseVideoTextures() {}
  virtual void RecreateVideoTextures() {}
  virtual void UpdateFrameTimerIfNewFrame() {}
  virtual void SuppressInput(float /*seconds*/) {}
  virtual DeviceState TestDevice() { return DeviceState::Ok; }
  virtual bool ResetVideoDevice() { return true; }
  virtual bool IsFullscreen() { return false; }
  virtual uint32_t RefreshRate() { return 60; }

  // Audio devices added or removed (the endpoint notifications).
  virtual void OnAudioDeviceEvent(const platform::ShellEvent& /*event*/) {}
};
