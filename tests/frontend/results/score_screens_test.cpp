// The score screens one at a time through the headless frontend, with the
// game record prepared by the test: the breakdown's tally, ranking, round
// scores and next screen; the high-score screen's name box, word filter and
// save prompt; the song-completed menu; the barrel wheel and browsing.
//
// Sections, in order: The breakdown; Names and the save prompt; The table's
// rows; The song-completed menu; The barrel, and how the table is entered and
// scrolled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "content/content_database.h"
#include "content/player_profile.h"
#include "data/bad_words.h"
#include "frontend/frontend_manager.h"
#include "frontend/results/final_score_breakdown.h"
#include "frontend/results/high_scores_screen.h"
#include "frontend/results/song_completed_screens.h"
#include "frontend/screen_manager.h"
#include "frontend/sound_events.h"
#include "platform/durable_file.h"
#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "render/text.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "support/drawn_layout.h"
#include "support/frontend_rig.h"

namespace {

using Frontend::FinalScoreBreakdown;
using platform::InputKey;
using testing_support::FrontendRig;

class ScoreScreens : public testing::Test {
 protected:
  void SetUp() override {
    PlayerProfile::Get().Reset();
    PlayerProfile::Get().SetSavingEnabled(true);
    rig.SetSavePromptEnabled(true);
    InitBadWords();
  }
  void TearDown() override { platform::ResetDurableWriteFaults(); }

  // Into the open name box: the field emptied, the name typed a letter a
  // frame, then kept and the box closed with Done.
  void TypeName(const char* name) {
    rig.Press(InputKey::Return);  // into the field
    for (int i = 0; i < 20; ++i) {
      rig.TypeBackspace();
      rig.Frame();
    }
    for (const char* ch = name; *ch; ++ch) {
      rig.TypeText(std::string(1, *ch));
      rig.Frame();
    }
    rig.Press(InputKey::Return);  // the name stands
    rig.Press(InputKey::Return);  // Done
    rig.Frames(2);
  }

  // A finished song's records: the first standard song, the totals split
  // over the four parts as given.
  void Results(GameMode gameMode, float total1, float total2, const float parts1[4] = nullptr) {
    GameRecord& record = rig.Record();
    record.setup = GameSetup();
    record.setup.gameMode = gameMode;
    record.setup.playerCount = total2 > 0.0f ? 2 : 1;
    record.setup.difficulty[0] = Difficulty::kMedium;
    record.setup.teamNames[0] = "Reds";
    record.setup.teamNames[1] = "Blues";
    const ContentDatabase* content = GetContentDatabase();
    for (int i = 0; content && i < content->GetSongCount(); ++i)
      if (IsStandardSong(*content->GetSong(i))) {
        record.setup.songId = content->GetSong(i)->id;
        break;
      }
    const float even1[4] = {total1, 0.0f, 0.0f, 0.0f};
    const float even2[4] = {total2 * 0.4f, total2 * 0.3f, total2 * 0.2f, total2 * 0.1f};
    rig.SetSongResults(total1, parts1 ? parts1 : even1, total2, even2);
  }

