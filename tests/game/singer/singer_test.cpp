// Whole songs sung by synthetic singers through the game's own pitch chain.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "audio/mic_factory.h"
#include "content/song_track.h"
#include "game/game_scoring.h"
#include "game/lua_score_settings.h"
#include "game/player_scorer.h"
#include "game/recorded_song.h"
#include "support/song_notes.h"
#include "support/tones.h"

namespace {

// Eight pages of legato notes in MIDI 57..72, at least 0.4 s each, with
// silences of 0.6 s or more between pages; the last page closes with a marker.
std::string DemoTrackXml() {
  const int melody[8][4] = {{60, 62, 64, 65}, {67, 65, 64, 62}, {57, 60, 64, 67}, {69, 67, 65, 64},
                            {72, 71, 69, 67}, {65, 64, 62, 60}, {59, 62, 67, 65}, {64, 62, 60, 60}};
  const double lengths[4] = {0.45, 0.6, 0.4, 0.8};
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\"?>\n<Track><Pages>\n";
  double t = 1.0;
  for (int p = 0; p < 8; ++p) {
    xml << "<Page id=\"" << p << "\" spoken=\"0\" microphone=\"both\"><Notes>\n";
    for (int n = 0; n < 4; ++n) {
      xml << "<Note midi_note=\"" << melody[p][n] << "\" special=\"0\" start=\"" << t << "\" end=\"" << t + lengths[n]
          << "\">la</Note>\n";
      t += lengths[n];
    }
    if (p == 7) xml << "<Note midi_note=\"36\" special=\"0\" start=\"" << t + 0.3 << "\" end=\"0\"/>\n";
    xml << "</Notes></Page>\n";
    t += 0.6 + 0.1 * (p % 3);
  }
  xml << "</Pages></Track>\n";
  return xml.str();
}

// A voice singing every note of the track, shifted by some semitones: a tone
// with a soft second harmonic from 10 ms after each note starts to 10 ms before
// it ends, with 10 ms fades.
std::vector<float> Sing(const SongTrack& track, int shift) {
  double songEnd = 0.0;
  for (const SongPage& page : track.pages) songEnd = std::max(songEnd, static_cast<double>(page.GetEndTime()));
  testing_support::Voice voice;
  voice.amplitude = 0.5;
  voice.secondHarmonic = 0.2;
  voice.fade = 0.01;  // seconds
  voice.shift = shift;
  return testing_support::Sing(testing_support::NotesOf(track, kMarkerNote), songEnd + 1.0, voice, kRecordingRate);
}

class SingerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadSongTrackFromText(DemoTrackXml(), "demo.xml", track_));
    files_["game/settings/general.lua"] =
        "settings = { lenience = 1.0, score_total = 1000000, damping = 0.3,\n"
        "  MultiplierSettings = { multiplier_level_2 = 1000, multiplier_level_3 = 1000,\n"
        "    multiplier_level_4 = 1000, num_pages_for_2x_multiplier = 2,\n"
        "    num_pages_for_3x_multiplier = 2, num_pages_for_4x_multiplier = 2 } }\n";
    files_["game/settings/easy.lua"] = "settings = { lenience = 1.5 }\n";
    files_["game/settings/medium.lua"] = "settings = { lenience = 1.0 }\n";
    files_["game/settings/hard.lua"] = "settings = { lenience = 0.5 }\n";
  }

  // Points at 1x of one player singing the track shifted by `shift` semitones
  // (no voice at all when silent), at the given difficulty.
  RecordedPlayerResult Score(int shift, int difficulty = 1, bool silent = false, bool autoplay = false,
                             const std::vector<float>* voice = nullptr) {
    LuaScoreSettingsReader settings([this](const std::string& path, std::string& text) {
      auto it = files_.find(path);
      if (it == files_.end()) return false;
      text = it->second;
      return true;
    });
    RecordedSongConfig config;
    config.setup.playerCount = 1;
    config.setup.trackFile[0] = "demo.xml";
    config.setup.difficulty[0] = static_cast<Difficulty>(difficulty);
    config.setup.autoplay = autoplay ? 1 : 0;
    config.videoFps = videoFps_;
    config.frameTimes = frameTimes_;
    config.settings = &settings;
    const SongTrack track = track_;
    config.trackLoader = [track](const std::string&, SongTrack& out) {
      out = track;
      return true;
    };
    if (voice != nullptr) {
      config.voice[0] = *voice;
    } else if (!silent) {
      config.voice[0] = Sing(track_, shift);
    }
    const RecordedSongResult result = ScoreRecordedSong(GameScoring::Get(), config);
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.players.size(), 1u);
    return result.players.empty() ? RecordedPlayerResult() : result.players[0];
  }

  // What the onset hold can give a wrong singer: after each silence the chain
  // reports the target for 0.1 s (and a frame that sees it earns its whole
  // length).
  float OnsetHoldBound(float pointsPerSecond, double fps = 60.0) const {
    return static_cast<float>(track_.pages.size()) * static_cast<float>(0.1 + 1.0 / fps) * pointsPerSecond * 1.2f;
  }

  float PointsPerSecond() const {
    float sung = 0.0f;
    for (const SongPage& page : track_.pages) sung += SungTime(page);
    return 1000000.0f / sung;
  }

  // The game's own multiplier windows: pages sung well raise it to 4x.
  void ReachTheMultiplier() {
    files_["game/settings/general.lua"] =
        "settings = { lenience = 1.0, score_total = 1000000, damping = 1.0,\n"
        "  MultiplierSettings = { multiplier_level_2 = 50, multiplier_level_3 = 65,\n"
        "    multiplier_level_4 = 80, num_pages_for_2x_multiplier = 2,\n"
        "    num_pages_for_3x_multiplier = 2, num_pages_for_4x_multiplier = 2 } }\n";
  }

  // Music times of frames over the whole song: each frame `step` after the one
  // before, and none within a hitch (music time, seconds).
  template <typename Step>
  void SetFrames(Step step, const std::vector<std::pair<double, double>>& hitches = {}) {
    frameTimes_.clear();
    size_t next = 0;
    for (double t = 0.0; t < SongSeconds() + 2.0; t += step()) {
      while (next < hitches.size() && hitches[next].first + hitches[next].second < t) ++next;
      if (next < hitches.size() && t > hitches[next].first) t = hitches[next].first + hitches[next].second;
      frameTimes_.push_back(t);
    }
  }

  double SongSeconds() const {
    double end = 0.0;
    for (const SongPage& page : track_.pages) end = std::max(end, static_cast<double>(page.GetEndTime()));
    return end;
  }

  SongTrack track_;
  std::map<std::string, std::string> files_;
  double videoFps_ = 0.0;           // a smooth song clock
  std::vector<double> frameTimes_;  // empty: steady frames
};

