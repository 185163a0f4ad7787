// The road after a song through the headless frontend: a song started from
// the song select (solo) or from a prepared set-up, sung by autoplay, its
// score breakdown, the name typed for the high-score table, the
// save prompt answered, the song-completed menu, and back to the song select;
// the profile written to disk holds the new entry. Solo, versus and duet.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/content_database.h"
#include "content/player_profile.h"
#include "data/save_file.h"
#include "frontend/frontend_manager.h"
#include "frontend/results/final_score_breakdown.h"
#include "frontend/results/high_scores_screen.h"
#include "frontend/screen_manager.h"
#include "frontend/song_play.h"
#include "platform/fake/fake_movie.h"
#include "support/frontend_rig.h"

namespace {

using platform::InputKey;
using testing_support::FrontendRig;

constexpr int kSongFrames = 60 * 30;  // a demo song and its lead-in at 30 frames a second

struct RoadCase {
  const char* name;
  GameMode gameMode;
  int players;
  std::vector<std::string> names;  // typed per ranking player
  const char* songSelect;
  // Presses on the song select after its menu rolled out, up to the start
  // button's Accept; none: the set-up is written by the test.
  std::vector<InputKey> choose;
};

constexpr int kRollFrames = 15;  // the song select's roll-out runs 0.3 s

class AfterSongRoad : public testing::TestWithParam<RoadCase> {
 protected:
  void SetUp() override {
    PlayerProfile::Get().Reset();
    PlayerProfile::Get().SetSavingEnabled(true);
    rig.SetSavePromptEnabled(true);
    rig.Movies().defaults.frameCount = kSongFrames;
    rig.Movies().defaults.rate = 30;
  }

  Frontend::HighScores* HighScores() {
    return dynamic_cast<Frontend::HighScores*>(rig.Manager().GetScreenManager().FindScreen("HighScores"));
  }

  // Clears the field and types the name, one character a frame, then accepts
  // it and chooses Done.
  void TypeName(const std::string& name) {
    rig.Press(InputKey::Return);  // into the field
    for (int i = 0; i < 70; ++i) {
      rig.TypeBackspace();
      rig.Frame();
    }
    size_t at = 0;
    while (at < name.size()) {
      size_t length = 1;
      while (at + length < name.size() && (static_cast<unsigned char>(name[at + length]) & 0xC0) == 0x80) ++length;
      rig.TypeText(name.substr(at, length));
      rig.Frame();
      at += length;
    }
    rig.Press(InputKey::Return);  // the name stands; Done is chosen
    rig.Press(InputKey::Return);  // Done
  }

