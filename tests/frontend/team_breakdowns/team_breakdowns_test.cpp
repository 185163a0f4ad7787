// The screens around the rounds of a team game, through the headless frontend:
// "TeamName" (the roll over each team, the input wait, the pause overlay),
// "TeamRunTot" (each entry scores the round just sung) and "TeamWin" (the
// winner or a draw over the video, leaving at its end or on Accept).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frontend/flow/team_play_logic.h"
#include "frontend/frontend_manager.h"
#include "frontend/results/team_breakdowns.h"
#include "frontend/screen_manager.h"
#include "frontend/sound_events.h"
#include "platform/fake/fake_movie.h"
#include "scene/component.h"
#include "support/frontend_rig.h"

namespace {

using Frontend::TeamNameBreakDown;
using Frontend::TeamPlayGameAction;
using Frontend::TeamRoundType;
using platform::InputKey;
using testing_support::FrontendRig;
namespace SoundEvent = Frontend::SoundEvent;

// SetUp adopts its seeded TeamNameBreakDown under this name, and the tests enter and find the
// screen by it.
constexpr const char* kSeededTeamName = "TeamNameSeeded";
// With this draw the screen reports 13 steps, which the roll tests rely on for every team.
constexpr int kSeededDraw = 1;  // 12 + 1 mod 4: thirteen steps

class TeamBreakdowns : public testing::Test {
 protected:
  // AdoptScreen takes ownership through the unique_ptr. The draw lambda always returns
  // kSeededDraw, so every roll has the same known length.
  void SetUp() override {
    // A "TeamName" whose roll takes a known number of steps.
    ASSERT_TRUE(rig.Manager().AdoptScreen(std::make_unique<TeamNameBreakDown>(
        kSeededTeamName, rig.Manager().GetScreenWorld(), [] { return kSeededDraw; })));
  }

