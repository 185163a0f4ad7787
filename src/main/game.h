// The game's own start-up and shut-down lists and one frame's update and
// render: the ShellClient of the real program.
//
// The four lists are tables of named steps, run in order; a test holds their
// order, so an edit to a list is an edit to that test too. A subsystem arrives
// as one row in its place.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/shell_client.h"
#include "frontend/frontend_manager.h"
#include "platform/shell.h"

class Game final : public ShellClient {
 public:
  // The shell the game runs in (borrowed; it outlives the game).
  explicit Game(platform::ShellPlatform& shell);

  struct GameStep {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<GameStep>& StartUpSteps() const { return startUp_; }
  const std::vector<GameStep>& ShutDownSteps() const { return shutDown_; }
  const std::vector<GameStep>& UpdateSteps() const { return update_; }
  const std::vector<GameStep>& RenderSteps() const { return render_; }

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

  // The game's frontend, made by the start-up step "CreateFrontend" and gone
  // after "DestroyFrontend"; null outside them. Borrowed.
  Frontend::FrontendManager* GetGameFrontend() const { return frontend_.get(); }

 private:
  static void RunSteps(const std::vector<GameStep>& steps);
  // The content database, then the frontend with every screen and the shared skin.
  void CreateFrontend();
  void DestroyFrontend();

  platform::ShellPlatform& shell_;
  std::vector<GameStep> startUp_;
  std::vector<GameStep> shutDown_;
  std::vector<GameStep> update_;
  std::vector<GameStep> render_;
  std::unique_ptr<Frontend::FrontendManager> frontend_;
};

// What the frontend reaches of the rest of the game: the world the start-up
// step "CreateFrontend" hands to the frontend (after "ProbeController").
Frontend::FrontendWorld FrontendWorldOfTheGame();
