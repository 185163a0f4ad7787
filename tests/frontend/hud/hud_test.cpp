// The in-game HUD over the recording device: plates, note and hit bars, the
// pitch caret, the lyric fill, the score displays and rating pop-ups, the
// guards around building and releasing, and what the academy and the
// one-microphone duet show.
//
// Sections, in order: Note bars, the caret and its trail; Lyrics and their
// fill; Plates, lanes and the letterbox; Building and releasing; Bar shapes,
// hit bars and sparkles; The rating pop-up; The score displays; The progress
// bar and the lead-in; Game modes: the academy and the one-microphone duet.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "hud_rig.h"

#include <cmath>

#include "data/input_source.h"
#include "frontend/game/hud_plates.h"
#include "frontend/game/lyric_lines.h"
#include "frontend/game/note_bars.h"
#include "frontend/game/score_display.h"
#include "support/drawn_layout.h"

namespace {

using namespace Frontend;
using hud_testing::HudRig;
using hud_testing::MakePage;
using hud_testing::Rect;
using hud_testing::RectOf;

// Every field may be off by up to 0.05 layout units.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.05f);
  EXPECT_NEAR(r.y, y, 0.05f);
  EXPECT_NEAR(r.w, w, 0.05f);
  EXPECT_NEAR(r.h, h, 0.05f);
}

// Three pages for one player: the first and last show no caret.
class SongHud : public HudRig {
 protected:
  // Player 0 gets three pages over a 48..72 range, 24 semitones across the lane's 200 units. Page
  // 1 runs from 10 to 14 s with three notes.
  void SetUp() override {
    HudRig::SetUp();
    SongTrack& track = session.track[0];
    track.pages.push_back(MakePage({{55, 2.0f, 4.0f, "one"}}));
    track.pages.push_back(MakePage({{60, 10.0f, 11.0f, "la"}, {64, 11.0f, 12.0f, "li"}, {67, 12.0f, 14.0f, "lo"}}));
    track.pages.push_back(MakePage({{62, 18.0f, 20.0f, "end"}}));
    track.lowest = 48;
    track.highest = 72;
  }
};

// --- Note bars, the caret and its trail --------------------------------------

TEST_F(SongHud, NoteBarsAndCaretSitWhereTheirPitchesSay) {
  Build();
  OpenPlates();
  session.pageIndex[0] = 1;
  // 12 s is half of page 1's 10..14 s, so the caret is at 223.5 + 0.5 × 1260 = 853.5, the lane's
  // middle.
  session.time = 12.0f;
  session.pitch[0] = 64.0f;
  session.activeNote[0] = 64;
  hud->UpdateCarets(1.0f / 60);
  Frame();
  // Lane origin: (853.5 - 0.45 * 1400, 640 - 100) = (223.5, 540). The first
  // note (MIDI 60, a quarter of the page) is 341 wide from x -13, centred 100
  // down: a body between two 22-unit ends.
  auto bodies = Quads("bars_body1");
  ASSERT_EQ(bodies.size(), 3u);
  // The left end covers 210.5..232.5, so the body starts at 232.5 and is 341 − 44 = 297 wide. Its
  // height is 64, centred at 640, so its top is at 608.
  ExpectRect(bodies[0], 223.5f - 13.0f + 22.0f, 540.0f + 100.0f - 32.0f, 341.0f - 44.0f, 64.0f);
  auto ends = Quads("bars_ends1");
  ASSERT_EQ(ends.size(), 6u);
  ExpectRect(ends[0], 210.5f, 608.0f, 22.0f, 64.0f);
  // The right end is mirrored: it starts at 551.5 with a width of −22.
  ExpectRect(ends[1], 210.5f + 341.0f, 608.0f, -22.0f, 64.0f);
  // MIDI 67 stands 19 semitones above the range's foot (48) of 24.
  EXPECT_NEAR(bodies[2].y, 540.0f + 200.0f - 200.0f / 24.0f * 19.0f - 32.0f, 0.05f);

  // Half way through the page the caret is in the lane's middle; pitch 64 is
  // 16 semitones up a 24-semitone lane of 200 above its bottom at 740.
  const float caretY = 740.0f - 16.0f * 200.0f / 24.0f;
  EXPECT_NEAR(hud->GetCaret(0).GetX(), 853.5f, 0.01f);
  EXPECT_NEAR(hud->GetCaret(0).GetY(), caretY, 0.01f);
  auto caret = Quads("caret1");
  ASSERT_EQ(caret.size(), 1u);
  // The caret line is 13 wide, centred on x, and spans the whole lane from 540 to 740.
  ExpectRect(caret[0], 853.5f - 6.5f, 540.0f, 13.0f, 200.0f);
  auto sweep = Quads("sweep1");
  ASSERT_EQ(sweep.size(), 1u);
  // The sweep reaches 220 back from the caret.
  ExpectRect(sweep[0], 853.5f - 220.0f, 540.0f, 220.0f, 200.0f);
  auto ball = Quads("ball1");
  ASSERT_EQ(ball.size(), 1u);
  // The ball is 44 x 44 and centred on the caret's point.
  ExpectRect(ball[0], 853.5f - 22.0f, caretY - 22.0f, 44.0f, 44.0f);
}

TEST_F(SongHud, FirstAndLastPagesHideTheCaretButKeepTheBars) {
  Build();
  OpenPlates();
  struct Case {
    int page;
    float time;
    bool caret;
  } cases[] = {{0, 3.0f, false}, {1, 11.0f, true}, {2, 19.0f, false}};
  for (const Case& c : cases) {
    // Only the sweep may have more than one quad, so it is checked for any quad rather than for
    // exactly one.
    SCOPED_TRACE(c.page);
    session.pageIndex[0] = c.page;
    session.time = c.time;
    hud->UpdateCarets(1.0f / 60);
    Frame();
    EXPECT_EQ(Drawn("caret1"), c.caret ? 1u : 0u);
    EXPECT_EQ(Drawn("ball1"), c.caret ? 1u : 0u);
    EXPECT_EQ(Drawn("sweep1") > 0, c.caret);
    EXPECT_GT(Drawn("bars_ends1"), 0u) << "the notes show on every page";
  }
}

