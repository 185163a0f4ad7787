// Gigs through the headless frontend: three songs sung by synthetic singers
// for one and for two players, the chain's screens in order, the gig lists and
// running means after each song, the breakdown's figures, a second gig on the
// same screens, and leaving a gig song through the pause menu, retry and the
// microphone prompt.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/content_database.h"
#include "content/player_profile.h"
#include "frontend/flow/gig_list.h"
#include "frontend/flow/gig_mode.h"
#include "frontend/flow/perform_action_screen.h"
#include "frontend/flow/song_select_screen.h"
#include "frontend/frontend_manager.h"
#include "frontend/game/drawn_quads.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "frontend/gig_score_tracker.h"
#include "frontend/results/gig_score_breakdown.h"
#include "frontend/song_play.h"
#include "frontend/sound_events.h"
#include "game/game_scoring.h"
#include "game/score_sources.h"
#include "platform/fake/fake_movie.h"
#include "render/video_system.h"
#include "scene/component.h"
#include "support/frontend_rig.h"

namespace {

using Frontend::GigScoreTracker;
using platform::InputKey;
using testing_support::FrontendRig;

constexpr int kSongFrames = 60 * 30;  // a demo song's movie at the rig's 30 frames a second
constexpr int kGigScreens = 15;
constexpr int kRollFrames = 15;  // the song select's roll-out and roll-in scripts run 0.3 s

// Sings the note it is asked for on `on` frames of every `period`, and is
// silent on the rest.
class SyntheticSinger final : public PitchSource {
 public:
  SyntheticSinger(int on, int period) : on_(on), period_(period) {}
  void Update(float targetHz) override { hz_ = (frame_++ % period_) < on_ ? targetHz : 0.0f; }
  float GetLastFrequency() const override { return hz_; }
  float GetMidiNote() const override {
    if (!(hz_ > 0.0f)) return 0.0f;
    const double note = 69.0 + 12.0 * std::log2(double(hz_) / 440.0);
    return float(std::ceil(note * 10.0 - 1e-6) / 10.0);
  }

 private:
  int on_, period_;
  int frame_ = 0;
  float hz_ = 0.0f;
};

// How much of each song each player sings, in thirds: song n of the gig
// (counted by the scoring session's calls for that player's pitch).
struct Voices {
  std::vector<int> thirds[2];
};

std::string Name(const char* format, int i) { return Frontend::GigScreenName(format, i); }

class Gig : public testing::Test {
 protected:
  void SetUp() override {
    PlayerProfile::Get().Reset();
    rig.Movies().defaults.frameCount = kSongFrames;
    rig.Movies().defaults.rate = 30;
    const ContentDatabase* content = GetContentDatabase();
    ASSERT_NE(content, nullptr);
    for (int i = 0; i < content->GetSongCount(); ++i)
      if (const Song* song = content->GetSong(i); song && song->av) rig.Movies().AddFile(song->av->video_filename);
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("MainMenu"));
    ASSERT_TRUE(rig.RunUntilScreen("MainMenu", 400));
  }
  void TearDown() override { GameScoring::Get().SetDependencies({}); }

  void SetVoices(const Voices& voices) {
    auto calls = std::make_shared<int[]>(2);
    ScoringDependencies deps = GameScoring::Get().GetDependencies();
    deps.pitchFactory = [voices, calls](int player) -> std::unique_ptr<PitchSource> {
      const int p = player & 1;
      const std::vector<int>& thirds = voices.thirds[p];
      const int song = calls[p]++;
      const int on = song < int(thirds.size()) ? thirds[song] : 0;
      return std::make_unique<SyntheticSinger>(on, 3);
    };
    GameScoring::Get().SetDependencies(deps);
  }

