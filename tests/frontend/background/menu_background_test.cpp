/*
 * Checks how MenuBackground drives its video through injected open and release callbacks that log
 * each call, with LoggedVideo logging play, pause and draw and keeping every volume set. The tests
 * change flags, pause and resume with fades, then compare the log, the volumes and TileAlpha,
 * which moves against the sound during a fade.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/menu_background.h"
#include "render/video_system.h"

namespace {

using Frontend::MenuBackground;

// A video that writes what it is asked into a shared log.
class LoggedVideo final : public Video {
 public:
  explicit LoggedVideo(std::vector<std::string>* log) : log_(log) {}
  bool Open(const char*, uint32_t) override { return true; }
  void Close() override {}
  void ReleaseDeviceObjects() override {}
  void RestoreDeviceObjects() override {}
  void Service() override {}
  void Draw(float, float, float, float) override { log_->push_back("draw"); }
  void Play() override { log_->push_back("play"); }
  void Pause() override { log_->push_back("pause"); }
  void Suspend() override {}
  void Resume() override {}
  // Volumes are kept apart from the log so fade values can be compared as numbers.
  void SetVolume(float volume) override { volumes.push_back(volume); }
  double GetTime() override { return 0.0; }
  std::vector<float> volumes;

 private:
  std::vector<std::string>* log_;
};

class MenuBackgroundTest : public ::testing::Test {
 protected:
  // background is declared after log and videos, so both exist before its stored callbacks can run
  // and still exist while it is destroyed.
  MenuBackgroundTest()
      : background({[this](const std::string& file) -> Video* {
                      log.push_back("open " + file);
                      // Each open makes a new LoggedVideo owned by the fixture; release only logs,
                      // so a released video stays readable.
                      videos.push_back(std::make_unique<LoggedVideo>(&log));
                      return videos.back().get();
                    },
                    [this](Video*) { log.push_back("release"); }}) {}

  // Returns the most recently opened video, or null if none opened yet.
  LoggedVideo* Last() { return videos.empty() ? nullptr : videos.back().get(); }

  std::vector<std::string> log;
  std::vector<std::unique_ptr<LoggedVideo>> videos;
  MenuBackground background;
};

using Log = std::vector<std::string>;

TEST_F(MenuBackgroundTest, PausingFadesTheTilesInAsTheSoundFallsThenClosesTheVideo) {
  background.SetVideo("frontend/skins/default/menu.vid");
  background.SetPaused(false);
  background.SetEnabled(true);
  EXPECT_EQ(log, (Log{"open frontend/skins/default/menu.vid", "play"}));
  log.clear();
  // The fade lasts 1.0 s and each Draw advances it 0.25 s.
  background.PauseVideo(1.0f);
  LoggedVideo* video = Last();
  video->volumes.clear();
  std::vector<int> alphas;
  for (int frame = 0; frame < 4; ++frame) {
    alphas.push_back(background.TileAlpha());
    background.Draw(0.25f);
  }
  // Each Draw sets the volume for time already elapsed, 1 - t, while TileAlpha read before it
  // gives 255 * t truncated: 0.25 s gives 63.75, shown as 63, and 0.75 s gives 191.
  EXPECT_EQ(video->volumes, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f}));
  EXPECT_EQ(alphas, (std::vector<int>{0, 63, 127, 191}));
  EXPECT_FALSE(background.IsStopped());
  background.Draw(0.25f);  // the fade is over: the video goes, the tiles stay opaque
  EXPECT_TRUE(background.IsStopped());
  EXPECT_EQ(background.TileAlpha(), 255);
  EXPECT_EQ(log.back(), "release");
}

TEST_F(MenuBackgroundTest, ResumingOpensTheVideoAndFadesItsSoundIn) {
  background.SetVideo("menu.vid");
  background.SetEnabled(true);  // enabled while paused: nothing opens
  EXPECT_TRUE(log.empty());
  // The sound starts at 0 and rises over 0.5 s while the tiles fade out.
  background.ResumeVideo(0.5f);
  ASSERT_NE(Last(), nullptr);
  EXPECT_EQ(Last()->volumes.front(), 0.0f);
  Last()->volumes.clear();
  std::vector<int> alphas;
  for (int frame = 0; frame < 2; ++frame) {
    alphas.push_back(background.TileAlpha());
    background.Draw(0.25f);
  }
  // After one 0.25 s draw the fade is half done: volume 0.5, and alpha 255 * 0.5 = 127.5, shown as
  // 127.
  EXPECT_EQ(Last()->volumes, (std::vector<float>{0.0f, 0.5f}));
  EXPECT_EQ(alphas, (std::vector<int>{255, 127}));
  background.Draw(0.25f);
  // The third draw ends the fade with the video still open.
  EXPECT_FALSE(background.IsStopped());
}

// Steps run in order on one background, each reading only its own log: a new file or a restart
// closes and reopens the video, while a repeated flag or the same file logs nothing.
TEST_F(MenuBackgroundTest, FlagsStartAndStopTheVideoOnlyOnChanges) {
  struct Step {
    const char* what;
    std::function<void(MenuBackground&)> act;
    Log expected;
  } steps[] = {
      {"enable while paused", [](MenuBackground& b) { b.SetEnabled(true); }, {}},
      {"unpause", [](MenuBackground& b) { b.SetPaused(false); }, {"open a.vid", "play"}},
      {"unpause again", [](MenuBackground& b) { b.SetPaused(false); }, {}},
      {"new file", [](MenuBackground& b) { b.SetVideo("b.vid"); }, {"pause", "release", "open b.vid", "play"}},
      {"same file", [](MenuBackground& b) { b.SetVideo("b.vid"); }, {}},
      {"restart", [](MenuBackground& b) { b.Restart(); }, {"pause", "release", "open b.vid", "play"}},
      {"disable", [](MenuBackground& b) { b.SetEnabled(false); }, {"pause", "release"}},
      {"pause while disabled", [](MenuBackground& b) { b.PauseVideo(1.0f); }, {}},
      {"zero-length pause",
       [](MenuBackground& b) {
         // Enabling opens and plays b.vid here, so the pause asked for while disabled left the
         // background unpaused; the zero-length pause then closes the video on the first Draw.
         b.SetEnabled(true);
         b.PauseVideo(0.0f);
         b.Draw(0.1f);
       },
       {"open b.vid", "play", "pause", "release"}},
  };
  background.SetVideo("a.vid");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    log.clear();
    step.act(background);
    EXPECT_EQ(log, step.expected);
  }
}

TEST_F(MenuBackgroundTest, NothingIsDrawnOrOpenedWithoutAVideoFile) {
  background.SetPaused(false);
  background.SetEnabled(true);
  background.Draw(0.1f);
  // With no file set, the background neither opens nor draws and counts as stopped.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(background.IsStopped());
}

}  // namespace
