/*
 * Checks the singing-score pieces one at a time. These are the rule deciding whether a sung MIDI
 * pitch hits a target note, ScoreAccumulator's multiplier ladder, pending points and page
 * averages, and HitTracker's joining of hit frames into snapped segments with its on-pitch time
 * per page. PlayerScorer is checked for pitch hold, target frequency, points per second, page
 * microphone and tracker sizing. Song data come from MakeNote, MakePage and MakeTrack, and
 * ScriptedPitch is handed to PlayerScorer as its pitch source: the test sets its hz before each
 * frame and reads lastTarget back.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "../support/scoring_fakes.h"
#include "game/hit_tracker.h"
#include "game/player_scorer.h"
#include "game/score_accumulator.h"

namespace {

using scoring_test::HzOfMidi;
using scoring_test::MakeNote;
using scoring_test::MakePage;
using scoring_test::MakeTrack;
using scoring_test::ScriptedPitch;

TEST(PitchHitTest, FoldsByOctavesAndComparesWithTheLenience) {
  struct Case {
    float sung;
    int target;
    float lenience;
    bool autoplay;
    bool hit;
    const char* why;
  };
  // A pitch more than 6 semitones from the target moves by octaves until it is within 6 either
  // side: 47.5 becomes 59.5 and 65.1 becomes 53.1, while 53 and 65, exactly 6 away, stay put. It
  // then hits when the gap is at most the lenience, so 53 against 59 hits at 6.0 and misses at
  // 5.9. Zero, negative, infinite and NaN pitches never hit. Target 36 never hits, even with
  // autoplay, and autoplay hits any other target.
  const Case cases[] = {
      {71.0f, 59, 0.0f, false, true, "an octave up folds onto the note"},
      {83.0f, 59, 0.0f, false, true, "two octaves up"},
      {47.5f, 59, 0.5f, false, true, "folds up to 59.5"},
      {47.5f, 59, 0.4f, false, false, "59.5 is outside 0.4"},
      {53.0f, 59, 5.9f, false, false, "exactly T - 6 is not folded"},
      {53.0f, 59, 6.0f, false, true, "T - 6 within a lenience of 6"},
      {65.0f, 59, 6.0f, false, true, "T + 6 is not folded"},
      {65.1f, 59, 6.0f, false, true, "folds down to 53.1"},
      {59.1f, 59, 0.1f, false, true, "a tenth above at lenience 0.1"},
      {24.0f, 59, 1.0f, false, true, "three octaves low"},
      {60.0f, 59, 0.5f, false, false, "a semitone off at 0.5"},
      {60.0f, 59, 1.5f, false, true, "a semitone off at 1.5"},
      {0.0f, 59, 10.0f, false, false, "no pitch"},
      {-1.0f, 59, 10.0f, false, false, "negative pitch"},
      {std::numeric_limits<float>::infinity(), 59, 10.0f, false, false, "an infinite pitch is none"},
      {std::numeric_limits<float>::quiet_NaN(), 59, 10.0f, false, false, "not a number is none"},
      {12059.5f, 59, 0.5f, false, true, "a wild value folds at once"},
      {1e30f, 59, 6.0f, false, true, "folding ends even where 12 is lost in the rounding"},
      {36.0f, 36, 10.0f, false, false, "the marker never scores"},
      {0.0f, 36, 10.0f, true, false, "not even with autoplay"},
      {0.0f, 60, 0.0f, true, true, "autoplay sings the note"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(IsPitchHit(c.sung, c.target, c.lenience, c.autoplay), c.hit);
  }
}

TEST(ScoreAccumulatorTest, PointsGoToThePartOfTheLevelAndWaitAboveOneTimes) {
  ScoreAccumulator acc;
  acc.SetPointsPerSecond(50.0f);
  acc.SetPageThresholds(1, 1, 1);
  acc.AddPoints(1.0f);  // 1x: straight into the total
  EXPECT_EQ(acc.GetTotal(), 50);
  acc.CountPageAtLevel();
  acc.CountPageAtLevel();
  ASSERT_EQ(acc.GetLevel(), 3);
  // At level 3 the 2 s give 50 × 2 × 3 = 300 points, held in the third part and as pending.
  acc.AddPoints(2.0f);
  float parts[4];
  acc.GetParts(parts);
  EXPECT_FLOAT_EQ(parts[2], 300.0f);
  EXPECT_EQ(acc.GetPending(), 300);
  EXPECT_EQ(acc.GetTotal(), 50);  // nothing reaches the total until banked
  // Banking adds the pending 300 to the total, giving 350, and drops back to level 1.
  acc.BankAndReset();
  EXPECT_EQ(acc.GetLevel(), 1);
  EXPECT_EQ(acc.GetPending(), 0);
  EXPECT_EQ(acc.GetTotal(), 350);
  acc.AddPoints(0.5f);  // back at 1x the total is the sum of the parts again
  acc.GetParts(parts);
  EXPECT_FLOAT_EQ(acc.GetTotalValue(), parts[0] + parts[1] + parts[2] + parts[3]);
}

TEST(ScoreAccumulatorTest, ATotalPastTheIntRangeReadsAsTheLargestInt) {
  // score_total may be set up to 4294967295, and the multiplier raises it further.
  ScoreAccumulator acc;
  acc.SetPointsPerSecond(4294967295.0f);
  acc.AddPoints(1.0f);
  EXPECT_EQ(acc.GetTotal(), 2147483647);
  acc.CountPageAtLevel();  // no pages needed: straight to 2x
  acc.AddPoints(1.0f);
  // Pending would be 4294967295 × 1 s × 2 = 8589934590, and it also reads as the largest int.
  // Banking it onto a total already at that value leaves it there.
  EXPECT_EQ(acc.GetPending(), 2147483647);
  acc.BankAndReset();
  EXPECT_EQ(acc.GetTotal(), 2147483647);
}

TEST(ScoreAccumulatorTest, CountingPagesClimbsTheLadder) {
  struct Case {
    int needed;
    int counts;
    int level;
    int pagesAtLevel;
  };
  // A count climbs a level once the pages at the level reach the number needed, so 0 and 1 both
  // climb on every count. Level 4 is the top, where counts only add pages. With 2 needed and 5
  // counts: 1 page, level 2, 1 page, level 3, then 1 page.
  const Case cases[] = {
      {0, 1, 2, 0}, {0, 3, 4, 0}, {0, 5, 4, 2},  // level 4 only counts
      {1, 1, 2, 0}, {1, 2, 3, 0}, {2, 1, 1, 1}, {2, 2, 2, 0}, {2, 5, 3, 1}, {2, 6, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "needed " << c.needed << " counts " << c.counts);
    ScoreAccumulator acc;
    acc.SetPageThresholds(c.needed, c.needed, c.needed);
    for (int i = 0; i < c.counts; ++i) acc.CountPageAtLevel();
    EXPECT_EQ(acc.GetLevel(), c.level);
    EXPECT_EQ(acc.GetPagesAtLevel(), c.pagesAtLevel);
  }
}

TEST(ScoreAccumulatorTest, WindowHoldsTheCurrentGroupOfFivePages) {
  ScoreAccumulator acc;
  // An empty accumulator reports −1 for the window and 0 for the average. Pages group by fives
  // from 0, so after pages 0 to 6 the window is (50 + 60) / 2 = 55 and the overall average is 210
  // / 7 = 30.
  EXPECT_EQ(acc.GetWindowAverage(), -1.0f);
  EXPECT_EQ(acc.GetAverage(), 0.0f);
  for (int page = 0; page <= 6; ++page) acc.AddPageScore(page, page * 10.0f);
  EXPECT_FLOAT_EQ(acc.GetWindowAverage(), 55.0f);  // pages 5 and 6 only
  EXPECT_FLOAT_EQ(acc.GetAverage(), 30.0f);
  EXPECT_EQ(acc.GetPageCount(), 7);
}

// One call of RecordHit: the moment t, or the stretch t..to of a capture block.
struct Hit {
  float t;
  bool hit;
  int note;          // index into the notes, -1 for none
  float to = -1.0f;  // below t: a moment
};

struct SegmentCase {
  const char* name;
  std::vector<SongNote> notes;
  float barWidth;
  std::vector<Hit> hits;
  std::vector<HitSegment> segments;  // midi, zero, start, end, snapped flags
};

TEST(HitTrackerTest, JoinsHitsIntoSegmentsAndSnapsToTheNoteEnds) {
  const SongNote longNote = MakeNote(60, 1.0f, 3.0f);
  // Each note runs from 1 s to 3 s. At width 2000 a start 0.04 s late snaps and one 0.06 s late
  // does not. At width 400 the tolerance is 2 s / 400 × 28 = 0.14 s, so 0.13 s snaps. Below 44
  // units both ends snap. After a snapped segment, a resumed hit yields a zero-length 3.0 to 3.0
  // segment, so snapped time is not counted twice.
  const SegmentCase cases[] = {
      {"a start 0.04 s late snaps to the note start",
       {longNote},
       2000.0f,
       {{1.04f, true, 0}, {1.2f, true, 0}},
       {{60, 0, 1.0f, 1.2f, 1, 0}}},
      {"0.06 s late does not snap",
       {longNote},
       2000.0f,
       {{1.06f, true, 0}, {1.2f, true, 0}},
       {{60, 0, 1.06f, 1.2f, 0, 0}}},
      {"a wide bar's 28 units give a larger tolerance",
       {longNote},
       400.0f,
       {{1.13f, true, 0}},  // 2 s / 400 * 28 = 0.14 s
       {{60, 0, 1.0f, 1.13f, 1, 0}}},
      {"a bar narrower than 44 units snaps any hit to both ends",
       {longNote},
       40.0f,
       {{2.0f, true, 0}},
       {{60, 0, 1.0f, 3.0f, 1, 1}}},
      {"a hit near the end snaps the end",
       {longNote},
       2000.0f,
       {{2.5f, true, 0}, {2.97f, true, 0}},
       {{60, 0, 2.5f, 3.0f, 0, 1}}},
      {"a one-frame miss starts a new segment",
       {longNote},
       2000.0f,
       {{1.5f, true, 0}, {1.6f, true, 0}, {1.7f, false, 0}, {1.8f, true, 0}},
       {{60, 0, 1.5f, 1.6f, 0, 0}, {60, 0, 1.8f, 1.8f, 0, 0}}},
      {"two notes of one pitch do not merge",
       {MakeNote(60, 1.0f, 2.0f), MakeNote(60, 2.0f, 3.0f)},
       2000.0f,
       {{1.9f, true, 0}, {2.1f, true, 1}},
       {{60, 0, 1.9f, 1.9f, 0, 0}, {60, 0, 2.1f, 2.1f, 0, 0}}},
      {"a resumed hit never counts snapped time twice",
       {longNote},
       40.0f,
       {{1.5f, true, 0}, {1.6f, false, 0}, {1.7f, true, 0}},
       {{60, 0, 1.0f, 3.0f, 1, 1}, {60, 0, 3.0f, 3.0f, 0, 1}}},
      {"a segment starts and ends with the blocks that hit",
       {longNote},
       2000.0f,
       {{1.2f, true, 0, 1.217f}, {1.217f, true, 0, 1.234f}, {1.234f, false, 0, 1.251f}, {1.251f, true, 0, 1.268f}},
       {{60, 0, 1.2f, 1.234f, 0, 0}, {60, 0, 1.251f, 1.268f, 0, 0}}},
      {"blocks across two notes of one pitch do not merge",
       {MakeNote(60, 1.0f, 2.0f), MakeNote(60, 2.0f, 3.0f)},
       2000.0f,
       {{1.9f, true, 0, 1.917f}, {1.983f, true, 0, 2.0f}, {2.0f, true, 1, 2.017f}},
       {{60, 0, 1.9f, 2.0f, 0, 1}, {60, 0, 2.0f, 2.017f, 1, 0}}},
      {"misses and notes without a bar make nothing",
       {longNote, MakeNote(36, 4.0f, 4.0f)},
       2000.0f,
       {{1.5f, false, 0}, {3.99f, true, 1}, {4.5f, false, -1}},
       {}},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    HitTracker tracker;
    NoteBarRect rect;
    rect.width = c.barWidth;
    for (const Hit& h : c.hits) {
      // Index −1 gives no note and no bar rect. A moment passes its own time as the end, so a call
      // always covers t to an end no earlier than t.
      const SongNote* note = h.note >= 0 ? &c.notes[h.note] : nullptr;
      tracker.RecordHit(h.t, h.to < h.t ? h.t : h.to, h.hit, note, note != nullptr ? &rect : nullptr);
    }
    // Every RecordHit adds one frame note, whether or not it hit.
    EXPECT_EQ(tracker.GetFrameNotes().size(), c.hits.size());
    const auto& got = tracker.GetSegments();
    ASSERT_EQ(got.size(), c.segments.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].midi, c.segments[i].midi) << i;
      EXPECT_FLOAT_EQ(got[i].start, c.segments[i].start) << i;
      EXPECT_FLOAT_EQ(got[i].end, c.segments[i].end) << i;
      EXPECT_EQ(got[i].startSnapped, c.segments[i].startSnapped) << i;
      EXPECT_EQ(got[i].endSnapped, c.segments[i].endSnapped) << i;
    }
    if (!c.segments.empty()) {
      // On-pitch time never exceeds the sung time of the page.
      SongPage page = MakePage(c.notes);
      // Checked only where segments exist, on a page built from the case's notes. The 1e-5
      // allowance absorbs float rounding.
      EXPECT_LE(tracker.GetOnPitchTime(page), page.GetDuration() + 1e-5f);
    }
  }
}

TEST(HitTrackerTest, OnPitchTimeCountsSegmentsStartingWithinThePage) {
  HitTracker tracker;
  NoteBarRect rect;
  rect.width = 2000.0f;
  const SongNote a = MakeNote(60, 1.0f, 2.0f);
  const SongNote b = MakeNote(62, 5.0f, 6.0f);
  tracker.RecordHit(1.5f, true, &a, &rect);
  tracker.RecordHit(1.7f, true, &a, &rect);
  tracker.RecordHit(5.2f, true, &b, &rect);
  tracker.RecordHit(5.5f, true, &b, &rect);
  EXPECT_NEAR(tracker.GetOnPitchTime(MakePage({a})), 0.2f, 1e-5f);
  EXPECT_NEAR(tracker.GetOnPitchTime(MakePage({b})), 0.3f, 1e-5f);
  EXPECT_NEAR(tracker.GetOnPitchTime(MakePage({a, b})), 0.5f, 1e-5f);
  EXPECT_NEAR(tracker.GetOnPitchTime(MakePage({})), 0.0f, 1e-5f);

  std::vector<HitSegment> out;
  // Only segments inside 5 to 6 s are collected, which leaves b's segment at MIDI 62.
  tracker.CollectSegments(out, 5.0f, 6.0f);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].midi, 62);
}

TEST(HitTrackerTest, OnPitchTimeStaysRightWhenTheClockGoesBack) {
  // A song restarted from the beginning records segments earlier than the
  // ones before them; every segment inside the page must still count.
  HitTracker tracker;
  NoteBarRect rect;
  rect.width = 2000.0f;
  const SongNote late = MakeNote(64, 8.0f, 9.0f);
  const SongNote early = MakeNote(60, 1.0f, 2.0f);
  tracker.RecordHit(8.5f, true, &late, &rect);
  tracker.RecordHit(8.6f, true, &late, &rect);
  tracker.RecordHit(1.3f, true, &early, &rect);
  tracker.RecordHit(1.4f, true, &early, &rect);
  tracker.RecordHit(8.2f, true, &late, &rect);
  tracker.RecordHit(8.3f, true, &late, &rect);
  // Segments 8.5 to 8.6, 1.3 to 1.4 and 8.2 to 8.3 each last 0.1 s. The late page counts both late
  // ones, even though 8.2 to 8.3 was recorded after the early segment.
  EXPECT_NEAR(tracker.GetOnPitchTime(MakePage({early})), 0.1f, 1e-5f);
  EXPECT_NEAR(tracker.GetOnPitchTime(MakePage({late})), 0.2f, 1e-5f);
  EXPECT_NEAR(tracker.GetOnPitchTime(MakePage({early, late})), 0.3f, 1e-5f);
}

TEST(PlayerScorerTest, LostPitchIsHeldForFourFramesThenDropped) {
  struct Case {
    const char* name;
    std::vector<float> hz;
    std::vector<float> sung;
  };
  // 440 Hz reads as MIDI 69. Frequencies below 27.5 Hz or past the top of the table are unusable:
  // the last good pitch is held for four such frames and reads 0 on the fifth, while a usable
  // pitch within that time (523.25 Hz, MIDI 72) takes over at once. With nothing held, an unusable
  // first frame reads 0.
  const Case cases[] = {
      {"five frames lost", {440, 10, 10, 10, 10, 10}, {69, 69, 69, 69, 69, 0}},
      {"four lost, then found", {440, 0, 0, 0, 0, 523.25f}, {69, 69, 69, 69, 69, 72}},
      {"27.5 Hz is usable", {27.5f}, {21}},
      {"just below is not", {27.49f, 27.49f, 27.49f, 27.49f, 27.49f}, {0, 0, 0, 0, 0}},
      {"above the table is not", {12000.0f, 12000, 12000, 12000, 12000}, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pitch = std::make_unique<ScriptedPitch>();
    ScriptedPitch* raw = pitch.get();
    PlayerScorer scorer(0, std::move(pitch));
    for (size_t f = 0; f < c.hz.size(); ++f) {
      raw->hz = c.hz[f];
      scorer.FeedPitch(60);
      EXPECT_FLOAT_EQ(scorer.GetSungPitch(), c.sung[f]) << "frame " << f;
    }
    // Every FeedPitch appends one sung pitch, held or not.
    EXPECT_EQ(scorer.GetHitTracker().GetSungPitches().size(), c.hz.size());
  }
}

TEST(PlayerScorerTest, FeedsTheTargetFrequencyOr440WithoutANote) {
  auto pitch = std::make_unique<ScriptedPitch>();
  ScriptedPitch* raw = pitch.get();
  PlayerScorer scorer(1, std::move(pitch));
  // FeedPitch's argument is the target note: MIDI 60 reaches the pitch source as 261.626 Hz, and 0
  // (no note) as 440 Hz.
  scorer.FeedPitch(60);
  EXPECT_NEAR(raw->lastTarget, 261.626f, 0.01f);
  scorer.FeedPitch(0);
  EXPECT_FLOAT_EQ(raw->lastTarget, 440.0f);
}

TEST(PlayerScorerTest, PointsPerSecondShareTheTotalOverTheSungTime) {
  struct Case {
    const char* name;
    unsigned total;
    bool halve;
    SongTrack track;
    float pointsPerSecond;
  };
  // Points per second are the total over the seconds of countable notes. 1 s + 3 s give 1000000 /
  // 4 = 250000, skipping the marker 36 and the note at 30 below it. Halving shifts 1000001 to
  // 500000, which over 2 s is 250000 again. No sung time or no pages give 0.
  const Case cases[] = {
      {"markers do not count", 1000000, false,
       MakeTrack({MakePage({MakeNote(60, 1, 2), MakeNote(36, 2.5f, 2.5f)}), MakePage({MakeNote(62, 3, 6)})}),
       250000.0f},
      {"notes below the marker can never be hit and do not count", 1000000, false,
       MakeTrack({MakePage({MakeNote(30, 0, 2), MakeNote(60, 2, 6)})}), 250000.0f},
      {"halving shifts an odd total", 1000001, true, MakeTrack({MakePage({MakeNote(60, 0, 2)})}), 250000.0f},
      {"no sung time earns nothing", 1000000, false, MakeTrack({MakePage({MakeNote(36, 1, 1)}), MakePage({})}), 0.0f},
      {"no pages earns nothing", 1000000, false, MakeTrack({}), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No pitch source is given, and no frame is fed in this test.
    PlayerScorer scorer(0, nullptr);
    scorer.SetScoreTotal(c.total);
    scorer.SetTrack(c.track, c.halve);
    EXPECT_FLOAT_EQ(scorer.GetAccumulator().GetPointsPerSecond(), c.pointsPerSecond);
  }
}

TEST(PlayerScorerTest, MissingTrackLeavesNoPages) {
  PlayerScorer scorer(0, nullptr);
  // A name that the memory tracks lack makes LoadTrack return false. The scorer is left with no
  // pages and no current page, and it reports 0 percent with the empty flag set.
  EXPECT_FALSE(scorer.LoadTrack("songs/none.xml", false, scoring_test::MemoryTracks({})));
  EXPECT_TRUE(scorer.GetPages().empty());
  EXPECT_EQ(scorer.GetCurrentPage(), nullptr);
  bool empty = false;
  EXPECT_EQ(scorer.GetPagePercentage(&empty), 0.0f);
  EXPECT_TRUE(empty);
}

TEST(PlayerScorerTest, PageMicrophoneChangesOnlyForANewNonZeroValue) {
  PlayerScorer scorer(0, nullptr);
  // The page microphone starts at 1. Setting 0 is ignored and setting the same value is no change,
  // so only 2 counts as one.
  EXPECT_EQ(scorer.GetPageMicrophone(), 1u);
  scorer.SetPageMicrophone(0);
  EXPECT_FALSE(scorer.HasMicrophoneChanged());
  scorer.SetPageMicrophone(1);
  EXPECT_FALSE(scorer.HasMicrophoneChanged());
  scorer.SetPageMicrophone(2);
  EXPECT_TRUE(scorer.HasMicrophoneChanged());
  EXPECT_EQ(scorer.GetPageMicrophone(), 2u);
}

}  // namespace

// Each player's hit tracker was made with room for a 90-minute song (4.9 MB a
// player in every song); it is now sized to its song once the track is known,
// and a longer song than planned still records every frame.
TEST(PlayerScorerTest, TheHitTrackerIsSizedToTheSong) {
  // Room must lie between 60 frames a second of the last note's end and 70 a second of that end
  // plus 10 s. A three-hour track is held to room for 90 minutes: at least 5400 × 60 frames and at
  // most 5410 × 70.
  const struct {
    const char* what;
    float end;       // seconds: where the last note ends
    size_t atLeast;  // frames of room: the song at 60 a second
    size_t atMost;   // frames of room
  } cases[] = {
      {"a four-minute song", 240.0f, 240 * 60, 250 * 70},
      {"a short song", 20.0f, 20 * 60, 30 * 70},
      {"a track without notes", 0.0f, 0, 10 * 70},
      {"a three-hour track is capped", 3.0f * 3600.0f, 90 * 60 * 60, 5410 * 70},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Loading from the memory tracks and setting the track directly must size the tracker alike.
    for (bool loaded : {false, true}) {
      PlayerScorer scorer(0, std::make_unique<ScriptedPitch>());
      const SongTrack track =
          c.end > 0.0f
              ? MakeTrack({MakePage({MakeNote(60, 1.0f, 2.0f)}), MakePage({MakeNote(62, c.end - 1.0f, c.end)})})
              : MakeTrack({});
      if (loaded)
        scorer.LoadTrack("song.txt", false, scoring_test::MemoryTracks({{"song.txt", track}}));
      else
        scorer.SetTrack(track, false);
      const HitTracker& tracker = scorer.GetHitTracker();
      EXPECT_GE(tracker.GetSungPitches().capacity(), c.atLeast) << (loaded ? "loaded" : "set");
      EXPECT_LE(tracker.GetSungPitches().capacity(), c.atMost) << (loaded ? "loaded" : "set");
      EXPECT_GE(tracker.GetFrameNotes().capacity(), c.atLeast);
      EXPECT_LE(tracker.GetFrameNotes().capacity(), c.atMost);
      // Segments get only an upper bound, since there are fewer of them than frames.
      EXPECT_LE(tracker.GetSegments().capacity(), c.atMost);
    }
  }
  // Past its room the record grows: nothing is lost.
  PlayerScorer scorer(0, std::make_unique<ScriptedPitch>());
  scorer.SetTrack(MakeTrack({MakePage({MakeNote(60, 1.0f, 2.0f)})}), false);
  // Feeding 100 frames past this room must record every one of them.
  const size_t room = scorer.GetHitTracker().GetSungPitches().capacity();
  for (size_t f = 0; f < room + 100; ++f) scorer.FeedPitch(60);
  EXPECT_EQ(scorer.GetHitTracker().GetSungPitches().size(), room + 100);
}
