// The video system's own logic over fake movies: play position, fade and
// volume, nesting of pauses, the movie's end, reopening, the wait for a missing
// file, the hang watchdog, lost audio devices, and where the picture lands and
// the textures that hold it.
//
// Sections, in order: Position, fade and volume; Pauses, moving on and the end;
// Read errors and reopening; Missing, damaged and refused movies; The hang
// watchdog; Lost sound devices; Where the picture lands, and its textures.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/fake/fake_shell.h"
#include "platform/shell.h"
#include "support/temp_dir.h"
#include "video_fake_fixture.h"

namespace {

using VideoLogic = FakeVideoTest;

// --- Position, fade and volume -----------------------------------------------

struct TimeCase {
  uint32_t rate, divisor, count, frame;
  double expected;
};

TEST_F(VideoLogic, PlayPositionFollowsTheFrameNumber) {
  const TimeCase cases[] = {
      {25, 1, 100, 1, -0.075},
      {25, 1, 100, 26, 0.925},
      {25, 1, 100, 99, 98.0 / 25 - 0.075},
      {25, 1, 100, 100, 1000000.0},  // the end
      {25, 1, 100, 140, 1000000.0},
      {30000, 1001, 300, 31, 30.0 * 1001 / 30000 - 0.075},
      {0, 1, 100, 10, -0.075},  // a broken rate must not divide by zero
  };
  for (const TimeCase& c : cases) {
    library.defaults.rate = c.rate;
    library.defaults.divisor = c.divisor;
    library.defaults.frameCount = c.count;
    VideoFixedFunc* video = Open();
    ASSERT_NE(video, nullptr);
    library.Last()->current = c.frame;
    EXPECT_NEAR(video->GetTime(), c.expected, 1e-9) << c.rate << "/" << c.divisor << " frame " << c.frame;
    system->DestroyVideo(video);
  }
  VideoFixedFunc closed(system.get());
  EXPECT_EQ(closed.GetTime(), -1.0);
}

TEST_F(VideoLogic, OpensPausedAtFrameOneWithItsVolumeDown) {
  VideoFixedFunc* video = Open();
  ASSERT_NE(video, nullptr);
  auto movie = library.Last();
  EXPECT_EQ(movie->path, "movies/song.vid");
  EXPECT_TRUE(movie->paused);
  EXPECT_EQ(movie->volume, 0u);
  EXPECT_FALSE(video->IsPlaying());
  EXPECT_TRUE(video->Flag0());
  EXPECT_TRUE(video->Flag1());
  EXPECT_FALSE(video->LoopsAtEnd());
  EXPECT_NEAR(video->GetTime(), -0.075, 1e-9);
  // The first picture is ready before anything plays.
  EXPECT_EQ(movie->picture.frame, 1u);
}

TEST_F(VideoLogic, FadesInOverEightServicesAndCarriesAVolumeSetDuringTheFade) {
  VideoFixedFunc* video = Open();
  auto movie = library.Last();
  video->Play();
  EXPECT_FALSE(movie->paused);
  EXPECT_EQ(movie->volume, 0u);
  movie->volumes.clear();
  for (int i = 0; i < 3; ++i) video->Service();
  video->SetVolume(0.5f);  // stored only: the fade carries it
  EXPECT_EQ(movie->volumes.size(), 3u);
  for (int i = 0; i < 8; ++i) video->Service();
  const std::vector<uint32_t> expected = {4096, 8192,  12288,                // full volume, steps 1-3
                                          8192, 10240, 12288, 14336, 16384,  // half, steps 4-8
                                          16384};                            // step 9 ends the fade
  EXPECT_EQ(movie->volumes, expected);
  EXPECT_EQ(video->FadeStep(), 9);
  // After the fade a volume takes effect at once.
  video->SetVolume(0.25f);
  EXPECT_EQ(movie->volume, 8192u);
  video->Service();
  EXPECT_EQ(movie->volume, 8192u);

  // Pausing silences at once and holds the volume for the next fade.
  video->Pause();
  EXPECT_TRUE(movie->paused);
  EXPECT_EQ(movie->volume, 0u);
  EXPECT_EQ(video->FadeStep(), 8);
  EXPECT_TRUE(video->IsPausedOnRequest());
  video->SetVolume(1.0f);
  EXPECT_EQ(movie->volume, 0u);
}

TEST_F(VideoLogic, MuteSticks) {
  VideoFixedFunc* video = Open();
  auto movie = library.Last();
  video->Play();
  for (int i = 0; i < 9; ++i) video->Service();
  EXPECT_EQ(movie->volume, 32768u);
  VideoSystemFixedFunc& s = *system;
  s.MuteVideos();
  EXPECT_EQ(movie->volume, 0u);
  video->SetVolume(1.0f);
  video->Play();
  for (int i = 0; i < 9; ++i) video->Service();
  EXPECT_EQ(movie->volume, 0u);
}

// --- Pauses, moving on and the end -------------------------------------------

TEST_F(VideoLogic, PausesNestAndResumeOnlyWhatWasPlaying) {
  VideoFixedFunc* playing = Open();
  VideoFixedFunc* paused = Open();
  VideoFixedFunc* idle = Open();
  playing->Play();
  paused->Play();
  paused->Pause();

  struct Step {
    bool pause;  // PushPause, else PopPause
    uint32_t count;
    bool playingPlays;
  };
  const Step steps[] = {
      {true, 1, false}, {true, 2, false}, {false, 1, false},
      {false, 0, true}, {false, 0, true},  // an unpaired resume changes nothing
      {true, 1, false},                    // and the next pause still suspends
      {false, 0, true},
  };
  for (const Step& step : steps) {
    if (step.pause)
      system->PushPause();
    else
      system->PopPause();
    EXPECT_EQ(system->PauseCount(), step.count);
    EXPECT_EQ(playing->IsPlaying(), step.playingPlays);
    EXPECT_FALSE(paused->IsPlaying());
    EXPECT_FALSE(idle->IsPlaying());
  }
  // Suspending is not a pause on request.
  EXPECT_FALSE(playing->IsPausedOnRequest());
  system->PushPause();
  system->DestroyAll();
  EXPECT_EQ(system->PauseCount(), 0u);
}

TEST_F(VideoLogic, AtTheEndLoopsOrPauses) {
  struct Case {
    uint32_t flags;
    bool loops;
  };
  for (Case c : {Case{3 | kVideoFlagLoop, true}, Case{3, false}}) {
    library.defaults.frameCount = 50;
    VideoFixedFunc* video = static_cast<VideoFixedFunc*>(system->CreateVideoWithSoundTrack("song.vid", c.flags, 2));
    ASSERT_NE(video, nullptr);
    auto first = library.Last();
    video->Play();
    first->current = 49;
    video->Draw(0, 0, 100, 100);  // shows frame 49, then the frame number reaches the count
    if (c.loops) {
      // The next copy opens on the worker; the draw after it has opened swaps it in.
      EXPECT_TRUE(video->IsLoopCopyPrepared());
      system->Worker().Drain();
      video->Draw(0, 0, 100, 100);
      system->Worker().Drain();  // the finished copy closes there too
      EXPECT_FALSE(video->IsLoopCopyPrepared());
      auto second = library.Last();
      ASSERT_NE(second, first);
      EXPECT_FALSE(first->open);
      EXPECT_TRUE(second->open);
      EXPECT_EQ(second->soundTrack, 2u);
      EXPECT_EQ(second->current, 1u);
      EXPECT_FALSE(second->paused);
      EXPECT_TRUE(video->IsPlaying());
      EXPECT_NEAR(video->GetTime(), -0.075, 1e-9);
    } else {
      EXPECT_EQ(library.Last(), first);
      EXPECT_TRUE(first->paused);
      EXPECT_FALSE(video->IsPlaying());
      EXPECT_EQ(video->GetTime(), 1000000.0);
      EXPECT_TRUE(video->IsFinished());
    }
    system->DestroyVideo(video);
  }
}

TEST_F(VideoLogic, OnlyAPlayingMovieMovesOn) {
  VideoFixedFunc* video = Open();
  auto movie = library.Last();
  for (int i = 0; i < 3; ++i) video->Draw(0, 0, 10, 10);
  EXPECT_EQ(movie->current, 1u);
  EXPECT_EQ(movie->nextFrames, 0u);
  EXPECT_EQ(video->FramesUploaded(), 1u);  // the same picture is not sent again
  video->Play();
  video->Draw(0, 0, 10, 10);
  EXPECT_EQ(movie->current, 2u);
  video->Draw(0, 0, 10, 10);  // frame 2
  EXPECT_EQ(video->FramesUploaded(), 2u);
  movie->frameDue = false;  // not yet time
  video->Draw(0, 0, 10, 10);
  EXPECT_EQ(movie->current, 3u);
  EXPECT_EQ(video->FramesUploaded(), 2u);
}

// --- Read errors and reopening -----------------------------------------------

TEST_F(VideoLogic, AReadErrorReopensAtTheSameFrameWithTheSameTrack) {
  VideoFixedFunc* video = static_cast<VideoFixedFunc*>(system->CreateVideoWithSoundTrack("song.vid", 3, 1));
  auto first = library.Last();
  video->Play();
  first->current = 40;
  first->readError = true;
  video->Draw(0, 0, 10, 10);
  EXPECT_TRUE(video->IsReopenPending());
  EXPECT_EQ(library.Last(), first);  // it happens at the next service
  video->Service();
  auto second = library.Last();
  ASSERT_NE(second, first);
  EXPECT_FALSE(first->open);
  EXPECT_EQ(second->soundTrack, 1u);
  EXPECT_EQ(second->gotos, std::vector<uint32_t>{40});
  EXPECT_TRUE(video->IsPlaying());
  EXPECT_FALSE(second->paused);
  EXPECT_FALSE(video->IsReopenPending());
}

TEST_F(VideoLogic, AReadErrorWithoutANewFrameAlsoReopens) {
  VideoFixedFunc* video = Open();
  auto first = library.Last();
  video->Play();
  first->current = 12;
  first->decoderStuck = true;
  first->readError = true;
  video->Draw(0, 0, 10, 10);
  video->Service();
  EXPECT_EQ(library.Last()->gotos, std::vector<uint32_t>{12});
  EXPECT_EQ(recoveries, 0);
}

TEST_F(VideoLogic, AReadErrorAgainWhereItWasReopenedPlaysOnToTheEnd) {
  library.defaults.frameCount = 50;
  VideoFixedFunc* video = Open();
  auto first = library.Last();
  video->Play();
  first->current = 20;
  first->readError = true;
  video->Draw(0, 0, 10, 10);
  video->Service();
  auto second = library.Last();
  ASSERT_NE(second, first);
  EXPECT_EQ(second->gotos, std::vector<uint32_t>{20});
  // The damage is still there: no more reopening, however far it plays.
  second->readError = true;
  for (uint32_t frame : {20u, 21u, 35u}) {
    second->current = frame;
    video->Draw(0, 0, 10, 10);
    video->Service();
    EXPECT_FALSE(video->IsReopenPending()) << frame;
    EXPECT_EQ(library.Last(), second) << frame;
  }
  second->current = 49;
  video->Draw(0, 0, 10, 10);
  EXPECT_EQ(video->GetTime(), kVideoTimeAtEnd);
  EXPECT_FALSE(video->IsPlaying());
  EXPECT_EQ(recoveries, 0);
}

// --- Missing, damaged and refused movies -------------------------------------

// A movie that does not open still gives a video, with no movie: it takes a
// slot, plays, pauses and draws as a no-op, and reports -1 s.
void ExpectVideoWithoutMovie(VideoFixedFunc* video, platform::fake::FakeRenderDevice& device) {
  ASSERT_NE(video, nullptr);
  EXPECT_FALSE(video->IsOpen());
  EXPECT_EQ(video->GetTime(), -1.0);
  const size_t draws = device.draws.size();
  video->Play();
  video->Service();
  video->Draw(0, 0, 100, 100);
  video->Pause();
  EXPECT_EQ(device.draws.size(), draws);
}

TEST_F(VideoLogic, MissingAndDamagedFiles) {
  // Missing with no-wait: one try, no prompt.
  auto* gone = static_cast<VideoFixedFunc*>(system->CreateVideo("gone.vid", 3 | kVideoFlagNoWait));
  ExpectVideoWithoutMovie(gone, device);
  EXPECT_EQ(library.OpenAttempts(), 1u);
  EXPECT_EQ(prompts, 0);

  // There but unopenable: one try, no prompt, no spinning.
  library.AddFile("movies/broken.vid", false);
  auto* broken = static_cast<VideoFixedFunc*>(system->CreateVideo("broken.vid", 3));
  ExpectVideoWithoutMovie(broken, device);
  EXPECT_EQ(library.OpenAttempts(), 2u);
  EXPECT_EQ(prompts, 0);
  EXPECT_FALSE(IsQuitRequested());

  // Both hold slots until destroyed.
  EXPECT_EQ(system->VideoCount(), 2);
  system->DestroyVideo(gone);
  system->DestroyVideo(broken);
  EXPECT_EQ(system->VideoCount(), 0);
}

// Fault: a movie's decoder opened the path it was handed itself, past the
// file layer, so a movie linked out of the game's folder was opened. Names are
// now resolved first: one that leads out is refused in one line and never
// handed over, and one in another letter case is found as data files are.
TEST_F(VideoLogic, AMovieLeadingOutOfTheFolderIsRefusedAndNeverHandedOver) {
  namespace fs = std::filesystem;
  testing_support::TempDir root, outside;
  ASSERT_TRUE(outside.Write("clips/clip.vid", "x"));
  ASSERT_TRUE(root.Write("Movies/Song.vid", "x"));
  ASSERT_EQ(symlink(outside.File("clips/clip.vid").c_str(), root.File("linked.vid").c_str()), 0);
  ASSERT_EQ(symlink(outside.File("clips").c_str(), root.File("clips").c_str()), 0);
  // Were any of them handed over, it would open.
  library.AddFile(fs::canonical(outside.File("clips/clip.vid")).string());
  library.AddFile(root.File("../clip.vid"));
  library.AddFile(fs::canonical(root.File("Movies/Song.vid")).string());
  system = std::make_unique<VideoSystemFixedFunc>(library.Factory(), &device, root.path());
  system->Init();

  const struct {
    const char* name;
    bool opens;
  } cases[] = {
      {"linked.vid", false},
      {"clips/clip.vid", false},
      {"../clip.vid", false},
      {"movies/song.VID", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    Video* video = system->CreateVideo(c.name, 3 | kVideoFlagNoWait);
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(static_cast<VideoFixedFunc*>(video)->IsOpen(), c.opens);
    EXPECT_EQ(said, c.opens ? "" : std::string(c.name) + " refused: it leads outside the game's folder\n");
    system->DestroyVideo(video);
  }
  ASSERT_EQ(library.Sources().size(), 1u);
  EXPECT_EQ(library.Last()->path, fs::canonical(root.File("Movies/Song.vid")).string());
}

TEST_F(VideoLogic, WaitsForAMissingFileUntilItAppears) {
  pendingFile = "movies/late.vid";
  appearAfterTicks = 3;
  Video* video = system->CreateVideo("late.vid", 3);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(prompts, 3);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(frontendPauses, 1);
  EXPECT_EQ(frontendResumes, 1);
  EXPECT_FALSE(IsQuitRequested());
}

// Start once quit the whole game from the prompt: it gives up on the file
// only, and the video's owner goes back from a video without a movie.
TEST_F(VideoLogic, StartGivesUpTheWaitNotTheGame) {
  startAfterTicks = 2;
  ExpectVideoWithoutMovie(static_cast<VideoFixedFunc*>(system->CreateVideo("never.vid", 3)), device);
  EXPECT_FALSE(IsQuitRequested());
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(frontendResumes, 1);
}

TEST_F(VideoLogic, TheEleventhVideoIsRefused) {
  for (int i = 0; i < kMaxVideos; ++i) ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(system->VideoCount(), kMaxVideos);
  system->DestroyVideo(system->Slot(4));
  EXPECT_NE(Open(), nullptr);
}

// --- The hang watchdog -------------------------------------------------------

constexpr uint64_t kFrameUs = 16667;  // a 60 Hz frame

TEST_F(VideoLogic, AStuckDecoderWhilePlayingEndsTheGame) {
  VideoFixedFunc* video = Open();
  auto movie = library.Last();
  movie->decoderStuck = true;
  // Paused videos wait for nothing.
  DrawFrames(video, 2 * kVideoHangMinLooks, kVideoHangTimeoutUs, 0);
  EXPECT_EQ(recoveries, 0);

  video->Play();
  // Frames at 60 Hz with the decoder at the same step throughout.
  const int framesToTimeout = static_cast<int>(kVideoHangTimeoutUs / kFrameUs);
  DrawFrames(video, framesToTimeout, kFrameUs, 0);
  EXPECT_EQ(recoveries, 0);
  EXPECT_FALSE(IsVideoThreadHung());
  DrawFrames(video, 2, kFrameUs, 0);
  EXPECT_EQ(recoveries, 1);
  EXPECT_TRUE(IsVideoThreadHung());
  EXPECT_TRUE(IsQuitRequested());
  // The player is told the video hung, not that the sound device is gone.
  EXPECT_EQ(failureMessages, std::vector<FatalMessage>{FatalMessage::VideoDecoderHung});
  EXPECT_EQ(EndpointNotPresentCount(), 0u);
  // The stuck movie is let go, never joined.
  EXPECT_TRUE(movie->abandoned);
  EXPECT_EQ(video->GetTime(), -1.0);
  video->Draw(0, 0, 10, 10);
  video->Service();
  EXPECT_EQ(recoveries, 1);
}

// Regression: the watchdog judged a hang by the wall time between two draws
// that found no frame, so on a loaded machine a slow decoder, or a frame that
// ran long while a screen loaded, ended the game with "No sound device found".
// Only a decoder that makes no progress for long, over many draws, is hung.
TEST_F(VideoLogic, OnlyADecoderThatMakesNoProgressIsHung) {
  struct Stretch {
    int frames;
    uint64_t usEach;
    int stepEvery;
  };
  struct Case {
    const char* name;
    std::vector<Stretch> stretches;
    bool hung;
  };
  const uint64_t kLong = 2 * kVideoHangTimeoutUs;
  const Case cases[] = {
      {"a long stall whose decoder counts on", {{2000, kFrameUs, 1}}, false},
      {"a decoder that counts on once a second", {{2000, kFrameUs, 60}}, false},
      {"one frame longer than the timeout", {{1, kFrameUs, 0}, {2, kLong, 0}, {5, kFrameUs, 0}}, false},
      {"a few frames of two seconds each", {{kVideoHangMinLooks - 2, 2000000, 0}}, false},
      {"no progress over many frames",
       {{2 * kVideoHangMinLooks, kVideoHangTimeoutUs / kVideoHangMinLooks * 2, 0}},
       true},
      {"no progress after the decoder went on for a while", {{600, kFrameUs, 1}, {400, kFrameUs, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShellState();
    ResetEndpointNotifications();
    recoveries = 0;
    failureMessages.clear();
    system = MakeSystem();
    VideoFixedFunc* video = Open();
    auto movie = library.Last();
    movie->decoderStuck = true;  // no frame comes: a stall
    video->Play();
    for (const Stretch& stretch : c.stretches) DrawFrames(video, stretch.frames, stretch.usEach, stretch.stepEvery);
    EXPECT_EQ(recoveries, c.hung ? 1 : 0);
    EXPECT_EQ(IsQuitRequested(), c.hung);
    EXPECT_EQ(movie->abandoned, c.hung);
    if (c.hung) {
      EXPECT_EQ(failureMessages, std::vector<FatalMessage>{FatalMessage::VideoDecoderHung});
    } else {
      // The frames come again and the movie plays on.
      movie->decoderStuck = false;
      video->Draw(0, 0, 10, 10);
      EXPECT_TRUE(video->IsPlaying());
      EXPECT_TRUE(video->IsOpen());
    }
  }
}

// The game's own recovery (the system made by CreateVideoSystem) shows the
// message for what failed: a hung video is no missing sound device.
TEST_F(VideoLogic, TheGamesRecoveryNamesWhatFailed) {
  testing_support::SetEnv("LANG", "de_DE.UTF-8");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  struct Case {
    const char* name;
    bool soundDeviceLost;
    FatalMessage shown;
  };
  const Case cases[] = {
      {"a hung decoder", false, FatalMessage::VideoDecoderHung},
      {"a lost sound device", true, FatalMessage::NoSoundDevice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShellState();
    ResetEndpointNotifications();
    platform::fake::FakeShell shell;
    shell.canShowBoxes = true;
    SetShellPlatform(&shell);
    int cursorShown = 0;
    VideoHooks hooks;
    hooks.fileExists = [this](const std::string& path) { return library.Exists(path); };
    hooks.nowMicroseconds = [this] { return nowUs; };
    hooks.showSystemCursor = [&cursorShown] { ++cursorShown; };
    SetVideoHooks(hooks);
    library.AddFile("song.vid");
    std::unique_ptr<VideoSystem> game = CreateVideoSystem(library.Factory());
    auto* video = static_cast<VideoFixedFunc*>(game->CreateVideo("song.vid", 3));
    ASSERT_NE(video, nullptr);
    video->Play();
    if (c.soundDeviceLost) {
      RaiseEndpointNotPresentCount();
      video->Service();
    } else {
      library.Last()->decoderStuck = true;
      DrawFrames(video, 2 * kVideoHangMinLooks, kVideoHangTimeoutUs / kVideoHangMinLooks, 0);
    }
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].caption, "Fehler");
    EXPECT_EQ(shell.boxes[0].text, FatalText(c.shown, kLangGerman));
    EXPECT_EQ(cursorShown, 1);
    EXPECT_TRUE(IsQuitRequested());
    game.reset();
    SetVideoHooks({});
    SetShellPlatform(nullptr);
  }
}

TEST_F(VideoLogic, AFrameThatComesInTimeResetsTheWatchdog) {
  VideoFixedFunc* video = Open();
  auto movie = library.Last();
  video->Play();
  for (int i = 0; i < 5; ++i) {
    movie->decoderStuck = true;
    DrawFrames(video, 2 * kVideoHangMinLooks, kVideoHangTimeoutUs / kVideoHangMinLooks / 2, 0);
    movie->decoderStuck = false;
    video->Draw(0, 0, 10, 10);
  }
  EXPECT_EQ(recoveries, 0);
}

// --- Lost sound devices ------------------------------------------------------

TEST_F(VideoLogic, LosingTheOwnOutputDeviceRecoversAndQuits) {
  VideoFixedFunc* video = Open();
  video->Play();
  platform::ShellEvent event;
  event.type = platform::ShellEventType::AudioDeviceAdded;
  event.deviceId = 3;
  OnAudioDeviceEvent(event);
  event.type = platform::ShellEventType::AudioDeviceRemoved;
  event.deviceId = 9;  // somebody else's device
  OnAudioDeviceEvent(event);
  system->ServiceVideos();
  EXPECT_EQ(recoveries, 0);
  EXPECT_FALSE(IsQuitRequested());

  event.deviceId = 7;
  OnAudioDeviceEvent(event);
  system->ServiceVideos();
  EXPECT_EQ(recoveries, 1);
  EXPECT_TRUE(IsQuitRequested());
  // Nothing is drawn once the device is gone.
  size_t draws = device.draws.size();
  video->Draw(0, 0, 10, 10);
  EXPECT_EQ(device.draws.size(), draws);
}

TEST_F(VideoLogic, ALossCountedBeforeTheSystemWasMadeStillEndsTheMovie) {
  system.reset();
  OnEndpointStateChanged(kEndpointStateUnplugged);
  OnDefaultEndpointChanged(EndpointFlow::Render);
  system = MakeSystem();
  VideoFixedFunc* video = Open();
  ASSERT_NE(video, nullptr);
  video->Play();
  system->ServiceVideos();
  EXPECT_EQ(recoveries, 1);
  EXPECT_TRUE(IsQuitRequested());
}

TEST_F(VideoLogic, ADeviceAddedBeforeOrAfterStartUpChangesNothing) {
  system.reset();
  OnEndpointStateChanged(kEndpointStateActive);
  OnDefaultEndpointChanged(EndpointFlow::Render);
  system = MakeSystem();
  VideoFixedFunc* video = Open();
  video->Play();
  OnEndpointStateChanged(kEndpointStateActive);
  OnDefaultEndpointChanged(EndpointFlow::Render);
  system->ServiceVideos();
  EXPECT_EQ(recoveries, 0);
  EXPECT_FALSE(IsQuitRequested());
}

// --- Where the picture lands, and its textures -------------------------------

// The picture lands on back-buffer pixels computed from the layout rectangle
// alone: the 2D layer's matrices and viewport, whatever a screen left them at,
// neither move nor scale it, and the viewport is as it was afterwards.
struct PixelCase {
  int screenWidth, screenHeight;
  float x, y, width, height;
  float left, top, right, bottom;  // expected, in back-buffer pixels
};

TEST_F(VideoLogic, DrawsOnBackBufferPixelsWhateverTheMatricesAndViewport) {
  const uint32_t oldWidth = GetScreenWidth();
  const uint32_t oldHeight = GetScreenHeight();
  const PixelCase cases[] = {
      // Wide: one layout unit per pixel.
      {1707, 960, 100, 50, 300, 200, 100, 50, 400, 250},
      // Wide at 1280 x 720: 1280/1707 pixel per unit across, 0.75 down; sizes
      // cut to whole pixels.
      {1280, 720, 213.5f, 120, 1280, 720, 160.0937f, 90, 1119.0937f, 630},
      {1280, 720, 0, 0, 101, 101, 0, 0, 75, 75},
      // 4:3: the shown part starts at layout x 213.5.
      {1024, 768, 213.5f, 120, 1280, 720, 0, 96, 1024, 672},
      {1280, 960, 853.5f, 0, 640, 480, 640, 0, 1280, 480},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screenWidth << "x" << c.screenHeight << " at " << c.x << "," << c.y);
    device.Resize(c.screenWidth, c.screenHeight);
    SetScreenSize(static_cast<uint32_t>(c.screenWidth), static_cast<uint32_t>(c.screenHeight));
    const platform::Viewport screenViewport{10, 20, c.screenWidth / 3, c.screenHeight / 4};
    SetViewport(screenViewport.x, screenViewport.y, screenViewport.width, screenViewport.height);
    // A screen that left its matrices moved, scaled and turned.
    for (int mode : {kMatrixView, kMatrixWorld}) {
      SetMatrixMode(mode);
      PushMatrix();
      TranslateMatrix(37.0f, -12.0f, 0.0f);
      ScaleMatrix(0.5f, 2.0f, 1.0f);
      RotateMatrixZ(30.0f);
    }
    ApplyTransforms();

    VideoFixedFunc* video = Open();
    ASSERT_NE(video, nullptr);
    device.draws.clear();
    video->Draw(c.x, c.y, c.width, c.height);
    ASSERT_EQ(device.draws.size(), 1u);
    const platform::fake::FakeRenderDevice::Draw& draw = device.draws[0];
    EXPECT_EQ(draw.texture, video->Texture());
    EXPECT_EQ(draw.blendMode, kBlendOpaque);
    EXPECT_EQ(draw.viewport.x, 0);
    EXPECT_EQ(draw.viewport.y, 0);
    EXPECT_EQ(draw.viewport.width, c.screenWidth);
    EXPECT_EQ(draw.viewport.height, c.screenHeight);
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const platform::RenderVertex& v : draw.vertices) {
      const float px = (v.x / v.w + 1.0f) * 0.5f * static_cast<float>(c.screenWidth);
      const float py = (1.0f - v.y / v.w) * 0.5f * static_cast<float>(c.screenHeight);
      left = std::min(left, px);
      right = std::max(right, px);
      top = std::min(top, py);
      bottom = std::max(bottom, py);
    }
    EXPECT_NEAR(left, c.left, 0.01f);
    EXPECT_NEAR(top, c.top, 0.01f);
    EXPECT_NEAR(right, c.right, 0.01f);
    EXPECT_NEAR(bottom, c.bottom, 0.01f);
    // The movie hears the size its picture is drawn at, so it decodes no larger.
    EXPECT_EQ(library.Last()->drawnWidth, static_cast<int>(std::lround(c.right - c.left)));
    EXPECT_EQ(library.Last()->drawnHeight, static_cast<int>(std::lround(c.bottom - c.top)));
    const platform::Viewport after = device.GetViewport();
    EXPECT_EQ(after.x, screenViewport.x);
    EXPECT_EQ(after.width, screenViewport.width);
    EXPECT_EQ(after.height, screenViewport.height);
    EXPECT_EQ(GetBlendMode(), kBlendAlpha);

    system->DestroyVideo(video);
    for (int mode : {kMatrixView, kMatrixWorld}) {
      SetMatrixMode(mode);
      PopMatrix();
    }
  }
  SetScreenSize(oldWidth, oldHeight);
}

// A video opened for a known rectangle (a song's preview) tells its movie the
// pixels it will be drawn at before the movie opens, so not even its first
// pictures are decoded at the movie's own size; the copy made to loop it is
// told as well, and a draw larger than said raises it.
TEST_F(VideoLogic, AVideoOpenedForARectangleTellsItsMoviesTheDrawnSizeFirst) {
  const uint32_t oldWidth = GetScreenWidth();
  const uint32_t oldHeight = GetScreenHeight();
  device.Resize(1280, 720);
  SetScreenSize(1280, 720);
  library.defaults.frameCount = 50;
  auto* video = static_cast<VideoFixedFunc*>(
      system->CreateVideoWithSoundTrack("song.vid", 3 | kVideoFlagLoop, 0, VideoDrawnArea{458.0f, 273.0f}));
  ASSERT_NE(video, nullptr);
  auto first = library.Last();
  EXPECT_EQ(first->drawnWidth, 343);  // 458 units at 1280/1707 pixel each, cut to whole pixels
  EXPECT_EQ(first->drawnHeight, 204);
  EXPECT_EQ(first->doFrames, 1u);  // the first picture was taken after it was told
  video->Play();
  first->current = 49;
  video->Draw(0, 0, 600, 300);  // larger than said; the movie reaches its end
  system->Worker().Drain();
  video->Draw(0, 0, 600, 300);
  system->Worker().Drain();
  auto copy = library.Last();
  ASSERT_NE(copy, first);
  EXPECT_EQ(copy->drawnWidth, 449);
  EXPECT_EQ(copy->drawnHeight, 225);
  system->DestroyVideo(video);
  // Said nothing, the movie hears nothing before its first draw.
  video = Open();
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(library.Last()->drawnWidth, 0);
  system->DestroyVideo(video);
  SetScreenSize(oldWidth, oldHeight);
}

TEST_F(VideoLogic, TexturesAreReleasedAndRestored) {
  VideoFixedFunc* video = Open();
  ASSERT_NE(video->Texture(), 0u);
  EXPECT_EQ(device.textures.size(), 1u);
  video->Draw(10, 20, 300, 200);
  ASSERT_FALSE(device.draws.empty());
  EXPECT_EQ(device.draws.back().texture, video->Texture());
  EXPECT_EQ(device.draws.back().blendMode, 0);

  system->ReleaseDeviceObjects();
  EXPECT_EQ(video->Texture(), 0u);
  EXPECT_TRUE(device.textures.empty());
  system->RestoreDeviceObjects();
  ASSERT_NE(video->Texture(), 0u);
  EXPECT_EQ(device.textures.size(), 1u);
  // The restored texture holds the current picture.
  EXPECT_EQ(device.textures.begin()->second.texels[0], library.Last()->picture.rgba[0]);

  system->DestroyVideo(video);
  EXPECT_TRUE(device.textures.empty());
}

TEST_F(VideoLogic, PicturesInPlanesReachThreeTexturesAndDrawFromThemAll) {
  library.defaults.format = platform::PictureFormat::Yuv420;
  VideoFixedFunc* video = Open();
  ASSERT_NE(video, nullptr);
  ASSERT_EQ(device.textures.size(), 3u);
  std::vector<std::pair<int, int>> sizes;
  for (const auto& [id, texture] : device.textures) {
    EXPECT_EQ(texture.format, platform::TexelFormat::R8);
    sizes.emplace_back(texture.width, texture.height);
  }
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{4, 2}, {2, 1}, {2, 1}}));
  EXPECT_EQ(device.textures.at(video->Texture()).texels[0], library.Last()->picture.planes[0][0]);

  device.draws.clear();
  video->Draw(10, 20, 300, 200);
  ASSERT_EQ(device.draws.size(), 1u);
  const auto& draw = device.draws[0];
  EXPECT_TRUE(draw.yuv);
  EXPECT_EQ(draw.planes.y, video->Texture());
  std::set<platform::RenderTextureId> planes = {draw.planes.y, draw.planes.u, draw.planes.v};
  EXPECT_EQ(planes.size(), 3u);
  for (platform::RenderTextureId id : planes) EXPECT_EQ(device.textures.count(id), 1u);

  // What is drawn next is a plain texture again.
  DrawQuad(0, 0, 0, 10, 10);
  ASSERT_EQ(device.draws.size(), 2u);
  EXPECT_FALSE(device.draws[1].yuv);

  // The next picture replaces all three planes' texels; no texture is made.
  const size_t updatesBefore = std::count_if(device.calls.begin(), device.calls.end(),
                                             [](const std::string& c) { return c.rfind("UpdateTexture", 0) == 0; });
  video->Play();
  video->Draw(10, 20, 300, 200);  // moves on
  video->Draw(10, 20, 300, 200);  // frame 2
  EXPECT_EQ(video->FramesUploaded(), 2u);
  const size_t updates = std::count_if(device.calls.begin(), device.calls.end(),
                                       [](const std::string& c) { return c.rfind("UpdateTexture", 0) == 0; });
  EXPECT_EQ(updates - updatesBefore, 3u);
  EXPECT_EQ(device.textures.size(), 3u);

  system->ReleaseDeviceObjects();
  EXPECT_TRUE(device.textures.empty()) << "all three planes are released";
  system->RestoreDeviceObjects();
  EXPECT_EQ(device.textures.size(), 3u);
  system->DestroyVideo(video);
  EXPECT_TRUE(device.textures.empty());
}