TEST_F(SingerTest, TheExactMelodyScoresNearlyWhatAutoplayScores) {
  const RecordedPlayerResult autoplay = Score(0, 1, true, true);
  const RecordedPlayerResult exact = Score(0);
  EXPECT_GT(autoplay.OneTimesPoints(), 950000.0f);
  EXPECT_GE(exact.OneTimesPoints(), 0.8f * autoplay.OneTimesPoints());
  EXPECT_LE(exact.OneTimesPoints(), autoplay.OneTimesPoints() * 1.01f);
  EXPECT_EQ(exact.parts[1] + exact.parts[2] + exact.parts[3], 0.0f);  // thresholds out of reach
  EXPECT_EQ(exact.pages, 8);
  EXPECT_GT(exact.average, 80.0f);

  // An octave up folds onto the same notes.
  const RecordedPlayerResult octave = Score(12);
  EXPECT_NEAR(octave.OneTimesPoints(), exact.OneTimesPoints(), 0.02f * exact.OneTimesPoints());
}

TEST_F(SingerTest, WrongMelodiesScoreOnlyWhatTheOnsetHoldGives) {
  const float bound = OnsetHoldBound(PointsPerSecond());
  const RecordedPlayerResult tritone = Score(6);
  EXPECT_LE(tritone.OneTimesPoints(), bound);
  const RecordedPlayerResult silence = Score(0, 1, true);
  EXPECT_EQ(silence.OneTimesPoints(), 0.0f);
  EXPECT_EQ(silence.total, 0.0f);
}