  // The breakdown of that name, handed the prepared results as a song hands them.
  FinalScoreBreakdown* Enter(const std::string& name) {
    EXPECT_TRUE(rig.EnterWithResults(name));
    EXPECT_TRUE(rig.RunUntilScreen(name));
    return dynamic_cast<FinalScoreBreakdown*>(rig.Manager().GetScreenManager().GetCurrentScreen());
  }
  void Tally(FinalScoreBreakdown* breakdown) {
    for (int i = 0; i < 600 && !breakdown->GetTally().IsDone(); ++i) rig.Frame();
    ASSERT_TRUE(breakdown->GetTally().IsDone());
  }
  // The breakdown of the prepared results, handed over as a song hands them,
  // tallied and left for the high-score table; true once it is current.
  bool ThroughTheBreakdown() {
    FinalScoreBreakdown* breakdown = Enter("FinalScoreBreakdown");
    if (!breakdown) return false;
    Tally(breakdown);
    rig.Press(InputKey::Return);
    rig.Press(InputKey::Return);
    return rig.RunUntilScreen("HighScores");
  }
  Frontend::HighScores* HighScores() {
    return dynamic_cast<Frontend::HighScores*>(rig.Manager().GetScreenManager().FindScreen("HighScores"));
  }
  std::string Text(const std::string& node) {
    auto* text = dynamic_cast<glScene::Text*>(rig.FindNode(node));
    return text ? text->GetText() : "<no node>";
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
};

// --- The breakdown -----------------------------------------------------------

TEST_F(ScoreScreens, ASmallTotalTalliesToItsEndAndAcceptGoesOn) {
  // Seven points: less than a point a frame at the tally's speed.
  const float parts[4] = {3.0f, 2.0f, 1.0f, 1.0f};
  Results(GameMode::kSolo, 7.0f, 0.0f, parts);
  FinalScoreBreakdown* breakdown = Enter("FinalScoreBreakdown");
  ASSERT_NE(breakdown, nullptr);
  rig.Press(InputKey::Return);  // during the tally: nothing
  EXPECT_EQ(breakdown->GetState(), FinalScoreBreakdown::kTallying);
  Tally(breakdown);
  EXPECT_EQ(Text("FINALSCOREP1_scoretally"), "7");
  EXPECT_EQ(rig.Record().results.player[0].GetRoundScore(), 7);
  EXPECT_EQ(rig.Record().results.player[1].GetRoundScore(), 0);
  rig.Press(InputKey::Return);
  EXPECT_EQ(breakdown->GetState(), FinalScoreBreakdown::kRanking);
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("HighScores"));
  // Seven points rank nowhere: no name box and no save prompt.
  EXPECT_FALSE(HighScores()->IsNameEntryActive());
  rig.Frames(3);
  EXPECT_EQ(rig.ShowingBox(), nullptr);
  EXPECT_EQ(rig.SaveRequests(), 0);
  // The play was counted all the same, and the table is the song's.
  const int table = PlayerProfile::GetSongTableIndex(rig.Record().setup.songId);
  EXPECT_EQ(PlayerProfile::Get().GetCurrentTable(), table);
  EXPECT_EQ(PlayerProfile::Get().GetTableRecord(table)->playCount, 1);
}

// Fault: the breakdown's prompt named the pad's button ("Нажмите «Выбор»")
// in the built-in font, unlike every other screen's hint. It is the key's
// hint, in the hint font, on the band at the bottom.
TEST_F(ScoreScreens, TheBreakdownsPromptIsAKeyHintOnTheBand) {
  Results(GameMode::kSolo, 7000.0f, 0.0f);
  FinalScoreBreakdown* breakdown = Enter("FinalScoreBreakdown");
  Tally(breakdown);
  EXPECT_EQ(rig.Manager().StringById(Frontend::kContinuePromptId), "[Enter] Далее");
  Font* hintFont = rig.Manager().SkinFont("fonts/small.fnt");
  ASSERT_TRUE(hintFont && hintFont->page);
  rig.Device().ClearRecord();
  rig.Frame();
  int glyphs = 0;
  for (const auto& d : rig.Device().draws) {
    if (d.texture != hintFont->page->texture) continue;
    for (size_t q = 0; q + 6 <= d.vertices.size(); q += 6) {
      float top = 1e9f, bottom = -1e9f;
      for (size_t i = q; i < q + 6; ++i) {
        const float y = (1.0f - d.vertices[i].y / d.vertices[i].w) * 0.5f * 960.0f;
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
      if (top < 870.0f) continue;  // not the band's
      ++glyphs;
      EXPECT_GE(top, 880.0f);
      EXPECT_LE(bottom, 960.0f);
    }
  }
  EXPECT_EQ(glyphs, 12) << "\"[Enter] Далее\" in the hint font";
}

// Fault: the song, its singer and the total stood 24 units right of the
// middle of their panel. Solo, versus and duet.
TEST_F(ScoreScreens, TheSongAndTotalStandInTheMiddleOfTheirPanel) {
  for (GameMode mode : {GameMode::kSolo, GameMode::kVersus, GameMode::kDuet}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Results(mode, 7000.0f, mode == GameMode::kSolo ? 0.0f : 5000.0f);
    Enter("FinalScoreBreakdown");
    rig.Frames(2);
    const char* panel = mode == GameMode::kDuet ? "FINALSCORE_duetBGcomponents" : "FINALSCOREP1_bgcomponents";
    ASSERT_NE(rig.FindNode(panel), nullptr);
    const float middle = rig.FindNode(panel)->GetWorldMatrix().m[3][0];
    for (const char* part : {"songtitle", "artist", "totalscoreStatic", "totalscore"}) {
      glScene::Node* text = rig.FindNode(std::string("FINALSCOREP1_") + part);
      ASSERT_NE(text, nullptr) << part;
      EXPECT_NEAR(text->GetWorldMatrix().m[3][0], middle, 1.0f) << part;
    }
    rig.Manager().GetScreenManager().GoToScreen("MainMenu");
    ASSERT_TRUE(rig.RunUntilScreen("MainMenu"));
  }
}

TEST_F(ScoreScreens, CrownsAndTheCategoryFollowTheTotalWithTheirSounds) {
  Results(GameMode::kSolo, 600000.0f, 0.0f);
  FinalScoreBreakdown* breakdown = Enter("FinalScoreBreakdown");
  ASSERT_NE(breakdown, nullptr);
  EXPECT_EQ(breakdown->GetCategory(0), 3);
  Tally(breakdown);
  const size_t before = rig.Sounds().size();
  rig.Press(InputKey::Return);
  rig.Frames(70);  // past 1.7 s of ranking
  for (int k = 0; k < 6; ++k) {
    glScene::Node* crown = rig.FindNode("FINALSCOREP1_rankcrown" + std::to_string(k));
    ASSERT_NE(crown, nullptr);
    EXPECT_EQ(crown->GetColor(), k < 3 ? 0xFFFFFFFFu : 0xFFFFFF00u) << "crown " << k + 1;
  }
  ASSERT_NE(rig.FindNode("FINALSCOREP1_rankingtext"), nullptr);
  EXPECT_TRUE(rig.FindNode("FINALSCOREP1_rankingtext")->IsVisible());
  EXPECT_EQ(Text("FINALSCOREP1_rankingtext"), rig.Manager().StringByKey("SCORE_ScoreCategory4"));
  const std::vector<int> sounds(rig.Sounds().begin() + long(before), rig.Sounds().end());
  EXPECT_EQ(sounds, (std::vector<int>{Frontend::SoundEvent::Star, Frontend::SoundEvent::Star,
                                      Frontend::SoundEvent::Star, Frontend::SoundEvent::Star3}));
}

TEST_F(ScoreScreens, TheTeamBreakdownLeadsToTheRunningTotalWithBothRoundScores) {
  Results(GameMode::kTeamVersus, 420000.9f, 380000.2f);
  FinalScoreBreakdown* breakdown = Enter("TeamScoreBreakDown");
  ASSERT_NE(breakdown, nullptr);
  EXPECT_TRUE(breakdown->IsTwoPlayers());
  EXPECT_EQ(Text("FINALSCOREP1_name"), "Reds");
  EXPECT_EQ(Text("FINALSCOREP2_name"), "Blues");
  // Written on entry: team play compares them once the round is over.
  EXPECT_EQ(rig.Record().results.player[0].GetRoundScore(), 420000);
  EXPECT_EQ(rig.Record().results.player[1].GetRoundScore(), 380000);
  Tally(breakdown);
  EXPECT_EQ(Text("FINALSCOREP2_scoretally"), "380000");
  const size_t from = rig.Trace().size();
  rig.Press(InputKey::Return);
  rig.Press(InputKey::Return);
  rig.Frames(40);
  EXPECT_TRUE(rig.Visited("TeamRunTot", from));
  EXPECT_FALSE(rig.Visited("HighScores", from));
  // Team results are not named for the tables.
  EXPECT_FALSE(HighScores()->GetRanking().IsPending(0));
}

TEST_F(ScoreScreens, ADuetShowsOneCombinedTotal) {
  Results(GameMode::kDuet, 300000.0f, 200000.0f);
  FinalScoreBreakdown* breakdown = Enter("FinalScoreBreakdown");
  ASSERT_NE(breakdown, nullptr);
  EXPECT_TRUE(breakdown->IsDuet());
  EXPECT_FALSE(rig.FindNode("FINALSCOREP2_totalscore")->IsVisible());
  // The combined total stands between the two players' groups.
  glScene::Node* group = rig.FindNode("FINALSCORE_player1nodegroup");
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->GetPosition().x, -FinalScoreBreakdown::kTwoPlayerOffsetX);
  EXPECT_FLOAT_EQ(rig.FindNode("FINALSCOREP1_totalscore")->GetPosition().x, FinalScoreBreakdown::kDuetTextX);
  EXPECT_FLOAT_EQ(rig.FindNode("FINALSCORE_player2nodegroup")->GetPosition().x, FinalScoreBreakdown::kTwoPlayerOffsetX);
  EXPECT_TRUE(rig.FindNode("FINALSCORE_duetBGcomponents")->IsVisible());
  EXPECT_FALSE(rig.FindNode("FINALSCOREP1_bgcomponents")->IsVisible());
  Tally(breakdown);
  EXPECT_EQ(Text("FINALSCOREP1_totalscore"), "500000");
  // A duet is weighed against half the thresholds.
  EXPECT_EQ(breakdown->GetCategory(0), 3);
}

// --- Names and the save prompt -----------------------------------------------

TEST_F(ScoreScreens, ASavedNameTheWordFilterRefusesShowsAsADashAndTypingCannotMakeOne) {
  PlayerProfile::Get().SetPlayerName1("idiot");
  Results(GameMode::kSolo, 2000000.0f, 0.0f);
  FinalScoreBreakdown* breakdown = Enter("FinalScoreBreakdown");
  Tally(breakdown);
  rig.Press(InputKey::Return);
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("HighScores"));
  ASSERT_TRUE(HighScores()->IsNameEntryActive());
  Frontend::ScoreNameMessageBox& box = HighScores()->GetNameBox();
  EXPECT_EQ(box.GetTitle(), "Игрок 1: введите своё имя");
  EXPECT_EQ(box.GetEntry().GetText(), "-");
  rig.Press(InputKey::Return);  // into the field
  EXPECT_TRUE(box.GetEntry().IsEditing());
  rig.TypeBackspace();
  rig.Frame();
  for (const char* c : {"i", "d", "i", "o", "t"}) {
    rig.TypeText(c);
    rig.Frame();
  }
  EXPECT_EQ(box.GetEntry().GetText(), "idio") << "the letter that made a refused name was dropped";
  rig.Press(InputKey::Return);  // the name stands
  EXPECT_FALSE(box.GetEntry().IsEditing());
  EXPECT_EQ(box.GetSelectedButton(), Frontend::ScoreNameMessageBox::kExitButton);
  rig.Press(InputKey::Return);  // Done
  rig.Frames(2);
  EXPECT_EQ(PlayerProfile::Get().PlayerName1(), "idio");
  ASSERT_NE(rig.ShowingBox(), nullptr);
  ASSERT_TRUE(rig.AnswerBox(1));  // not saved
  EXPECT_EQ(rig.SaveRequests(), 0);
  rig.Frames(20);
  EXPECT_EQ(rig.CurrentScreen(), "HighScores") << "the answer's Accept did not also leave the table";
  // The new entry leads its column.
  EXPECT_EQ(Text("playerName01"), "idio");
  EXPECT_EQ(Text("score01"), "2000000");
  EXPECT_EQ(Text("highscores_InfoBarOverlay"), "[Enter] Выбор") << "the hint names its key";
  // After a song Back does nothing; Accept leads on.
  rig.Press(InputKey::Escape);
  rig.Frames(5);
  EXPECT_EQ(rig.CurrentScreen(), "HighScores");
  rig.Press(InputKey::Return);
  EXPECT_TRUE(rig.RunUntilScreen("SongCompletedScreen"));
}

