/*
 * Checks VideoSongClock, which keeps song time from the screen's video by holding the address of
 * the screen's Video pointer rather than the pointer itself, so each IsAvailable or GetTime call
 * reads whatever video the screen holds at that moment. An optional check given at construction
 * decides whether that video counts. When the check fails or the pointer is null, the clock is
 * unavailable and GetTime gives -1.0. With no check given, the stub is accepted but a
 * fixed-function video that is not open is refused.
 */
#include <gtest/gtest.h>

#include "frontend/game/video_song_clock.h"
#include "render/video_fixed_func.h"

namespace {

// Every hook is a no-op. GetTime returns the time field, and open is read only by the check the
// test hands the clock, never by Video itself.
class StubVideo : public Video {
 public:
  bool Open(const char*, uint32_t) override { return true; }
  void Close() override {}
  void ReleaseDeviceObjects() override {}
  void RestoreDeviceObjects() override {}
  void Service() override {}
  void Draw(float, float, float, float) override {}
  void Play() override {}
  void Pause() override {}
  void Suspend() override {}
  void Resume() override {}
  void SetVolume(float) override {}
  double GetTime() override { return time; }
  double time = 12.5;
  bool open = true;
};

TEST(VideoSongClockTest, ReadsTheScreensVideoThroughItsAddress) {
  StubVideo video;
  Video* screenVideo = nullptr;
  // The clock holds &screenVideo, so the loop below swaps the screen's video by assigning
  // screenVideo, without building a new clock.
  VideoSongClock clock(&screenVideo, [](Video& v) { return static_cast<StubVideo&>(v).open; });

  struct Case {
    const char* name;
    Video* pointer;
    bool open;
    bool available;
    double time;
  };
  const Case cases[] = {
      {"no video yet", nullptr, true, false, -1.0},
      {"playing", &video, true, true, 12.5},
      {"failed to open", &video, false, false, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screenVideo = c.pointer;
    video.open = c.open;
    EXPECT_EQ(clock.IsAvailable(), c.available);
    EXPECT_EQ(clock.GetTime(), c.time);
  }

  // With no address at all there is nothing to read, so the clock is never available.
  VideoSongClock nowhere(nullptr);
  EXPECT_FALSE(nowhere.IsAvailable());
  // No check is given here, so nothing rejects the stub once the pointer is set.
  VideoSongClock trusting(&screenVideo);
  screenVideo = &video;
  EXPECT_TRUE(trusting.IsAvailable());
}

TEST(VideoSongClockTest, ByDefaultAClosedGameVideoIsNotTrusted) {
  // A game video whose movie is gone (closed, abandoned, never opened) reports
  // -1 for ever; the song must keep time from its frames instead.
  VideoSystemFixedFunc system([] { return std::unique_ptr<platform::MovieSource>(); }, nullptr, "");
  VideoFixedFunc closed(&system);
  Video* screenVideo = &closed;
  VideoSongClock clock(&screenVideo);
  EXPECT_FALSE(clock.IsAvailable());
  EXPECT_EQ(clock.GetTime(), -1.0);
  // The movie factory above yields no source, so opening fails, and the video still counts as
  // unavailable afterwards.
  EXPECT_FALSE(closed.Open("movies/missing.vid", 0));
  EXPECT_FALSE(clock.IsAvailable());
}

}  // namespace