  // A reference into the rig's record, so what WriteTeams puts there is what the entered screens
  // show.
  GameSetup& TeamSetup() { return rig.Record().setup; }
  // Member names go to index 4 * t + m for all four slots of each team, whatever the size. Sizes
  // cap what is shown, and the singer numbers are zero-based.
  void WriteTeams(int size0, int size1, int singer0, int singer1) {
    const char* names[2][4] = {{"Anna", "Boris", "Vera", "Gleb"}, {"Dasha", "Egor", "Zhenya", "Zoya"}};
    TeamSetup().teamNames[0] = "The Nightingales";
    TeamSetup().teamNames[1] = "The Echoes";
    for (int t = 0; t < 2; ++t)
      for (int m = 0; m < 4; ++m) TeamSetup().teamMemberNames[4 * t + m] = names[t][m];
    TeamSetup().teamSize[0] = size0;
    TeamSetup().teamSize[1] = size1;
    TeamSetup().currentSinger[0] = singer0;
    TeamSetup().currentSinger[1] = singer1;
  }
  // Null if no screen of that name exists or it is not a TeamNameBreakDown.
  TeamNameBreakDown* TeamName() {
    return dynamic_cast<TeamNameBreakDown*>(rig.Manager().GetScreenManager().FindScreen(kSeededTeamName));
  }
  TeamPlayGameAction* Action() { return TeamPlayGameAction::Get(rig.Manager().GetScreenManager()); }
  // The screen of that name, handed the rig's play as a team game hands it.
  void Enter(const std::string& name) {
    // A failed ASSERT here returns only from Enter, not from the calling test.
    ASSERT_TRUE(rig.EnterWithSong(name));
    ASSERT_TRUE(rig.RunUntilScreen(name));
  }
  std::string Text(const std::string& node) {
    // A missing or non-text node yields a string naming it, so a mismatch shows in the failure
    // message instead of dereferencing null.
    auto* text = dynamic_cast<glScene::Text*>(rig.FindNode(node));
    return text ? text->GetText() : "<no node " + node + ">";
  }
  std::string Plate(int team, int member) {
    // team and member are the one-based numbers used in node names, while WriteTeams' singers are
    // zero-based.
    return "scorebreakdown_Name_" + std::to_string(team) + "_" + std::to_string(member);
  }
  int CountSounds(size_t from, int event) {
    const std::vector<int>& sounds = rig.Sounds();
    // from is clamped to the list's size, so a start past the end counts nothing.
    return static_cast<int>(
        std::count(sounds.begin() + static_cast<long>(std::min(from, sounds.size())), sounds.end(), event));
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
};

// --- TeamName ------------------------------------------------------------------------

TEST(TeamNameRoll, StartIsCountedBackFromTheSinger) {
  struct Case {
    int size, singer, steps, start;
  };
  // Traced: the first case, (1 + 13) % 3 = 2. The size 4, singer 3 case gives 15 % 4 = 3. Size 2
  // gives 13 % 2 = 1. With one member the start is always 0.
  const Case cases[] = {{3, 2, 13, 1}, {1, 0, 12, 0}, {1, 0, 15, 0}, {4, 0, 12, 0}, {4, 3, 15, 0}, {2, 1, 13, 0}};
  for (const Case& c : cases) {
    const int start = TeamNameBreakDown::RollStart(c.size, c.singer, c.steps);
    EXPECT_EQ(start, c.start) << c.size << " " << c.singer << " " << c.steps;
    EXPECT_EQ((start + c.steps) % c.size, c.singer);
  }
}

TEST_F(TeamBreakdowns, TeamNameRollsEachTeamOntoItsSingerAndDimsTheOthers) {
  rig.SetFrameSeconds(1.0f / 60.0f);
  // Team 1 has three members with Vera (index 2) singing. Team 2 has only Dasha.
  WriteTeams(3, 1, 2, 0);
  Enter(kSeededTeamName);
  TeamNameBreakDown* screen = TeamName();
  ASSERT_EQ(screen->GetStepCount(), 13);
  // The roll starts on member 1, as RollStart(3, 2, 13) gives in the table above.
  EXPECT_EQ(screen->GetHighlightedMember(), 1);
  // Members beyond a team's size: no name, no plate.
  EXPECT_EQ(Text("scorebreakdown_Name_1_3_txt"), "Vera");
  // Gleb is written into the fourth slot, but a size of 3 hides him.
  EXPECT_EQ(Text("scorebreakdown_Name_1_4_txt"), "");
  EXPECT_FALSE(rig.FindNode(Plate(1, 4))->IsVisible());
  EXPECT_EQ(Text("scorebreakdown_Name_2_1_txt"), "Dasha");
  for (int m = 2; m <= 4; ++m) EXPECT_FALSE(rig.FindNode(Plate(2, m))->IsVisible());
  EXPECT_EQ(Text("scorebreakdown_Team_2_txt"), "The Echoes");

  // Team 1's roll: a step every second frame at first, every fourth at the end.
  const size_t sounds = rig.Sounds().size();
  std::vector<int> stepFrames;
  // The 200-frame bound keeps a stalled roll from hanging the test. Each frame that adds a step is
  // recorded, giving the spacing between steps.
  for (int frame = 0; frame < 200 && screen->IsRolling() && screen->GetRollingTeam() == 0; ++frame) {
    const int before = screen->GetStepsDone();
    rig.Frame();
    if (screen->GetStepsDone() != before) stepFrames.push_back(frame);
  }
  ASSERT_EQ(stepFrames.size(), 13u);
  EXPECT_EQ(stepFrames[1] - stepFrames[0], 2);
  EXPECT_EQ(stepFrames[12] - stepFrames[11], 4);
  EXPECT_EQ(CountSounds(sounds, SoundEvent::BasicScore), 13);
  // Thirteen steps from member 1: (1 + 13) % 3 = 2, the singer.
  EXPECT_EQ(screen->GetHighlightedMember(), 2);
  // The singer's plate gives way to the team's highlight.
  EXPECT_FALSE(rig.FindNode(Plate(1, 3))->IsVisible());
  ASSERT_NE(rig.FindNode("scorebreakdown_Team_1_hl"), nullptr);
  EXPECT_TRUE(rig.FindNode("scorebreakdown_Team_1_hl")->IsVisible());
  // The team highlight sits at the singer's plate height, on plate 3 for zero-based singer 2.
  EXPECT_EQ(rig.FindNode("scorebreakdown_Team_1_hl")->GetPosition().y, rig.FindNode(Plate(1, 3))->GetPosition().y);

  // The flash, then team 2 of one member: thirteen steps on its only member.
  for (int frame = 0; frame < 200 && screen->GetRollingTeam() == 0; ++frame) rig.Frame();
  ASSERT_EQ(screen->GetRollingTeam(), 1);
  for (int m : {1, 2}) {
    // Plates 1 and 2 are Anna and Boris, the members who did not sing.
    EXPECT_EQ(rig.FindNode(Plate(1, m))->GetColor(), TeamNameBreakDown::kDimmed);
    EXPECT_EQ(rig.FindNode("scorebreakdown_Name_1_" + std::to_string(m) + "_txt")->GetColor(),
              TeamNameBreakDown::kDimmed);
  }
  // The selection highlight has gone fully transparent once the flash is over.
  EXPECT_EQ(rig.FindNode("scorebreakdown_Team_1_hlSel")->GetColor(), 0u);
  const size_t team2Sounds = rig.Sounds().size();
  // With one member, RollStart gives 0 and every step modulo 1 stays 0, so the highlight never
  // moves. The 400-frame bound guards against a stalled roll.
  for (int frame = 0; frame < 400 && screen->GetRollingTeam() < TeamNameBreakDown::kRollDone; ++frame) {
    rig.Frame();
    EXPECT_EQ(screen->GetHighlightedMember(), 0);
  }
  EXPECT_EQ(screen->GetRollingTeam(), TeamNameBreakDown::kRollDone);
  EXPECT_EQ(CountSounds(team2Sounds, SoundEvent::BasicScore), 13);
  // Members of no team take part in no dimming.
  for (int m = 2; m <= 4; ++m) EXPECT_EQ(rig.FindNode(Plate(2, m))->GetColor(), 0xFFFFFFFFu);
}

// Accept is taken a second after team 2's roll has ended, whatever the frame
// rate: never during team 1's flash, which lasts half a second.
TEST_F(TeamBreakdowns, TeamNameTakesAcceptOneSecondAfterTheLastRollAtAnyFrameRate) {
  // Each frame rate writes the teams and enters the screen afresh.
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    SCOPED_TRACE(std::to_string(fps) + " frames a second");
    const float dt = 1.0f / fps;
    rig.SetFrameSeconds(dt);
    WriteTeams(2, 2, 1, 0);
    Enter(kSeededTeamName);
    TeamNameBreakDown* screen = TeamName();
    // The counter grows in whole frames, so it measures time as the screen sees it frame by frame.
    float sinceLastRoll = -1.0f;  // seconds; negative until team 2's roll has ended
    const size_t sounds = rig.Sounds().size();
    bool left = false;
    // Ten seconds of frames at most, whatever the rate.
    for (int frame = 0; frame < int(10 * fps) && !left; ++frame) {
      // Accept pressed on every other frame, from the start.
      if (frame % 2)
        rig.Frame({InputKey::Return});
      else
        rig.Frame();
      if (sinceLastRoll >= 0.0f) sinceLastRoll += dt;
      left = screen->GetState() != Frontend::ScreenState::Active;
      if (left) break;
      // Started only after the leave check, so the frame on which team 2's roll ends is not
      // counted.
      if (sinceLastRoll < 0.0f && screen->GetRollingTeam() == 1 && !screen->IsRolling()) sinceLastRoll = 0.0f;
    }
    ASSERT_TRUE(left);
    ASSERT_GE(sinceLastRoll, 0.0f) << "left before team 2's roll had ended";
    EXPECT_GE(sinceLastRoll, 1.0f - 0.001f);
    // The upper bound allows up to two frames past the second, as the count moves in steps of dt.
    EXPECT_LE(sinceLastRoll, 1.0f + 2 * dt);
    EXPECT_EQ(screen->GetFadeOutDuration(), TeamNameBreakDown::kLeaveFadeSeconds);
    ASSERT_TRUE(rig.RunUntilScreen(Frontend::kMainMenuName));
    // Counted from the entry onward: no transition-off sound is played on the way to the main
    // menu.
    EXPECT_EQ(CountSounds(sounds, SoundEvent::MenuTransitionOff), 0);
    EXPECT_EQ(CountSounds(sounds, SoundEvent::ScoreTableShrinking), 0) << "TeamName has no closing sound";
    EXPECT_EQ(rig.Manager().GetReturnScreen(), kSeededTeamName);
  }
}

TEST_F(TeamBreakdowns, TeamNamePauseFreezesTheRollAndQuitsOnlyOnYes) {
  rig.SetFrameSeconds(1.0f / 60.0f);
  // Both teams have four members, so the roll is long enough to pause partway.
  WriteTeams(4, 4, 3, 2);
  Enter(kSeededTeamName);
  TeamNameBreakDown* screen = TeamName();
  while (screen->GetStepsDone() < 5) rig.Frame();
  rig.Press(InputKey::Escape);
  // The overlay state changes on the same press, before any further frame.
  EXPECT_EQ(screen->GetPauseState(), TeamNameBreakDown::kOverlayAppearing);
  for (int i = 0; i < 60 && screen->GetPauseState() != TeamNameBreakDown::kOverlayShown; ++i) rig.Frame();
  ASSERT_EQ(screen->GetPauseState(), TeamNameBreakDown::kOverlayShown);
  const int steps = screen->GetStepsDone();
  // Thirty frames with the overlay shown must leave the step count unchanged.
  rig.Frames(30);
  EXPECT_EQ(screen->GetStepsDone(), steps) << "the roll ran under the overlay";

  // Resume: the overlay goes and the roll goes on from where it stood.
  rig.Press(InputKey::Return);
  for (int i = 0; i < 60 && screen->GetPauseState() != TeamNameBreakDown::kNoOverlay; ++i) rig.Frame();
  ASSERT_EQ(screen->GetPauseState(), TeamNameBreakDown::kNoOverlay);
  rig.Frames(10);
  EXPECT_GT(screen->GetStepsDone(), steps);

  // Quit, answered No: the overlay closes and nothing is left.
  auto openQuitBox = [&] {
    rig.Press(InputKey::Escape);
    for (int i = 0; i < 60 && screen->GetPauseState() != TeamNameBreakDown::kOverlayShown; ++i) rig.Frame();
    // The menu keeps its choice while the screen is up.
    for (int i = 0; i < 2 && screen->GetPauseMenu().GetSelectedIndex() != 1; ++i) rig.Press(InputKey::Down);
    ASSERT_EQ(screen->GetPauseMenu().GetSelectedIndex(), 1);
    rig.Press(InputKey::Return);
  };
  openQuitBox();
  ASSERT_NE(rig.ShowingBox(), nullptr);
  // The box offers exactly two labels, strings 224 and 229, in that order. AnswerBox(0) picks the
  // first.
  EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{rig.Manager().StringById(224), rig.Manager().StringById(229)}));
  ASSERT_TRUE(rig.AnswerBox(0));
  for (int i = 0; i < 60 && screen->GetPauseState() != TeamNameBreakDown::kNoOverlay; ++i) rig.Frame();
  EXPECT_EQ(screen->GetPauseState(), TeamNameBreakDown::kNoOverlay);
  // Answering with the first label leaves the seeded screen in place.
  EXPECT_EQ(rig.CurrentScreen(), kSeededTeamName);

  // Answered Yes: to the main menu.
  openQuitBox();
  ASSERT_NE(rig.ShowingBox(), nullptr);
  ASSERT_TRUE(rig.AnswerBox(1));
  EXPECT_TRUE(rig.RunUntilScreen(Frontend::kMainMenuName));
}