// Fault: when player 1's entry pushed player 2's result out of the song's
// table, player 2 was never asked for a name and kept the old stored one.
TEST_F(ScoreScreens, PlayerTwoIsAskedAndStoredWhateverPlayerOnesEntryDidToTheirPlace) {
  const struct {
    const char* what;
    float total1, total2;
    int rank2;  // player 2's place in the song's column afterwards, 0 for none
  } cases[] = {
      {"player 2 moved down a place", 200000.0f, 100000.0f, 7},
      {"player 2 pushed out", 200000.0f, 5000.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerProfile::Get().Reset();
    PlayerProfile::Get().SetPlayerName2("Old");
    Results(GameMode::kVersus, c.total1, c.total2);
    rig.Record().setup.difficulty[1] = Difficulty::kMedium;  // both in one column
    ASSERT_TRUE(ThroughTheBreakdown());
    Frontend::ScoreNameMessageBox& box = HighScores()->GetNameBox();
    for (const char* name : {"Ann", "Bob"}) {
      ASSERT_TRUE(HighScores()->IsNameEntryActive()) << "no box for " << name;
      ASSERT_FALSE(box.IsClosed()) << "no box for " << name;
      TypeName(name);
    }
    EXPECT_EQ(PlayerProfile::Get().PlayerName1(), "Ann");
    EXPECT_EQ(PlayerProfile::Get().PlayerName2(), "Bob");
    ASSERT_NE(rig.ShowingBox(), nullptr) << "the save prompt follows the last name";
    ASSERT_TRUE(rig.AnswerBox(1));
    const int table = PlayerProfile::Get().GetCurrentTable();
    const SongRecord* record = PlayerProfile::Get().GetTableRecord(table);
    ASSERT_NE(record, nullptr);
    int rank2 = 0;
    for (size_t r = 0; r < record->rows.size(); ++r)
      if (std::string(record->rows[r][1].name) == "Bob") rank2 = int(r) + 1;
    EXPECT_EQ(std::string(record->rows[0][1].name), "Ann");
    EXPECT_EQ(rank2, c.rank2);
    rig.Frames(20);
    rig.Press(InputKey::Return);
    ASSERT_TRUE(rig.RunUntilScreen("SongCompletedScreen"));
  }
}

// A save prompt whose Yes cannot write tells the player, and neither box's
// Accept leaves the table.
TEST_F(ScoreScreens, AFailedSaveAfterTheNamesIsToldAndTheTableStays) {
  Results(GameMode::kSolo, 2000000.0f, 0.0f);
  ASSERT_TRUE(ThroughTheBreakdown());
  platform::SetDurableWriteError(rig.SaveFolder() + "/file.sav.tmp", ENOSPC);  // a full disk
  rig.Press(InputKey::Down);                                                   // Done
  rig.Press(InputKey::Return);                                                 // the name as it stands
  rig.Frames(2);
  ASSERT_NE(rig.ShowingBox(), nullptr);
  ASSERT_TRUE(rig.AnswerBox(0));  // save
  ASSERT_NE(rig.ShowingBox(), nullptr) << "the failed save passed in silence";
  EXPECT_EQ(rig.ShowingBox()->GetText(), rig.Manager().StringByKey("MEMCARD_Save_Failed"));
  rig.Frames(15);
  ASSERT_TRUE(rig.AnswerBox(0));
  rig.Frames(20);
  EXPECT_EQ(rig.ShowingBox(), nullptr);
  EXPECT_EQ(rig.CurrentScreen(), "HighScores");
  EXPECT_EQ(rig.SavesWritten(), 0);
  unlink((rig.SaveFolder() + "/file.sav.tmp").c_str());
  rig.Press(InputKey::Return);
  EXPECT_TRUE(rig.RunUntilScreen("SongCompletedScreen"));
}

// --- The table's rows --------------------------------------------------------

// The span a text node draws its text over, in layout units: its line
// measured in its own font and size, placed by its alignment in its box.
struct Span {
  float left = 0.0f, right = 0.0f;
};
Span DrawnSpan(const glScene::Text& text) {
  TextStyle style = text.GetFont() && text.GetFont()->GetChain() ? TextStyle(text.GetFont()->GetChain()) : TextStyle();
  const float own = style.font && style.font->info.size > 0.0f ? style.font->info.size * style.size : style.size;
  style.size = text.GetFontSize() > 0.0f ? text.GetFontSize() : own;
  const float width = std::max(MeasureText(style, text.GetText().c_str()), 0.0f);
  const float box = text.GetBoxSize().x;
  float left = text.GetWorldMatrix().m[3][0] + text.BoxOriginX();
  if (text.GetAlignment() & glScene::kAlignRight)
    left += box - width;
  else if (text.GetAlignment() & glScene::kAlignCentreX)
    left += (box - width) * 0.5f;
  return {left, left + width};
}

// Fault: six-digit scores touched the end of their row's plate and seven
// (a perfect song is worth over two million) ran over it and into the
// difficulty. Every text of a row stays inside its plate, clear of its
// rounded ends, and clear of its neighbours.
TEST_F(ScoreScreens, EveryScoreFitsItsRowOfTheTable) {
  // The widest name the name box takes, typed after a seven-digit song.
  Results(GameMode::kSolo, 9999999.0f, 0.0f);
  ASSERT_TRUE(ThroughTheBreakdown());
  rig.Press(InputKey::Return);  // into the field
  for (int i = 0; i < 20; ++i) {
    rig.TypeBackspace();
    rig.Frame();
  }
  for (int i = 0; i < 20; ++i) {
    rig.TypeText("Ж");
    rig.Frame();
  }
  rig.Press(InputKey::Return);
  rig.Press(InputKey::Return);  // Done
  rig.Frames(2);
  ASSERT_TRUE(rig.AnswerBox(1));
  rig.Frames(20);
  const std::string name = PlayerProfile::Get().PlayerName1();
  ASSERT_GE(name.size(), 2u * 8) << "the box took at least eight wide letters";
  // Three more seven-digit rows under it.
  HighScoreEntry entry =
      Frontend::MakeResultEntry(PlayerProfile::Get().GetCurrentTable(), 0.0f, Difficulty::kMedium, name.c_str());
  for (int score : {8888888, 7777777, 1000000}) {
    entry.score = score;
    PlayerProfile::Get().InsertHighScore(entry);
  }
  rig.Frames(2);
  constexpr float kPlateEnd = 30.0f;  // layout units at each end of a plate its rounding takes
  constexpr float kGap = 12.0f;       // between two texts of a row
  for (int k = 1; k <= 4; ++k) {
    const std::string n = "0" + std::to_string(k);
    SCOPED_TRACE("row " + n);
    auto* plate = dynamic_cast<glScene::Sprite*>(rig.FindNode("scoreElementBut" + n));
    ASSERT_NE(plate, nullptr);
    const Box3 bounds = plate->GetBounds();
    std::vector<std::pair<std::string, Span>> row;
    for (const char* part : {"scorePosNumber", "playerName", "songName", "difficulty", "score"}) {
      auto* text = dynamic_cast<glScene::Text*>(rig.FindNode(part + n));
      ASSERT_NE(text, nullptr) << part;
      ASSERT_FALSE(text->GetText().empty()) << part;
      row.emplace_back(text->GetText(), DrawnSpan(*text));
    }
    EXPECT_EQ(row[1].first, name);
    EXPECT_EQ(row[4].first.size(), 7u);
    EXPECT_GE(row.front().second.left, bounds.minimum.x + kPlateEnd) << row.front().first;
    EXPECT_LE(row.back().second.right, bounds.maximum.x - kPlateEnd) << row.back().first;
    for (size_t i = 1; i < row.size(); ++i)
      EXPECT_GE(row[i].second.left, row[i - 1].second.right + kGap) << row[i - 1].first << " | " << row[i].first;
  }
  // The column headings keep apart too.
  std::vector<std::pair<std::string, Span>> headings;
  for (int i = 1; i <= 5; ++i) {
    auto* text = dynamic_cast<glScene::Text*>(rig.FindNode("highscores_heading" + std::to_string(i)));
    ASSERT_NE(text, nullptr);
    headings.emplace_back(text->GetText(), DrawnSpan(*text));
  }
  for (size_t i = 1; i < headings.size(); ++i)
    EXPECT_GE(headings[i].second.left, headings[i - 1].second.right + kGap)
        << headings[i - 1].first << " | " << headings[i].first;
}

// --- The song-completed menu -------------------------------------------------

TEST_F(ScoreScreens, SongCompletedFoldsItsButtonsAndLeadsWhereTheModeSays) {
  Results(GameMode::kVersus, 100.0f, 100.0f);
  ASSERT_TRUE(rig.EnterWithResults("SongCompletedScreen"));
  ASSERT_TRUE(rig.RunUntilScreen("SongCompletedScreen"));
  glScene::Node* b1 = rig.FindNode("ENDSONG_button01");
  glScene::Node* b2 = rig.FindNode("ENDSONG_button02");
  glScene::Node* b3 = rig.FindNode("ENDSONG_button03");
  ASSERT_TRUE(b1 && b2 && b3 && rig.FindNode("ENDSONG_button04"));
  EXPECT_FALSE(rig.FindNode("ENDSONG_button04")->IsVisible());
  EXPECT_FALSE(rig.FindNode("ENDSONG_btn3text")->IsVisible());
  EXPECT_FLOAT_EQ(b2->GetPosition().y, (b1->GetPosition().y + b3->GetPosition().y) / 2.0f);
  // Back shows the high scores again.
  rig.Press(InputKey::Escape);
  ASSERT_TRUE(rig.RunUntilScreen("HighScores"));
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("SongCompletedScreen"));
  const size_t from = rig.Trace().size();
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Return);  // another song: versus
  EXPECT_TRUE(rig.RunUntilScreen("SongSelectVersus"));
  EXPECT_TRUE(rig.Visited("SongSelectVersus", from));
}

