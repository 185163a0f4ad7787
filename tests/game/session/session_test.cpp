// The one scoring session over scripted pitches and a fake video clock: the
// multiplier's climb and drop, where a page and the song end, the song clock,
// each player's settings and track, the time a hit earns, the one-microphone
// duet and what the song screen reads.
//
// Sections, in order: The multiplier; Where a page and the song end; The song
// clock; Settings, players and their tracks; The time a hit earns; The
// one-microphone duet and the song screen's read-outs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "../support/scoring_fakes.h"
#include "content/song_track.h"
#include "game/game_scoring.h"

namespace {

using scoring_test::FakeVideo;
using scoring_test::FixedFrameTimer;
using scoring_test::HzOfMidi;
using scoring_test::MakeNote;
using scoring_test::MakePage;
using scoring_test::MakeTrack;
using scoring_test::MemorySettings;
using scoring_test::ScriptedPitch;

constexpr float kFrame = 1.0f / 60.0f;  // seconds

// A pitch chain over captured sound: a frame takes the blocks the capture
// brought since the last one, each with the pitch sung in it.
class CapturedPitch : public ScriptedPitch {
 public:
  struct Block {
    float seconds;
    float hz;
  };
  unsigned TakeBlocks() override {
    taken.swap(pending);
    pending.clear();
    return static_cast<unsigned>(taken.size());
  }
  float GetBlockSeconds(unsigned k) const override { return k < taken.size() ? taken[k].seconds : 0.0f; }
  void AnalyseBlock(unsigned k, float) override { hz = k < taken.size() ? taken[k].hz : 0.0f; }
  std::vector<Block> pending, taken;
};

// Drives the one scoring session headless: the video clock and the sung
// frequency of each player are set before every frame.
class SessionTest : public testing::Test {
 protected:
  void SetUp() override {
    // Lenience 1 (the chain rounds pitches up to a tenth) and multiplier
    // thresholds out of reach unless a test sets its own.
    settings.files["game/settings/general.lua"] = [](ScoreSettings& s) {
      s.lenience = 1.0f;
      for (int& level : s.multiplierLevel) level = 1000;
    };
  }
  void TearDown() override { session.End(); }

  void Init(int players, ScoringMode mode = ScoringMode::kNormal) {
    ScoringDependencies deps;
    deps.setup = &setup;
    deps.frameTimer = &timer;
    deps.settings = &settings;
    deps.trackLoader = scoring_test::MemoryTracks(tracks);
    pitches.clear();
    deps.pitchFactory = [this](int) -> std::unique_ptr<PitchSource> {
      std::unique_ptr<ScriptedPitch> pitch;
      if (capturedSound) {
        pitch = std::make_unique<CapturedPitch>();
      } else {
        pitch = std::make_unique<ScriptedPitch>();
      }
      pitches.push_back(pitch.get());
      return pitch;
    };
    session.SetDependencies(deps);
    const std::string files[2] = {"p1.xml", "p2.xml"};
    setup.playerCount = players;
    session.Init(players, files, &video, mode);
  }

  // One frame at song time t.
  void Step(double t) {
    video.time = t;
    for (size_t i = 0; i < pitches.size(); ++i) {
      pitches[i]->hz = singer ? singer(static_cast<int>(i), static_cast<float>(t)) : 0.0f;
    }
    session.Update();
  }

  // Frames from 0 until the song finishes (or the limit); returns the frames run.
  int Run(double limitSeconds = 120.0, const std::function<void(int)>& eachFrame = {}) {
    int frame = 0;
    while (!session.IsFinished() && frame * kFrame < limitSeconds) {
      Step(frame * static_cast<double>(kFrame));
      if (eachFrame) eachFrame(frame);
      ++frame;
    }
    return frame;
  }

  // The note of the player's track sounding at t, 0 for none.
  int NoteAt(int player, float t) {
    for (const SongPage& page : session.GetPlayerPages(player)) {
      for (const SongNote& note : page.notes) {
        if (note.midi_note != kMarkerNote && t > note.start && t < note.end) return note.midi_note;
      }
    }
    return 0;
  }

  // Sings every note exactly, shifted by some semitones.
  void SingTheNotes(int shift = 0) {
    singer = [this, shift](int player, float t) {
      const int midi = NoteAt(player, t);
      return midi ? HzOfMidi(midi + shift) : 0.0f;
    };
  }