  // A gig of these songs (indices in the catalogue) chosen on the gig song
  // select of the singers, as a player does: each song turned to the front of the wheel and added (the singers
  // keep the parts and difficulties offered), then the gig start. Returns
  // false when a song could not be added or the gig did not start.
  bool ChooseGig(int singers, const std::vector<int>& songs) {
    const std::string select = singers == 2 ? "GigModeMulti" : "GigModeSingle";
    const std::string menu = singers == 2 ? "Multiplayer" : "SinglePlayer";
    if (!rig.Manager().GetScreenManager().GoToScreen(menu) || !rig.RunUntilScreen(menu)) return false;
    rig.Manager().SetReturnScreen(menu);
    if (!rig.Manager().GetScreenManager().GoToScreen(select) || !rig.RunUntilScreen(select)) return false;
    auto* screen = dynamic_cast<Frontend::SongSelectScreen*>(rig.Manager().GetScreenManager().GetCurrentScreen());
    if (!screen) return false;
    for (int i : songs) {
      if (!TurnTo(*screen, GetContentDatabase()->GetSong(i)->id)) return false;
      const int before = screen->GetGigList().GetCount();
      for (int press = 0; press < 12 && screen->GetGigList().GetCount() == before; ++press) {
        rig.Press(InputKey::Return);
        rig.Frames(kRollFrames);
      }
      if (screen->GetGigList().GetCount() != before + 1) return false;
      rig.Frames(kRollFrames);
    }
    rig.Press(InputKey::Right);
    rig.Press(InputKey::Return);
    for (int i = 0; i < 10 && rig.CurrentScreen() == select; ++i) rig.Frame();
    return rig.CurrentScreen() != select;
  }
  // Turns the wheel by holding Down until the front song is the one wanted.
  bool TurnTo(const Frontend::SongSelectScreen& screen, const std::string& songId) {
    for (int step = 0; step < 40; ++step) {
      const Song* front = screen.GetFrontSong();
      if (front && front->id == songId) return true;
      for (int i = 0; i < 6; ++i) rig.Frame({InputKey::Down});
      rig.Frames(20);  // settles
    }
    return false;
  }

  Frontend::LyrvanGameScreen* Play(int i) {
    return dynamic_cast<Frontend::LyrvanGameScreen*>(
        rig.Manager().GetScreenManager().FindScreen(Name(Frontend::kGigPlayScreen, i)));
  }

  // What the gig showed after each song.
  struct SongSeen {
    float sung[2] = {0, 0};         // the song screen's results
    int listed[2] = {0, 0};         // the gig lists' lengths after the tracker
    float listedTotal[2] = {0, 0};  // the list's newest entry
    float current[2] = {0, 0};      // the current results after the tracker
    float mean[2] = {0, 0};         // the tracker's mean
  };

  // Runs the chain from the current screen to the breakdown.
  std::vector<SongSeen> RunToBreakdown(int songs) {
    std::vector<SongSeen> seen(size_t(songs), SongSeen{});
    std::string last;
    // The gig's play, as its song screens hold it; one play sings the gig
    // through, and some screen of the chain keeps it all the way.
    const Frontend::SongPlay* gig = nullptr;
    for (int frame = 0; frame < songs * (kSongFrames + 300); ++frame) {
      rig.Frame();
      const std::string current = rig.CurrentScreen();
      for (int i = 0; i < songs; ++i) {
        if (current == Name(Frontend::kGigPlayScreen, i) && Play(i)->GetSongPlay()) {
          EXPECT_TRUE(!gig || gig == Play(i)->GetSongPlay()) << "song " << i << " sung in another play";
          gig = Play(i)->GetSongPlay();
        }
        if (current == Name(Frontend::kGigPlayScreen, i) && Play(i)->GetSongState() == Frontend::kSongFinished && gig)
          for (int p = 0; p < 2; ++p) seen[size_t(i)].sung[p] = gig->game.results.player[p].GetTotal();
        if (current == Name(Frontend::kGigTrackerScreen, i) && last != current && gig) {
          const GigScoreTracker& tracker = GigScoreTracker::Get();
          for (int p = 0; p < 2; ++p) {
            seen[size_t(i)].listed[p] = tracker.GetCount(p);
            seen[size_t(i)].listedTotal[p] = tracker.GetRecord(p, tracker.GetCount(p) - 1).GetTotal();
            seen[size_t(i)].current[p] = gig->game.results.player[p].GetTotal();
            seen[size_t(i)].mean[p] = tracker.GetAverage(p);
          }
        }
      }
      last = current;
      if (current == Frontend::kGigBreakdownScreen) break;
    }
    rig.Settle();
    return seen;
  }

