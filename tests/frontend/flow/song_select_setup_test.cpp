#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content_database.h"
#include "frontend/flow/song_select_setup.h"
#include "game/game_setup.h"

namespace {

using namespace Frontend;

struct Catalogue {
  Catalogue() {
    const char* names[] = {"Solo", "Part 1", "Part 2"};
    for (int i = 0; i < 3; ++i) {
      data[i].name = names[i];
      data[i].filename = std::string("full_") + std::to_string(i) + ".xml";
    }
    soloData.filename = "solo_only.xml";
    av.video_filename = "full.vid";
    full.id = "17";
    full.av = &av;
    for (int i = 0; i < 3; ++i) full.parts[i] = &data[i];
    soloOnly.id = "18";
    soloOnly.av = &av;
    soloOnly.parts[kSongPartSolo] = &soloData;
    noVideo = full;
    noVideo.id = "19";
    noVideo.av = nullptr;
  }
  SongData data[3];
  SongData soloData;
  AV av;
  Song full;
  Song soloOnly;
  Song noVideo;
};

MicrophoneState Mics(int connected) {
  MicrophoneState mics;
  mics.connected = connected;
  mics.first = connected >= 1;
  mics.second = connected >= 2;
  return mics;
}

TEST(SongSelectSetUp, ModePartsDifficultiesAndMicrophonesGiveTheGameSetUp) {
  Catalogue c;
  enum Which { kFull, kSoloOnly, kNoVideo, kNone };
  struct Case {
    const char* what;
    int mode;
    int mics;
    Which song;
    int part0, part1, difficulty0, difficulty1;
    StartResult result;
    int players, gameMode;
    bool challenge;
    std::string track0, track1;
    int written0, written1;
  } cases[] = {
      {"solo, part 2 hard", 2, 1, kFull, 2, 0, 2, 1, StartResult::kStarted, 1, 0, false, "full_2.xml", "", 2, 0},
      {"solo, bad difficulty is easy", 2, 2, kFull, 0, 0, 7, 1, StartResult::kStarted, 1, 0, false, "full_0.xml", "", 0, 0},
      {"challenge", 5, 1, kFull, 0, 0, 1, 1, StartResult::kStarted, 1, 0, true, "full_0.xml", "", 1, 0},
      {"duet", 3, 2, kFull, 1, 2, 0, 2, StartResult::kStarted, 2, 2, false, "full_1.xml", "full_2.xml", 0, 2},
      {"duet on one microphone", 6, 1, kFull, 0, 0, 2, 2, StartResult::kStarted, 1, 4, false, "full_0.xml",
       "full_0.xml", 2, 2},
      // The mode stays the one the singers chose in: a second microphone
      // plugged in meanwhile does not make the duet on one microphone a duet
      // of two singers on the solo track, and the duet of two that lost one
      // asks for it.
      {"duet on one microphone, a second now plugged in", 6, 2, kFull, 0, 0, 1, 1, StartResult::kStarted, 1, 4, false,
       "full_0.xml", "full_0.xml", 1, 1},
      {"duet of two, one microphone left", 3, 1, kFull, 1, 2, 1, 1, StartResult::kNeedMicrophones, 0, 0, false, "", "",
       0, 0},
      {"versus", 4, 2, kFull, 0, 0, 0, 1, StartResult::kStarted, 2, 1, false, "full_0.xml", "full_0.xml", 0, 1},
      {"team duet", 9, 2, kFull, 2, 1, 1, 1, StartResult::kStarted, 2, 6, false, "full_2.xml", "full_1.xml", 1, 1},
      {"team versus", 10, 2, kFull, 0, 0, 2, 0, StartResult::kStarted, 2, 5, false, "full_0.xml", "full_0.xml", 2, 0},
      {"versus, one microphone", 4, 1, kFull, 0, 0, 1, 1, StartResult::kNeedMicrophones, 0, 0, false, "", "", 0, 0},
      {"team duet, one microphone", 9, 1, kFull, 1, 2, 1, 1, StartResult::kNeedMicrophones, 0, 0, false, "", "", 0, 0},
      {"solo, no microphone", 2, 0, kFull, 0, 0, 1, 1, StartResult::kNeedMicrophones, 0, 0, false, "", "", 0, 0},
      {"no song in front", 2, 1, kNone, 0, 0, 1, 1, StartResult::kNoSong, 0, 0, false, "", "", 0, 0},
      {"duet of a solo-only song", 3, 2, kSoloOnly, 1, 2, 1, 1, StartResult::kPartMissing, 0, 0, false, "", "", 0, 0},
      {"solo part 1 of a solo-only song", 2, 1, kSoloOnly, 1, 0, 1, 1, StartResult::kPartMissing, 0, 0, false, "", "",
       0, 0},
      {"versus of a solo-only song", 4, 2, kSoloOnly, 0, 0, 1, 1, StartResult::kStarted, 2, 1, false, "solo_only.xml",
       "solo_only.xml", 1, 1},
      {"gig single", 7, 1, kFull, 0, 0, 1, 1, StartResult::kGig, 1, 0, false, "", "", 0, 0},
      {"gig multi", 8, 2, kFull, 1, 2, 1, 1, StartResult::kGig, 2, 0, false, "", "", 0, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    const Song* songs[] = {&c.full, &c.soloOnly, &c.noVideo, nullptr};
    SongSelectChoices choices;
    choices.part[0] = t.part0;
    choices.part[1] = t.part1;
    choices.difficulty[0] = t.difficulty0;
    choices.difficulty[1] = t.difficulty1;
    GameSetup setup;
    setup.autoplay = 1;
    setup.challenge = 1;
    const StartResult result = SetUpGameFor(t.mode, Mics(t.mics), songs[t.song], choices, &setup);
    ASSERT_EQ(result, t.result);
    if (result != StartResult::kStarted && result != StartResult::kGig) {
      EXPECT_EQ(setup.autoplay, 1);  // untouched
      continue;
    }
    EXPECT_EQ(setup.autoplay, 0);
    EXPECT_EQ(setup.songId, songs[t.song]->id);
    EXPECT_EQ(setup.videoFile, "full.vid");
    EXPECT_EQ(setup.playerCount, t.players);
    EXPECT_EQ(setup.challenge, t.challenge ? 1 : 0);
    EXPECT_EQ(setup.gig, result == StartResult::kGig ? 1 : 0);
    if (result == StartResult::kGig) continue;
    EXPECT_EQ(static_cast<int>(setup.gameMode), t.gameMode);
    EXPECT_EQ(setup.trackFile[0], t.track0);
    EXPECT_EQ(setup.trackFile[1], t.track1);
    EXPECT_EQ(setup.difficulty[0], t.written0);
    EXPECT_EQ(setup.difficulty[1], t.written1);
  }
}

TEST(SongSelectSetUp, ASongWithoutVideoStartsWithNoVideoFile) {
  Catalogue c;
  GameSetup setup;
  setup.videoFile = "stale.vid";
  ASSERT_EQ(SetUpGameFor(2, Mics(1), &c.noVideo, DefaultChoices(PartLayout::kFree), &setup), StartResult::kStarted);
  EXPECT_EQ(setup.videoFile, "");
  EXPECT_EQ(setup.songId, "19");
}

TEST(SongSelectModes, NamesTitlesAndTheDuetsMicrophoneSwitch) {
  struct Case {
    const char* name;
    int mode;
    const char* title;
  } cases[] = {
      {"SongSelectSolo", 2, "SONGSELECT_TitleSolo"},
      {"SongSelectDuet", 3, "SONGSELECT_TitleDuet"},
      {"SongSelectVersus", 4, "SONGSELECT_TitleVersus"},
      {"SongSelectChallengeOnYourOwn", 5, "SONGSELECT_TitleOwn"},
      {"GigModeSingle", 7, "SONGSELECT_TitleGig"},
      {"GigModeMulti", 8, "SONGSELECT_TitleGig"},
      {"TeamSongSelectDuet", 9, "SONGSELECT_TitleTeamDuet"},
      {"TeamSongSelectVersus", 10, "SONGSELECT_TitleTeamVersus"},
  };
  for (const Case& c : cases) {
    const SongSelectMode* row = FindSongSelectModeByName(c.name);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row->mode, c.mode);
    EXPECT_STREQ(row->titleKey, c.title);
  }
  EXPECT_EQ(FindSongSelectModeByName(""), nullptr);
  EXPECT_STREQ(FindSongSelectMode(ModeForMicrophones(3, 1))->titleKey, "SONGSELECT_TitleSingleMicDuet");
  EXPECT_EQ(ModeForMicrophones(6, 2), 3);
  EXPECT_EQ(ModeForMicrophones(4, 1), 4);
}

TEST(SongSelectModes, MicrophoneRequirement) {
  struct Case {
    int mode;
    MicrophoneState mics;
    bool ok;
  } cases[] = {
      {2, {1, true, false}, true},
      {2, {1, false, true}, false},  // only the second microphone
      {2, {0, false, false}, false},
      {6, {1, true, false}, true},
      {4, {1, true, false}, false},
      {4, {2, true, true}, true},
      {8, {2, true, false}, false},
      {10, {2, true, true}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MicrophonesSatisfy(c.mode, c.mics), c.ok) << c.mode << " with " << c.mics.connected;
  }
}

TEST(SongSelectModes, MicrophonePromptAnswers) {
  using O = MicrophonePromptOutcome;
  struct Case {
    int mode;
    int answer;
    MicrophoneState refreshed;
    O outcome;
  } cases[] = {
      {2, kMicrophoneLeaveAnswer, {1, true, false}, O::kLeave},
      {2, 0, {1, true, false}, O::kRetry},
      {2, 0, {1, false, true}, O::kChooseMicrophone},
      {4, 0, {1, true, false}, O::kChooseMicrophone},  // two singers need the second
      {4, 0, {2, true, true}, O::kRetry},
      {9, kMicrophoneLeaveAnswer, {0, false, false}, O::kLeave},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnswerMicrophonePrompt(c.mode, c.answer, c.refreshed), c.outcome) << c.mode << " " << c.answer;
  }
}

