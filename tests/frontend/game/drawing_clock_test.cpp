// The clock the song screen draws with. The note bars, the lyric fill and the
// caret moved with the video's picture counter, which a late decoder moves on
// by two or three pictures at once: on a 60 Hz display the caret stood, then
// leapt, in up to four frames of ten. Drawing now follows the movie's sound
// track (less the song clock's fixed offset), or without one runs on with the
// frame time between pictures; scoring keeps the picture clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/content_database.h"
#include "drawn_quads.h"
#include "frontend/frontend_manager.h"
#include "frontend/game/drawing_song_clock.h"
#include "frontend/game/hud_session.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "frontend/game/pitch_caret.h"
#include "frontend/screen_manager.h"
#include "game/game_scoring.h"
#include "platform/fake/fake_movie.h"
#include "platform/fake/fake_render.h"
#include "render/video_system.h"
#include "support/frontend_rig.h"

namespace {

using Frontend::DrawingSongClock;
using Frontend::LyrvanGameScreen;
using testing_support::FrontendRig;

constexpr double kDisplay = 1.0 / 60.0;  // seconds a display frame shows
constexpr int kMovieRate = 30;           // pictures a second

// The picture shown at display frame k of a decoder that falls behind and
// catches up: pictures come in steps of `step` (1: on time, every other
// frame), never ahead of the picture due.
int PictureAt(int k, int step) {
  const int due = k * kMovieRate / 60;  // whole pictures due since the start
  return due / step * step;
}

// The picture clock of a fake movie, through the clock alone: each display
// frame's step lies within half a frame of the frame time however the
// pictures come, and the clock stays near them.
TEST(DrawingSongClock, RunsOnEvenlyWhenPicturesComeTwoOrThreeAtOnce) {
  for (int step : {1, 2, 3}) {
    SCOPED_TRACE(step);
    DrawingSongClock clock;
    clock.Reset();
    double previous = 0.0;
    int standing = 0;  // frames whose picture clock stood still
    for (int k = 1; k < 600; ++k) {
      const double pictures = PictureAt(k, step) / double(kMovieRate);
      const double before = PictureAt(k - 1, step) / double(kMovieRate);
      standing += pictures == before;
      clock.Step(pictures, -1.0, kDisplay);
      if (k > 60) {  // once it has found the pictures
        const double moved = clock.Time() - previous;
        ASSERT_GE(moved, 0.5 * kDisplay) << "frame " << k;
        ASSERT_LE(moved, 1.5 * kDisplay) << "frame " << k;
        ASSERT_NEAR(clock.Time(), pictures, 2.5 * step / double(kMovieRate)) << "frame " << k;
      }
      previous = clock.Time();
    }
    EXPECT_GT(standing, 250) << "the pictures did stand and leap";
  }
}

TEST(DrawingSongClock, FollowsTheSoundTrackAndTakesSeeksAndTheEndAtOnce) {
  struct Step {
    double pictures, sound, dt;
    double want;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"the sound track, exactly", {{1.0, 1.01, kDisplay, 1.01}, {1.0, 1.027, kDisplay, 1.027}}},
      {"a sound track far from the pictures is not believed",
       {{1.0, 1.0, kDisplay, 1.0}, {1.0, 3.0, kDisplay, 1.0 + kDisplay * (1.0 - DrawingSongClock::kPull)}}},
      {"a seek without sound: the pictures' time at once", {{1.0, -1.0, kDisplay, 1.0}, {5.0, -1.0, kDisplay, 5.0}}},
      {"before the first picture", {{1.0, -1.0, kDisplay, 1.0}, {0.0, -1.0, kDisplay, 0.0}}},
      {"the movie's end", {{1.0, 1.0, kDisplay, 1.0}, {kVideoTimeAtEnd, -1.0, kDisplay, kVideoTimeAtEnd}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawingSongClock clock;
    clock.Reset();
    for (const Step& s : c.steps) {
      clock.Step(s.pictures, s.sound, s.dt);
      EXPECT_NEAR(clock.Time(), s.want, 1e-9);
    }
  }
}

// The lyric fill's place read at the drawing clock: the note being sung and
// the part of it sung, the next note's index in a gap, the page's note count
// after its last.
TEST(DrawingSongClock, TheLyricFillIsPlacedByTheNotesAtTheDrawingTime) {
  SongPage page;
  for (const auto& [start, end] : {std::pair{1.0f, 2.0f}, {2.0f, 2.5f}, {3.0f, 4.0f}}) {
    SongNote note;
    note.midi_note = 60;
    note.start = start;
    note.end = end;
    page.notes.push_back(note);
  }
  const struct {
    float time, want;
  } cases[] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {1.25f, 0.25f}, {2.25f, 1.5f}, {2.75f, 2.0f}, {3.5f, 2.5f}, {9.0f, 3.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Frontend::NotePositionAt(page, c.time), c.want) << c.time;
  EXPECT_FLOAT_EQ(Frontend::NotePositionAt(SongPage{}, 1.0f), 0.0f);
}

// --- On the song screen ---------------------------------------------------------

LyrvanGameScreen* Game(FrontendRig& rig) {
  return dynamic_cast<LyrvanGameScreen*>(rig.Manager().GetScreenManager().FindScreen("LyrvanGame"));
}

// The caret drawn over 20 s of a song whose movie is shown two or three
// pictures at a time: each frame it moves on by about the same distance
// (within a page), and is drawn where it is, while scoring's clock keeps
// standing and leaping with the pictures.
TEST(DrawingClockOnScreen, TheCaretMovesEvenlyWhenThePicturesLeap) {
  for (bool sound : {false, true}) {
    SCOPED_TRACE(sound ? "with a sound track" : "without a sound track");
    FrontendRig rig{LYRVAN_STAGE_DIR};
    GameSetup& setup = rig.Record().setup;
    const ContentDatabase* content = GetContentDatabase();
    ASSERT_NE(content, nullptr);
    for (int i = 0; i < content->GetSongCount() && setup.videoFile.empty(); ++i) {
      const Song& song = *content->GetSong(i);
      if (song.parts[kSongPartSolo] && song.av) rig.SetUpSoloSong(song, Difficulty::kMedium);
    }
    ASSERT_FALSE(setup.videoFile.empty());
    setup.autoplay = 1;
    rig.SetFrameSeconds(static_cast<float>(kDisplay));
    rig.Movies().defaults.frameCount = 60 * kMovieRate;
    rig.Movies().defaults.rate = kMovieRate;
    rig.Movies().AddFile(setup.videoFile);
    ASSERT_TRUE(rig.EnterWithSong("LyrvanGame"));
    ASSERT_TRUE(rig.RunUntilScreen("LyrvanGame"));
    for (int i = 0; i < 240 && Game(rig)->GetSongState() != Frontend::kSongPlaying; ++i) rig.Frame();
    ASSERT_EQ(Game(rig)->GetSongState(), Frontend::kSongPlaying);
    std::shared_ptr<platform::fake::FakeMovieState> movie = rig.Movies().Last();
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(movie->open);

    const int first = static_cast<int>(movie->current);
    // Each frame's move of the caret against the frame before's, within a page.
    float lastX = 0.0f, lastStep = -1.0f;
    int pairs = 0, uneven = 0, scoringStood = 0, drawn = 0;
    double lastScoring = -1.0;
    for (int k = 0; k < 20 * 60 && Game(rig)->GetSongState() == Frontend::kSongPlaying; ++k) {
      // Two or three pictures at a time, by turns.
      const int wanted = first + PictureAt(k, 2 + k / 12 % 2);
      movie->frameDue = wanted >= static_cast<int>(movie->current);
      if (movie->frameDue) movie->current = static_cast<uint32_t>(wanted);
      if (sound) movie->soundClock = (first - 1) / double(kMovieRate) + k * kDisplay;
      rig.Device().ClearRecord();
      rig.Frame();
      const double scoring = GameScoring::Get().GetTime();
      scoringStood += scoring == lastScoring;
      lastScoring = scoring;
      Frontend::InGameHud& hud = Game(rig)->GetHud();
      const int lane = hud.LaneOfPlayer(0);
      const Frontend::PlayerLane& plate = hud.GetPlayerLane(lane);
      const float x = hud.GetCaret(lane).GetX();
      const float left = plate.GetX() - plate.GetWidth() * 0.5f, right = plate.GetX() + plate.GetWidth() * 0.5f;
      // A page turn takes the caret back to the lane's left; the clock stands
      // at 0 until the movie's first pictures.
      const float step = x - lastX;
      lastX = x;
      if (step < 0.0f || Game(rig)->GetDrawingClock().Time() < 0.5) {
        lastStep = -1.0f;
      } else {
        if (lastStep >= 0.0f) {
          ++pairs;
          uneven += step < 0.5f * lastStep || step > 1.5f * lastStep;
        }
        lastStep = step;
      }
      if (!(x > left && x < right)) continue;
      // The caret (hidden on some pages) is drawn where it is: a quad of its
      // width over the lane's height centred on x (the sweep behind it ends there).
      bool candidate = false, atX = false;
      for (const drawn::Quad& q : drawn::Quads(rig.Device())) {
        if (std::fabs(q.rect.right - q.rect.left - Frontend::PitchCaret::kCaretWidth) > 0.5f ||
            std::fabs(q.rect.bottom - q.rect.top - plate.GetHeight()) > 0.5f)
          continue;
        candidate = true;
        atX = atX || std::fabs(q.rect.CentreX() - x) < 0.5f;
      }
      drawn += atX;
      ASSERT_EQ(candidate, atX) << "frame " << k << ": a caret drawn away from x " << x;
    }
    ASSERT_GT(pairs, 300);
    EXPECT_EQ(uneven, 0) << "of " << pairs << " frames";
    EXPECT_GT(scoringStood, 300) << "scoring kept the picture clock";
    EXPECT_GT(drawn, 300);
  }
}

}  // namespace