// --- TeamRunTot ------------------------------------------------------------------------

TEST_F(TeamBreakdowns, TeamRunTotScoresEachRoundOnEntryAndShowsTheTally) {
  // SetTeams and StartGame below need the action to be reachable through the screen manager.
  ASSERT_NE(Action(), nullptr);
  const int names[2] = {0, 1};
  const int sizes[2] = {2, 2};
  Action()->SetTeams(names, sizes);
  // Three rounds, one for each entry of the screen below.
  Action()->StartGame({TeamRoundType::Versus, TeamRoundType::Duet, TeamRoundType::Versus});
  WriteTeams(2, 2, 0, 0);
  struct Round {
    int score0, score1;
    const char* tally;
  };
  // Traced: 5200 beats 3100, giving 01 - 00. The 4000 tie adds a point to both, giving 02 - 01.
  // 800 loses to 9100, giving 02 - 02. The counts are two digits around "   -   ".
  const Round rounds[] = {{5200, 3100, "01   -   00"}, {4000, 4000, "02   -   01"}, {800, 9100, "02   -   02"}};
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.tally);
    GameResults& results = rig.Record().results;
    results.player[0].SetRoundScore(round.score0);
    results.player[1].SetRoundScore(round.score1);
    const size_t sounds = rig.Sounds().size();
    // Each entry scores the round whose results were just written, so the tally grows by one round
    // per pass.
    Enter(Frontend::kTeamRunTotScreenName);
    EXPECT_EQ(Text("scorebreakdown_score_txt"), round.tally);
    EXPECT_EQ(Text("scorebreakdown_Team_1_txt"), "The Nightingales");
    EXPECT_EQ(Text("scorebreakdown_Team_2_txt"), "The Echoes");
    EXPECT_EQ(CountSounds(sounds, SoundEvent::ScoreTableExpanding), 1);
    rig.Press(InputKey::Return);
    ASSERT_TRUE(rig.RunUntilScreen(Frontend::kMainMenuName));
    // Counted from before entry: exactly one closing sound per visit.
    EXPECT_EQ(CountSounds(sounds, SoundEvent::ScoreTableShrinking), 1) << "leaving plays the closing sound";
  }
}