TEST_F(SongHud, CaretFollowsThePitchFoldedTowardsTheNote) {
  Build();
  OpenPlates();
  session.pageIndex[0] = 1;
  // Each semitone is 200 / 24 ≈ 8.33 units up from the lane's bottom at 740.
  const float bottom = 740.0f, unit = 200.0f / 24.0f;
  struct Case {
    const char* what;
    float pitch;
    int active;
    float y;
  } cases[] = {
      {"no pitch", 0.0f, 60, bottom},
      {"an unsung break", 36.0f, 60, bottom},
      {"on the note", 60.0f, 60, bottom - 12.0f * unit},
      {"two octaves up folds onto the note", 84.3f, 60, bottom - 12.3f * unit},
      {"an octave down folds up", 47.0f, 55, bottom - 11.0f * unit},
      {"below the track after folding goes up an octave", 45.0f, 45, bottom - 9.0f * unit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session.pitch[0] = c.pitch;
    session.activeNote[0] = c.active;
    hud->UpdateCarets(1.0f / 60);
    EXPECT_NEAR(hud->GetCaret(0).GetY(), c.y, 0.01f);
  }
  // Damping moves a share of the way each frame.
  session.damping = 0.5f;
  Build();
  session.pitch[0] = 60.0f;
  session.activeNote[0] = 60;
  hud->UpdateCarets(1.0f / 60);
  EXPECT_NEAR(hud->GetCaret(0).GetY(), bottom - 6.0f * unit, 0.01f);
}

// The lane is built without textures and opened by 1 s of updates. The caret spans 1260 from x
// 223.5. At 11 s on a 10 s page of 4 s, it sits a quarter along: 223.5 + 315.
TEST(PitchCaretAlone, AcrossThePageAndWithoutDuration) {
  PlayerLane lane;
  lane.Build({"", "", "", 853.5f, 640.0f, 1400.0f, 200.0f, 0, 0, 0}, nullptr, nullptr, nullptr);
  for (int i = 0; i < 10; ++i) lane.Update(0.1f);
  PitchCaret caret;
  caret.Build(&lane, {}, 220.0f, 44.0f);
  struct Case {
    float start, duration, time, x;
  } cases[] = {
      {10.0f, 4.0f, 10.0f, 223.5f},
      {10.0f, 4.0f, 14.0f, 223.5f + 1260.0f},
      {10.0f, 4.0f, 11.0f, 223.5f + 315.0f},
      {10.0f, 0.0f, 12.0f, 223.5f},  // a page without duration keeps the caret at its start
  };
  for (const auto& c : cases) {
    caret.SetPageStart(c.start);
    caret.SetPageDuration(c.duration);
    caret.SetSongTime(c.time);
    EXPECT_NEAR(caret.GetX(), c.x, 0.01f);
  }
  // Autoplay follows the note, whatever is sung.
  caret.SetNoteRange(48, 72);
  caret.SetAutoplay(true);
  caret.SetActiveNote(66);
  caret.SetPitch(50.0f);
  caret.UpdateVertical();
  // 66 − 48 = 18 semitones up, whatever the sung pitch of 50.
  EXPECT_NEAR(caret.GetY(), 740.0f - 18.0f * 200.0f / 24.0f, 0.01f);
  // A range without height (an empty track) keeps the caret at the bottom.
  caret.SetNoteRange(60, 60);
  caret.UpdateVertical();
  EXPECT_NEAR(caret.GetY(), 740.0f, 0.01f);
}

// A trail that records where the caret put its emitters.
class RecordingTrail final : public CaretTrail {
 public:
  bool IsEmitting() const override { return emitting; }
  void StartEmitters() override { emitting = true; }
  void StopEmitters() override { emitting = false; }
  int EmitterCount() const override { return 3; }
  void SetEmitterPosition(int k, float x, float y) override { positions[k] = {x, y}; }
  void SetDrawRangeX(float minX, float maxX) override { range = {minX, maxX}; }
  void Update(float) override { ++updates; }
  void Draw() override { ++draws; }
  bool emitting = false;
  std::pair<float, float> positions[3];
  std::pair<float, float> range;
  int updates = 0, draws = 0;
};

TEST_F(SongHud, TrailEmittersSpreadFromTheCaretBackAlongItsMove) {
  RecordingTrail* trail = nullptr;
  HudWorld world;
  // A null texture from every load still lets the HUD build, and the test only watches the trail.
  world.loadTexture = [](const std::string&) { return nullptr; };
  world.makeTrail = [&](const char* script) -> std::unique_ptr<CaretTrail> {
    EXPECT_STREQ(script, "game/skins/Lyrvan/particle/trl-med.lua");
    auto made = std::make_unique<RecordingTrail>();
    trail = made.get();
    return made;
  };
  InGameHud own(world);
  // The medium difficulty picks the trail script checked in makeTrail.
  setup.difficulty[0] = Difficulty::kMedium;
  own.Build(layout, setup, &session);
  ASSERT_NE(trail, nullptr);
  // 853.5 ± 700 is the back plate's full 1400 width.
  EXPECT_EQ(trail->range, (std::pair<float, float>{153.5f, 1553.5f})) << "drawn over the back plate only";
  for (int i = 0; i < 10; ++i) own.UpdatePlates(0.1f);
  session.pageIndex[0] = 1;
  session.time = 10.0f;
  own.UpdateCarets(1.0f / 60);
  EXPECT_TRUE(trail->emitting);
  // The caret was at 223.5 at 10 s and is at 538.5 at 11 s. The three emitters sit at the caret,
  // half way back (381.0) and at the old place.
  session.time = 11.0f;  // the caret moves 315 to the right
  own.UpdateCarets(1.0f / 60);
  EXPECT_NEAR(trail->positions[0].first, 223.5f + 315.0f, 0.01f);
  EXPECT_NEAR(trail->positions[1].first, 223.5f + 157.5f, 0.01f);
  EXPECT_NEAR(trail->positions[2].first, 223.5f, 0.01f);
  // From 538.5 back to 381.0, so the last emitter is expected at 381.0.
  session.time = 10.5f;  // backwards (a restart): every emitter on the caret
  own.UpdateCarets(1.0f / 60);
  EXPECT_NEAR(trail->positions[2].first, 223.5f + 157.5f, 0.01f);
  // There is one trail update for each of the three UpdateCarets calls.
  EXPECT_EQ(trail->updates, 3);
}

// Real trail scripts are read from the staging directory for difficulties 0 to 2. Emitter 0 sits
// at x 150, inside the 100..200 draw range, and the rest at 900. Every drawn quad must start left
// of 300.
TEST(ParticleCaretTrailShipped, TrailScriptsLoadAndDrawOnlyOverTheLane) {
  platform::fake::FakeRenderDevice device(1920, 1080);
  SetRenderDevice(&device);
  SetScreenSize(1920, 1080);
  InitRenderResources();
  jynDisk::InitFileSystemAt(LYRVAN_STAGE_DIR);
  for (int difficulty = 0; difficulty < 3; ++difficulty) {
    SCOPED_TRACE(difficulty);
    ParticleCaretTrail trail(CaretTrailScript(static_cast<Difficulty>(difficulty)));
    ASSERT_GT(trail.EmitterCount(), 1);
    trail.StopEmitters();
    EXPECT_FALSE(trail.IsEmitting());
    trail.StartEmitters();
    EXPECT_TRUE(trail.IsEmitting());
    trail.SetDrawRangeX(100.0f, 200.0f);
    for (int k = 0; k < trail.EmitterCount(); ++k) trail.SetEmitterPosition(k, k == 0 ? 150.0f : 900.0f, 300.0f);
    for (int frame = 0; frame < 5; ++frame) trail.Update(0.1f);
    device.ClearRecord();
    trail.Draw();
    ASSERT_FALSE(device.draws.empty()) << "the emitter over the lane shows";
    for (const auto& d : device.draws) EXPECT_LT(RectOf(d).x, 300.0f) << "none from the emitter outside";
    trail.StopEmitters();
    EXPECT_FALSE(trail.IsEmitting());
  }
  // Difficulty 3 has no trail script.
  EXPECT_EQ(CaretTrailScript(static_cast<Difficulty>(3)), nullptr);
  jynDisk::ShutdownFileSystem();
  ReleaseWhiteTexture();
  SetRenderDevice(nullptr);
}

// --- Lyrics and their fill ---------------------------------------------------

TEST_F(SongHud, LyricFillReachesTheSungPartOfTheSyllable) {
  Build();
  OpenPlates();
  session.pageIndex[0] = 1;
  session.time = 11.5f;
  // This is the laid-out line of player 0's page 1. Each syllable follows a blank, hence the
  // leading space.
  const LyricLineLayout* line = hud->GetLyricLine(0, 1);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text, " la li lo");
  ASSERT_EQ(line->partStart.size(), 3u);
  EXPECT_GT(line->partStart[1], line->partStart[0] + line->partWidth[0]) << "a blank before each syllable";
  struct Case {
    float position;
    float fillX;
  } cases[] = {
      {0.0f, line->Left() + line->partStart[0]},
      {1.5f, line->Left() + line->partStart[1] + 0.5f * line->partWidth[1]},
      {2.25f, line->Left() + line->partStart[2] + 0.25f * line->partWidth[2]},
      {3.0f, kLayoutWidth},  // past the notes: the whole line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    session.notePosition[0] = c.position;
    // The third argument is the page's note count.
    EXPECT_NEAR(LyricFillX(*line, c.position, 3), c.fillX, 0.01f);
    Frame();
    // The filled copy is cut at the fill, the plain copy starts there.
    std::vector<int> rights, lefts;
    // The filled copy is scissored on the right short of 1920 and the plain copy on the left past
    // 0. The first of each must meet the fill converted to pixels: fillX / kLayoutWidth × 1920.
    for (const auto& d : device->draws)
      if (d.scissorEnabled && d.scissor.right < 1920)
        rights.push_back(d.scissor.right);
      else if (d.scissorEnabled && d.scissor.left > 0)
        lefts.push_back(d.scissor.left);
    const float expected = c.fillX / kLayoutWidth * 1920.0f;
    if (c.fillX < kLayoutWidth) {
      ASSERT_FALSE(rights.empty());
      EXPECT_NEAR(rights.front(), expected, 1.0f);
      ASSERT_FALSE(lefts.empty());
      EXPECT_NEAR(lefts.front(), expected, 1.0f);
    } else {
      EXPECT_TRUE(lefts.empty()) << "nothing is left unsung";
    }
  }
}