// --- The barrel, and how the table is entered and scrolled -------------------

TEST_F(ScoreScreens, TheBarrelWrapsOpensATableForBrowsingAndBackReturns) {
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("BarrelSelect"));
  ASSERT_TRUE(rig.RunUntilScreen("BarrelSelect"));
  auto* barrel = dynamic_cast<Frontend::BarrelSelectScreen*>(rig.Manager().GetScreenManager().GetCurrentScreen());
  ASSERT_NE(barrel, nullptr);
  const int length = barrel->GetListLength();
  ASSERT_GT(length, 1);
  EXPECT_EQ(Text("textPosition03"), rig.Manager().StringByKey("SCORE_CombinedHighScores"));
  rig.Press(InputKey::Up);  // from the combined table to the last song
  EXPECT_EQ(barrel->GetPosition(), length - 1);
  rig.Press(InputKey::Down);
  EXPECT_EQ(barrel->GetPosition(), 0);
  rig.Press(InputKey::Down);
  EXPECT_EQ(barrel->GetPosition(), 1);
  const std::vector<const Song*> songs = Frontend::BarrelSongs(rig.Manager().GetScreenWorld().content);
  EXPECT_EQ(PlayerProfile::Get().GetCurrentTable(), PlayerProfile::GetSongTableIndex(songs[0]->id));
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("HighScores"));
  EXPECT_EQ(HighScores()->GetColumn(), kColumnAny);
  EXPECT_FALSE(HighScores()->IsNameEntryActive());
  EXPECT_NE(Text("scoreSongNameAndCount").find(songs[0]->name), std::string::npos);
  EXPECT_EQ(Text("highscores_InfoBarOverlay"), "[Enter] Выбор [Esc] Назад");
  rig.Press(InputKey::Right);  // columns wrap over the four
  EXPECT_EQ(HighScores()->GetColumn(), kColumnEasy);
  rig.Press(InputKey::Left);
  rig.Press(InputKey::Left);
  EXPECT_EQ(HighScores()->GetColumn(), kColumnHard);
  rig.Press(InputKey::Return);  // browsing: Accept off the bars does nothing
  rig.Frames(5);
  EXPECT_EQ(rig.CurrentScreen(), "HighScores");
  rig.Press(InputKey::Escape);
  EXPECT_TRUE(rig.RunUntilScreen("BarrelSelect"));
}

