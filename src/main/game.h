// The game's own start-up and shut-down lists and one frame's update and
// render: the ShellClient of the real program.
//
// GameInit and GameShutdown name every step in order. A step whose subsystem is
// not part of the program yet is an explicit no-op in its place, so each
// subsystem replaces exactly one line when it arrives.
#pragma once

#include "app/shell_client.h"
#include "platform/shell.h"

class Game final : public ShellClient {
 public:
  // The shell the game runs in (borrowed; it outlives the game).
  explicit Game(platform::ShellPlatform& shell) : shell_(shell) {}

  void RegisterEndpointNotifications() override;
  void UnregisterEndpointNotifications() override;
  bool InitVideo() override;
  void ShutdownVideo() override;
  void SetInputWindow() override;
  void GameInit() override;
  void GameShutdown() override;
  void LoadWhiteTexture() override;
  void GameUpdate() override;
  void GameRender() override;
  void PauseFrontend() override;
  void ResumeFrontend() override;
  void ReleaseVideoTextures() override;
  void RecreateVideoTextures() override;
  void UpdateFrameTimerIfNewFrame() override;
  void SuppressInput(float seconds) override;
  DeviceState TestDevice() override;
  bool ResetVideoDevice() override;
  bool IsFullscreen() override;
  uint32_t RefreshRate() override;
  void OnAudioDeviceEvent(const platform::ShellEvent& event) override;

 private:
  platform::ShellPlatform& shell_;
};