// --- TeamWin ---------------------------------------------------------------------------

// The rounds won: team 0 takes `wins0` rounds, team 1 `wins1`, none tied.
void PlayTally(TeamPlayGameAction* action, int wins0, int wins1) {
  // One member per team. StartGame gets an empty round list, and each ScoreRound with the higher
  // first score gives that round to team 0.
  const int names[2] = {0, 1};
  const int sizes[2] = {1, 1};
  action->SetTeams(names, sizes);
  action->StartGame({});
  for (int i = 0; i < wins0; ++i) action->ScoreRound(2, 1);
  for (int i = 0; i < wins1; ++i) action->ScoreRound(1, 2);
}

TEST_F(TeamBreakdowns, TeamWinNamesTheWinnerOrTheDraw) {
  struct Case {
    int wins0, wins1;
    int winner;  // -1: a draw
  };
  // With no rounds played (0 to 0) the screen also shows a draw.
  const Case cases[] = {{3, 3, -1}, {4, 2, 0}, {2, 4, 1}, {0, 0, -1}};
  WriteTeams(2, 2, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wins0) + " to " + std::to_string(c.wins1));
    PlayTally(Action(), c.wins0, c.wins1);
    Enter(Frontend::kTeamWinScreenName);
    if (c.winner < 0) {
      // A draw shows string 59 in "Congrats" and leaves "team" empty.
      EXPECT_EQ(Text("Congrats"), rig.Manager().StringById(59));
      EXPECT_EQ(Text("team"), "");
    } else {
      // A win fills string 68 with the winner's name, and "Congrats" shows something other than
      // the draw text.
      EXPECT_EQ(Text("team"),
                Frontend::FormatTeamWinnerText(rig.Manager().StringById(68), TeamSetup().teamNames[c.winner]));
      EXPECT_NE(Text("team").find(TeamSetup().teamNames[c.winner]), std::string::npos);
      EXPECT_NE(Text("Congrats"), rig.Manager().StringById(59));
    }
    rig.Press(InputKey::Return);
    ASSERT_TRUE(rig.RunUntilScreen(Frontend::kMainMenuName));
  }
}