// A device that fills pixels on the CPU gets a picture in planes as one RGBA
// texture, converted before its upload, and draws it as any other picture.
TEST_F(VideoLogic, PicturesInPlanesReachOneRgbaTextureOnASoftwareRasteriser) {
  device.caps.softwareRasteriser = true;
  library.defaults.format = platform::PictureFormat::Yuv420;
  VideoFixedFunc* video = Open();
  ASSERT_NE(video, nullptr);
  ASSERT_EQ(device.textures.size(), 1u);
  auto converted = [this] {
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(platform::PictureConverter().ToRgba(library.Last()->picture, &rgba));
    return rgba;
  };
  const auto& texture = device.textures.at(video->Texture());
  EXPECT_EQ(texture.format, platform::TexelFormat::Rgba8);
  EXPECT_EQ(std::make_pair(texture.width, texture.height), std::make_pair(4, 2));
  EXPECT_EQ(texture.texels, converted());

  device.draws.clear();
  video->Draw(10, 20, 300, 200);
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_FALSE(device.draws[0].yuv);
  EXPECT_EQ(device.draws[0].texture, video->Texture());

  // Converted a band at a time into the upload: no whole RGBA copy is made.
  ASSERT_FALSE(device.bandUpdates.empty());
  EXPECT_EQ(device.bandUpdates.back().first, video->Texture());

  // The next picture replaces the texture's texels; none is made.
  auto updates = [this] {
    return std::count_if(device.calls.begin(), device.calls.end(),
                         [](const std::string& c) { return c.rfind("UpdateTexture", 0) == 0; });
  };
  const auto updatesBefore = updates();
  video->Play();
  video->Draw(10, 20, 300, 200);  // moves on
  video->Draw(10, 20, 300, 200);  // frame 2
  EXPECT_EQ(video->FramesUploaded(), 2u);
  EXPECT_EQ(updates() - updatesBefore, 1);
  ASSERT_EQ(device.textures.size(), 1u);
  EXPECT_EQ(device.textures.begin()->second.texels, converted());

  system->ReleaseDeviceObjects();
  EXPECT_TRUE(device.textures.empty());
  system->RestoreDeviceObjects();
  EXPECT_EQ(device.textures.size(), 1u);
  system->DestroyVideo(video);
  EXPECT_TRUE(device.textures.empty());
}

}  // namespace