TEST_F(SingerTest, OneSemitoneOffMissesAtHalfASemitoneAndHitsAtOneAndAHalf) {
  const RecordedPlayerResult exact = Score(0);
  const RecordedPlayerResult hard = Score(1, 2);
  const RecordedPlayerResult easy = Score(1, 0);
  EXPECT_LE(hard.OneTimesPoints(), OnsetHoldBound(PointsPerSecond()));
  EXPECT_GE(easy.OneTimesPoints(), 0.9f * exact.OneTimesPoints());
}

TEST_F(SingerTest, TheSongClockStepsWithTheVideosPictures) {
  // One page: a 0.17 s note that falls between two pictures of a video with
  // five pictures a second, then a note of a second.
  ASSERT_TRUE(
      LoadSongTrackFromText("<Track><Pages><Page id=\"0\" spoken=\"0\" microphone=\"both\"><Notes>"
                            "<Note midi_note=\"60\" special=\"0\" start=\"1.13\" end=\"1.3\">a</Note>"
                            "<Note midi_note=\"62\" special=\"0\" start=\"2.0\" end=\"3.0\">b</Note>"
                            "</Notes></Page></Pages></Track>",
                            "steps.xml", track_));
  const float pointsPerSecond = 1000000.0f / 1.17f;
  const RecordedPlayerResult smooth = Score(0, 1, true, true);
  EXPECT_NEAR(smooth.OneTimesPoints(), 1.17f * pointsPerSecond, 0.03f * pointsPerSecond);

  // The clock reads 1.125 and 1.325 s around the first note: the capture
  // blocks between its steps follow one another on it, so the note that falls
  // between two pictures is still sung whole, and nothing is earned twice.
  videoFps_ = 5.0;
  const RecordedPlayerResult stepped = Score(0, 1, true, true);
  EXPECT_NEAR(stepped.OneTimesPoints(), 1.17f * pointsPerSecond, 0.03f * pointsPerSecond);

  // Pictures that fall on the frames step with them: nothing is lost to rounding.
  videoFps_ = 60.0;
  EXPECT_EQ(Score(0, 1, true, true).total, smooth.total);
}

TEST_F(SingerTest, ListedFramesEarnTheSongTimeTheyCoveredUpToWhatTheMicrophoneKept) {
  ASSERT_TRUE(
      LoadSongTrackFromText("<Track><Pages><Page id=\"0\" spoken=\"0\" microphone=\"both\"><Notes>"
                            "<Note midi_note=\"60\" special=\"0\" start=\"1.0\" end=\"9.0\">a</Note>"
                            "</Notes></Page></Pages></Track>",
                            "hole.xml", track_));
  const RecordedPlayerResult steady = Score(0, 1, true, true);
  // Steady frames listed score as unlisted ones.
  for (int f = 0; f < 600; ++f) frameTimes_.push_back(f / 60.0);
  EXPECT_NEAR(Score(0, 1, true, true).total, steady.total, 1.0f);
  // A frame late inside the note by half a second more than the microphone
  // keeps earns what it kept: the oldest half second earns nothing.
  const double kept = static_cast<double>(Audio::NewMicUniversal::kQueueSamples) / 44100.0;
  frameTimes_.clear();
  for (int f = 0; f < 600; ++f)
    if (f / 60.0 <= 1.5 || f / 60.0 >= 1.5 + kept + 0.5) frameTimes_.push_back(f / 60.0);
  const RecordedPlayerResult late = Score(0, 1, true, true);
  const float pointsPerSecond = 1000000.0f / 8.0f;  // the note lasts eight seconds
  EXPECT_NEAR(late.total, steady.total - 0.5f * pointsPerSecond, 0.01f * steady.total);
  // Frames past the list follow at the frame rate.
  frameTimes_.resize(60);
  EXPECT_NEAR(Score(0, 1, true, true).total, steady.total, 0.01f * steady.total);
}

