// A ShellClient that records every call, with scriptable device state.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/shell_client.h"

// Stands in for the shell's client: every action call appends its name to calls in order, while
// the public fields below script what the queries return.
class RecordingClient : public ShellClient {
 public:
  std::vector<std::string> calls;
  bool videoStarts = true;
  bool fullscreen = false;
  uint32_t refresh = 60;
  DeviceState device = DeviceState::Ok;
  bool resetWorks = true;
  // Runs after "GameUpdate" is recorded, so anything the callback triggers is logged after that
  // update's entry.
  std::function<void()> onUpdate;  // runs inside GameUpdate

  void RegisterEndpointNotifications() override { calls.push_back("RegisterEndpointNotifications"); }
  void UnregisterEndpointNotifications() override { calls.push_back("UnregisterEndpointNotifications"); }
  bool InitVideo() override {
    calls.push_back("InitVideo");
    return videoStarts;
  }
  void ShutdownVideo() override { calls.push_back("ShutdownVideo"); }
  void SetInputWindow() override { calls.push_back("SetInputWindow"); }
  void GameInit() override { calls.push_back("GameInit"); }
  void GameShutdown() override { calls.push_back("GameShutdown"); }
  void LoadWhiteTexture() override { calls.push_back("LoadWhiteTexture"); }
  void GameUpdate() override {
    calls.push_back("GameUpdate");
    if (onUpdate) onUpdate();
  }
  void GameRender() override { calls.push_back("GameRender"); }
  void PauseFrontend() override { calls.push_back("PauseFrontend"); }
  void ResumeFrontend() override { calls.push_back("ResumeFrontend"); }
  void ReleaseVideoTextures() override { calls.push_back("ReleaseVideoTextures"); }
  void RecreateVideoTextures() override { calls.push_back("RecreateVideoTextures"); }
  void UpdateFrameTimerIfNewFrame() override { calls.push_back("UpdateFrameTimer"); }
  void SuppressInput(float seconds) override {
    // std::to_string prints six decimals and only the first three characters are kept: 0.5 gives
    // "SuppressInput 0.5", 1.25 gives "1.2", and 10.0 gives "10.".
    calls.push_back("SuppressInput " + std::to_string(seconds).substr(0, 3));
  }
  // TestDevice, IsFullscreen and RefreshRate record nothing, so Count of their names stays 0
  // however often they are queried.
  DeviceState TestDevice() override { return device; }
  bool ResetVideoDevice() override {
    calls.push_back("ResetVideoDevice");
    return resetWorks;
  }
  bool IsFullscreen() override { return fullscreen; }
  uint32_t RefreshRate() override { return refresh; }

  // Matches whole entries exactly, so a SuppressInput call must be counted with its formatted
  // seconds, as in "SuppressInput 0.5".
  int Count(const std::string& name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }
  bool Called(const std::string& name) const { return Count(name) > 0; }
};
