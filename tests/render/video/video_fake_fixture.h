// A video system over fake movies, a recording drawing device and a hand-driven
// clock, with hooks that count what the wait for a missing file did.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/endpoint_notifications.h"
#include "app/shell.h"
#include "platform/fake/fake_movie.h"
#include "platform/fake/fake_render.h"
#include "render/renderer2d.h"
#include "render/video_fixed_func.h"

class FakeVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShellState();
    ResetEndpointNotifications();
    SetOwnOutputDeviceIdSource([]() -> uint32_t { return 7; });
    SetRenderDevice(&device);
    InitRenderer2D();
    library.AddFile("movies/song.vid");
    system = MakeSystem();
  }
  void TearDown() override {
    system.reset();
    ReleaseRenderer2D();
    SetRenderDevice(nullptr);
    ResetEndpointNotifications();
    ResetShellState();
  }

  std::unique_ptr<VideoSystemFixedFunc> MakeSystem() {
    VideoHooks hooks;
    hooks.fileExists = [this](const std::string& path) { return library.Exists(path); };
    hooks.drawWaitPrompt = [this] { ++prompts; };
    hooks.frameTick = [this] {
      ++ticks;
      if (appearAfterTicks > 0 && ticks == appearAfterTicks) library.AddFile(pendingFile);
    };
    hooks.startPressed = [this] { return startAfterTicks > 0 && ticks >= startAfterTicks; };
    hooks.failureRecovery = [this](FatalMessage message) {
      ++recoveries;
      failureMessages.push_back(message);
    };
    hooks.nowMicroseconds = [this] { return nowUs; };
    hooks.pauseFrontend = [this] { ++frontendPauses; };
    hooks.resumeFrontend = [this] { ++frontendResumes; };
    auto made = std::make_unique<VideoSystemFixedFunc>(library.Factory(), &device, "movies", hooks);
    made->Init();
    return made;
  }

  VideoFixedFunc* Open(uint32_t flags = 3, const char* name = "song.vid") {
    return static_cast<VideoFixedFunc*>(system->CreateVideo(name, flags));
  }

  // Draws `count` frames `usEach` apart; the newest movie's decoder counts on
  // by one step every `stepEvery` frames (0: it makes no progress).
  void DrawFrames(VideoFixedFunc* video, int count, uint64_t usEach, int stepEvery) {
    auto movie = library.Last();
    for (int i = 1; i <= count; ++i) {
      video->Draw(0, 0, 10, 10);
      nowUs += usEach;
      if (stepEvery > 0 && i % stepEvery == 0) ++movie->decoderSteps;
    }
  }

  platform::fake::FakeMovieLibrary library;
  platform::fake::FakeRenderDevice device{1707, 960};
  std::unique_ptr<VideoSystemFixedFunc> system;
  uint64_t nowUs = 1000;
  int prompts = 0;
  int ticks = 0;
  int appearAfterTicks = 0;
  std::string pendingFile;
  int startAfterTicks = 0;
  int recoveries = 0;
  std::vector<FatalMessage> failureMessages;  // what each recovery told the player
  int frontendPauses = 0;
  int frontendResumes = 0;
};