TEST_F(TeamBreakdowns, TeamWinLeavesAtTheEndOfItsVideoAndLetsItGo) {
  PlayTally(Action(), 1, 0);
  WriteTeams(1, 1, 0, 0);
  // Every fake movie opened after this has 40 frames.
  rig.Movies().defaults.frameCount = 40;
  Enter(Frontend::kTeamWinScreenName);
  auto* screen = dynamic_cast<Frontend::TeamWinBreakDown*>(
      rig.Manager().GetScreenManager().FindScreen(Frontend::kTeamWinScreenName));
  ASSERT_NE(screen->GetVideo(), nullptr);
  std::shared_ptr<platform::fake::FakeMovieState> movie;
  for (const auto& source : rig.Movies().Sources())
    if (source->path.find("songs/Team/WIN.vid") != std::string::npos) movie = source;
  ASSERT_NE(movie, nullptr);
  EXPECT_TRUE(movie->open);
  EXPECT_TRUE(rig.Manager().GetMenuBackground().IsPaused()) << "the menu video waits while the win video plays";
  const size_t sounds = rig.Sounds().size();
  rig.Frames(5);
  EXPECT_EQ(rig.CurrentScreen(), Frontend::kTeamWinScreenName);
  // The video reaches its last frame and pauses there: the screen moves on.
  movie->current = movie->frameCount;
  // Up to 120 frames for the screen to notice the end and reach the main menu.
  ASSERT_TRUE(rig.RunUntilScreen(Frontend::kMainMenuName, 120));
  EXPECT_EQ(screen->GetVideo(), nullptr);
  EXPECT_FALSE(movie->open);
  EXPECT_FALSE(rig.Manager().GetMenuBackground().IsPaused());
  EXPECT_FALSE(rig.Manager().IsMenuVideoStopped()) << "the menu video plays again";
  EXPECT_EQ(CountSounds(sounds, SoundEvent::ScoreTableShrinking), 0) << "TeamWin has no closing sound";

  // Accept during the video leaves at once, and the video goes with the screen.
  Enter(Frontend::kTeamWinScreenName);
  ASSERT_NE(screen->GetVideo(), nullptr);
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen(Frontend::kMainMenuName, 60));
  EXPECT_EQ(screen->GetVideo(), nullptr);
  // Every source opened for the win video, including the one from the first entry, ends up closed.
  for (const auto& source : rig.Movies().Sources()) {
    if (source->path.find("songs/Team/WIN.vid") != std::string::npos) {
      EXPECT_FALSE(source->open);
    }
  }
}

