/*
 * Tests the song-select helpers against small hand-built data. They cover how SetUpGameFor turns a
 * mode, the microphone state, a song and the singers' choices into a GameSetup, and how modes are
 * looked up and checked against the microphones. They also cover how the catalogue is filtered
 * into a song list, how part and difficulty choices move and wrap, how the menu walks its columns,
 * where choice markers sit, and which info-bar strings each view shows. Most tests are tables of
 * cases run in a loop, and each test builds its own data so no state carries over between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content_database.h"
#include "frontend/flow/song_select_setup.h"
#include "game/game_setup.h"

namespace {

using namespace Frontend;
using S = SongSelectKind;

// Holds the songs for the tests: full has all three parts (files full_0.xml to full_2.xml),
// soloOnly has only the kSongPartSolo part, and noVideo has no AV. Each Song points into this
// struct's own members, so a copy of a Catalogue would still point into the original.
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
    // Copying full also copies its part pointers, so noVideo shares data[] with full; only the id
    // and av are changed after the copy.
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

// Fills the microphone slots in order: 0 gives none, 1 gives the first only, and 2 gives both.
// States with only the second microphone are written as literal braces in the later tests.
MicrophoneState Mics(int connected) {
  MicrophoneState mics;
  mics.connected = connected;
  mics.first = connected >= 1;
  mics.second = connected >= 2;
  return mics;
}

// Each case gives the mode, the connected microphones, which song is in front and the raw choices,
// then the expected result and fields. Difficulties are passed as ints so out-of-range values can
// be tried: "solo, bad difficulty is easy" passes 7 and expects 0 to be written. Solo writes 0 for
// the second singer whatever was chosen ("part 2 hard" passes 2,1 and expects 2,0). Versus of a
// solo-only song puts solo_only.xml on both tracks.
TEST(SongSelectSetUp, ModePartsDifficultiesAndMicrophonesGiveTheGameSetUp) {
  Catalogue c;
  enum Which { kFull, kSoloOnly, kNoVideo, kNone };
  struct Case {
    const char* what;
    SongSelectKind mode;
    int mics;
    Which song;
    int part0, part1, difficulty0, difficulty1;
    StartResult result;
    int players, gameMode;
    bool challenge;
    std::string track0, track1;
    int written0, written1;
  } cases[] = {
      {"solo, part 2 hard", S::kSolo, 1, kFull, 2, 0, 2, 1, StartResult::kStarted, 1, 0, false, "full_2.xml", "", 2, 0},
      {"solo, bad difficulty is easy", S::kSolo, 2, kFull, 0, 0, 7, 1, StartResult::kStarted, 1, 0, false, "full_0.xml",
       "", 0, 0},
      {"challenge", S::kChallenge, 1, kFull, 0, 0, 1, 1, StartResult::kStarted, 1, 0, true, "full_0.xml", "", 1, 0},
      {"duet", S::kDuet, 2, kFull, 1, 2, 0, 2, StartResult::kStarted, 2, 2, false, "full_1.xml", "full_2.xml", 0, 2},
      {"duet on one microphone", S::kSingleMicDuet, 1, kFull, 0, 0, 2, 2, StartResult::kStarted, 1, 4, false,
       "full_0.xml", "full_0.xml", 2, 2},
      // The mode stays the one the singers chose in: a second microphone
      // plugged in meanwhile does not make the duet on one microphone a duet
      // of two singers on the solo track, and the duet of two that lost one
      // asks for it.
      {"duet on one microphone, a second now plugged in", S::kSingleMicDuet, 2, kFull, 0, 0, 1, 1,
       StartResult::kStarted, 1, 4, false, "full_0.xml", "full_0.xml", 1, 1},
      {"duet of two, one microphone left", S::kDuet, 1, kFull, 1, 2, 1, 1, StartResult::kNeedMicrophones, 0, 0, false,
       "", "", 0, 0},
      {"versus", S::kVersus, 2, kFull, 0, 0, 0, 1, StartResult::kStarted, 2, 1, false, "full_0.xml", "full_0.xml", 0,
       1},
      {"team duet", S::kTeamDuet, 2, kFull, 2, 1, 1, 1, StartResult::kStarted, 2, 6, false, "full_2.xml", "full_1.xml",
       1, 1},
      {"team versus", S::kTeamVersus, 2, kFull, 0, 0, 2, 0, StartResult::kStarted, 2, 5, false, "full_0.xml",
       "full_0.xml", 2, 0},
      {"versus, one microphone", S::kVersus, 1, kFull, 0, 0, 1, 1, StartResult::kNeedMicrophones, 0, 0, false, "", "",
       0, 0},
      {"team duet, one microphone", S::kTeamDuet, 1, kFull, 1, 2, 1, 1, StartResult::kNeedMicrophones, 0, 0, false, "",
       "", 0, 0},
      {"solo, no microphone", S::kSolo, 0, kFull, 0, 0, 1, 1, StartResult::kNeedMicrophones, 0, 0, false, "", "", 0, 0},
      {"no song in front", S::kSolo, 1, kNone, 0, 0, 1, 1, StartResult::kNoSong, 0, 0, false, "", "", 0, 0},
      {"duet of a solo-only song", S::kDuet, 2, kSoloOnly, 1, 2, 1, 1, StartResult::kPartMissing, 0, 0, false, "", "",
       0, 0},
      {"solo part 1 of a solo-only song", S::kSolo, 1, kSoloOnly, 1, 0, 1, 1, StartResult::kPartMissing, 0, 0, false,
       "", "", 0, 0},
      {"versus of a solo-only song", S::kVersus, 2, kSoloOnly, 0, 0, 1, 1, StartResult::kStarted, 2, 1, false,
       "solo_only.xml", "solo_only.xml", 1, 1},
      {"gig single", S::kGigSingle, 1, kFull, 0, 0, 1, 1, StartResult::kGig, 1, 0, false, "", "", 0, 0},
      {"gig multi", S::kGigMulti, 2, kFull, 1, 2, 1, 1, StartResult::kGig, 2, 0, false, "", "", 0, 0},
  };
  // SCOPED_TRACE tags every failure below with the case's description.
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    // Indexed by Which, so kNone hands SetUpGameFor a null song, as in the "no song in front"
    // case.
    const Song* songs[] = {&c.full, &c.soloOnly, &c.noVideo, nullptr};
    SongSelectChoices choices;
    choices.part[0] = t.part0;
    choices.part[1] = t.part1;
    choices.difficulty[0] = static_cast<Difficulty>(t.difficulty0);
    choices.difficulty[1] = static_cast<Difficulty>(t.difficulty1);
    GameSetup setup;
    // Both fields start at 1, so the checks below can tell which fields SetUpGameFor overwrites.
    // On a refusal, autoplay must still be 1.
    setup.autoplay = 1;
    setup.challenge = 1;
    const StartResult result = SetUpGameFor(t.mode, Mics(t.mics), songs[t.song], choices, &setup);
    ASSERT_EQ(result, t.result);
    // kNeedMicrophones, kNoSong and kPartMissing must leave the setup alone; only a start or a gig
    // fills it in.
    if (result != StartResult::kStarted && result != StartResult::kGig) {
      EXPECT_EQ(setup.autoplay, 1);  // untouched
      continue;
    }
    EXPECT_EQ(setup.autoplay, 0);
    EXPECT_EQ(setup.songId, songs[t.song]->id);
    // Every started case uses full or soloOnly, and both share the same AV, so the video file is
    // always full.vid here.
    EXPECT_EQ(setup.videoFile, "full.vid");
    EXPECT_EQ(setup.playerCount, t.players);
    EXPECT_EQ(setup.challenge, t.challenge ? 1 : 0);
    EXPECT_EQ(setup.gig, result == StartResult::kGig ? 1 : 0);
    // A gig result is checked only on the shared fields; the mode, tracks and difficulties are not
    // checked for gigs.
    if (result == StartResult::kGig) continue;
    EXPECT_EQ(static_cast<int>(setup.gameMode), t.gameMode);
    EXPECT_EQ(setup.trackFile[0], t.track0);
    EXPECT_EQ(setup.trackFile[1], t.track1);
    EXPECT_EQ(static_cast<int>(setup.difficulty[0]), t.written0);
    EXPECT_EQ(static_cast<int>(setup.difficulty[1]), t.written1);
  }
}

// The stale file name is set first, so an empty result shows the field is cleared rather than just
// left at its default.
TEST(SongSelectSetUp, ASongWithoutVideoStartsWithNoVideoFile) {
  Catalogue c;
  GameSetup setup;
  setup.videoFile = "stale.vid";
  ASSERT_EQ(SetUpGameFor(S::kSolo, Mics(1), &c.noVideo, DefaultChoices(PartLayout::kFree), &setup),
            StartResult::kStarted);
  EXPECT_EQ(setup.videoFile, "");
  EXPECT_EQ(setup.songId, "19");
}

// Looks up each mode by name and checks its kind and title key. Both gig modes share one title.
TEST(SongSelectModes, NamesTitlesAndTheDuetsMicrophoneSwitch) {
  struct Case {
    const char* name;
    SongSelectKind mode;
    const char* title;
  } cases[] = {
      {"SongSelectSolo", S::kSolo, "SONGSELECT_TitleSolo"},
      {"SongSelectDuet", S::kDuet, "SONGSELECT_TitleDuet"},
      {"SongSelectVersus", S::kVersus, "SONGSELECT_TitleVersus"},
      {"SongSelectChallengeOnYourOwn", S::kChallenge, "SONGSELECT_TitleOwn"},
      {"GigModeSingle", S::kGigSingle, "SONGSELECT_TitleGig"},
      {"GigModeMulti", S::kGigMulti, "SONGSELECT_TitleGig"},
      {"TeamSongSelectDuet", S::kTeamDuet, "SONGSELECT_TitleTeamDuet"},
      {"TeamSongSelectVersus", S::kTeamVersus, "SONGSELECT_TitleTeamVersus"},
  };
  for (const Case& c : cases) {
    const SongSelectMode* row = FindSongSelectModeByName(c.name);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row->mode, c.mode);
    EXPECT_STREQ(row->titleKey, c.title);
  }
  // An empty name matches no row.
  EXPECT_EQ(FindSongSelectModeByName(""), nullptr);
  // Duet with one microphone becomes the one-microphone duet, and that mode with two microphones
  // becomes the duet again. Versus is not switched and is left to the microphone prompt.
  EXPECT_STREQ(FindSongSelectMode(ModeForMicrophones(S::kDuet, 1))->titleKey, "SONGSELECT_TitleSingleMicDuet");
  EXPECT_EQ(ModeForMicrophones(S::kSingleMicDuet, 2), S::kDuet);
  EXPECT_EQ(ModeForMicrophones(S::kVersus, 1), S::kVersus);
}

// The braces read {connected, first, second}. The count alone is not enough: solo with only the
// second microphone fails, and GigMulti with a count of 2 but no second microphone fails.
TEST(SongSelectModes, MicrophoneRequirement) {
  struct Case {
    SongSelectKind mode;
    MicrophoneState mics;
    bool ok;
  } cases[] = {
      {S::kSolo, {1, true, false}, true},      {S::kSolo, {1, false, true}, false},  // only the second microphone
      {S::kSolo, {0, false, false}, false},    {S::kSingleMicDuet, {1, true, false}, true},
      {S::kVersus, {1, true, false}, false},   {S::kVersus, {2, true, true}, true},
      {S::kGigMulti, {2, true, false}, false}, {S::kTeamVersus, {2, true, true}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MicrophonesSatisfy(c.mode, c.mics), c.ok) << static_cast<int>(c.mode) << " with " << c.mics.connected;
  }
}

// The leave answer leaves whatever the state is. Any other answer checks the refreshed state:
// kRetry if it now satisfies the mode, otherwise kChooseMicrophone.
TEST(SongSelectModes, MicrophonePromptAnswers) {
  using O = MicrophonePromptOutcome;
  struct Case {
    SongSelectKind mode;
    int answer;
    MicrophoneState refreshed;
    O outcome;
  } cases[] = {
      {S::kSolo, kMicrophoneLeaveAnswer, {1, true, false}, O::kLeave},
      {S::kSolo, 0, {1, true, false}, O::kRetry},
      {S::kSolo, 0, {1, false, true}, O::kChooseMicrophone},
      {S::kVersus, 0, {1, true, false}, O::kChooseMicrophone},  // two singers need the second
      {S::kVersus, 0, {2, true, true}, O::kRetry},
      {S::kTeamDuet, kMicrophoneLeaveAnswer, {0, false, false}, O::kLeave},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnswerMicrophonePrompt(c.mode, c.answer, c.refreshed), c.outcome)
        << static_cast<int>(c.mode) << " " << c.answer;
  }
}

// With language 8 the list keeps 940 and 944 but drops 939 and 945; with 7 it keeps only 939. Ids
// 1000, 5 and 1 show the rest of the filter: 1000 is dropped for both languages, while 5 and 1 are
// kept for both.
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
  // The expected order is the table's order, not the ids' order: "5" comes before "1".
  EXPECT_EQ(ids, (std::vector<std::string>{"5", "940", "944", "1"}));
  ids.clear();
  for (const Song* song : BuildSongList(content, 7)) ids.push_back(song->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"5", "939", "1"}));
}

// Duet defaults to parts 1 and 2. When singer 0 takes part 2, the partner moves to part 1, so the
// two never share a part. Team duet does the same from singer 1's side.
TEST(SongSelectChoice, DuetSingersNeverShareAPartAndTheOneMicDuetSharesItsDifficulty) {
  SongSelectChoices duet = DefaultChoices(PartLayout::kDuet);
  EXPECT_EQ(duet.part[0], 1);
  EXPECT_EQ(duet.part[1], 2);
  ChoosePart(S::kDuet, 0, 2, &duet);
  EXPECT_EQ(duet.part[0], 2);
  EXPECT_EQ(duet.part[1], 1);
  ChoosePart(S::kTeamDuet, 1, 2, &duet);
  EXPECT_EQ(duet.part[0], 1);

  SongSelectChoices solo = DefaultChoices(PartLayout::kFree);
  // Solo has no partner, so part[1] keeps its default of 0.
  ChoosePart(S::kSolo, 0, 2, &solo);
  EXPECT_EQ(solo.part[1], 0);  // no partner to move

  SongSelectChoices oneMic = DefaultChoices(PartLayout::kSingle);
  // In the one-microphone duet a choice by singer 1 is written to slot 0, since both singers share
  // one difficulty.
  ChooseDifficulty(S::kSingleMicDuet, 1, Difficulty::kHard, &oneMic);
  EXPECT_EQ(oneMic.difficulty[0], Difficulty::kHard);
  ChooseDifficulty(S::kVersus, 1, Difficulty::kEasy, &oneMic);
  EXPECT_EQ(oneMic.difficulty[0], Difficulty::kHard);  // versus singers choose apart
}

// Free parts wrap over 0..2, duet parts over 1..2, and the single layout stays on 0. Difficulty
// wraps between easy and hard in both directions.
TEST(SongSelectChoice, ColumnsWrapAtBothEnds) {
  EXPECT_EQ(StepPart(PartLayout::kFree, 0, -1), 2);
  EXPECT_EQ(StepPart(PartLayout::kFree, 2, +1), 0);
  EXPECT_EQ(StepPart(PartLayout::kDuet, 1, -1), 2);
  EXPECT_EQ(StepPart(PartLayout::kDuet, 2, +1), 1);
  EXPECT_EQ(StepPart(PartLayout::kSingle, 0, +1), 0);
  EXPECT_EQ(StepDifficulty(Difficulty::kEasy, -1), Difficulty::kHard);
  EXPECT_EQ(StepDifficulty(Difficulty::kHard, +1), Difficulty::kEasy);
}

// An index of 3 or -1, a part the song lacks, and a null song all give an empty file name.
TEST(SongSelectChoice, PartFilesAndLabels) {
  Catalogue c;
  EXPECT_EQ(GetPartSongDataId(&c.full, 1), "full_1.xml");
  EXPECT_EQ(GetPartSongDataId(&c.full, 3), "");
  EXPECT_EQ(GetPartSongDataId(&c.full, -1), "");
  EXPECT_EQ(GetPartSongDataId(&c.soloOnly, 2), "");
  EXPECT_EQ(GetPartSongDataId(nullptr, 0), "");
  // Maps known part labels to string ids and gives 0 for an unknown label.
  EXPECT_EQ(PartLabelString("Full Cast"), 375);
  EXPECT_EQ(PartLabelString("Part 1"), 245);
  EXPECT_EQ(PartLabelString("Part 2"), 246);
  EXPECT_EQ(PartLabelString("Lead"), 0);
}

// The roll-out walk per mode: each row is the path of Advance from song focus
// to the start button, then StepBack retraces it to rolling in.
TEST(SongSelectMenu, AdvanceAndStepBackWalkTheColumnsPerMode) {
  using V = SongSelectView;
  // One stop on the walk: the view that has focus and which singer's column it is.
  struct Step {
    V view;
    int singer;
  };
  // Versus and team versus skip the part column, the one-microphone duet has a single difficulty
  // column, and the duet visits each singer's part and difficulty in turn.
  struct Case {
    SongSelectKind mode;
    std::vector<Step> path;
  } cases[] = {
      {S::kSolo, {{V::kSongFocus, 0}, {V::kPartColumn, 0}, {V::kDifficultyColumn, 0}, {V::kStartButton, 0}}},
      {S::kGigSingle, {{V::kSongFocus, 0}, {V::kPartColumn, 0}, {V::kDifficultyColumn, 0}, {V::kStartButton, 0}}},
      {S::kDuet,
       {{V::kSongFocus, 0},
        {V::kPartColumn, 0},
        {V::kDifficultyColumn, 0},
        {V::kPartColumn, 1},
        {V::kDifficultyColumn, 1},
        {V::kStartButton, 1}}},
      {S::kVersus, {{V::kSongFocus, 0}, {V::kDifficultyColumn, 0}, {V::kDifficultyColumn, 1}, {V::kStartButton, 1}}},
      {S::kSingleMicDuet, {{V::kSongFocus, 0}, {V::kDifficultyColumn, 0}, {V::kStartButton, 0}}},
      {S::kTeamVersus,
       {{V::kSongFocus, 0}, {V::kDifficultyColumn, 0}, {V::kDifficultyColumn, 1}, {V::kStartButton, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Starts from the first row of the path, which is always song focus.
    MenuPosition at{c.path[0].view, c.path[0].singer};
    for (size_t i = 1; i < c.path.size(); ++i) {
      at = Advance(c.mode, at);
      EXPECT_EQ(at.view, c.path[i].view) << "forward " << i;
      EXPECT_EQ(at.singer, c.path[i].singer) << "forward " << i;
    }
    // Advance at the start button stays there.
    EXPECT_EQ(Advance(c.mode, at).view, V::kStartButton);
    // Walks back from the last stop, checking that each step lands on the one before it.
    for (size_t i = c.path.size() - 1; i > 0; --i) {
      at = StepBack(c.mode, at);
      EXPECT_EQ(at.view, c.path[i - 1].view) << "back " << i;
      EXPECT_EQ(at.singer, c.path[i - 1].singer) << "back " << i;
    }
    // One more step back from song focus leaves the columns for rolling in.
    EXPECT_EQ(StepBack(c.mode, at).view, V::kRollingIn);
  }
}

// The index-to-height rows show 0 at -75, 1 at 0 and 2 at 75. A lone singer shows only marker 0,
// though both heights are still set.
TEST(SongSelectMenu, ChoiceMarkersShareARowOnlyBetweenTwoSingers) {
  struct Case {
    SongSelectKind mode;
    int indices[2];
    bool show0, show1, both;
    // Versus with equal indices hides both singer markers and shows the shared one instead. The
    // shared marker sits at that same height, which is checked when both is set.
    float y0, y1;
  } cases[] = {
      {S::kSolo, {2, 0}, true, false, false, 75.0f, -75.0f},  // a lone singer: its own marker only
      {S::kSolo, {1, 1}, true, false, false, 0.0f, 0.0f},          {S::kDuet, {0, 1}, true, true, false, -75.0f, 0.0f},
      {S::kVersus, {2, 2}, false, false, true, 75.0f, 75.0f},  // the same difficulty: the shared marker
      {S::kSingleMicDuet, {1, 1}, true, false, false, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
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

// Each case gives the expected string ids in order. Every list ends with 348, and song focus gives
// the same ids in a gig as outside one.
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
    // Compares whole vectors, so both order and count must match.
    EXPECT_EQ(InfoBarStrings(c.gig, c.view, c.singer, c.gigSongs), c.ids) << c.gig << " " << static_cast<int>(c.view);
  }
}

}  // namespace
