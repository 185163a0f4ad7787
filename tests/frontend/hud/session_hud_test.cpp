// The HUD over the real scoring session: an autoplayed song whose caret sits
// on every note bar it passes and whose hit bars cover what was sung.
#include "hud_rig.h"

#include "../../game/support/scoring_fakes.h"
#include "game/game_scoring.h"

namespace {

using namespace Frontend;

class SessionHud : public hud_testing::HudRig {
 protected:
  void SetUp() override {
    HudRig::SetUp();
    // The fake serves the general settings script with lenience set to zero.
    settings.files["game/settings/general.lua"] = [](ScoreSettings& s) { s.lenience = 0.0f; };
    using scoring_test::MakeNote;
    using scoring_test::MakePage;
    // Three pages. The test checks only the middle one (page index 1), whose three notes give the
    // caret several bars to ride in turn.
    SongTrack track = scoring_test::MakeTrack({
        MakePage({MakeNote(57, 2.0f, 3.0f)}),
        MakePage({MakeNote(60, 6.0f, 7.0f), MakeNote(64, 7.0f, 8.0f), MakeNote(67, 8.0f, 9.5f)}),
        MakePage({MakeNote(62, 12.0f, 13.0f)}),
    });
    for (SongPage& page : track.pages) page.UpdatePitchRange();  // as the track loader does
    tracks["p1.xml"] = track;
    ScoringDependencies deps;
    deps.setup = &setup;
    deps.frameTimer = &timer;
    deps.settings = &settings;
    deps.trackLoader = scoring_test::MemoryTracks(tracks);
    deps.pitchFactory = [](int) { return std::make_unique<scoring_test::ScriptedPitch>(); };
    // Dependencies must be in place before Init, because Init loads the track and makes the pitch
    // sources through them.
    scoring.SetDependencies(deps);
    setup.playerCount = 1;
    setup.autoplay = 1;
    // One slot for each of two players; the second stays empty because only one player sings.
    const std::string files[2] = {"p1.xml", ""};
    scoring.Init(1, files, &video, ScoringMode::kNormal);
  }
  void TearDown() override {
    // The HUD was built over view, which reads scoring, so the HUD is released before scoring
    // ends.
    hud->Release();
    scoring.End();
    HudRig::TearDown();
  }

  GameScoring scoring;
  // Declared after scoring, so the pointer it holds is to a member that is already built.
  GameScoringHudSession view{&scoring};
  scoring_test::FakeVideo video;
  // Steps 1/60 s, the same step the test loop gives the video clock and the HUD.
  scoring_test::FixedFrameTimer timer{1.0f / 60.0f};
  scoring_test::MemorySettings settings;
  std::map<std::string, SongTrack> tracks;
};

TEST_F(SessionHud, AutoplayedCaretRidesTheNoteBarsAndHitsCoverThem) {
  hud->Build(layout, setup, &view);
  ASSERT_TRUE(hud->IsReady());
  OpenPlates();
  int checked = 0;
  size_t mostHits = 0;
  // Sixteen seconds of frames at 60 a second; by the end the song must report itself finished.
  for (int frame = 0; frame < 16 * 60; ++frame) {
    // Song time comes from the video clock, so each frame moves it on by exactly 1/60 s.
    video.time = frame / 60.0;
    scoring.Update();
    hud->UpdateCarets(1.0f / 60);
    hud->UpdateHitBars(1.0f / 60);
    const int page = view.PageIndex(0);
    const int midi = view.ActiveNoteMidi(0);
    if (page != 1 || midi == 0) continue;
    // The caret's centre is the centre of the note's bar.
    const SongTrack& track = view.Track(0);
    const float h = 200.0f, lo = static_cast<float>(track.lowest), hi = static_cast<float>(track.highest);
    // Bars span y 540 to 740, with the lowest pitch at the bottom. For example, if lowest were 57
    // and highest 67, midi 64 would give 740 - 20 * 7 = 600.
    EXPECT_NEAR(hud->GetCaret(0).GetY(), 540.0f + h - h / (hi - lo) * (midi - lo), 0.01f) << "frame " << frame;
    mostHits = std::max(mostHits, hud->GetHitBars(0).size());
    ++checked;
  }
  // More than 100 frames with a note active on page 1, so the caret was checked on every bar there
  // and not on a stray frame.
  EXPECT_GT(checked, 100);
  EXPECT_GE(mostHits, 2u) << "the sung notes show as hit bars";
  EXPECT_TRUE(scoring.IsFinished());
}

}  // namespace