  std::vector<std::string> TraceFrom(size_t from) const {
    return std::vector<std::string>(rig.Trace().begin() + long(from), rig.Trace().end());
  }
  std::string Text(const std::string& node) const {
    auto* text = dynamic_cast<glScene::Text*>(rig.FindNode(node));
    return text ? text->GetText() : "<none>";
  }
  bool Visible(const std::string& node) const {
    glScene::Node* n = rig.FindNode(node);
    return n && n->IsVisible();
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
};

std::vector<std::string> ChainOf(int songs) {
  std::vector<std::string> chain;
  for (int i = 0; i < songs; ++i)
    for (const char* format : {Frontend::kGigSetupScreen, Frontend::kGigPlayScreen, Frontend::kGigTrackerScreen})
      chain.push_back(Name(format, i));
  chain.push_back(Frontend::kGigBreakdownScreen);
  return chain;
}

std::string Row(const char* format, int row) { return Name(format, row); }

struct GigRow {
  const char* name;
  int singers;
  Voices voices;
};

class GigTrace : public Gig, public testing::WithParamInterface<GigRow> {};

// Three songs: the chain's screens in order, after each song every player's
// list holds each song's own result and the current results the mean so far;
// the breakdown lists the songs and counts up to the sum of the truncated totals.
TEST_P(GigTrace, ThreeSongsThroughTheChainToTheBreakdown) {
  const GigRow& row = GetParam();
  SetVoices(row.voices);
  ASSERT_TRUE(ChooseGig(row.singers, {0, 1, 2}));
  const size_t from = rig.Trace().size() - 1;
  const std::vector<SongSeen> seen = RunToBreakdown(3);
  ASSERT_EQ(rig.CurrentScreen(), Frontend::kGigBreakdownScreen);
  EXPECT_EQ(TraceFrom(from), ChainOf(3));

  double sums[2] = {0, 0};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    for (int p = 0; p < 2; ++p) {
      SCOPED_TRACE(p);
      const bool sings = p < row.singers && row.voices.thirds[p][size_t(i)] > 0;
      if (sings) {
        EXPECT_GT(seen[size_t(i)].sung[p], 0.0f);
      } else {
        EXPECT_EQ(seen[size_t(i)].sung[p], 0.0f);
      }
      // Both lists grow after every song, also player 2's in a one-player gig.
      EXPECT_EQ(seen[size_t(i)].listed[p], i + 1);
      EXPECT_FLOAT_EQ(seen[size_t(i)].listedTotal[p], seen[size_t(i)].sung[p]);
      sums[p] += seen[size_t(i)].sung[p];
      EXPECT_NEAR(seen[size_t(i)].mean[p], sums[p] / (i + 1), 0.5);
      EXPECT_FLOAT_EQ(seen[size_t(i)].current[p], seen[size_t(i)].mean[p]);
    }
  }
  // More singing, more points: a whole song beats a third of one.
  EXPECT_GT(seen[0].sung[0], seen[2].sung[0]);

