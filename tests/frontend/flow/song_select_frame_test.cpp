// A steady song-select frame asks the heap for nothing: the screen looked its
// scene nodes up by names made afresh as strings every frame (23 allocations a
// frame), which a long stay on the screen paid for in the allocator's locks and
// in scattered memory. Counted on the main thread over frames where nothing
// changes but the pulses, the microphone meters and the preview's pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/input.h"
#include "frontend/flow/song_preview.h"
#include "frontend/flow/song_select_screen.h"
#include "frontend/flow/song_wheel_list.h"
#include "frontend/frontend_manager.h"
#include "frontend/screen_manager.h"
#include "platform/fake/fake_movie.h"
#include "platform/fake/fake_render.h"
#include "support/allocation_count.h"
#include "support/frontend_rig.h"

namespace {

using platform::InputKey;
using testing_support::AllocationsOnThisThread;
using testing_support::FrontendRig;

constexpr int kRollFrames = 15;     // the roll-out and roll-in scripts run 0.3 s
constexpr int kSettleFrames = 60;   // a first pass of every pulse and meter
constexpr int kCountedFrames = 90;  // three seconds at the rig's 30 a second

TEST(SongSelectFrame, ASteadyFrameAllocatesNothingInEachView) {
  const struct {
    const char* what;
    const char* screen;
    int accepts;  // Return presses after entering: into the song, its columns, the start button
  } cases[] = {
      {"browsing the wheel, the preview playing", "SongSelectSolo", 0},
      {"the part column", "SongSelectSolo", 1},
      {"the difficulty column", "SongSelectSolo", 2},
      {"the start button", "SongSelectSolo", 3},
      {"two singers' columns", "SongSelectVersus", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FrontendRig rig{LYRVAN_STAGE_DIR};
    // Previews long enough not to loop while counted (a loop reopens its movie).
    rig.Movies().defaults.frameCount = 100000;
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("QuickPlay"));
    ASSERT_TRUE(rig.RunUntilScreen("QuickPlay"));
    rig.Manager().SetReturnScreen("QuickPlay");
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen(c.screen));
    ASSERT_TRUE(rig.RunUntilScreen(c.screen));
    Frontend::SongPreview* preview = Frontend::GetSongPreview();
    ASSERT_NE(preview, nullptr);
    // The preview's movie opens on a worker, which a loaded machine can hold
    // up for longer than any count of frames.
    const auto showingBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (preview->GetState() != Frontend::SongPreview::State::kShowing &&
           std::chrono::steady_clock::now() < showingBy) {
      rig.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the worker opens it meanwhile
    }
    ASSERT_EQ(preview->GetState(), Frontend::SongPreview::State::kShowing);
    for (int i = 0; i < c.accepts; ++i) {
      rig.Press(InputKey::Return);
      rig.Frames(kRollFrames);
    }
    rig.Frames(kSettleFrames);
    ASSERT_EQ(rig.CurrentScreen(), c.screen);
    // Covers are decoded on a worker and taken in by the frame they arrive in;
    // on a loaded machine some come late, so every one asked for is in before
    // the steady frames are counted.
    Frontend::SongWheelList* list = Frontend::GetSongWheelList();
    ASSERT_NE(list, nullptr);
    const auto coversBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (list->GetCovers().CountPending() > 0 && std::chrono::steady_clock::now() < coversBy) {
      rig.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the worker decodes meanwhile
    }
    ASSERT_EQ(list->GetCovers().CountPending(), 0);

    // The recording device keeps nothing and the fake movie's record of its
    // volumes has room, so what is counted is the game's.
    rig.Device().record = false;
    for (const auto& movie : rig.Movies().Sources()) movie->volumes.reserve(movie->volumes.size() + 4 * kCountedFrames);
    const uint64_t before = AllocationsOnThisThread();
    rig.Frames(kCountedFrames);
    const uint64_t allocations = AllocationsOnThisThread() - before;
    rig.Device().record = true;
    EXPECT_EQ(allocations, 0u) << static_cast<double>(allocations) / kCountedFrames << " a frame";
    EXPECT_EQ(preview->GetState(), Frontend::SongPreview::State::kShowing) << "the frames counted were the steady ones";
  }
}

}  // namespace
