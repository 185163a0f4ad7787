// Every game mode sung by autoplay to its end through the headless frontend
// (versus with two difficulties, the duet, the one-microphone duet and the
// challenge), and what a confirmed retry or quit leaves sounding: nothing of
// the song (its movie and sound track closed, monitoring stopped and
// unmuted, no cue held paused) and the video pause nested back to none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/mic_monitor.h"
#include "content/content_database.h"
#include "content/player_profile.h"
#include "frontend/frontend_manager.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "game/game_scoring.h"
#include "platform/fake/fake_movie.h"
#include "platform/fake/fake_render.h"
#include "render/video_system.h"
#include "sound/sound_cue.h"
#include "support/frontend_rig.h"

namespace {

using Frontend::LyrvanGameScreen;
using platform::InputKey;
using testing_support::FrontendRig;

constexpr int kSongFrames = 60 * 30;  // a demo song and its lead-in at 30 frames a second
constexpr float kTotal = kDefaultScoreTotal;

struct ModeRow {
  const char* name;
  GameMode gameMode;
  int players;  // as the song select writes them
  bool challenge;
  SongPart parts[2];  // the tracks written (kSongPartCount: none)
  int difficulty[2];
  bool sungSolo, sungTogether;
  std::vector<int> awards;     // set by the song
  std::vector<int> notAwards;  // the other modes' awards
};

void PrintTo(const ModeRow& row, std::ostream* out) { *out << row.name; }

// The first song with every part and a movie, set up as the row says.
bool WriteSong(const ModeRow& row, GameSetup& setup) {
  const ContentDatabase* content = GetContentDatabase();
  if (!content) return false;
  for (int i = 0; i < content->GetSongCount(); ++i) {
    const Song& song = *content->GetSong(i);
    if (!song.av || !song.parts[kSongPartSolo] || !song.parts[kSongPartOne] || !song.parts[kSongPartTwo]) continue;
    setup = GameSetup();
    setup.playerCount = row.players;
    setup.gameMode = row.gameMode;
    setup.challenge = row.challenge ? 1 : 0;
    setup.autoplay = 1;
    setup.songId = song.id;
    setup.videoFile = song.av->video_filename;
    for (int p = 0; p < 2; ++p) {
      if (row.parts[p] != kSongPartCount) setup.trackFile[p] = song.parts[row.parts[p]]->GetFilename();
      setup.difficulty[p] = static_cast<Difficulty>(row.difficulty[p]);
    }
    return true;
  }
  return false;
}

class SongRig : public testing::Test {
 protected:
  void UseSong(const ModeRow& row) {
    ASSERT_TRUE(WriteSong(row, rig.Record().setup));
    rig.Movies().defaults.frameCount = kSongFrames;
    rig.Movies().defaults.rate = 30;
  }
  LyrvanGameScreen* Game() {
    return dynamic_cast<LyrvanGameScreen*>(rig.Manager().GetScreenManager().FindScreen("LyrvanGame"));
  }
  uint32_t VideoPauses() { return GetVideoSystem() ? GetVideoSystem()->PauseCount() : 0; }
  void StartSong() {
    ASSERT_TRUE(rig.EnterWithSong("LyrvanGame"));
    ASSERT_TRUE(rig.RunUntilScreen("LyrvanGame"));
    rig.Device().ClearRecord();
    rig.Frame();
    leadInDraws = rig.Device().draws.size();
    for (int i = 0; i < 60 && Game()->GetSongState() != Frontend::kSongPlaying; ++i) rig.Frame();
    ASSERT_EQ(Game()->GetSongState(), Frontend::kSongPlaying);
  }
  // The song's movies that are still open (a movie carries its sound track).
  int OpenSongMovies() {
    int open = 0;
    for (const auto& source : rig.Movies().Sources())
      if (source->open && source->path == rig.Record().setup.videoFile) ++open;
    return open;
  }
  // Cues held paused: they would sound again at the next resume of all cues.
  int PausedCues() {
    int paused = 0;
    const JynSound::CueTable& cues = JynSound::CueTable::Get();
    for (uint32_t i = 0; i < JynSound::CueTable::kSlots; ++i)
      if (const JynSound::JynSoundCue* cue = cues.At(i); cue && cue->GetStateId() == JynSound::kPaused) ++paused;
    return paused;
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
  size_t leadInDraws = 0;  // a frame of the lead-in: the picture, the plates opening
};

// Points before the multiplier: each part divided by its multiplier.
float BasePoints(const ScoreRecord& record) {
  float points = 0.0f;
  for (int i = 0; i < 4; ++i) points += record.GetParts()[i] / static_cast<float>(i + 1);
  return points;
}

class SongModes : public SongRig, public testing::WithParamInterface<ModeRow> {};

TEST_P(SongModes, AutoplayedToTheEndWithTheirRecordsAndProfile) {
  const ModeRow& row = GetParam();
  PlayerProfile::Get().Reset();
  UseSong(row);
  const GameSetup setup = rig.Record().setup;
  StartSong();
  EXPECT_EQ(Game()->GetHud().IsChallenge(), row.challenge);
  const size_t from = rig.Trace().size();
  int frames = 0;
  size_t drawsMidSong = 0;
  while (Game()->GetSongState() == Frontend::kSongPlaying && frames < kSongFrames) {
    if (frames == 20 * 30) rig.Device().ClearRecord();
    rig.Frame();
    if (frames == 20 * 30) drawsMidSong = rig.Device().draws.size();
    ++frames;
  }
  EXPECT_GT(frames, 35 * 30) << "sung through its frames, not a jump to the end";
  // The challenge sings over the bare video: a frame draws what the lead-in
  // drew (the picture; no plates either) but the cursor, which the resting
  // pointer has left off the picture since.
  ASSERT_TRUE(rig.Manager().IsCursorResting());
  if (row.challenge)
    EXPECT_EQ(drawsMidSong + 1, leadInDraws);
  else
    EXPECT_GT(drawsMidSong, leadInDraws + 10) << "bars, carets, lyrics and scores";

  ASSERT_TRUE(rig.RunUntilScreen(Frontend::kFinalScoreBreakdownName, kSongFrames));
  EXPECT_EQ(std::vector<std::string>(rig.Trace().begin() + long(from) - 1, rig.Trace().end()),
            (std::vector<std::string>{"LyrvanGame", "FinalScoreBreakdown"}));

  const GameResults& results = rig.Record().results;
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(results.player[p].GetSongId(), setup.songId) << p;
    float parts = 0.0f;
    for (int i = 0; i < 4; ++i) parts += results.player[p].GetParts()[i];
    EXPECT_NEAR(parts, results.player[p].GetTotal(), 1.0f) << p;
  }
  // Autoplay sings every note exactly: before the multiplier a singer earns
  // the whole score total, a duet part half of it.
  const float first = BasePoints(results.player[0]), second = BasePoints(results.player[1]);
  if (row.players == 1) {
    // One singer (the one-microphone duet too): the second record stays zero.
    EXPECT_GT(first, 0.95f * kTotal);
    EXPECT_EQ(results.player[1].GetTotal(), 0.0f);
  } else if (row.gameMode == GameMode::kDuet) {
    EXPECT_GT(first, 0.45f * kTotal);
    EXPECT_LE(first, 0.5f * kTotal);
    EXPECT_NEAR(first, second, 0.01f * kTotal);
  } else {
    EXPECT_GT(first, 0.95f * kTotal);
    EXPECT_GT(second, 0.95f * kTotal);
    // The easy singer's multiplier rises sooner than the hard one's.
    EXPECT_GT(results.player[0].GetTotal(), results.player[1].GetTotal());
  }
  EXPECT_LE(first, kTotal);
  EXPECT_LE(second, kTotal);