  // The breakdown: three rows in, rows 4 and 5 hidden, the totals counted up.
  rig.Frames(int(3.0f / FrontendRig::kFrameSeconds));
  const ContentDatabase& content = *GetContentDatabase();
  const GigScoreTracker& tracker = GigScoreTracker::Get();
  int totals[2] = {0, 0};
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    const Song& song = *content.GetSong(r - 1);
    EXPECT_EQ(Text(Row("FINALSCOREP1_trackListing%d_track", r)), song.name);
    EXPECT_EQ(Text(Row("FINALSCOREP1_trackListing%d_artist", r)), song.artist ? song.artist->name : "");
    for (int p = 0; p < 2; ++p) {
      const int points = int(tracker.GetRecord(p, r - 1).GetTotal());
      totals[p] += points;
      EXPECT_EQ(Text(Row(p == 0 ? "FINALSCOREP1_scoreListing%d_score" : "FINALSCOREP2_scoreListing%d_score", r)),
                std::to_string(points));
    }
  }
  for (int r = 4; r <= 5; ++r) {
    EXPECT_FALSE(Visible(Row("FINALSCOREP1_trackListing%d", r)));
    EXPECT_FALSE(Visible(Row("FINALSCOREP1_scoreListing%d", r)));
    EXPECT_FALSE(Visible(Row("FINALSCOREP1_trackListing%d_track", r)));
  }
  EXPECT_EQ(Text("FINALSCOREP1_totalscore"), std::to_string(totals[0]));
  EXPECT_EQ(Text("FINALSCOREP2_totalscore"), std::to_string(totals[1]));
  // Player 2's column shows only in a two-player gig; player 1's mirrors over.
  const bool two = row.singers == 2;
  EXPECT_EQ(Visible("FINALSCOREP2_scores"), two);
  EXPECT_EQ(Visible("FINALSCOREP2_frontcomponents"), two);
  EXPECT_EQ(Visible("FINALSCOREP1_bgcomponents"), !two);
  EXPECT_EQ(rig.FindNode("FINALSCOREP1_scores")->GetScale().x, two ? -1.0f : 1.0f);
  EXPECT_EQ(rig.FindNode("FINALSCOREP1_scoreListing1_score")->GetScale().x, two ? -1.0f : 1.0f);
  // The gig's award (bit 0 for two players, 1 for one) and one play per song.
  const uint32_t awards = PlayerProfile::Get().GetAwardBits();
  EXPECT_EQ((awards >> 0) & 1u, two ? 1u : 0u);
  EXPECT_EQ((awards >> 1) & 1u, two ? 0u : 1u);
  for (int r = 1; r <= 3; ++r) {
    const SongRecord* record =
        PlayerProfile::Get().GetTableRecord(PlayerProfile::GetSongTableIndex(content.GetSong(r - 1)->id));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->playCount, 1);
  }
  // Accept leaves for the main menu.
  rig.Press(InputKey::Return);
  EXPECT_TRUE(rig.RunUntilScreen("MainMenu", 200));
}

INSTANTIATE_TEST_SUITE_P(Singers, GigTrace,
                         testing::Values(GigRow{"OnePlayer", 1, Voices{{{3, 2, 1}, {}}}},
                                         GigRow{"TwoPlayers", 2, Voices{{{3, 0, 1}, {1, 3, 2}}}}),
                         [](const testing::TestParamInfo<GigRow>& info) { return info.param.name; });