// The result is the fill as a share of the back buffer's width. On a wide buffer 853.5 gives 0.5.
// On 4:3 the cases stay inside 0..1, and NaN gives 0.
TEST(LyricFillScissor, StaysOnTheScreenOnWideAnd43BackBuffers) {
  struct Case {
    float fillX;
    bool wide;
    float scissor;
  } cases[] = {
      {853.5f, true, 0.5f},   {0.0f, true, 0.0f},          {1707.0f, true, 1.0f},
      {853.5f, false, 0.5f},  {100.0f, false, 0.0f},       {1707.0f, false, 1.0f},  // 4:3: clamped, never past the edge
      {1493.5f, false, 1.0f}, {std::nanf(""), true, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fillX);
    EXPECT_NEAR(LyricFillScissor(c.fillX, c.wide), c.scissor, 1e-5f);
  }
}

TEST_F(SongHud, PageWithoutNotesDrawsNeitherBarsNorLyrics) {
  session.track[0].pages[1] = MakePage({});
  Build();
  OpenPlates();
  session.pageIndex[0] = 1;
  session.time = 11.0f;
  Frame();
  EXPECT_EQ(Drawn("bars_body1") + Drawn("bars_ends1"), 0u);
  // With no syllables there is no fill scissor whose right edge lies short of the screen.
  for (const auto& d : device->draws) EXPECT_FALSE(d.scissorEnabled && d.scissor.right < 1920) << "no lyric fill";
}

// --- Plates, lanes and the letterbox -----------------------------------------

TEST_F(SongHud, ChallengeHidesPlatesBarsCaretLyricsAndScores) {
  // Setting challenge to 1 before Build leaves DrawPlates and DrawSong with no draws at all.
  setup.challenge = 1;
  Build();
  OpenPlates();
  session.pageIndex[0] = 1;
  session.time = 11.0f;
  hud->UpdateCarets(1.0f / 60);
  device->ClearRecord();
  hud->DrawPlates();
  hud->DrawSong();
  EXPECT_TRUE(device->draws.empty());
  // The letterbox only shows on narrow buffers, so the test switches to 4:3 first.
  device->Resize(1024, 768);
  SetScreenSize(1024, 768);
  hud->DrawLetterbox();
  EXPECT_EQ(Drawn("letterbox_top") + Drawn("letterbox_bottom"), 2u) << "the letterbox still shows";
}