  void UseMultiplier(int l2, int l3, int l4, int pages) {
    settings.files["game/settings/general.lua"] = [=](ScoreSettings& s) {
      s.lenience = 1.0f;
      s.multiplierLevel[0] = l2;
      s.multiplierLevel[1] = l3;
      s.multiplierLevel[2] = l4;
      for (int& p : s.pagesForMultiplier) p = pages;
    };
  }

  float Parts(int player, int part) {
    float parts[4];
    session.GetScoreBreakdown(player, parts);
    return parts[part];
  }
  float PartsSum(int player) {
    float parts[4];
    session.GetScoreBreakdown(player, parts);
    return parts[0] + parts[1] + parts[2] + parts[3];
  }

  // Pages of one 1-second note each, starting every 2 s from 1 s, the last
  // one closed by a marker.
  static SongTrack EvenPages(int count, int microphone = 3) {
    std::vector<SongPage> pages;
    for (int i = 0; i < count; ++i) {
      const float start = 1.0f + 2.0f * i;
      pages.push_back(MakePage({MakeNote(60 + i % 5, start, start + 1.0f)}, microphone));
    }
    pages.back().notes.push_back(MakeNote(36, 2.0f * count + 0.5f, 0.0f));
    return MakeTrack(pages);
  }

  GameScoring& session = GameScoring::Get();
  GameSetup setup;
  FixedFrameTimer timer{kFrame};
  MemorySettings settings;
  FakeVideo video;
  std::map<std::string, SongTrack> tracks;
  std::vector<ScriptedPitch*> pitches;
  std::function<float(int, float)> singer;
  bool capturedSound = false;  // players' chains take capture blocks
};

// --- The multiplier ----------------------------------------------------------

TEST_F(SessionTest, GoodPagesClimbTheLadderAndTheLastPageBanks) {
  UseMultiplier(50, 70, 90, 1);
  tracks["p1.xml"] = EvenPages(6);
  Init(1);
  SingTheNotes();
  std::vector<int> highestLevel(6, 0);
  Run(60.0, [&](int) {
    const uint32_t page = session.GetPlayerPageIndex(0);
    highestLevel[page] = std::max(highestLevel[page], session.GetMultiplierLevel(0));
  });
  ASSERT_TRUE(session.IsFinished());
  EXPECT_EQ(highestLevel, (std::vector<int>{2, 3, 4, 4, 4, 1}));
  for (int part = 0; part < 4; ++part) EXPECT_GT(Parts(0, part), 0.0f) << part;
  EXPECT_EQ(session.GetPendingBonus(0), 0);
  EXPECT_NEAR(static_cast<float>(session.GetTotalScore(0)), PartsSum(0), 1.0f);
}

TEST_F(SessionTest, APageThatStaysAboveTheThresholdCountsOnce) {
  UseMultiplier(50, 70, 90, 2);
  tracks["p1.xml"] = EvenPages(4);
  Init(1);
  SingTheNotes();
  while (session.GetPlayerPageIndex(0) == 0 && session.GetTime() < 10.0f) {
    Step(session.GetTime() + kFrame);
  }
  // The first page was above 50 % for most of its note yet counted once.
  EXPECT_EQ(session.GetPlayer(0)->GetAccumulator().GetPagesAtLevel(), 1);
  EXPECT_EQ(session.GetMultiplierLevel(0), 1);
}

TEST_F(SessionTest, ASilentPageDropsTheMultiplierAndBanks) {
  UseMultiplier(50, 70, 90, 1);
  tracks["p1.xml"] = EvenPages(6);
  Init(1);
  // Sings pages 0 and 1 (reaching 3x), then nothing on page 2.
  singer = [this](int player, float t) {
    const int midi = NoteAt(player, t);
    return midi && t < 4.5f ? HzOfMidi(midi) : 0.0f;
  };
  bool dropped = false;
  Run(60.0, [&](int) {
    if (session.GetPlayerPageIndex(0) == 2 && session.GetTime() > 6.0f) {
      if (!dropped) {
        EXPECT_EQ(session.GetMultiplierLevel(0), 1);
        EXPECT_EQ(session.GetPendingBonus(0), 0);
        EXPECT_TRUE(session.GetPlayer(0)->IsPageEvaluated());
        // Up to float rounding of the sums (and the total's truncation).
        EXPECT_NEAR(static_cast<float>(session.GetTotalScore(0)), PartsSum(0), 2.0f);
      }
      dropped = true;
    }
  });
  EXPECT_TRUE(dropped);
  EXPECT_GT(Parts(0, 2), 0.0f);  // page 1 was sung at 3x
  EXPECT_EQ(Parts(0, 3), 0.0f);
}

TEST_F(SessionTest, APageEndingBetweenThresholdsBreaksTheRunButKeepsTheLevel) {
  UseMultiplier(50, 80, 95, 2);
  tracks["p1.xml"] = EvenPages(7);
  Init(1);
  // Page 3 is sung for its first 0.6 s only: between the 2x and 3x thresholds.
  singer = [this](int player, float t) {
    const int midi = NoteAt(player, t);
    const bool page3 = t > 7.0f && t < 8.0f;
    return midi && (!page3 || t < 7.6f) ? HzOfMidi(midi) : 0.0f;
  };
  std::vector<int> highestLevel(7, 0);
  Run(60.0, [&](int) {
    const uint32_t page = session.GetPlayerPageIndex(0);
    highestLevel[page] = std::max(highestLevel[page], session.GetMultiplierLevel(0));
  });
  ASSERT_TRUE(session.IsFinished());
  // Pages 2 and 4 each count once at 2x, but page 3 broke the run between
  // them, so 3x only comes with page 5.
  EXPECT_EQ(highestLevel, (std::vector<int>{1, 2, 2, 2, 2, 3, 1}));
  EXPECT_EQ(Parts(0, 3), 0.0f);
}

TEST_F(SessionTest, AcademyLessonsStayAtOneTimes) {
  UseMultiplier(0, 0, 0, 0);  // every page would count at once
  tracks["p1.xml"] = EvenPages(5);
  setup.gameMode = GameMode::kAcademyLesson;
  Init(1);
  SingTheNotes();
  Run(60.0, [&](int) { ASSERT_EQ(session.GetMultiplierLevel(0), 1); });
  EXPECT_GT(Parts(0, 0), 0.0f);
  EXPECT_EQ(Parts(0, 1) + Parts(0, 2) + Parts(0, 3), 0.0f);
  EXPECT_EQ(session.GetTotalScore(0), static_cast<int>(Parts(0, 0)));
}

// --- Where a page and the song end -------------------------------------------

TEST_F(SessionTest, PageEndsHalfThePauseAfterItsLastNoteUpToASecond) {
  struct Case {
    const char* name;
    float nextStart;  // the following page's first note; the page's note ends at 2.0
    float pageEnd;
  };
  const Case cases[] = {
      {"0.4 s pause", 2.4f, 2.2f},
      {"3 s pause", 5.0f, 3.0f},
      {"overlapping pages", 1.8f, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tracks["p1.xml"] =
        MakeTrack({MakePage({MakeNote(60, 1.0f, 2.0f)}), MakePage({MakeNote(62, c.nextStart, c.nextStart + 1.0f)}),
                   MakePage({MakeNote(64, 8.0f, 9.0f)})});
    Init(1);
    double endedAt = -1.0;
    for (int i = 0; i <= 600 && endedAt < 0.0; ++i) {
      Step(i * 0.01);
      if (session.GetPlayerPageIndex(0) == 1) endedAt = i * 0.01;
    }
    EXPECT_GE(endedAt, c.pageEnd - 1e-4);
    EXPECT_LT(endedAt, c.pageEnd + 0.01 + 1e-4);
  }
}

TEST_F(SessionTest, TheLastNoteOfTheSongIsScored) {
  // The last page ends with a sung note, not a marker.
  tracks["p1.xml"] =
      MakeTrack({MakePage({MakeNote(60, 1.0f, 2.0f)}), MakePage({MakeNote(62, 3.0f, 4.0f), MakeNote(64, 4.0f, 5.0f)})});
  Init(1);
  SingTheNotes();
  int lastNoteFrames = 0;
  Run(20.0, [&](int) {
    if (session.GetPlayerActiveNoteMidi(0) == 64) ++lastNoteFrames;
  });
  ASSERT_TRUE(session.IsFinished());
  EXPECT_GE(session.GetTime(), 5.0f);
  EXPECT_GT(lastNoteFrames, 55);
  // Nearly the whole score total: only frame rounding at the note ends is lost.
  EXPECT_GT(session.GetTotalScore(0), 950000);
  EXPECT_LE(session.GetTotalScore(0), 1000000);
}

// --- The song clock ----------------------------------------------------------

TEST_F(SessionTest, SongClockFollowsTheVideo) {
  tracks["p1.xml"] = EvenPages(3);
  struct Case {
    const char* name;
    bool available;
    double videoTime;
    float before;  // clock before the frame
    float after;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"no frame yet", true, -1.0, 1.5f, 0.0f},
      {"not a number", true, nan, 1.5f, 0.0f},
      {"playing", true, 2.5, 1.5f, 2.5f},
      {"no video: frame time", false, 7.0, 1.5f, 1.5f + kFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Init(1);
    video.available = true;
    Step(c.before);
    video.available = c.available;
    Step(c.videoTime);
    EXPECT_FLOAT_EQ(session.GetTime(), c.after);
  }
  video.available = true;
}

TEST_F(SessionTest, AMissingVideoDoesNotHoldTheSongForever) {
  tracks["p1.xml"] = EvenPages(3);
  Init(1);
  ScoringDependencies deps = session.GetDependencies();
  const std::string files[2] = {"p1.xml", ""};
  session.Init(1, files, nullptr, ScoringMode::kNormal);
  int frames = 0;
  while (!session.IsFinished() && frames < 60 * 60) {
    session.Update();
    ++frames;
  }
  EXPECT_TRUE(session.IsFinished());
  EXPECT_NEAR(frames * kFrame, 6.5f, 0.1f);  // the closing marker of the third page
}

TEST_F(SessionTest, TheVideoEndValueRunsThroughTheRestOfTheNotes) {
  tracks["p1.xml"] = EvenPages(4);  // 4 sung notes and a marker
  Init(1);
  SingTheNotes();
  Step(1.5);
  const int before = session.GetTotalScore(0);
  int frames = 0;
  while (!session.IsFinished() && frames < 100) {
    Step(GameScoring::kVideoEndedTime);
    ++frames;
  }
  EXPECT_TRUE(session.IsFinished());
  EXPECT_LE(frames, 6);  // about one frame per remaining note
  EXPECT_EQ(session.GetTotalScore(0), before);
}

// --- Settings, players and their tracks --------------------------------------

TEST_F(SessionTest, SettingsComeFromTheGeneralThenTheDifficultyFile) {
  settings.files["game/settings/general.lua"] = [](ScoreSettings& s) {
    s.lenience = 1.0f;
    s.scoreTotal = 1000;
    s.damping = 0.3f;
    s.multiplierLevel[0] = 60;
    s.multiplierLevel[1] = 75;
    s.multiplierLevel[2] = 90;
    for (int& p : s.pagesForMultiplier) p = 2;
  };
  settings.files["game/settings/easy.lua"] = [](ScoreSettings& s) {
    s.lenience = 1.5f;
    for (int& p : s.pagesForMultiplier) p = 1;
  };
  settings.files["game/settings/hard.lua"] = [](ScoreSettings& s) {
    s.lenience = 0.5f;
    s.scoreTotal = 2000;
    s.multiplierLevel[0] = 50;
  };
  tracks["p1.xml"] = EvenPages(2);
  tracks["p2.xml"] = EvenPages(2);
  setup.difficulty[0] = Difficulty::kEasy;
  setup.difficulty[1] = Difficulty::kHard;
  Init(2, ScoringMode::kNormal);
  EXPECT_EQ(settings.reads, (std::vector<std::string>{"game/settings/general.lua", "game/settings/easy.lua",
                                                      "game/settings/general.lua", "game/settings/hard.lua"}));
  EXPECT_FLOAT_EQ(session.GetLenience(0), 1.5f);
  EXPECT_FLOAT_EQ(session.GetLenience(1), 0.5f);
  EXPECT_EQ(session.GetPlayer(0)->GetAccumulator().GetPagesNeeded(2), 1);
  EXPECT_EQ(session.GetPlayer(1)->GetAccumulator().GetPagesNeeded(2), 2);
  // Session-wide values: the last player's files decide.
  EXPECT_EQ(session.GetScoreTotalSetting(), 2000u);
  EXPECT_EQ(session.GetMultiplierThreshold(2), 50);
  EXPECT_FLOAT_EQ(session.GetDamping(), 0.3f);
  // Each player's points come from the total in force when its track loaded.
  EXPECT_FLOAT_EQ(session.GetPlayer(0)->GetAccumulator().GetPointsPerSecond(), 1000.0f / 2.0f);
  EXPECT_FLOAT_EQ(session.GetPlayer(1)->GetAccumulator().GetPointsPerSecond(), 2000.0f / 2.0f);

  // The next song starts from the defaults, not from the hard file's values.
  settings.files.erase("game/settings/hard.lua");
  settings.files["game/settings/general.lua"] = [](ScoreSettings& s) { s.lenience = 1.0f; };
  setup.difficulty[0] = Difficulty::kMedium;
  setup.difficulty[1] = static_cast<Difficulty>(7);  // no difficulty file at all
  settings.reads.clear();
  Init(2, ScoringMode::kNormal);
  EXPECT_EQ(settings.reads, (std::vector<std::string>{"game/settings/general.lua", "game/settings/medium.lua",
                                                      "game/settings/general.lua"}));
  EXPECT_EQ(session.GetScoreTotalSetting(), kDefaultScoreTotal);
  EXPECT_EQ(session.GetMultiplierThreshold(2), 0);
  EXPECT_FLOAT_EQ(session.GetDamping(), GameScoring::kDefaultDamping);
  EXPECT_FLOAT_EQ(session.GetLenience(1), 1.0f);
}

TEST_F(SessionTest, TwoPlayersScoreWithTheirOwnLenience) {
  settings.files["game/settings/easy.lua"] = [](ScoreSettings& s) { s.lenience = 1.5f; };
  settings.files["game/settings/hard.lua"] = [](ScoreSettings& s) { s.lenience = 0.5f; };
  tracks["p1.xml"] = EvenPages(3);
  tracks["p2.xml"] = EvenPages(3);
  setup.difficulty[0] = Difficulty::kEasy;
  setup.difficulty[1] = Difficulty::kHard;
  Init(2, ScoringMode::kNormal);
  // Both sing a semitone sharp: only the easy player's lenience takes it.
  SingTheNotes(1);
  Run();
  EXPECT_GT(session.GetTotalScore(0), 900000);
  EXPECT_EQ(session.GetTotalScore(1), 0);
}

TEST_F(SessionTest, SharedTotalHalvesEachDuetPart) {
  settings.files["game/settings/general.lua"] = [](ScoreSettings& s) { s.scoreTotal = 1000001; };
  tracks["p1.xml"] = EvenPages(2);                                       // 2 s of notes
  tracks["p2.xml"] = MakeTrack({MakePage({MakeNote(60, 1.0f, 5.0f)})});  // 4 s
  Init(2, ScoringMode::kSharedTotal);
  EXPECT_FLOAT_EQ(session.GetPlayer(0)->GetAccumulator().GetPointsPerSecond(), 500000.0f / 2.0f);
  EXPECT_FLOAT_EQ(session.GetPlayer(1)->GetAccumulator().GetPointsPerSecond(), 500000.0f / 4.0f);
}

TEST_F(SessionTest, TheSongEndsWhenEveryPartHasEnded) {
  tracks["p1.xml"] = MakeTrack({MakePage({MakeNote(60, 1.0f, 2.0f)})});
  tracks["p2.xml"] = MakeTrack({MakePage({MakeNote(60, 1.0f, 2.0f)}), MakePage({MakeNote(62, 5.0f, 6.0f)})});
  Init(2, ScoringMode::kSharedTotal);
  SingTheNotes();
  Run(30.0);
  ASSERT_TRUE(session.IsFinished());
  EXPECT_GE(session.GetTime(), 6.0f);
  // The longer part's last note was sung and scored.
  EXPECT_GT(session.GetTotalScore(1), 450000);
  EXPECT_GT(session.GetTotalScore(0), 450000);
}

TEST_F(SessionTest, MissingTracksAndEmptyPagesDoNotStopTheSong) {
  struct Case {
    const char* name;
    int players;
    std::vector<SongPage> second;  // player 2's track; player 1's is always missing
    bool finishedAtOnce;
    bool secondScores;  // player 2 sings a whole note
    int maxFrames;
  };
  const Case cases[] = {
      {"the only track is missing", 1, {}, true, false, 0},
      {"one of two tracks is missing", 2, {MakePage({MakeNote(60, 1.0f, 2.0f)})}, false, true, 200},
      {"a track of empty pages", 2, {MakePage({}), MakePage({})}, false, false, 2},
      {"an empty page inside",
       2,
       {MakePage({MakeNote(60, 1.0f, 2.0f)}), MakePage({}), MakePage({MakeNote(62, 4.0f, 5.0f)})},
       false,
       true,
       400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tracks.clear();
    if (!c.second.empty()) tracks["p2.xml"] = MakeTrack(c.second);
    Init(c.players);
    SingTheNotes();
    EXPECT_EQ(session.IsFinished(), c.finishedAtOnce);
    EXPECT_LE(Run(30.0), c.maxFrames);
    EXPECT_TRUE(session.IsFinished());
    EXPECT_EQ(session.GetTotalScore(0), 0);
    if (c.secondScores) {
      EXPECT_GT(session.GetTotalScore(1), 900000);
    }
  }
}

// --- The time a hit earns ----------------------------------------------------

TEST_F(SessionTest, AutoplaySingsEveryActiveNote) {
  tracks["p1.xml"] = EvenPages(4);
  setup.autoplay = 1;
  Init(1);
  bool sawDisplayPitch = false;
  Run(60.0, [&](int) {
    if (session.GetPlayerActiveNoteMidi(0) != 0) {
      EXPECT_EQ(session.GetDisplayPitch(0), static_cast<float>(session.GetPlayerActiveNoteMidi(0)));
      sawDisplayPitch = true;
    }
  });
  EXPECT_TRUE(sawDisplayPitch);
  // Frames strictly inside the notes: each 1 s note holds 59 or 60 frames.
  EXPECT_GT(session.GetTotalScore(0), 975000);
  EXPECT_LE(session.GetTotalScore(0), 1000000);
}

// A hit earns the song time its frame covered, so a perfect singer's total
// does not hang on the frame rate; only a frame that stalls past the limit
// earns less than it covered. The frame timer is cut at 1/30 s as the game's
// is: before, hits earned that cut delta, and a game at 20 frames a second
// lost a third of every note.
TEST_F(SessionTest, AHitEarnsTheSongTimeItsFrameCoveredUpToAStallLimit) {
  struct Case {
    const char* name;
    double fps;
    double stallAt;       // song time of a frame that comes late (0: none)
    double stallSeconds;  // how late
    double lostSeconds;   // of singing, against the full total
  };
  const double limit = GameScoring::kMaxSungTimePerFrame;
  const Case cases[] = {
      {"60 fps", 60.0, 0.0, 0.0, 0.0},
      {"30 fps", 30.0, 0.0, 0.0, 0.0},
      {"20 fps", 20.0, 0.0, 0.0, 0.0},
      {"12 fps", 12.0, 0.0, 0.0, 0.0},
      {"a frame 0.2 s late", 60.0, 3.4, 0.2, 0.0},
      {"a hitch of 0.8 s", 20.0, 1.3, 0.8, 0.0},
      // A freeze inside a note: the frame after it covered a step and the freeze.
      {"a freeze of 1.5 s", 60.0, 5.5, 1.5, 1.0 / 60.0 + 1.5 - limit},
      {"a freeze of 2 s at 30 fps", 30.0, 9.3, 2.0, 1.0 / 30.0 + 2.0 - limit},
  };
  // Three notes of three seconds: 1e6 / 9 points a second.
  std::vector<SongPage> pages;
  for (int i = 0; i < 3; ++i) pages.push_back(MakePage({MakeNote(60 + i, 1.0f + 4.0f * i, 4.0f + 4.0f * i)}));
  pages.back().notes.push_back(MakeNote(36, 12.5f, 0.0f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tracks["p1.xml"] = MakeTrack(pages);
    setup.autoplay = 1;
    Init(1);
    // Frames off the notes' edges by a few milliseconds, as frames fall.
    double t = 0.003;
    bool stalled = false;
    for (int frame = 0; frame < 20000 && !session.IsFinished(); ++frame) {
      double step = 1.0 / c.fps;
      if (c.stallAt > 0.0 && !stalled && t + step > c.stallAt) {
        step += c.stallSeconds;
        stalled = true;
      }
      timer.delta = std::min(static_cast<float>(step), 1.0f / 30.0f);
      t += step;
      Step(t);
    }
    EXPECT_TRUE(session.IsFinished());
    EXPECT_NEAR(session.GetTotalScore(0), 1000000.0 - c.lostSeconds * 1000000.0 / 9.0, 1000.0);
    session.End();
  }
  timer.delta = kFrame;
  setup.autoplay = 0;
}

// Read through the game's loader, a note whose end comes before its start
// would count negative sung time and let a perfect singer pass the total.
// A machine that holds up the game holds up its capture too: after a frame
// of a second, the capture had brought its sound only up to 0.4 s before,
// and caught up over the next frames. The sound came late, not lost, and
// scores as on time: before, blocks that trailed the song by 0.25 s were
// taken for lost and moved up onto the notes after them (a page sung whole
// scored 92 %).
TEST_F(SessionTest, ACaptureHeldUpWithAFrameBringsItsSoundLateNotLost) {
  tracks["p1.xml"] = EvenPages(6);
  SingTheNotes();
  capturedSound = true;
  // The frames of 1/60 s but one from 4.6 to 5.6 s; the capture heard up to
  // `lag` behind the frame after it, and catches up two blocks a frame.
  auto sing = [&](bool stall, double lag) {
    Init(1);
    auto& capture = *static_cast<CapturedPitch*>(pitches[0]);
    double heard = 0.0;
    for (int frame = 0; !session.IsFinished() && frame < 60 * 20; ++frame) {
      const double t = frame * static_cast<double>(kFrame);
      if (stall && t > 4.6 && t < 5.6) continue;
      const double upTo = stall && t >= 5.6 ? std::min(t, std::max(heard + 2.0 * kFrame, t - lag)) : t;
      for (; heard + kFrame <= upTo + 1e-9; heard += kFrame)
        capture.pending.push_back({kFrame, singer(0, static_cast<float>(heard + 0.5 * kFrame))});
      Step(t);
    }
    EXPECT_TRUE(session.IsFinished());
    return PartsSum(0);
  };
  const float steady = sing(false, 0.0);
  ASSERT_GT(steady, 0.0f);
  EXPECT_NEAR(sing(true, 0.0), steady, 0.01f * steady);
  EXPECT_NEAR(sing(true, 0.4), steady, 0.01f * steady);
}

// Under load the song's sound runs dry: it plays what it holds, then its
// clock stands until the decoder feeds it again, while the microphone hears
// on in real time and the singer, following the played sound, holds too. The
// blocks of such a long frame are sung voice and then the held silence: placed
// back to back up to where the clock stood, the silence took the sung song
// time and the voice fell on time already judged (a page sung whole scored
// 50 %).
TEST_F(SessionTest, BlocksCapturedWhileTheSongsClockStoodAreJudgedWhereItStood) {
  struct Case {
    const char* name;
    double frameStart;  // wall time of the long frame's start
    double frameSeconds;
    double drySeconds;  // the song's clock stood for the frame's last ones
    double lag;         // how far the capture trailed the frame after it
  };
  const Case cases[] = {
      {"1.5 s frame, 0.6 s dry, on a note", 4.6, 1.5, 0.6, 0.0},
      {"1 s frame, 0.3 s dry, in a rest", 5.9, 1.0, 0.3, 0.0},
      {"0.9 s hitch, 0.5 s dry, into a note", 6.5, 0.9, 0.5, 0.2},
  };
  tracks["p1.xml"] = EvenPages(6);
  SingTheNotes();
  capturedSound = true;
  auto sing = [&](const Case* c) {
    Init(1);
    auto& capture = *static_cast<CapturedPitch*>(pitches[0]);
    // The song time at wall time w: it runs with the wall but for the dry spell.
    auto song = [&](double w) {
      if (c == nullptr || w < c->frameStart + c->frameSeconds - c->drySeconds) return w;
      return std::max(c->frameStart + c->frameSeconds - c->drySeconds, w - c->drySeconds);
    };
    double heard = 0.0;
    for (int frame = 0; !session.IsFinished() && frame < 60 * 20; ++frame) {
      const double w = frame * static_cast<double>(kFrame);
      if (c != nullptr && w > c->frameStart && w < c->frameStart + c->frameSeconds) continue;
      const bool after = c != nullptr && w >= c->frameStart + c->frameSeconds;
      const double upTo = after ? std::min(w, std::max(heard + 2.0 * kFrame, w - c->lag)) : w;
      for (; heard + kFrame <= upTo + 1e-9; heard += kFrame) {
        const double from = song(heard), to = song(heard + kFrame);
        capture.pending.push_back({kFrame, to > from ? singer(0, static_cast<float>(0.5 * (from + to))) : 0.0f});
      }
      Step(song(w));
    }
    EXPECT_TRUE(session.IsFinished());
    return PartsSum(0);
  };
  const float steady = sing(nullptr);
  ASSERT_GT(steady, 0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(sing(&c), steady, 0.01f * steady);
    session.End();
  }
}

TEST_F(SessionTest, ANoteEndingBeforeItStartsCannotInflateTheScore) {
  SongTrack track;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(LoadSongTrackFromText(
      R"(<Track><Pages><P><Notes><N midi_note="60" start="1" end="2">a</N><N midi_note="62" start="9" end="2">b</N>)"
      R"(<N midi_note="64" start="3" end="4">c</N></Notes></P></Pages></Track>)",
      "p1.xml", track));
  testing::internal::GetCapturedStdout();
  tracks["p1.xml"] = track;
  setup.autoplay = 1;
  Init(1);
  Run(30.0);
  EXPECT_GT(session.GetTotalScore(0), 975000);
  EXPECT_LE(session.GetTotalScore(0), 1000000);
}

// --- The one-microphone duet and the song screen's read-outs -----------------

TEST_F(SessionTest, OneMicrophoneDuetTracksWhoSingsNext) {
  tracks["p1.xml"] = MakeTrack({MakePage({MakeNote(60, 1.0f, 2.0f)}, 1), MakePage({MakeNote(60, 3.0f, 4.0f)}, 1),
                                MakePage({MakeNote(60, 5.0f, 6.0f)}, 2), MakePage({MakeNote(60, 7.0f, 8.0f)}, 3)});
  setup.gameMode = GameMode::kDuetOneMicrophone;
  Init(1, ScoringMode::kAlternatingPages);
  float start = 0, next = 0;
  int singer = 0;
  session.GetAlternationState(&start, &next, &singer);
  EXPECT_FLOAT_EQ(start, 1.0f);
  EXPECT_FLOAT_EQ(next, 5.0f);
  EXPECT_EQ(singer, 1);

  struct Row {
    double t;
    uint32_t microphone;
    float start, next;
    int singer;
  };
  const Row rows[] = {
      {3.5, 1, 1.0f, 5.0f, 1},
      {5.5, 2, 5.0f, 7.0f, 2},
      {7.5, 3, 7.0f, 8.0f, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.t);
    for (double t = session.GetTime(); t <= row.t; t += 0.01) Step(t);
    EXPECT_EQ(session.GetFirstPlayerMicrophone(), row.microphone);
    session.GetAlternationState(&start, &next, &singer);
    EXPECT_FLOAT_EQ(start, row.start);
    EXPECT_FLOAT_EQ(next, row.next);
    EXPECT_EQ(singer, row.singer);
  }
}

TEST_F(SessionTest, ReadOutsForTheInGameScreen) {
  tracks["p1.xml"] = MakeTrack({MakePage({MakeNote(60, 1.0f, 2.0f), MakeNote(62, 2.0f, 3.0f)}),
                                MakePage({MakeNote(64, 4.0f, 5.0f)}), MakePage({MakeNote(65, 9.0f, 10.0f)})});
  Init(1);
  EXPECT_EQ(session.GetPlayer(1), nullptr);
  EXPECT_EQ(session.GetPlayer(-1), nullptr);
  EXPECT_EQ(session.GetMode(), ScoringMode::kNormal);
  SingTheNotes();
  Step(1.0);  // exactly at the start: not yet active
  EXPECT_EQ(session.GetPlayerActiveNoteMidi(0), 0);
  EXPECT_FLOAT_EQ(session.GetNotePosition(0), 0.0f);
  Step(1.25);
  EXPECT_EQ(session.GetPlayerActiveNoteMidi(0), 60);
  EXPECT_FLOAT_EQ(session.GetNotePosition(0), 0.25f);
  Step(2.5);
  EXPECT_EQ(session.GetPlayerActiveNoteMidi(0), 62);
  EXPECT_FLOAT_EQ(session.GetNotePosition(0), 1.5f);
  EXPECT_TRUE(session.IsPageDue(0, 1));         // 2.5 >= 4 - 3
  EXPECT_FALSE(session.IsPageDue(0, 2));        // 2.5 < 9 - 3
  EXPECT_TRUE(session.IsNextPageClose(0, 0));   // 4 - 3 < 3
  EXPECT_FALSE(session.IsNextPageClose(0, 1));  // 9 - 5 >= 3
  EXPECT_FALSE(session.IsNextPageClose(0, 2));  // no next page
  std::vector<HitSegment> segments;
  session.GetPageHitSegments(segments, 0);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].midi, 60);
  EXPECT_EQ(segments[1].midi, 62);
  EXPECT_FLOAT_EQ(session.GetDisplayPitch(0), 62.0f);
}

}  // namespace