// The high-score screen knows the screens that lead to it by name only: how
// it is entered (names to ask for after a song, or browsing from the barrel)
// comes with the visit handed through its door, and holds for that entry only.
TEST_F(ScoreScreens, HighScoresIsEnteredAsItsVisitSaysAndOnlyOnce) {
  using Visit = Frontend::HighScoresVisit;
  struct Case {
    const char* what;
    Visit::Kind kind;
    int column;
    bool columnChange;
    bool nameEntry;
    const char* back;
    const char* hint;
  } cases[] = {
      {"after a song", Visit::Kind::kNameEntry, kColumnHard, false, true, "SongCompletedScreen", "[Enter] Выбор"},
      {"from the barrel", Visit::Kind::kBrowsing, kColumnAny, true, false, "BarrelSelect", "[Enter] Выбор [Esc] Назад"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("ScoreTables"));
    ASSERT_TRUE(rig.RunUntilScreen("ScoreTables"));
    PlayerProfile::Get().Reset();
    PlayerProfile::Get().SetCurrentTable(0);
    Visit visit;
    visit.kind = c.kind;
    visit.column = c.column;
    visit.columnChange = c.columnChange;
    if (c.nameEntry) {
      visit.handed = true;
      visit.pending[0] = true;
      visit.entries[0].table = 0;
      visit.entries[0].score = 9000000;
      visit.entries[0].difficulty = c.column;
    }
    ASSERT_TRUE(
        Frontend::HandHighScoresVisitTo(*rig.Manager().GetScreenManager().GetCurrentScreen(), visit, "HighScores"));
    ASSERT_TRUE(rig.RunUntilScreen("HighScores"));
    EXPECT_EQ(HighScores()->IsNameEntryActive(), c.nameEntry);
    EXPECT_EQ(HighScores()->GetColumn(), c.column);
    EXPECT_EQ(HighScores()->GetBackScreen(), c.back);
    if (c.nameEntry) {
      EXPECT_EQ(HighScores()->GetNameBox().GetTitle(), "Игрок 1: введите своё имя");
      rig.Press(InputKey::Return);  // into the field
      rig.TypeText("Ann");
      rig.Frame();
      rig.Press(InputKey::Return);  // the name stands
      rig.Press(InputKey::Return);  // Done
      rig.Frames(2);
      ASSERT_TRUE(rig.AnswerBox(1));  // not saved
      rig.Frames(20);
      EXPECT_EQ(Text("score01"), "9000000") << "the handed result leads its column";
    }
    EXPECT_EQ(Text("highscores_InfoBarOverlay"), c.hint);
    // Entered again with no new visit: nothing is asked a second time.
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("ScoreTables"));
    ASSERT_TRUE(rig.RunUntilScreen("ScoreTables"));
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("HighScores"));
    ASSERT_TRUE(rig.RunUntilScreen("HighScores"));
    EXPECT_FALSE(HighScores()->IsNameEntryActive());
    EXPECT_EQ(HighScores()->GetBackScreen(), c.back);
  }
}