// A second, shorter gig runs on the same fifteen screens: its lists start
// empty and its only song's tracker leads to the breakdown. The leak checker
// sees the screens of both gigs freed once.
TEST_F(Gig, ASecondShorterGigReusesTheScreens) {
  SetVoices(Voices{{{3, 3, 3, 3}, {}}});
  ASSERT_TRUE(ChooseGig(1, {0, 1}));
  RunToBreakdown(2);
  ASSERT_EQ(rig.CurrentScreen(), Frontend::kGigBreakdownScreen);
  const int screens = rig.Manager().GetScreenManager().GetScreenCount();
  std::vector<Frontend::Screen*> made;
  for (int i = 0; i < 5; ++i)
    made.push_back(rig.Manager().GetScreenManager().FindScreen(Name(Frontend::kGigPlayScreen, i)));
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("MainMenu", 200));

  ASSERT_TRUE(ChooseGig(1, {2}));
  const size_t from = rig.Trace().size() - 1;
  EXPECT_EQ(GigScoreTracker::Get().GetCount(0), 0);
  const std::vector<SongSeen> seen = RunToBreakdown(1);
  ASSERT_EQ(rig.CurrentScreen(), Frontend::kGigBreakdownScreen);
  EXPECT_EQ(TraceFrom(from), ChainOf(1));
  EXPECT_EQ(rig.Manager().GetScreenManager().GetScreenCount(), screens);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(rig.Manager().GetScreenManager().FindScreen(Name(Frontend::kGigPlayScreen, i)), made[size_t(i)]);
  EXPECT_EQ(GigScoreTracker::Get().GetCount(0), 1);
  EXPECT_EQ(GigScoreTracker::Get().GetRecord(0, 0).GetSongId(), GetContentDatabase()->GetSong(2)->id);
  EXPECT_GT(seen[0].sung[0], 0.0f);
  rig.Frames(10);
  EXPECT_FALSE(Visible("FINALSCOREP1_trackListing2"));
}

TEST_F(Gig, TheChainIsMadeOnceAndAnEmptyListStartsNothing) {
  const int before = rig.Manager().GetScreenManager().GetScreenCount();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(rig.Manager().GetScreenManager().FindScreen(Name(Frontend::kGigSetupScreen, i)), nullptr);
  Frontend::SongPlay play;
  EXPECT_EQ(Frontend::GigMode::StartGig(rig.Manager(), Frontend::GigSongList{}, play), "");
  EXPECT_EQ(rig.Manager().GetScreenManager().GetScreenCount(), before);
  ASSERT_TRUE(Frontend::GigMode::CreateScreens(rig.Manager()));
  ASSERT_TRUE(Frontend::GigMode::CreateScreens(rig.Manager()));
  EXPECT_EQ(rig.Manager().GetScreenManager().GetScreenCount(), before + kGigScreens);
  // Each tracker leads on; the play screens are song screens.
  for (int i = 0; i < 5; ++i) {
    auto* setup = dynamic_cast<Frontend::PerformActionScreen*>(
        rig.Manager().GetScreenManager().FindScreen(Name(Frontend::kGigSetupScreen, i)));
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->GetNextScreen(), Name(Frontend::kGigPlayScreen, i));
    EXPECT_NE(Play(i), nullptr);
  }
}

// Leaving a gig song: the pause menu's quit goes to the gig's song select (as
// from every song), retry sings the same gig song again and the gig goes on,
// the microphone prompt's quit goes to the main menu.
TEST_F(Gig, QuitFromThePauseMenuGoesToTheGigSongSelect) {
  SetVoices(Voices{{{3, 3, 3}, {3, 3, 3}}});
  struct Case {
    int singers;
    const char* target;
  };
  for (const Case& c : {Case{1, "GigModeSingle"}, Case{2, "GigModeMulti"}}) {
    SCOPED_TRACE(c.singers);
    ASSERT_TRUE(ChooseGig(c.singers, {0, 1}));
    ASSERT_TRUE(rig.RunUntilScreen("GigModePlayGame0", 200));
    rig.Frames(60);
    rig.Press(InputKey::Escape);
    for (int i = 0; i < 120 && Play(0)->GetPauseMenuState() != Frontend::kPauseInput; ++i) rig.Frame();
    rig.Press(InputKey::Down);
    rig.Press(InputKey::Down);
    rig.Press(InputKey::Return);
    ASSERT_TRUE(rig.AnswerBox(1));
    const size_t from = rig.Trace().size();
    ASSERT_TRUE(rig.RunUntilScreen(c.target, 200));
    EXPECT_FALSE(rig.Visited("GigModeScoreTracker0", from));
    EXPECT_EQ(GetVideoSystem()->PauseCount(), 0u);
    // The gig is over: its song select starts a new list.
    auto* select = dynamic_cast<Frontend::SongSelectScreen*>(rig.Manager().GetScreenManager().GetCurrentScreen());
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->GetGigList().GetCount(), 0);
    rig.Manager().GetScreenManager().GoToScreen("MainMenu");
    ASSERT_TRUE(rig.RunUntilScreen("MainMenu", 200));
  }
}