  // The song let go of everything.
  EXPECT_EQ(VideoPauses(), 0u);
  EXPECT_EQ(OpenSongMovies(), 0);
  EXPECT_FALSE(Audio::IsMicMonitoringStarted());
  EXPECT_FALSE(rig.Manager().IsPlaying());
  EXPECT_EQ(rig.Record().setup.autoplay, 0);

  const PlayerProfile& profile = PlayerProfile::Get();
  const SongRecord* record = profile.GetTableRecord(PlayerProfile::GetSongTableIndex(setup.songId));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->sungSolo, row.sungSolo);
  EXPECT_EQ(record->sungTogether, row.sungTogether);
  for (int bit : row.awards) EXPECT_TRUE(profile.GetAwardBits() & (1u << bit)) << "award " << bit;
  for (int bit : row.notAwards) EXPECT_FALSE(profile.GetAwardBits() & (1u << bit)) << "award " << bit;
}

constexpr SongPart kSolo = kSongPartSolo, kOne = kSongPartOne, kTwo = kSongPartTwo, kNone = kSongPartCount;

INSTANTIATE_TEST_SUITE_P(
    Game, SongModes,
    testing::Values(
        // Award 8: a fourth multiplier reached (not at the hard difficulty).
        ModeRow{"VersusEasyAgainstHard",
                GameMode::kVersus,
                2,
                false,
                {kSolo, kSolo},
                {0, 2},
                false,
                false,
                {8, 9},
                {4, 10, 11, 12}},
        ModeRow{"Duet", GameMode::kDuet, 2, false, {kOne, kTwo}, {1, 0}, false, true, {8, 12}, {4, 9, 10, 11}},
        ModeRow{"OneMicrophoneDuet",
                GameMode::kDuetOneMicrophone,
                1,
                false,
                {kOne, kTwo},
                {1, 1},
                false,
                true,
                {8, 12},
                {4, 9, 10, 11}},
        ModeRow{"Challenge", GameMode::kSolo, 1, true, {kSolo, kNone}, {2, 0}, true, false, {4, 11}, {8, 9, 10, 12}}),
    [](const testing::TestParamInfo<ModeRow>& info) { return info.param.name; });