// Fault: after the names the table opened on its first four rows with the
// first row highlighted, so a score that went in lower down was never shown.
// The table opens on the new entry (the higher one when two singers went in),
// highlighted, with its name drawn on the highlighted plate.
TEST_F(ScoreScreens, TheTableOpensOnTheNewEntryWhereverItWentIn) {
  constexpr int kColumn = 1;  // both sing at difficulty 1
  const struct {
    const char* what;
    int row1, row2;   // the song column's rows the totals are taken from; -1: one singer
    int highlighted;  // the row the table opens on
  } cases[] = {
      {"in the middle of the table", 9, -1, 9},
      {"on its last row", 24, -1, 24},
      {"two singers, player 2 higher", 20, 12, 12},
      {"two singers, player 1 higher", 14, 22, 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerProfile::Get().Reset();
    const int ranks = PlayerProfile::Get().GetRankCount();
    ASSERT_GT(ranks, c.highlighted);
    // The first standard song's table, as Results picks it.
    const ContentDatabase* content = GetContentDatabase();
    int table = -1;
    for (int i = 0; content && i < content->GetSongCount(); ++i)
      if (IsStandardSong(*content->GetSong(i))) {
        table = PlayerProfile::GetSongTableIndex(content->GetSong(i)->id);
        break;
      }
    const SongRecord* record = PlayerProfile::Get().GetTableRecord(table);
    ASSERT_NE(record, nullptr);
    // A total equal to a row's score goes in above it, at that row.
    const float total1 = float(record->rows[size_t(c.row1)][kColumn].score);
    const float total2 = c.row2 >= 0 ? float(record->rows[size_t(c.row2)][kColumn].score) : 0.0f;
    ASSERT_GT(total1, 0.0f);
    Results(c.row2 >= 0 ? GameMode::kVersus : GameMode::kSolo, total1, total2);
    rig.Record().setup.difficulty[1] = static_cast<Difficulty>(kColumn);
    ASSERT_TRUE(ThroughTheBreakdown());
    const std::vector<const char*> names =
        c.row2 >= 0 ? std::vector<const char*>{"Mira", "Tove"} : std::vector<const char*>{"Mira"};
    for (const char* name : names) {
      ASSERT_FALSE(HighScores()->GetNameBox().IsClosed()) << "no box for " << name;
      TypeName(name);
    }
    ASSERT_TRUE(rig.AnswerBox(1));
    rig.Frames(20);
    ASSERT_EQ(rig.CurrentScreen(), "HighScores");
    ASSERT_EQ(PlayerProfile::Get().GetCurrentTable(), table);
    const std::string leader = c.row2 > c.row1 || c.row2 < 0 ? "Mira" : "Tove";
    EXPECT_EQ(HighScores()->GetHighlightedRow(), c.highlighted);
    const int first = HighScores()->GetFirstVisibleRow();
    ASSERT_LE(first, c.highlighted);
    ASSERT_LT(c.highlighted, first + Frontend::HighScores::kVisibleRows);
    const std::string slot = "0" + std::to_string(c.highlighted - first + 1);
    EXPECT_EQ(Text("playerName" + slot), leader);
    EXPECT_EQ(Text("scorePosNumber" + slot), std::to_string(c.highlighted + 1));

    // What a frame draws: the leader's name on the highlighted plate.
    testing_support::DrawnFrame frame;
    {
      testing_support::DrawnFrameRecorder recorder(rig.Device());
      rig.Frame();
      frame = recorder.Take();
    }
    const auto* highlight = dynamic_cast<const glScene::Sprite*>(rig.FindNode("scoreElementHighlightBut"));
    ASSERT_TRUE(highlight && highlight->GetTexture() && highlight->GetTexture()->GetHandle());
    const platform::RenderTextureId lit = highlight->GetTexture()->GetHandle()->texture;
    const testing_support::DrawnQuad* plate = nullptr;
    for (const testing_support::DrawnQuad& quad : frame.quads)
      if (quad.texture == lit && quad.alpha > 0.5f) plate = &quad;
    ASSERT_NE(plate, nullptr) << "no highlight drawn";
    const testing_support::DrawnText* drawn = nullptr;
    for (const testing_support::DrawnText& text : frame.texts)
      if (text.text == leader && text.Visible()) drawn = &text;
    ASSERT_NE(drawn, nullptr) << leader << " is not drawn";
    EXPECT_TRUE(plate->box.HoldsPoint(drawn->ink.CentreX(), drawn->ink.CentreY()))
        << leader << " at " << drawn->ink.ToString() << ", the highlight at " << plate->box.ToString();
    // The table steps on from there.
    rig.Frames(60);
    rig.Press(InputKey::Up);
    rig.Frames(2);
    EXPECT_EQ(HighScores()->GetHighlightedRow(), c.highlighted - 1);
    rig.Press(InputKey::Return);
    ASSERT_TRUE(rig.RunUntilScreen("SongCompletedScreen"));
  }
}

TEST_F(ScoreScreens, HoldingDownScrollsTheTableFasterAndTheWindowFollows) {
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("BarrelSelect"));
  ASSERT_TRUE(rig.RunUntilScreen("BarrelSelect"));
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("HighScores"));
  rig.SetFrameSeconds(1.0f / 60.0f);
  rig.Frame({InputKey::Down});  // a press: one step
  EXPECT_EQ(HighScores()->GetHighlightedRow(), 1);
  int frames = 0;
  while (HighScores()->GetHighlightedRow() < 24 && frames < 600) {
    rig.Frame({InputKey::Down});
    ++frames;
  }
  EXPECT_EQ(HighScores()->GetHighlightedRow(), 24);
  // 23 repeats: four 0.25 s apart, four 0.125 s apart, then 0.0625 s apart
  // (2.44 s at 60 frames a second; each wait ends on a whole frame).
  EXPECT_NEAR(frames, 60.0 * (4 * 0.25 + 4 * 0.125 + 15 * 0.0625), 8);
  rig.Frames(2);
  EXPECT_EQ(HighScores()->GetFirstVisibleRow(), 21);
  EXPECT_EQ(Text("scorePosNumber04"), "25");
}

}  // namespace