TEST_F(SongHud, LetterboxOnlyOnBackBuffersUpTo10By7) {
  Build();
  struct Case {
    int width, height;
    size_t quads;
  } cases[] = {{1920, 1080, 0}, {1024, 768, 2}, {1400, 980, 2}, {1500, 1000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    device->Resize(c.width, c.height);
    SetScreenSize(static_cast<uint32_t>(c.width), static_cast<uint32_t>(c.height));
    device->ClearRecord();
    hud->DrawLetterbox();
    EXPECT_EQ(Drawn("letterbox_top") + Drawn("letterbox_bottom"), c.quads);
    EXPECT_EQ(LetterboxShows(c.width, c.height), !IsWideScreen()) << "the 2D layer's own test of a wide back buffer";
  }
  device->ClearRecord();
  // Even without textures, two bars are drawn: 134 high at the top and at 960 − 134 = 826, each
  // 1707 wide.
  DrawLetterbox(nullptr, nullptr);
  ASSERT_EQ(device->draws.size(), 2u);
  ExpectRect(RectOf(device->draws[0]), 0.0f, 0.0f, 1707.0f, 134.0f);
  // A v of 1 at the top-left vertex means the top bar's texture is flipped vertically.
  EXPECT_FLOAT_EQ(device->draws[0].vertices[1].v, 1.0f) << "the top bar upside down";
  ExpectRect(RectOf(device->draws[1]), 0.0f, 826.0f, 1707.0f, 134.0f);
}

// The lane steps in 0.1 s. Alpha rises 0.2 per step over 0.5 s, then the width grows 200 per step
// until the lane opens at 1000. Closing mirrors this: 0.5 s shrinking to zero width, then 0.5 s
// fading out.
TEST(PlayerLanePhases, FadeGrowShrinkFadeInHalfSecondsWithFlash) {
  PlayerLane lane;
  lane.Build({"", "", "", 800.0f, 600.0f, 1000.0f, 100.0f, 10.0f, 40.0f, 90.0f}, nullptr, nullptr, nullptr);
  struct Step {
    float alpha, width;
    LaneState state;
  } opening[] = {
      {0.2f, 0, LaneState::kFadingIn},  {0.4f, 0, LaneState::kFadingIn},  {0.6f, 0, LaneState::kFadingIn},
      {0.8f, 0, LaneState::kFadingIn},  {1.0f, 0, LaneState::kGrowing},   {1.0f, 200, LaneState::kGrowing},
      {1.0f, 400, LaneState::kGrowing}, {1.0f, 600, LaneState::kGrowing}, {1.0f, 800, LaneState::kGrowing},
      {1.0f, 1000, LaneState::kOpen},   {1.0f, 1000, LaneState::kOpen},
  };
  for (const Step& s : opening) {
    lane.Update(0.1f);
    EXPECT_NEAR(lane.GetAlpha(), s.alpha, 1e-4f);
    EXPECT_NEAR(lane.GetWidth(), s.width, 1e-2f);
    EXPECT_EQ(lane.GetState(), s.state);
  }
  lane.Close();
  for (int i = 0; i < 5; ++i) lane.Update(0.1f);
  EXPECT_EQ(lane.GetState(), LaneState::kFadingOut);
  EXPECT_NEAR(lane.GetWidth(), 0.0f, 1e-2f);
  for (int i = 0; i < 5; ++i) lane.Update(0.1f);
  EXPECT_EQ(lane.GetState(), LaneState::kGone);
  EXPECT_NEAR(lane.GetAlpha(), 0.0f, 1e-4f);
}

TEST_F(SongHud, PlateEndsSitOutsideTheBodyAndFlashBrightOnANewPage) {
  // The flash lasts 1 s here, so 0.25 s later three quarters of it remain.
  layout.player[0].lyricBar.fade_time = 1.0f;
  Build();
  OpenPlates();
  session.pageIndex[0] = 1;
  session.time = 10.5f;  // page 1 has started
  hud->UpdateFlashes();
  EXPECT_EQ(hud->GetLastFlashedPage(0), 1);
  hud->UpdatePlates(0.25f);
  device->ClearRecord();
  hud->DrawPlates();
  // The lyric bar: 1300 wide at (853.5, 838), ends 60 wide and 96 high.
  auto ends = Quads("lyric_end");
  ASSERT_EQ(ends.size(), 2u);
  // The left end starts at 853.5 − 650 − 60 = 143.5. The right one is mirrored from 1563.5.
  ExpectRect(ends[0], 853.5f - 650.0f - 60.0f, 838.0f - 48.0f, 60.0f, 96.0f);
  ExpectRect(ends[1], 853.5f + 650.0f + 60.0f, 838.0f - 48.0f, -60.0f, 96.0f);
  auto bright = Quads("lyric_bright1");
  ASSERT_EQ(bright.size(), 2u);
  for (const auto& d : device->draws)
    if (names.count(d.texture) && names[d.texture] == "lyric_bright1") {
      // 0.75 × 255 = 191.25, which the cast turns into 191.
      EXPECT_EQ(d.vertices[0].a, static_cast<uint8_t>(0.75f * 255.0f)) << "three quarters of the flash left";
    }
  hud->UpdatePlates(1.0f);
  device->ClearRecord();
  hud->DrawPlates();
  EXPECT_EQ(Drawn("lyric_bright1"), 0u) << "the flash is over";
}

TEST_F(SongHud, LastFlashedPageStartsAfreshOnEveryEntry) {
  Build();
  session.pageIndex[0] = 2;
  session.time = 19.0f;
  hud->UpdateFlashes();
  EXPECT_EQ(hud->GetLastFlashedPage(0), 2);
  // The next song on the same screen: its second page flashes again.
  Build();
  // Build resets the last flashed page to −1, so page 1 of the next song flashes again.
  EXPECT_EQ(hud->GetLastFlashedPage(0), -1);
  session.pageIndex[0] = 1;
  session.time = 10.5f;
  hud->UpdateFlashes();
  EXPECT_EQ(hud->GetLastFlashedPage(0), 1);
  EXPECT_GT(hud->GetLyricBar(0).GetFlashRemaining(), 0.0f);
}

// --- Building and releasing --------------------------------------------------

TEST_F(SongHud, NothingIsDrawnOrReleasedBeforeTheHudIsBuilt) {
  // A frame runs inside every file open: here inside every texture load.
  int framesInsideLoads = 0;
  // Every HUD update and draw runs inside each load while the HUD is not ready. None of them may
  // draw.
  onLoad = [&] {
    ++framesInsideLoads;
    EXPECT_FALSE(hud->IsReady());
    hud->UpdatePlates(0.1f);
    hud->UpdateScores(0.1f);
    hud->UpdateCarets(1.0f / 60);
    hud->UpdateFlashes();
    hud->UpdateHitBars(0.1f);
    const size_t before = device->draws.size();
    hud->DrawLetterbox();
    hud->DrawPlates();
    hud->DrawSong();
    EXPECT_EQ(device->draws.size(), before);
  };
  // Releasing before any build must release nothing.
  hud->Release();  // before anything was built
  EXPECT_EQ(releases, 0);
  session.pageIndex[0] = 1;
  session.time = 11.0f;
  Build();
  // This means the hook ran during more than ten texture loads.
  EXPECT_GT(framesInsideLoads, 10);
  EXPECT_TRUE(hud->IsReady());
  onLoad = nullptr;
  // Every texture loaded once, released once.
  for (const auto& [name, count] : loads) EXPECT_EQ(count, 1) << name;
  const int loaded = static_cast<int>(loads.size());
  hud->Release();
  EXPECT_FALSE(hud->IsReady());
  EXPECT_EQ(releases, loaded);
  // A second Release must not release any texture again.
  hud->Release();
  EXPECT_EQ(releases, loaded);
  device->ClearRecord();
  hud->DrawSong();
  hud->DrawPlates();
  EXPECT_TRUE(device->draws.empty());
}

// --- Bar shapes, hit bars and sparkles ---------------------------------------

TEST(NoteBarShapes, NarrowBarsAreTwoEndsAndWideOnesABodyBetween) {
  platform::fake::FakeRenderDevice device(1920, 1080);
  SetRenderDevice(&device);
  SetScreenSize(1920, 1080);
  InitRenderResources();
  struct Case {
    float width;
    bool left, right;
    std::vector<Rect> quads;  // bodies first, then ends
  } cases[] = {
      {10.0f, true, true, {{100, 0, 5, 20}, {110, 0, -5, 20}}},
      {44.0f, true, true, {{100, 0, 22, 20}, {144, 0, -22, 20}}},
      {45.0f, true, true, {{122, 0, 1, 20}, {100, 0, 22, 20}, {145, 0, -22, 20}}},
      {100.0f, true, false, {{122, 0, 78, 20}, {100, 0, 22, 20}}},
      {100.0f, false, false, {{100, 0, 100, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    device.ClearRecord();
    NoteBarRect r;
    r.x = 100.0f, r.y = 10.0f, r.width = c.width, r.height = 20.0f, r.flag0 = c.left, r.flag1 = c.right;
    DrawNoteBars(&r, 1, {0.0f, 0.0f}, {});
    ASSERT_EQ(device.draws.size(), c.quads.size());
    for (size_t i = 0; i < c.quads.size(); ++i)
      ExpectRect(hud_testing::RectOf(device.draws[i]), c.quads[i].x, c.quads[i].y, c.quads[i].w, c.quads[i].h);
    if (c.width <= 44.0f) {
      // 10 / 2 / 22 ≈ 0.227 of the end texture for the 10-wide case.
      EXPECT_FLOAT_EQ(device.draws[0].vertices[4].u, c.width / 2.0f / 22.0f);
    }
  }
  ReleaseWhiteTexture();
  SetRenderDevice(nullptr);
}

TEST_F(SongHud, HitBarsFollowTheMultiplierAndSparkleWhenThePageEnds) {
  Build();
  OpenPlates();
  session.pageIndex[0] = 1;
  session.time = 11.5f;
  HitSegment hit;
  hit.midi = 60, hit.start = 10.0f, hit.end = 11.0f, hit.startSnapped = 1, hit.endSnapped = 1;
  session.hits[0] = {hit};
  // Level 3 selects the hit texture row "3". The column comes from the HUD pulse.
  session.level[0] = 3;
  hud->UpdateHitBars(1.0f / 60);
  ASSERT_EQ(hud->GetHitBars(0).size(), 1u);
  // The hit spans 10..11 s, the same second as the first note, hence the same 341 width.
  EXPECT_NEAR(hud->GetHitBars(0)[0].width, 341.0f, 0.01f);
  Frame();
  const std::string column = std::to_string(hud->GetPulse().Column() + 1);
  EXPECT_EQ(Drawn("hit_body1_3" + column), 1u) << "3x: the third row";
  session.level[0] = 1;
  Frame();
  EXPECT_EQ(Drawn("hit_body1_1"), 1u) << "1x: no multiplier";
  // The page is over and scored: its hits burst into sparkles.
  session.pageIndex[0] = 2;
  session.evaluated[0] = true;
  session.hits[0].clear();
  session.time = 18.5f;
  hud->UpdateHitBars(1.0f / 60);
  EXPECT_TRUE(hud->GetSparkles(0).IsActive());
  // 341 / 64 ≈ 5.33 truncates to 5, so 4 × 5 + 2 = 22 particles.
  EXPECT_EQ(hud->GetSparkles(0).ParticleCount(), size_t(4 * static_cast<int>(341.0f / 64.0f) + 2));
  EXPECT_TRUE(hud->GetHitBars(0).empty());
  Frame();
  // The sparkles use the texture of the page's best row, which was 3x here.
  EXPECT_GT(Drawn("game/skins/Lyrvan/textures/Particle/part02.tex"), 0u) << "3x was the page's best row";
  // Each frame takes 0.08 of their alpha: gone after 13 frames.
  for (int i = 0; i < 13; ++i) hud->UpdateHitBars(1.0f / 60);
  EXPECT_FALSE(hud->GetSparkles(0).IsActive());
}

TEST(SparkleBurstsAlone, StayInsideTheirSpeedsAndIgnoreFlatBars) {
  SparkleBursts bursts;
  // A zero-height bar adds no particles.
  bursts.Add(0, 0, 100, 0, 0);
  EXPECT_FALSE(bursts.IsActive()) << "no height, no particles";
  bursts.Add(0, 0, 200, 20, 5);
  ASSERT_EQ(bursts.ParticleCount(), 42u);
  for (size_t i = 0; i < bursts.ParticleCount(); ++i) {
    EXPECT_LE(std::fabs(bursts.Particle(i).vx), 100.0f);
    EXPECT_LE(std::fabs(bursts.Particle(i).vy), 100.0f);
    // Particle i starts at i × (200 / 42 − 1) ≈ i × 3.76.
    EXPECT_NEAR(bursts.Particle(i).x, static_cast<float>(i) * (200.0f / 42.0f - 1.0f), 1e-3f);
  }
}

// --- The rating pop-up -------------------------------------------------------

TEST(ScoreRatingPopupAlone, RatingsByTheFivePageAverage) {
  struct Case {
    float average;
    int rating;
  } cases[] = {{0.0f, 0}, {20.0f, 0}, {20.001f, 1}, {40.0f, 1}, {70.0f, 2}, {90.0f, 3}, {90.001f, 4}, {100.0f, 4}};
  for (const auto& c : cases) EXPECT_EQ(ScoreRatingPopup::RatingFor(c.average), c.rating) << c.average;
}

TEST(ScoreRatingPopupAlone, OpensOnEveryFifthPageOnceHoldsAndCloses) {
  ScoreRatingPopup popup;
  const std::string texts[5] = {"a", "b", "c", "d", "e"};
  popup.Init({}, {}, texts, nullptr);
  struct Step {
    int page;
    float average;
    PopupState state;
  } steps[] = {
      {0, 80.0f, PopupState::kHidden},   {3, 80.0f, PopupState::kHidden},
      {5, 0.05f, PopupState::kHidden},   {5, 80.0f, PopupState::kHidden},  // the same page again does nothing
      {10, 80.0f, PopupState::kOpening}, {10, 80.0f, PopupState::kOpening},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.page);
    popup.Update(s.page, s.average, 0.01f);
    EXPECT_EQ(popup.GetState(), s.state);
  }
  // An average of 80 rates 3.
  EXPECT_EQ(popup.GetRating(), 3);
  // 0.02 s of opening plus 0.25 s reaches the hold. The hold ends after 3.01 s, and the closing
  // after 0.26 s more.
  popup.Update(10, 80.0f, 0.25f);
  EXPECT_EQ(popup.GetState(), PopupState::kHolding);
  popup.Update(10, 80.0f, 3.01f);
  EXPECT_EQ(popup.GetState(), PopupState::kClosing);
  popup.Update(10, 80.0f, 0.26f);
  EXPECT_EQ(popup.GetState(), PopupState::kHidden);
  popup.Update(15, -1.0f, 0.01f);
  EXPECT_EQ(popup.GetState(), PopupState::kHidden) << "a negative average hides it";
}

TEST_F(SongHud, PopupEveryFifthPageOverTheHudWithItsText) {
  session.players = 2;
  // Player 2 sings a copy of player 1's track, so both reach the same pages.
  session.track[1] = session.track[0];
  Build(GameMode::kDuet);
  for (int page = 1; page <= 12; ++page) {
    session.pageIndex[0] = page;
    session.pageIndex[1] = page;
    session.windowAverage[0] = 95.0f;
    session.windowAverage[1] = 30.0f;
    hud->UpdateScores(0.1f);
    const bool fifth = page == 5 || page == 10;
    if (fifth) {
      EXPECT_EQ(hud->GetPopup(0).GetState(), PopupState::kOpening) << page;
      EXPECT_EQ(hud->GetPopup(0).GetRating(), 4);
      // An average of 95 rates 4 and 30 rates 1. Each popup follows its own player.
      EXPECT_EQ(hud->GetPopup(1).GetRating(), 1) << "lane 2 rates player 2";
    }
    // 40 steps of 0.1 s are enough to open, hold and close.
    for (int i = 0; i < 40; ++i) hud->UpdateScores(0.1f);  // long enough to close
    EXPECT_EQ(hud->GetPopup(0).GetState(), PopupState::kHidden);
  }
  // Drawn at full width with its text.
  session.pageIndex[0] = 15;
  for (int i = 0; i < 5; ++i) hud->UpdateScores(0.1f);
  EXPECT_EQ(hud->GetPopup(0).GetState(), PopupState::kHolding);
  // stringByKey returns the key, so the text is the key itself.
  EXPECT_EQ(hud->GetPopup(0).GetText(), "SCORE_InGameScore5");
  session.time = 11.0f;
  session.pageIndex[0] = 1;
  OpenPlates();
  Frame();
  auto body = Quads("rating_body5");
  ASSERT_EQ(body.size(), 1u);
  const float shown = hud->GetPopup(0).GetShownWidth();
  // The body's right edge is the plate's x less the 28-wide end, so it grows leftwards by the
  // shown width.
  ExpectRect(body[0], 1200.0f - 28.0f - shown, 470.0f, shown, 56.0f);
}

// --- The score displays ------------------------------------------------------

TEST(ScoreDisplayAlone, BonusPlateOpensAtTwoTimesAndClosesWithAFlash) {
  // The score plate and its text share the same 1420, 468, 240 x 60 rectangle.
  ScorePlateLayout score{"", 1420, 468, 240, 60, 1420, 468, 240, 60};
  BonusScoreLayout bonus;
  bonus.plate_x = 1220, bonus.plate_w = 300, bonus.text_x = 1228, bonus.text_w = 170;
  ScoreDisplay display;
  display.Build(score, bonus, {});
  EXPECT_FLOAT_EQ(display.GetPlateWidth(), 140.0f);
  EXPECT_FLOAT_EQ(display.GetTextWidth(), 190.0f);
  struct Step {
    int level;
    float dt;
    ScoreDisplayState state;
  } steps[] = {
      {1, 0.1f, ScoreDisplayState::kIdle},         {2, 0.3f, ScoreDisplayState::kBonusOpening},
      {2, 0.31f, ScoreDisplayState::kBonusOpen},   {3, 0.1f, ScoreDisplayState::kBonusOpen},
      {1, 0.1f, ScoreDisplayState::kBonusClosing}, {1, 0.11f, ScoreDisplayState::kFlash},
      {1, 0.0f, ScoreDisplayState::kFlash},        {1, 0.0f, ScoreDisplayState::kFlash},
      {1, 0.0f, ScoreDisplayState::kFlash},        {1, 0.0f, ScoreDisplayState::kFlash},
      {1, 0.0f, ScoreDisplayState::kFlash},        {1, 0.0f, ScoreDisplayState::kIdle},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    display.Step(s.level, s.dt);
    EXPECT_EQ(display.GetState(), s.state);
    if (s.state == ScoreDisplayState::kBonusOpen) {
      // While open, the plate sits at the bonus plate's x of 1220. After the flash it is back at
      // 1420.
      EXPECT_FLOAT_EQ(display.GetPlateX(), 1220.0f);
    }
  }
  EXPECT_FLOAT_EQ(display.GetPlateX(), 1420.0f);
  EXPECT_FLOAT_EQ(display.GetPlateWidth(), 140.0f);
  // Never above 1x: never a bonus plate.
  display.Reset();
  for (int f = 0; f < 100; ++f) display.Step(1, 0.1f);
  EXPECT_EQ(display.GetState(), ScoreDisplayState::kIdle);
}

// The bonus plate showed a bare number, often several times the score beside
// it, with nothing to say what it was: it says "Бонус" before its number, and
// a long number shrinks into the room left rather than running under the
// score.
TEST_F(SongHud, TheBonusPlateSaysWhatItsNumberIs) {
  // A short bonus and a seven-digit one must both fit. The label starts inside text_x, the number
  // ends by text_x + text_w = 1398, and both stay within text_y 471 to 517.
  const Frontend::PlayerSkinLayout& own = layout.player[0];
  for (int bonus : {40, 1234567}) {
    SCOPED_TRACE(bonus);
    ScoreDisplay display;
    display.Build(own.score, own.bonusScore, {});
    display.SetBonusLabel("Бонус");
    // At level 3, ten steps of 0.1 s leave the bonus plate fully open.
    for (int i = 0; i < 10; ++i) display.Step(3, 0.1f);
    ASSERT_EQ(display.GetState(), ScoreDisplayState::kBonusOpen);
    // The recorder collects each drawn text with its inked bounds.
    testing_support::DrawnFrameRecorder recorder(*device);
    BeginScene();
    display.Draw(5000, bonus, 3, 0, 0xFF, nullptr);
    EndScene();
    const testing_support::DrawnFrame frame = recorder.Take();
    const testing_support::DrawnText *label = nullptr, *number = nullptr;
    for (const auto& text : frame.texts) {
      if (text.text == "Бонус") label = &text;
      if (text.text == std::to_string(bonus)) number = &text;
    }
    ASSERT_NE(label, nullptr) << "the plate does not say what its number is";
    ASSERT_NE(number, nullptr);
    const float left = own.bonusScore.text_x, right = own.bonusScore.text_x + own.bonusScore.text_w;
    EXPECT_GE(label->ink.left, left - 0.5f);
    EXPECT_LT(label->ink.right, number->ink.left) << "the word runs into the number";
    EXPECT_LE(number->ink.right, right + 0.5f) << "the number runs under the score plate";
    EXPECT_GE(number->ink.top, own.bonusScore.text_y - 0.5f);
    EXPECT_LE(number->ink.bottom, own.bonusScore.text_y + own.bonusScore.text_h + 0.5f);
  }
}

TEST_F(SongHud, BonusTextureByMultiplierRowAndPulseColumn) {
  Build();
  OpenPlates();
  session.pageIndex[0] = 1;
  session.time = 11.0f;
  session.level[0] = 4;
  // Level 4 opens the bonus plate before the cases change the row.
  hud->UpdateScores(0.1f);  // opening
  uint32_t now = 0;
  struct Case {
    int level;
    const char* texture;
  } cases[] = {{2, "bonus1_1"}, {3, "bonus1_2"}, {4, "bonus1_3"}};
  for (const Case& c : cases) {
    session.level[0] = c.level;
    Frame();
    const std::string expected = std::string(c.texture) + std::to_string(hud->GetPulse().Column() + 1);
    EXPECT_EQ(Drawn(expected), 1u) << expected;
    // Six pulse steps go by between cases, so the column can change. The expected name reads the
    // column before the step.
    now += HudPulse::kStepMicros * 6;
    hud->UpdatePulse(now);
  }
}

TEST(HudPulseAlone, SwingsBetweenZeroAndTwoPointFour) {
  HudPulse pulse;
  std::vector<float> values;
  uint32_t t = 0;
  // Each update is one step later, so every update advances the pulse once.
  while (values.size() < 26) {
    t += HudPulse::kStepMicros;
    pulse.Update(t);
    values.push_back(pulse.Value());
  }
  // The pulse rises 0.2 a step, reaching 2.4 at the 12th step and 0 again at the 24th.
  EXPECT_NEAR(values[0], 0.2f, 1e-4f);
  float top = 0.0f;
  for (float v : values) {
    top = std::max(top, v);
    EXPECT_GE(v, -1e-4f);
  }
  EXPECT_NEAR(top, 2.4f, 1e-4f);
  EXPECT_NEAR(values[11], 2.4f, 1e-4f) << "up in twelve steps";
  EXPECT_NEAR(values[23], 0.0f, 1e-4f) << "and down in twelve";
  pulse.Update(t + 1000);  // too soon: no step
  EXPECT_FLOAT_EQ(pulse.Value(), values.back());
}

// --- The progress bar and the lead-in ----------------------------------------

TEST(BarsAlone, ProgressSplitsTheTextureHalvesAndLeadInCountsToThePage) {
  platform::fake::FakeRenderDevice device(1920, 1080);
  SetRenderDevice(&device);
  SetScreenSize(1920, 1080);
  InitRenderResources();
  struct Case {
    float progress, filled;
  } cases[] = {{0.25f, 25.0f}, {-1.0f, 0.0f}, {2.0f, 100.0f}, {std::nanf(""), 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    device.ClearRecord();
    DrawProgressBar(nullptr, c.progress, 10.0f, 20.0f, 100.0f, 8.0f);
    // A part without width is not drawn at all.
    const bool filled = c.filled > 0.0f, rest = c.filled < 100.0f;
    ASSERT_EQ(device.draws.size(), size_t{filled} + size_t{rest});
    if (filled) {
      ExpectRect(hud_testing::RectOf(device.draws[0]), 10.0f, 20.0f, c.filled, 8.0f);
      // The filled part takes the lower half of the texture, with u running to the filled share.
      // The rest takes the upper half.
      EXPECT_FLOAT_EQ(device.draws[0].vertices[1].v, 0.5f) << "filled: the lower half";
      EXPECT_NEAR(device.draws[0].vertices[4].u, c.filled / 100.0f, 1e-5f);
    }
    if (rest) {
      ExpectRect(hud_testing::RectOf(device.draws.back()), 10.0f + c.filled, 20.0f, 100.0f - c.filled, 8.0f);
      EXPECT_FLOAT_EQ(device.draws.back().vertices[1].v, 0.0f) << "the rest: the upper half";
    }
  }
  ReleaseWhiteTexture();
  SetRenderDevice(nullptr);

  // The lead-in runs to the page start from the later of 3 s before it and the previous page's
  // end. Start 10 with previous end 8: 2 s from 8 s, so 8.5 s gives 0.25. Previous end 5, or no
  // previous page: 3 s from 7 s, so 8.5 s gives 0.5.
  struct Lead {
    float clock, start, previousEnd;
    bool hasPrevious;
    float progress;
  } leads[] = {
      {8.5f, 10.0f, 8.0f, true, 0.25f},  // the previous page ends late: 2 s of lead from 8 s
      {8.5f, 10.0f, 5.0f, true, 0.5f},   // a full 3 s lead from 7 s
      {6.0f, 10.0f, 5.0f, true, 0.0f},  {10.0f, 10.0f, 10.0f, true, 1.0f},  // no lead at all: full from the page start
      {9.9f, 10.0f, 10.0f, true, 0.0f}, {9.0f, 10.0f, 12.0f, true, 0.0f},   // overlapping pages
      {8.5f, 10.0f, 0.0f, false, 0.5f},
  };
  for (const auto& l : leads) {
    SCOPED_TRACE(l.clock);
    EXPECT_NEAR(LeadInProgress(l.clock, l.start, l.previousEnd, l.hasPrevious, 3.0f), l.progress, 1e-5f);
  }
}

}  // namespace

namespace {

using namespace Frontend;
using hud_testing::HudRig;
using hud_testing::MakePage;

// --- Game modes: the academy and the one-microphone duet ---------------------

class ModeHud : public HudRig {
 protected:
  // Four pages with microphones 1, 1, 3 and 2. Page 2 (13..15 s, microphone 3) is followed 2 s
  // later by page 3, so the next page is close.
  void SetUp() override {
    HudRig::SetUp();
    SongTrack& track = session.track[0];
    track.pages.push_back(MakePage({{55, 2.0f, 4.0f, "one"}}, 1));
    track.pages.push_back(MakePage({{60, 10.0f, 12.0f, "la"}}, 1));
    track.pages.push_back(MakePage({{62, 13.0f, 15.0f, "li"}}, 3));
    track.pages.push_back(MakePage({{64, 17.0f, 20.0f, "end"}}, 2));
    track.lowest = 48;
    track.highest = 72;
  }
};

TEST_F(ModeHud, AcademyShowsItsTitleInsteadOfTheScores) {
  struct Case {
    GameMode mode;
    uint8_t autoplay;
    size_t scorePlates;
  } cases[] = {{GameMode::kSolo, 0, 1}, {GameMode::kAcademyLesson, 0, 0}, {GameMode::kAcademyLesson, 1, 0}};
  for (const Case& c : cases) {
    // The trace tells the cases apart by mode × 10 + autoplay.
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.autoplay);
    setup.autoplay = c.autoplay;
    setup.academyTitleStringId = 92;
    Build(c.mode);
    OpenPlates();
    session.pageIndex[0] = 1;
    session.time = 11.0f;
    Frame();
    EXPECT_EQ(Drawn("score1"), c.scorePlates);
    // The academy's texts are glyph quads of the default font's page: the
    // title (75 high from y 30), and under a demonstration string 96.
    size_t titleGlyphs = 0, demonstrationGlyphs = 0;
    for (const auto& d : device->draws) {
      // Glyphs are told apart by the default font's page texture, which has no name in the rig.
      if (d.texture != GetDefaultFont()->page->texture) continue;
      const float y = hud_testing::RectOf(d).y;
      titleGlyphs += y >= 30.0f && y < 130.0f;
      demonstrationGlyphs += y >= 480.0f && y < 580.0f;
    }
    EXPECT_EQ(titleGlyphs > 0, c.mode == GameMode::kAcademyLesson);
    if (c.mode == GameMode::kAcademyLesson) {
      EXPECT_EQ(demonstrationGlyphs > 0, c.autoplay == 1);
    }
  }
}

// The demonstration caption lies over the lesson video: light letters, each
// over a dark shadow dropped a little below it, so it reads on dark scenes as
// on bright ones.
TEST_F(ModeHud, DemonstrationCaptionIsLightOverADarkShadow) {
  setup.autoplay = 1;
  setup.academyTitleStringId = 92;
  Build(GameMode::kAcademyLesson);
  OpenPlates();
  session.pageIndex[0] = 1;
  session.time = 11.0f;
  Frame();
  std::vector<hud_testing::Rect> light, shadow;
  for (const auto& d : device->draws) {
    if (d.texture != GetDefaultFont()->page->texture) continue;
    const hud_testing::Rect r = hud_testing::RectOf(d);
    // Only the band around the demonstration caption is checked.
    if (r.y < 480.0f || r.y >= 600.0f) continue;
    const platform::RenderVertex& v = d.vertices[0];
    // Light letters are opaque white, and shadows are black with alpha above 0x80. There must be
    // one shadow per letter, at the same x and more than a unit lower.
    if (v.r == 0xFF && v.g == 0xFF && v.b == 0xFF && v.a == 0xFF) light.push_back(r);
    if (v.r == 0 && v.g == 0 && v.b == 0 && v.a > 0x80) shadow.push_back(r);
  }
  ASSERT_FALSE(light.empty());
  ASSERT_EQ(shadow.size(), light.size());
  for (size_t i = 0; i < light.size(); ++i) {
    EXPECT_NEAR(shadow[i].x, light[i].x, 0.05f);
    EXPECT_GT(shadow[i].y, light[i].y + 1.0f);
  }
}

TEST_F(SongHud, OneMicrophoneDuetLanesAllFollowPlayerOne) {
  // Page 1 belongs to player 2's microphone.
  session.track[0].pages[1].microphone = 2;
  Build(GameMode::kDuetOneMicrophone);
  // A one-microphone duet has three lanes, all fed by player 0 of the session.
  EXPECT_EQ(hud->LaneCount(), 3);
  session.pageIndex[0] = 5;
  session.windowAverage[0] = 60.0f;
  hud->UpdateScores(0.1f);
  for (int lane = 0; lane < 3; ++lane) {
    EXPECT_EQ(hud->GetPopup(lane).GetState(), PopupState::kOpening) << lane;
    // Player 0's average of 60 opens every lane's popup with rating 2.
    EXPECT_EQ(hud->GetPopup(lane).GetRating(), 2) << lane;
  }
  // On a page of player 2's microphone only that lane's plates and caret show.
  OpenPlates();
  session.pageIndex[0] = 1;
  session.time = 11.0f;
  // Lane index 1 draws with the "2" textures.
  EXPECT_EQ(hud->ActiveLane(), 1);
  hud->UpdateCarets(1.0f / 60);
  device->ClearRecord();
  hud->DrawPlates();
  EXPECT_EQ(Drawn("lyric_bright2") + Drawn("lyric_end"), 2u) << "one lyric bar";
  Frame();
  EXPECT_EQ(Drawn("caret2"), 1u);
  EXPECT_EQ(Drawn("caret1") + Drawn("caret3"), 0u);
  // The page's three notes give six ends in lane 2's colour.
  EXPECT_EQ(Drawn("bars_ends2"), 6u) << "the bars in the singer's colour";
  EXPECT_EQ(Drawn("duet_icon2"), 1u);
  EXPECT_EQ(Drawn("score2"), 1u);
  EXPECT_EQ(Drawn("score1") + Drawn("score3"), 0u);
}

TEST_F(ModeHud, OneMicrophoneDuetShowsWhoSingsNowNextAndTheRunsProgress) {
  Build(GameMode::kDuetOneMicrophone);
  OpenPlates();
  // Page 2 uses microphone 3, so lane index 2 draws the current-singer icon "duet_icon3".
  session.pageIndex[0] = 2;  // both sing; player 2's page is close behind
  session.time = 14.0f;
  session.runStart = 13.0f;
  session.nextRunStart = 18.0f;
  session.nextSinger = 1;
  Frame();
  auto now = Quads("duet_icon3");
  ASSERT_EQ(now.size(), 1u);
  hud_testing::Rect r = now[0];
  EXPECT_NEAR(r.x, 304.0f, 0.05f);
  EXPECT_NEAR(r.y, 804.0f, 0.05f);
  auto next = Quads("duet_icon2");
  ASSERT_EQ(next.size(), 1u);
  // The next singer (1) shows as "duet_icon2", 40 below the current icon.
  EXPECT_NEAR(next[0].y, 844.0f, 0.05f);
  auto progress = Quads("duet_progress2");
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_NEAR(progress[0].x, 753.5f, 0.05f);
  // The run spans 13..18 s, so at 14 s it is 1 / 5 through: 40 of 200. The two quads are the
  // filled part and the rest.
  EXPECT_NEAR(progress[0].w, 200.0f * 0.2f, 0.05f) << "a fifth of the run is sung";
  // Nobody takes over: no progress bar.
  session.nextSinger = -1;
  Frame();
  EXPECT_EQ(Drawn("duet_progress2") + Drawn("duet_progress1") + Drawn("duet_progress3"), 0u);
  // The fill colour follows the lane of the page's microphone.
  EXPECT_EQ(hud->ActiveLane(), 2);
}

}  // namespace