TEST(SongSelectList, StandardSongsOfTheLanguageInCatalogueOrder) {
  ContentDatabase content;
  ASSERT_TRUE(content.LoadFromText(R"(<Content>
    <Song_table>
      <Song id="5" name="a"/>
      <Song id="1000" name="academy"/>
      <Song id="939" name="other language"/>
      <Song id="940" name="own first"/>
      <Song id="944" name="own last"/>
      <Song id="945" name="next language"/>
      <Song id="1" name="b"/>
    </Song_table></Content>)"));
  std::vector<std::string> ids;
  for (const Song* song : BuildSongList(content, 8)) ids.push_back(song->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"5", "940", "944", "1"}));
  ids.clear();
  for (const Song* song : BuildSongList(content, 7)) ids.push_back(song->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"5", "939", "1"}));
}

TEST(SongSelectChoice, DuetSingersNeverShareAPartAndTheOneMicDuetSharesItsDifficulty) {
  SongSelectChoices duet = DefaultChoices(PartLayout::kDuet);
  EXPECT_EQ(duet.part[0], 1);
  EXPECT_EQ(duet.part[1], 2);
  ChoosePart(3, 0, 2, &duet);
  EXPECT_EQ(duet.part[0], 2);
  EXPECT_EQ(duet.part[1], 1);
  ChoosePart(9, 1, 2, &duet);
  EXPECT_EQ(duet.part[0], 1);

  SongSelectChoices solo = DefaultChoices(PartLayout::kFree);
  ChoosePart(2, 0, 2, &solo);
  EXPECT_EQ(solo.part[1], 0);  // no partner to move

  SongSelectChoices oneMic = DefaultChoices(PartLayout::kSingle);
  ChooseDifficulty(6, 1, 2, &oneMic);
  EXPECT_EQ(oneMic.difficulty[0], 2);
  ChooseDifficulty(4, 1, 0, &oneMic);
  EXPECT_EQ(oneMic.difficulty[0], 2);  // versus singers choose apart
}