TEST_F(TeamBreakdowns, TeamWinWithoutItsVideoStillShowsTheWinnerAndLeavesOnAccept) {
  // Without the video file the screen still shows the winner. Thirty frames pass without it
  // leaving on its own.
  rig.Movies().RemoveFile("songs/Team/WIN.vid");
  PlayTally(Action(), 0, 2);
  WriteTeams(1, 1, 0, 0);
  Enter(Frontend::kTeamWinScreenName);
  EXPECT_NE(Text("team").find("The Echoes"), std::string::npos);
  rig.Frames(30);
  EXPECT_EQ(rig.CurrentScreen(), Frontend::kTeamWinScreenName);
  rig.Press(InputKey::Return);
  EXPECT_TRUE(rig.RunUntilScreen(Frontend::kMainMenuName, 60));
}

}  // namespace

// The winner's caption is translated data: it must never be used as a format.
namespace {

TEST(TeamWinnerText, OnlyTheFirstNameMarkerIsFilledIn) {
  struct Case {
    const char* text;
    const char* name;
    const char* want;
  };
  // Only the first %s is replaced. Every other '%' sequence, including "%%s", is copied as text.
  // The name goes in verbatim even when it holds markers, and an empty name just removes the
  // marker.
  const Case cases[] = {
      {"%s win!", "The Larks", "The Larks win!"},
      {"Well sung, %s", "Owls", "Well sung, Owls"},
      {"100% %s", "Owls", "100% Owls"},
      {"%d %s %n %x", "Owls", "%d Owls %n %x"},
      {"%s and %s", "Owls", "Owls and %s"},
      {"%%s", "Owls", "%Owls"},
      {"no name here", "Owls", "no name here"},
      {"%", "Owls", "%"},
      {"", "Owls", ""},
      {"%s", "%s%n", "%s%n"},
      {"%s!", "", "!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Frontend::FormatTeamWinnerText(c.text, c.name), c.want) << '"' << c.text << "\" with \"" << c.name << '"';
  }
}

}  // namespace