// Pause, then retry or quit: the screen trace, and nothing of the song left
// sounding once it is left.
struct LeaveRow {
  const char* name;
  int downs;  // from resume: 1 retry, 2 quit
  const char* screen;
};

class SongLeave : public SongRig, public testing::WithParamInterface<LeaveRow> {};

TEST_P(SongLeave, LeavesNoSoundRunning) {
  const LeaveRow& row = GetParam();
  UseSong(ModeRow{"Versus", GameMode::kVersus, 2, false, {kSolo, kSolo}, {0, 2}, false, false, {}, {}});
  StartSong();
  rig.Frames(60);
  ASSERT_EQ(OpenSongMovies(), 1);
  ASSERT_TRUE(Audio::IsMicMonitoringStarted());

  const size_t from = rig.Trace().size();
  rig.Press(InputKey::Escape);
  ASSERT_TRUE(Game()->IsPaused());
  EXPECT_EQ(VideoPauses(), 1u);
  EXPECT_TRUE(Audio::IsMicMonitoringMuted());
  for (int i = 0; i < 120 && Game()->GetPauseMenuState() != Frontend::kPauseInput; ++i) rig.Frame();
  for (int i = 0; i < row.downs; ++i) rig.Press(InputKey::Down);
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.AnswerBox(1));
  ASSERT_TRUE(rig.RunUntilScreen(row.screen, 200));
  rig.Frames(2);

  EXPECT_EQ(VideoPauses(), 0u) << "the video pause nests back to none";
  EXPECT_FALSE(Audio::IsMicMonitoringMuted());
  EXPECT_EQ(PausedCues(), 0);
  if (std::string(row.screen) == "LyrvanGame") {
    EXPECT_EQ(std::vector<std::string>(rig.Trace().begin() + long(from) - 1, rig.Trace().end()),
              (std::vector<std::string>{"LyrvanGame", "RetryGame", "LyrvanGame"}));
    // The new visit's movie only, from its start, and its monitoring.
    EXPECT_EQ(OpenSongMovies(), 1);
    EXPECT_TRUE(Audio::IsMicMonitoringStarted());
    EXPECT_FALSE(Game()->IsPaused());
    // Sung on to the end, the retried song leaves as every song does.
    ASSERT_TRUE(rig.RunUntilScreen(Frontend::kFinalScoreBreakdownName, 2 * kSongFrames));
    EXPECT_EQ(OpenSongMovies(), 0);
    EXPECT_FALSE(Audio::IsMicMonitoringStarted());
    EXPECT_EQ(VideoPauses(), 0u);
  } else {
    EXPECT_EQ(std::vector<std::string>(rig.Trace().begin() + long(from) - 1, rig.Trace().end()),
              (std::vector<std::string>{"LyrvanGame", row.screen}));
    EXPECT_EQ(OpenSongMovies(), 0);
    // The song select monitors its singers again, for its microphone icons.
    EXPECT_TRUE(Audio::IsMicMonitoringStarted());
    EXPECT_FALSE(rig.Manager().IsPlaying());
  }
}

INSTANTIATE_TEST_SUITE_P(Pause, SongLeave,
                         testing::Values(LeaveRow{"Retry", 1, "LyrvanGame"}, LeaveRow{"Quit", 2, "SongSelectVersus"}),
                         [](const testing::TestParamInfo<LeaveRow>& info) { return info.param.name; });

}  // namespace