TEST(SongSelectChoice, ColumnsWrapAtBothEnds) {
  EXPECT_EQ(StepPart(PartLayout::kFree, 0, -1), 2);
  EXPECT_EQ(StepPart(PartLayout::kFree, 2, +1), 0);
  EXPECT_EQ(StepPart(PartLayout::kDuet, 1, -1), 2);
  EXPECT_EQ(StepPart(PartLayout::kDuet, 2, +1), 1);
  EXPECT_EQ(StepPart(PartLayout::kSingle, 0, +1), 0);
  EXPECT_EQ(StepDifficulty(0, -1), 2);
  EXPECT_EQ(StepDifficulty(2, +1), 0);
}

TEST(SongSelectChoice, PartFilesAndLabels) {
  Catalogue c;
  EXPECT_EQ(GetPartSongDataId(&c.full, 1), "full_1.xml");
  EXPECT_EQ(GetPartSongDataId(&c.full, 3), "");
  EXPECT_EQ(GetPartSongDataId(&c.full, -1), "");
  EXPECT_EQ(GetPartSongDataId(&c.soloOnly, 2), "");
  EXPECT_EQ(GetPartSongDataId(nullptr, 0), "");
  EXPECT_EQ(PartLabelString("Full Cast"), 375);
  EXPECT_EQ(PartLabelString("Part 1"), 245);
  EXPECT_EQ(PartLabelString("Part 2"), 246);
  EXPECT_EQ(PartLabelString("Lead"), 0);
}