TEST_F(Gig, RetryKeepsTheGig) {
  SetVoices(Voices{{{3, 3, 3, 3}, {}}});
  ASSERT_TRUE(ChooseGig(1, {0, 1}));
  ASSERT_TRUE(rig.RunUntilScreen("GigModePlayGame1", kSongFrames + 300));
  rig.Frames(60);
  rig.Press(InputKey::Escape);
  for (int i = 0; i < 120 && Play(1)->GetPauseMenuState() != Frontend::kPauseInput; ++i) rig.Frame();
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.AnswerBox(1));
  const size_t from = rig.Trace().size();
  ASSERT_TRUE(rig.RunUntilScreen("GigModePlayGame1", 200));
  EXPECT_TRUE(rig.Visited("RetryGame", from));
  EXPECT_EQ(Play(1)->GetSongState(), Frontend::kSongLeadIn);
  ASSERT_NE(Play(1)->GetSongPlay(), nullptr);
  EXPECT_EQ(Play(1)->GetSongPlay()->game.setup.gig, 1);
  EXPECT_EQ(Play(1)->GetSongPlay()->game.setup.songId, GetContentDatabase()->GetSong(1)->id);
  // The retried song still counts once, and the gig ends as it would have.
  const std::vector<SongSeen> seen = RunToBreakdown(2);
  ASSERT_EQ(rig.CurrentScreen(), Frontend::kGigBreakdownScreen);
  EXPECT_EQ(GigScoreTracker::Get().GetCount(0), 2);
  EXPECT_GT(seen[1].sung[0], 0.0f);
  EXPECT_EQ(std::vector<std::string>(rig.Trace().end() - 3, rig.Trace().end()),
            (std::vector<std::string>{"GigModePlayGame1", "GigModeScoreTracker1", "GigModeScoreBreakdown"}));
}

// The gig's song screens exist only once a gig has started; the microphone
// prompt still reaches them, and its quit leaves the gig for the main menu.
TEST_F(Gig, TheMicrophonePromptsQuitLeavesAGigSongForTheMainMenu) {
  SetVoices(Voices{{{3, 3}, {3, 3}}});
  rig.Manager().SetPadRemovedCheckEnabled(true);
  ASSERT_TRUE(ChooseGig(2, {0, 1}));
  ASSERT_TRUE(rig.RunUntilScreen("GigModePlayGame0", 200));
  rig.Frames(45);
  ASSERT_EQ(rig.ShowingBox(), nullptr);
  rig.SetMicrophoneConnected(1, false);
  rig.Frames(3);
  ASSERT_NE(rig.ShowingBox(), nullptr);
  EXPECT_TRUE(Play(0)->IsPaused());
  const size_t from = rig.Trace().size();
  ASSERT_TRUE(rig.AnswerBox(1));
  ASSERT_TRUE(rig.RunUntilScreen("MainMenu", 200));
  EXPECT_FALSE(rig.Visited("GigModeScoreTracker0", from));
  EXPECT_EQ(GetVideoSystem()->PauseCount(), 0u);
  EXPECT_FALSE(rig.Manager().IsPlaying());
}