// A perfect singer's score does not hang on the frame rate: at any rate the
// pitch chain hears every block the capture thread published and a hit earns
// the song time its frame covered. Before, frames were credited at most 1/30
// s (a game at 20 frames a second lost a third of every note) and heard only
// the newest capture block.
TEST_F(SingerTest, TheExactMelodyScoresAlikeAtAnyFrameRate) {
  const RecordedPlayerResult at60 = Score(0);
  ASSERT_GT(at60.OneTimesPoints(), 0.0f);
  for (double fps : {30.0, 20.0, 12.0}) {
    SCOPED_TRACE(fps);
    // Frames that come a little early or late, as a busy machine makes them.
    frameTimes_.clear();
    uint32_t random = 12345;
    for (int f = 0; f < static_cast<int>(40.0 * fps); ++f) {
      random = random * 1664525u + 1013904223u;
      const double jitter = (static_cast<double>(random >> 8) / 16777216.0 - 0.5) * 0.4;
      frameTimes_.push_back((f + jitter) / fps);
    }
    const RecordedPlayerResult exact = Score(0);
    EXPECT_NEAR(exact.OneTimesPoints(), at60.OneTimesPoints(), 0.03f * at60.OneTimesPoints());
    const RecordedPlayerResult tritone = Score(6);
    EXPECT_LE(tritone.OneTimesPoints(), OnsetHoldBound(PointsPerSecond(), fps));
  }
}

// A singer who drifts around each note: in late by 0.12 s, then out of tune
// and back every 0.15 s (1.6 semitones sharp at times, beyond the lenience).
std::vector<float> SingDrifting(const SongTrack& track) {
  std::vector<testing_support::SungNote> notes;
  double end = 0.0;
  for (const testing_support::SungNote& note : testing_support::NotesOf(track, kMarkerNote)) {
    int piece = 0;
    for (double t = note.start + 0.12; t < note.end; t += 0.15, ++piece) {
      notes.push_back({t, std::min(note.end, t + 0.15), note.midi + (piece % 2 == 1 ? 1.6 : 0.0)});
    }
    end = std::max(end, note.end);
  }
  testing_support::Voice voice;
  voice.amplitude = 0.5;
  voice.secondHarmonic = 0.2;
  voice.fade = 0.0;
  return testing_support::Sing(notes, end + 1.0, voice, kRecordingRate);
}

// A random generator of its own, so every run meets the same frames.
class Frames {
 public:
  // Seconds from `low` to `high`.
  double Between(double low, double high) {
    state_ = state_ * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<double>(state_ >> 8) / 16777216.0;
  }

 private:
  uint32_t state_ = 2024;
};

// Each capture block is judged at its own song time, so how frames fall
// changes nothing: irregular frames and hitches of up to 0.9 s (after which
// one frame takes all the blocks the hitch held back) score as steady frames.
// Before, the note index moved one note a frame, so notes jumped over in a
// hitch were never judged and the pages fell under the multiplier's marks.
TEST_F(SingerTest, IrregularFramesAndHitchesScoreAsSteadyFrames) {
  ReachTheMultiplier();
  // A smooth song clock, and one that steps with a video's 60 pictures a
  // second (a frame between two pictures reads the earlier one).
  for (double videoFps : {0.0, 60.0}) {
    SCOPED_TRACE(videoFps);
    videoFps_ = videoFps;
    frameTimes_.clear();
    const RecordedPlayerResult autoplay = Score(0, 1, true, true);
    const RecordedPlayerResult exact = Score(0);
    ASSERT_GT(autoplay.parts[3], 0.0f);  // the song reaches 4x
    ASSERT_GT(exact.parts[3], 0.0f);
    Frames random;
    std::vector<std::pair<double, double>> hitches;
    for (double t = 2.0; t < SongSeconds(); t += random.Between(1.5, 3.5)) {
      hitches.push_back({t, random.Between(0.3, 0.9)});
    }
    SetFrames([&random] { return random.Between(0.010, 0.080); }, hitches);
    EXPECT_NEAR(Score(0, 1, true, true).total, autoplay.total, 0.02f * autoplay.total);
    EXPECT_NEAR(Score(0).total, exact.total, 0.02f * exact.total);
  }
}

