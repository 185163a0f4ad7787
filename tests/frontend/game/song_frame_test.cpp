// The song frame's fill, read from what the rig's recording device drew: a
// versus song sung by autoplay draws no quad that changes no pixel (wholly off
// the screen or outside its scissor, without area, fully transparent) and
// covers the screen once (the video), not under the menu background's tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/frontend_manager.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "game/game_scoring.h"
#include "platform/fake/fake_movie.h"
#include "platform/fake/fake_render.h"
#include "render/renderer2d.h"
#include "render/video_system.h"
#include "support/frontend_rig.h"

namespace {

using Frontend::LyrvanGameScreen;
using platform::fake::FakeRenderDevice;
using testing_support::FrontendRig;

constexpr int kRate = 30;                 // frames a second, the rig's and the movie's
constexpr int kMovieFrames = 60 * kRate;  // longer than the demo song

// Whether one quad of a batch (six vertices from `first`) can change a pixel:
// alpha blending needs some alpha, additive blending some colour.
bool ChangesAPixel(const FakeRenderDevice::Draw& draw, size_t first) {
  const platform::BlendFactors f = platform::BlendFactorsForMode(draw.blendMode);
  for (size_t v = first; v < first + 6; ++v) {
    const platform::RenderVertex& c = draw.vertices[v];
    if (!f.enabled) return true;
    if (f.source == platform::kBlendOne && f.destination == platform::kBlendOne) {
      if (c.r || c.g || c.b) return true;
    } else if (f.source == platform::kBlendSrcAlpha) {
      if (c.a) return true;
    } else {
      return true;
    }
  }
  return false;
}

class SongFrame : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.SetUpAutoplayedVersus());
    rig.SetFrameSeconds(1.0f / kRate);
    rig.Movies().defaults.frameCount = kMovieFrames;
    rig.Movies().defaults.rate = kRate;
    ASSERT_TRUE(rig.EnterWithSong("LyrvanGame"));
    ASSERT_TRUE(rig.RunUntilScreen("LyrvanGame"));
    for (int i = 0; i < 120 && Game()->GetSongState() != Frontend::kSongPlaying; ++i) rig.Frame();
    ASSERT_EQ(Game()->GetSongState(), Frontend::kSongPlaying);
  }
  LyrvanGameScreen* Game() {
    return dynamic_cast<LyrvanGameScreen*>(rig.Manager().GetScreenManager().FindScreen("LyrvanGame"));
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
};

TEST_F(SongFrame, EveryQuadOfASongFrameChangesPixelsAndTheScreenIsCoveredOnce) {
  const double screen = 1280.0 * 720.0;
  int frames = 0, quads = 0;
  // The whole song: lead-in bars, pages, hit bars, sparkles, rating pop-ups.
  for (int i = 0; i < kMovieFrames && Game()->GetSongState() == Frontend::kSongPlaying; ++i) {
    rig.Device().ClearRecord();
    rig.Frame();
    if (Game()->GetSongState() != Frontend::kSongPlaying) break;
    ++frames;
    int wholeScreen = 0;
    double beneath = 0.0;  // pixels drawn before the video
    for (const FakeRenderDevice::Draw& draw : rig.Device().draws) {
      for (size_t q = 0; q + 6 <= draw.vertices.size(); q += 6) {
        ++quads;
        const double pixels = FakeRenderDevice::TrianglePixels(draw, q) + FakeRenderDevice::TrianglePixels(draw, q + 3);
        if (wholeScreen == 0 && !draw.yuv && !(pixels >= screen - 1.0)) beneath += pixels;
        ASSERT_GT(pixels, 0.0) << "frame " << i << ": a quad of texture " << draw.texture
                               << " is off the screen, outside its scissor or without area";
        ASSERT_TRUE(ChangesAPixel(draw, q)) << "frame " << i << ": a quad of texture " << draw.texture
                                            << " is fully transparent (blend mode " << draw.blendMode << ")";
        if (pixels >= screen - 1.0) ++wholeScreen;
      }
    }
    ASSERT_EQ(wholeScreen, 1) << "frame " << i << ": the video alone covers the whole screen";
    ASSERT_EQ(beneath, 0.0) << "frame " << i << ": drawn under the video, where nobody sees it";
  }
  EXPECT_GT(frames, 20 * kRate) << "most of the song was looked at";
  EXPECT_GT(quads, frames * 100) << "the HUD was drawn";
}

// The song is scored on the clock of the picture the frame shows: the screen
// takes the frame's picture before it scores. Before, it scored first, on the
// clock of the picture before (a frame late: at 20 frames a second every note
// started and ended 50 ms late for the scoring).
TEST_F(SongFrame, TheSongIsScoredOnTheClockOfThePictureTheFrameShows) {
  const std::shared_ptr<platform::fake::FakeMovieState> movie = rig.Movies().Last();
  ASSERT_NE(movie, nullptr);
  int checked = 0;
  for (int i = 0; i < 5 * kRate && Game()->GetSongState() == Frontend::kSongPlaying; ++i) {
    rig.Frame();
    const uint32_t shown = movie->picture.frame;
    // The movie's clock once it took picture `shown` (its current frame is the
    // next one).
    const double pictureClock = static_cast<double>(shown) / kRate - kVideoTimeOffset;
    if (pictureClock <= 0.0) continue;
    EXPECT_NEAR(GameScoring::Get().GetTime(), pictureClock, 1e-4) << "frame " << i;
    ++checked;
  }
  EXPECT_GT(checked, 3 * kRate);
}

}  // namespace