// The breakdown's counter on its own: a gig total of a few points, of millions
// and of none. Each ends with the total shown, and player 1's score sound
// stops once the count is over (a few points used to tick for ever).
TEST_F(Gig, TheBreakdownCounterFinishesForSmallLargeAndZeroTotals) {
  struct Case {
    const char* name;
    std::vector<float> totals;  // player 1's song totals
    int expected;
  };
  const std::vector<Case> cases = {
      {"small", {12.9f, 7.4f}, 19},
      {"large", {999999.9f, 987654.3f, 1000000.0f}, 2987653},
      {"zero", {0.0f, 0.0f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GigScoreTracker::Get().Clear();
    for (float total : c.totals) {
      ScoreRecord record;
      record.SetTotal(total);
      record.SetSongId(GetContentDatabase()->GetSong(0)->id);
      GigScoreTracker::Get().Append(0, record);
      GigScoreTracker::Get().Append(1, ScoreRecord());
    }
    rig.Record().setup.gameMode = GameMode::kSolo;
    const SongRecord* played =
        PlayerProfile::Get().GetTableRecord(PlayerProfile::GetSongTableIndex(GetContentDatabase()->GetSong(0)->id));
    ASSERT_NE(played, nullptr);
    const int playsBefore = played->playCount;
    ASSERT_TRUE(rig.EnterWithSong(Frontend::kGigBreakdownScreen));
    ASSERT_TRUE(rig.RunUntilScreen(Frontend::kGigBreakdownScreen, 100));
    rig.Frames(int(2.6f / FrontendRig::kFrameSeconds));
    EXPECT_EQ(Text("FINALSCOREP1_totalscore"), std::to_string(c.expected));
    auto ticks = [this] {
      int n = 0;
      for (int s : rig.Sounds()) n += s == Frontend::SoundEvent::BasicScore;
      return n;
    };
    const int before = ticks();
    rig.Frames(30);
    EXPECT_EQ(ticks(), before);
    EXPECT_EQ(Text("FINALSCOREP1_totalscore"), std::to_string(c.expected));
    // Every visit counts one play for each listed song.
    EXPECT_EQ(played->playCount, playsBefore + int(c.totals.size()));
    rig.Press(InputKey::Return);
    ASSERT_TRUE(rig.RunUntilScreen("MainMenu", 200));
  }
}

// The gig's closing save prompt stood on a plain black screen, asked as the
// results went: it is asked over them, and they stay until it is answered.
TEST_F(Gig, TheSavePromptIsAskedOverTheGigsResults) {
  rig.EnableSavePrompt(nullptr, nullptr);
  GigScoreTracker::Get().Clear();
  ScoreRecord record;
  record.SetTotal(4321.0f);
  record.SetSongId(GetContentDatabase()->GetSong(0)->id);
  GigScoreTracker::Get().Append(0, record);
  GigScoreTracker::Get().Append(1, ScoreRecord());
  rig.Record().setup.gameMode = GameMode::kSolo;
  ASSERT_TRUE(rig.EnterWithSong(Frontend::kGigBreakdownScreen));
  ASSERT_TRUE(rig.RunUntilScreen(Frontend::kGigBreakdownScreen, 100));
  rig.Frames(int(2.6f / FrontendRig::kFrameSeconds));
  ASSERT_EQ(Text("FINALSCOREP1_totalscore"), "4321");
  rig.Press(InputKey::Return);
  for (int i = 0; i < 100 && !rig.ShowingBox(); ++i) rig.Frame();
  ASSERT_NE(rig.ShowingBox(), nullptr);
  EXPECT_EQ(rig.ShowingBox()->GetText(), "Сохранить изменения?");
  rig.Frames(5);
  EXPECT_EQ(rig.CurrentScreen(), Frontend::kGigBreakdownScreen);
  rig.Device().ClearRecord();
  rig.Frame();
  const auto* total = dynamic_cast<const glScene::Text*>(rig.FindNode("FINALSCOREP1_totalscore"));
  ASSERT_NE(total, nullptr);
  EXPECT_GE(drawn::CountInside(drawn::Quads(rig.Device()), drawn::FontPages(*total), drawn::TextBox(*total)),
            drawn::InkedCharacters("4321"))
      << "the gig's total is not drawn under the prompt";
  ASSERT_TRUE(rig.AnswerBox(1));  // No
  EXPECT_TRUE(rig.RunUntilScreen("MainMenu", 200));
}

}  // namespace