// A frame that jumps from before a note into it earns only the song time on
// the note, and only for blocks sung on pitch: before, such a frame earned
// its whole span, the gap before the note included, and a wrong singer's
// onset hold earned the whole frame.
TEST_F(SingerTest, FramesThatJumpIntoEachNoteEarnNoMoreThanTheNote) {
  ReachTheMultiplier();
  const RecordedPlayerResult steadyAutoplay = Score(0, 1, true, true);
  std::vector<std::pair<double, double>> hitches;
  for (const SongPage& page : track_.pages) {
    for (const SongNote& note : page.notes) {
      if (note.midi_note == kMarkerNote) continue;
      // Music time of the note's start on the song clock, less 0.1 s, to
      // 0.25 s into the note.
      hitches.push_back({note.start + kSongClockLag - 0.1, 0.35});
    }
  }
  SetFrames([] { return 1.0 / 60.0; }, hitches);
  const RecordedPlayerResult autoplay = Score(0, 1, true, true);
  EXPECT_NEAR(autoplay.total, steadyAutoplay.total, 0.02f * steadyAutoplay.total);
  EXPECT_LE(Score(0).total, autoplay.total);
  EXPECT_LT(Score(6).total, 0.02f * autoplay.total);
}

// A hit segment starts and ends with the blocks that hit, not with the frames
// that took them: a singer who drifts in and out of tune makes many segments,
// and each used to lose the frame in which it started (a twentieth of a
// second at 20 frames a second), the pages and the multiplier with it.
TEST_F(SingerTest, ADriftingSingerScoresAlikeAtAnyFrameRate) {
  ReachTheMultiplier();
  const std::vector<float> voice = SingDrifting(track_);
  const RecordedPlayerResult at60 = Score(0, 1, false, false, &voice);
  ASSERT_GT(at60.total, 0.0f);
  for (double fps : {30.0, 20.0, 15.0}) {
    SCOPED_TRACE(fps);
    SetFrames([fps] { return 1.0 / fps; });
    EXPECT_NEAR(Score(0, 1, false, false, &voice).total, at60.total, 0.02f * at60.total);
  }
}

// A stall longer than the microphone keeps loses the oldest of its sound:
// the blocks it kept would follow the blocks before them, early by what was
// lost (judged against the wrong notes), and the blocks after it trail the
// song; they lie up to the song instead, and only the lost sound earns
// nothing.
TEST_F(SingerTest, SoundLostInALongStallDoesNotLeaveTheVoiceBehindTheSong) {
  const RecordedPlayerResult steady = Score(0);
  ASSERT_GT(steady.OneTimesPoints(), 0.0f);
  // 0.2 s and 0.1 s longer than the microphone keeps.
  const double kept = static_cast<double>(Audio::NewMicUniversal::kQueueSamples) / 44100.0;
  SetFrames([] { return 1.0 / 60.0; }, {{5.0, kept + 0.2}, {14.0, kept + 0.1}});
  const float lostPoints = 0.3f * PointsPerSecond();
  EXPECT_GT(Score(0).OneTimesPoints(), steady.OneTimesPoints() - lostPoints - 0.02f * steady.OneTimesPoints());
}

}  // namespace