// The roll-out walk per mode: each row is the path of Advance from song focus
// to the start button, then StepBack retraces it to rolling in.
TEST(SongSelectMenu, AdvanceAndStepBackWalkTheColumnsPerMode) {
  using V = SongSelectView;
  struct Step {
    V view;
    int singer;
  };
  struct Case {
    int mode;
    std::vector<Step> path;
  } cases[] = {
      {2, {{V::kSongFocus, 0}, {V::kPartColumn, 0}, {V::kDifficultyColumn, 0}, {V::kStartButton, 0}}},
      {7, {{V::kSongFocus, 0}, {V::kPartColumn, 0}, {V::kDifficultyColumn, 0}, {V::kStartButton, 0}}},
      {3,
       {{V::kSongFocus, 0},
        {V::kPartColumn, 0},
        {V::kDifficultyColumn, 0},
        {V::kPartColumn, 1},
        {V::kDifficultyColumn, 1},
        {V::kStartButton, 1}}},
      {4, {{V::kSongFocus, 0}, {V::kDifficultyColumn, 0}, {V::kDifficultyColumn, 1}, {V::kStartButton, 1}}},
      {6, {{V::kSongFocus, 0}, {V::kDifficultyColumn, 0}, {V::kStartButton, 0}}},
      {10, {{V::kSongFocus, 0}, {V::kDifficultyColumn, 0}, {V::kDifficultyColumn, 1}, {V::kStartButton, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    MenuPosition at{c.path[0].view, c.path[0].singer};
    for (size_t i = 1; i < c.path.size(); ++i) {
      at = Advance(c.mode, at);
      EXPECT_EQ(at.view, c.path[i].view) << "forward " << i;
      EXPECT_EQ(at.singer, c.path[i].singer) << "forward " << i;
    }
    EXPECT_EQ(Advance(c.mode, at).view, V::kStartButton);
    for (size_t i = c.path.size() - 1; i > 0; --i) {
      at = StepBack(c.mode, at);
      EXPECT_EQ(at.view, c.path[i - 1].view) << "back " << i;
      EXPECT_EQ(at.singer, c.path[i - 1].singer) << "back " << i;
    }
    EXPECT_EQ(StepBack(c.mode, at).view, V::kRollingIn);
  }
}

TEST(SongSelectMenu, ChoiceMarkersShareARowOnlyBetweenTwoSingers) {
  struct Case {
    int mode;
    int indices[2];
    bool show0, show1, both;
    float y0, y1;
  } cases[] = {
      {2, {2, 0}, true, false, false, 75.0f, -75.0f},   // a lone singer: its own marker only
      {2, {1, 1}, true, false, false, 0.0f, 0.0f},
      {3, {0, 1}, true, true, false, -75.0f, 0.0f},
      {4, {2, 2}, false, false, true, 75.0f, 75.0f},   // the same difficulty: the shared marker
      {6, {1, 1}, true, false, false, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const ChoiceMarkers markers = PlaceChoiceMarkers(c.mode, c.indices);
    EXPECT_EQ(markers.showSinger[0], c.show0);
    EXPECT_EQ(markers.showSinger[1], c.show1);
    EXPECT_EQ(markers.showBoth, c.both);
    EXPECT_FLOAT_EQ(markers.singerY[0], c.y0);
    EXPECT_FLOAT_EQ(markers.singerY[1], c.y1);
    if (c.both) {
      EXPECT_FLOAT_EQ(markers.bothY, c.y0);
    }
  }
}

TEST(SongSelectMenu, InfoBarStringsPerView) {
  using V = SongSelectView;
  struct Case {
    bool gig;
    V view;
    int singer;
    int gigSongs;
    std::vector<int> ids;
  } cases[] = {
      {false, V::kBrowse, 0, 0, {358, 348}},
      {false, V::kStartButton, 1, 0, {349, 65, 348}},
      // The song and its columns name their keys (they showed only the way back),
      // in a gig as in a single song.
      {false, V::kSongFocus, 0, 0, {1311, 348}},
      {false, V::kPartColumn, 0, 0, {1309, 348}},
      {false, V::kDifficultyColumn, 1, 0, {1310, 348}},
      {true, V::kBrowse, 0, 3, {349, 294, 348}},
      {true, V::kGigStart, 0, 5, {349, 65, 348}},
      {true, V::kPartColumn, 1, 1, {349, 75, 348}},
      {true, V::kDifficultyColumn, 0, 1, {349, 76, 348}},
      {true, V::kStartButton, 0, 1, {349, 297, 348}},
      {true, V::kSongFocus, 0, 1, {1311, 348}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InfoBarStrings(c.gig, c.view, c.singer, c.gigSongs), c.ids)
        << c.gig << " " << static_cast<int>(c.view);
  }
}

}  // namespace