  std::string Road(size_t from) const {
    std::string road;
    for (size_t i = from; i < rig.Trace().size(); ++i) road += rig.Trace()[i] + " ";
    return road;
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
};

TEST_P(AfterSongRoad, SongBreakdownNamesSaveAndBackToTheSongSelect) {
  const RoadCase& c = GetParam();
  // The rig's play, or the one the song select starts.
  GameSetup* setup = &rig.Record().setup;
  size_t from = rig.Trace().size();
  std::vector<std::string> expected;
  if (c.choose.empty()) {
    ASSERT_TRUE(rig.SetUpStandardSong(c.gameMode, c.players));
    setup->autoplay = 1;
    ASSERT_TRUE(rig.EnterWithSong("LyrvanGame"));
  } else {
    // From the song select, as a player starts a song.
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("QuickPlay"));
    ASSERT_TRUE(rig.RunUntilScreen("QuickPlay"));
    rig.Manager().SetReturnScreen("QuickPlay");
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen(c.songSelect));
    ASSERT_TRUE(rig.RunUntilScreen(c.songSelect));
    from = rig.Trace().size() - 1;
    expected.push_back(c.songSelect);
    rig.Press(InputKey::Return);  // the menu rolls out
    rig.Frames(kRollFrames);
    for (InputKey key : c.choose) rig.Press(key);
    ASSERT_EQ(rig.PlayOfSongScreen(), nullptr) << "nothing started before the start button";
    rig.Press(InputKey::Return);
    ASSERT_NE(rig.PlayOfSongScreen(), nullptr) << "the song select handed the song screen no play";
    setup = &rig.PlayOfSongScreen()->game.setup;
    ASSERT_NE(setup->songId, "") << "the song select wrote no set-up";
    ASSERT_EQ(setup->gameMode, c.gameMode);
    setup->autoplay = 1;  // sung exactly, as the attract replay sings
  }
  const std::string songId = setup->songId;
  const int difficulty[2] = {static_cast<int>(setup->difficulty[0]), static_cast<int>(setup->difficulty[1])};
  rig.Movies().AddFile(setup->videoFile);
  ASSERT_TRUE(rig.RunUntilScreen("FinalScoreBreakdown", kSongFrames + 200));
  auto* breakdown = dynamic_cast<Frontend::FinalScoreBreakdown*>(rig.Manager().GetScreenManager().GetCurrentScreen());
  ASSERT_NE(breakdown, nullptr);
  for (int i = 0; i < 600 && !breakdown->GetTally().IsDone(); ++i) rig.Frame();
  ASSERT_TRUE(breakdown->GetTally().IsDone());
  const int totals[2] = {breakdown->GetTally().GetTotal(0), breakdown->GetTally().GetTotal(1)};
  rig.Press(InputKey::Return);  // the ranking
  EXPECT_EQ(breakdown->GetState(), Frontend::FinalScoreBreakdown::kRanking);
  rig.Frames(60);
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("HighScores"));
  ASSERT_TRUE(HighScores()->IsNameEntryActive());
  for (const std::string& name : c.names) {
    ASSERT_TRUE(HighScores()->IsNameEntryActive());
    TypeName(name);
  }
  rig.Frames(2);
  ASSERT_NE(rig.ShowingBox(), nullptr) << "the save prompt follows the last name " << Road(from);
  ASSERT_TRUE(rig.AnswerBox(0));
  EXPECT_EQ(rig.SaveRequests(), 1);
  EXPECT_EQ(rig.SavesWritten(), 1);
  rig.Frames(20);  // the input pause after the prompt
  ASSERT_EQ(rig.CurrentScreen(), "HighScores") << Road(from);
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen("SongCompletedScreen")) << Road(from);
  rig.Press(InputKey::Down);  // another song
  rig.Press(InputKey::Return);
  ASSERT_TRUE(rig.RunUntilScreen(c.songSelect));
  std::vector<std::string> road;
  for (size_t i = from; i < rig.Trace().size(); ++i) road.push_back(rig.Trace()[i]);
  for (const char* screen : {"LyrvanGame", "FinalScoreBreakdown", "HighScores", "SongCompletedScreen"})
    expected.push_back(screen);
  expected.push_back(c.songSelect);
  EXPECT_EQ(road, expected);

  // The profile on disk, read back as a new start-up would.
  std::ifstream file(rig.SaveFolder() + "/file.sav", std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), kSaveBlockSize);
  PlayerProfile loaded;
  std::memcpy(loaded.GetSaveBlock(), bytes.data(), bytes.size());
  loaded.UnpackTables();
  const int table = PlayerProfile::GetSongTableIndex(songId);
  const SongRecord* record = loaded.GetTableRecord(table);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->playCount, 1);
  for (size_t p = 0; p < c.names.size(); ++p) {
    bool found = false;
    for (const auto& row : record->rows) {
      const HighScoreEntry& entry = row[size_t(difficulty[p])];
      if (entry.score == totals[p] && std::string(entry.name) == c.names[p]) found = true;
    }
    EXPECT_TRUE(found) << "player " << p + 1 << "'s entry " << c.names[p] << " " << totals[p];
  }
  EXPECT_EQ(loaded.PlayerName1(), c.names[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AfterSongRoad,
    testing::Values(RoadCase{"solo",
                             GameMode::kSolo,
                             1,
                             {"Вика"},
                             "SongSelectSolo",
                             {InputKey::Return, InputKey::Down, InputKey::Return, InputKey::Up, InputKey::Return}},
                    RoadCase{"versus", GameMode::kVersus, 2, {"Ana", "Бо"}, "SongSelectVersus", {}},
                    RoadCase{"duet", GameMode::kDuet, 2, {"Lea", "Ян"}, "SongSelectDuet", {}}),
    [](const testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

}  // namespace
