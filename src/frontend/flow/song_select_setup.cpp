/*
 * Holds the table of song-select modes and the rules built on it: mode lookup, microphone checks,
 * the song list, per-singer part and difficulty choices, the roll-out menu walk, marker placement,
 * info-bar strings and the game set-up. Every function is stateless; the only shared data is the
 * constant kModes table, which most functions reach through FindSongSelectMode via LayoutOf and
 * SingersOf. SetUpGameFor ties the rest together: it checks the microphones, the song and its
 * parts in turn before writing anything.
 */
#include "frontend/flow/song_select_setup.h"

#include "content/content_database.h"
#include "game/game_setup.h"

namespace Frontend {

namespace {

// Row fields in order: kind, screen name, title key, singers, part layout, game mode, challenge,
// gig. Lookups return pointers into this static array, so they stay valid for the whole program.
// The single-microphone duet's empty screen name keeps it out of name lookups.
constexpr SongSelectMode kModes[] = {
    {SongSelectKind::kSolo, "SongSelectSolo", "SONGSELECT_TitleSolo", 1, PartLayout::kFree, GameMode::kSolo, false,
     false},
    {SongSelectKind::kDuet, "SongSelectDuet", "SONGSELECT_TitleDuet", 2, PartLayout::kDuet, GameMode::kDuet, false,
     false},
    {SongSelectKind::kVersus, "SongSelectVersus", "SONGSELECT_TitleVersus", 2, PartLayout::kSingle, GameMode::kVersus,
     false, false},
    {SongSelectKind::kChallenge, "SongSelectChallengeOnYourOwn", "SONGSELECT_TitleOwn", 1, PartLayout::kFree,
     GameMode::kSolo, true, false},
    {SongSelectKind::kSingleMicDuet, "", "SONGSELECT_TitleSingleMicDuet", 1, PartLayout::kSingle,
     GameMode::kDuetOneMicrophone, false, false},
    {SongSelectKind::kGigSingle, "GigModeSingle", "SONGSELECT_TitleGig", 1, PartLayout::kFree, GameMode::kSolo, false,
     true},
    {SongSelectKind::kGigMulti, "GigModeMulti", "SONGSELECT_TitleGig", 2, PartLayout::kDuet, GameMode::kDuet, false,
     true},
    {SongSelectKind::kTeamDuet, "TeamSongSelectDuet", "SONGSELECT_TitleTeamDuet", 2, PartLayout::kDuet,
     GameMode::kTeamDuet, false, false},
    {SongSelectKind::kTeamVersus, "TeamSongSelectVersus", "SONGSELECT_TitleTeamVersus", 2, PartLayout::kSingle,
     GameMode::kTeamVersus, false, false},
};

// Info-bar string ids.
constexpr int kInfoBrowse = 358;
constexpr int kInfoBack = 348;
constexpr int kInfoSelect = 349;
constexpr int kInfoStart = 65;
// Offset by the gig song count; for example, three gig songs give 291 + 3 = 294.
constexpr int kInfoGigSongsBase = 291;  // + the number of gig songs
constexpr int kInfoPartSinger1 = 74;
constexpr int kInfoPartSinger2 = 75;
constexpr int kInfoDifficultySinger1 = 76;
constexpr int kInfoDifficultySinger2 = 77;
constexpr int kInfoAddToGig = 297;
constexpr int kInfoPartKeys = 1309;        // the keys of the part column,
constexpr int kInfoDifficultyKeys = 1310;  // of the difficulty column
constexpr int kInfoSongKeys = 1311;        // and of the song before them

constexpr int kLabelCast = 375;
constexpr int kLabelPart1 = 245;
constexpr int kLabelPart2 = 246;

// An unknown kind falls back to the free layout here and to one singer in SingersOf, so callers
// never see a null row.
PartLayout LayoutOf(SongSelectKind mode) {
  const SongSelectMode* row = FindSongSelectMode(mode);
  return row ? row->layout : PartLayout::kFree;
}

int SingersOf(SongSelectKind mode) {
  const SongSelectMode* row = FindSongSelectMode(mode);
  return row ? row->singers : 1;
}

// C++ % keeps the dividend's sign, so count is added before a second modulo. For example, Wrap(-1,
// 3) is (-1 + 3) % 3 = 2. count must not be zero.
int Wrap(int value, int count) { return ((value % count) + count) % count; }

}  // namespace

const SongSelectMode* FindSongSelectMode(SongSelectKind mode) {
  for (const SongSelectMode& row : kModes) {
    if (row.mode == mode) return &row;
  }
  return nullptr;
}

const SongSelectMode* FindSongSelectModeByName(const std::string& screenName) {
  // Returns early so an empty name can never match the single-microphone duet's "" row.
  if (screenName.empty()) return nullptr;
  for (const SongSelectMode& row : kModes) {
    if (screenName == row.screenName) return &row;
  }
  return nullptr;
}

// Only the two duet kinds switch. With 0 or 1 microphones the result is kSingleMicDuet; with 2 or
// more it is kDuet. Every other kind passes through unchanged.
SongSelectKind ModeForMicrophones(SongSelectKind mode, int connectedMicrophones) {
  if (mode != SongSelectKind::kDuet && mode != SongSelectKind::kSingleMicDuet) return mode;
  return connectedMicrophones < 2 ? SongSelectKind::kSingleMicDuet : SongSelectKind::kDuet;
}

// Every mode needs at least one connected microphone, and microphone 0 must be among them.
// Two-singer modes also need a count of two and microphone 1 present.
bool MicrophonesSatisfy(SongSelectKind mode, const MicrophoneState& microphones) {
  if (microphones.connected < 1 || !microphones.first) return false;
  if (SingersOf(mode) == 2) return microphones.connected >= 2 && microphones.second;
  return true;
}

const char* MicrophonePromptKey(SongSelectKind mode, const MicrophoneState& microphones) {
  // The second-microphone text is chosen only once the first is there. A two-singer mode lacking
  // microphone 0 gets the general prompt.
  const bool firstThere = microphones.connected >= 1 && microphones.first;
  return firstThere && SingersOf(mode) == 2 ? kSongSelectSecondMicrophoneKey : kSongSelectMicrophoneKey;
}

MicrophonePromptOutcome AnswerMicrophonePrompt(SongSelectKind mode, int answer, const MicrophoneState& refreshed) {
  // The leave answer wins whatever the microphones. Otherwise only the refreshed first/second
  // flags decide; the connected count is not consulted.
  if (answer == kMicrophoneLeaveAnswer) return MicrophonePromptOutcome::kLeave;
  if (!refreshed.first || (SingersOf(mode) == 2 && !refreshed.second)) {
    return MicrophonePromptOutcome::kChooseMicrophone;
  }
  return MicrophonePromptOutcome::kRetry;
}

bool IsListedSong(const Song& song, int language) {
  return SongNumber(song) < kFirstAcademySongNumber && !IsSongForOtherLanguage(song, language);
}

// Null catalogue entries are skipped; the listed songs keep catalogue order.
std::vector<const Song*> BuildSongList(const ContentDatabase& content, int language) {
  std::vector<const Song*> list;
  for (int i = 0; i < content.GetSongCount(); ++i) {
    const Song* song = content.GetSong(i);
    if (song && IsListedSong(*song, language)) list.push_back(song);
  }
  return list;
}

SongSelectChoices DefaultChoices(PartLayout layout) {
  SongSelectChoices choices;
  // Only the duet layout starts the singers on different parts. The other layouts keep the struct
  // defaults: part 0 and medium difficulty for both singers.
  if (layout == PartLayout::kDuet) {
    choices.part[0] = kSongPartOne;
    choices.part[1] = kSongPartTwo;
  }
  return choices;
}

std::vector<int> PartColumn(PartLayout layout) {
  switch (layout) {
    case PartLayout::kFree:
      return {kSongPartSolo, kSongPartOne, kSongPartTwo};
    case PartLayout::kDuet:
      return {kSongPartOne, kSongPartTwo};
    case PartLayout::kSingle:
      // The single layout falls out of the switch, as would any unlisted value, and gets the
      // solo-only column.
      break;
  }
  return {kSongPartSolo};
}

void ChoosePart(SongSelectKind mode, int singer, int part, SongSelectChoices* choices) {
  // A singer index outside 0..1 is ignored and leaves the choices untouched.
  if (singer < 0 || singer > 1) return;
  choices->part[singer] = part;
  const int other = 1 - singer;
  // For example, singer 0 picks part 2 while singer 1 holds part 2, so singer 1 is moved to part
  // 1.
  if (LayoutOf(mode) == PartLayout::kDuet && SingersOf(mode) == 2 && choices->part[other] == part) {
    choices->part[other] = part == kSongPartOne ? kSongPartTwo : kSongPartOne;
  }
}

void ChooseDifficulty(SongSelectKind mode, int singer, Difficulty difficulty, SongSelectChoices* choices) {
  if (singer < 0 || singer > 1) return;
  choices->difficulty[singer] = difficulty;
  // One microphone sings both tracks, so both difficulties are kept equal.
  if (mode == SongSelectKind::kSingleMicDuet) choices->difficulty[1 - singer] = difficulty;
}

int StepPart(PartLayout layout, int part, int direction) {
  const std::vector<int> column = PartColumn(layout);
  const int count = static_cast<int>(column.size());
  // A part missing from the column leaves row 0, so the step starts from the top row. For example,
  // in the free column, part 2 (row 2) stepped +1 gives Wrap(3, 3) = 0, the solo part.
  int row = 0;
  for (int i = 0; i < count; ++i) {
    if (column[i] == part) row = i;
  }
  return column[Wrap(row + direction, count)];
}

Difficulty StepDifficulty(Difficulty difficulty, int direction) {
  // Treats the difficulty as its integer value and wraps it within 0..kDifficultyCount-1.
  return static_cast<Difficulty>(Wrap(static_cast<int>(difficulty) + direction, kDifficultyCount));
}

Difficulty GetDifficulty(const SongSelectChoices& choices, int singer) {
  if (singer < 0 || singer > 1) return Difficulty::kEasy;
  const int difficulty = static_cast<int>(choices.difficulty[singer]);
  // A stored value outside 0..kDifficultyCount-1 reads as easy, as does a bad singer index.
  return difficulty >= 0 && difficulty < kDifficultyCount ? choices.difficulty[singer] : Difficulty::kEasy;
}

std::string GetPartSongDataId(const Song* song, int part) {
  if (!song || part < 0 || part >= kSongPartCount || !song->parts[part]) return std::string();
  return song->parts[part]->GetFilename();
}

// Only the first `singers` entries are checked. An index outside 0..kSongPartCount-1 counts as a
// missing part.
bool SongHasChosenParts(SongSelectKind mode, const Song& song, const SongSelectChoices& choices) {
  const int singers = SingersOf(mode);
  for (int singer = 0; singer < singers; ++singer) {
    const int part = choices.part[singer];
    if (part < 0 || part >= kSongPartCount || !song.parts[part]) return false;
  }
  return true;
}

// Song focus always hands the menu to singer 0. From singer 0's difficulty column, a two-singer
// mode moves to singer 1's first column; otherwise it reaches the start button. Views not listed
// are returned unchanged.
MenuPosition Advance(SongSelectKind mode, MenuPosition from) {
  const bool single = LayoutOf(mode) == PartLayout::kSingle;
  const bool two = SingersOf(mode) == 2;
  MenuPosition to = from;
  switch (from.view) {
    case SongSelectView::kSongFocus:
      to.singer = 0;
      to.view = single ? SongSelectView::kDifficultyColumn : SongSelectView::kPartColumn;
      break;
    case SongSelectView::kPartColumn:
      to.view = SongSelectView::kDifficultyColumn;
      break;
    case SongSelectView::kDifficultyColumn:
      if (two && from.singer == 0) {
        to.singer = 1;
        to.view = single ? SongSelectView::kDifficultyColumn : SongSelectView::kPartColumn;
      } else {
        to.view = SongSelectView::kStartButton;
      }
      break;
    default:
      break;
  }
  return to;
}

// The single layout has no part column, so its difficulty column steps back to the other singer's
// difficulty column or to song focus. The start button returns to the last singer's difficulty
// column.
MenuPosition StepBack(SongSelectKind mode, MenuPosition from) {
  const bool single = LayoutOf(mode) == PartLayout::kSingle;
  const bool two = SingersOf(mode) == 2;
  MenuPosition to = from;
  switch (from.view) {
    case SongSelectView::kSongFocus:
      to.view = SongSelectView::kRollingIn;
      break;
    case SongSelectView::kPartColumn:
      if (from.singer == 1) {
        to.singer = 0;
        to.view = SongSelectView::kDifficultyColumn;
      } else {
        to.view = SongSelectView::kSongFocus;
      }
      break;
    case SongSelectView::kDifficultyColumn:
      if (!single) {
        to.view = SongSelectView::kPartColumn;
      } else if (from.singer == 1) {
        to.singer = 0;
      } else {
        to.view = SongSelectView::kSongFocus;
      }
      break;
    case SongSelectView::kStartButton:
      to.singer = two ? 1 : 0;
      to.view = SongSelectView::kDifficultyColumn;
      break;
    default:
      break;
  }
  return to;
}

// Row 0 sits at -75, row 1 at 0 and row 2 at 75.
float MarkerY(int index) { return kMarkerRowHeight * static_cast<float>(index) - kMarkerRowHeight; }

ChoiceMarkers PlaceChoiceMarkers(SongSelectKind mode, const int indices[2]) {
  ChoiceMarkers markers;
  const bool two = SingersOf(mode) == 2;
  // Both y values are set even when the second singer is hidden. For example, indices {1, 1} in a
  // two-singer mode hide both singer markers and show the shared one at y 0.
  for (int singer = 0; singer < 2; ++singer) markers.singerY[singer] = MarkerY(indices[singer]);
  markers.showSinger[0] = true;
  markers.showSinger[1] = two;
  if (two && indices[0] == indices[1]) {
    markers.showSinger[0] = markers.showSinger[1] = false;
    markers.showBoth = true;
    markers.bothY = MarkerY(indices[0]);
  }
  return markers;
}

std::vector<int> InfoBarStrings(bool gig, SongSelectView view, int singer, int gigSongs) {
  // Outside gig modes, views without a case (rolling, gig start) show only the back string.
  if (!gig) {
    switch (view) {
      case SongSelectView::kBrowse:
        return {kInfoBrowse, kInfoBack};
      case SongSelectView::kStartButton:
        return {kInfoSelect, kInfoStart, kInfoBack};
      case SongSelectView::kSongFocus:
        return {kInfoSongKeys, kInfoBack};
      case SongSelectView::kPartColumn:
        return {kInfoPartKeys, kInfoBack};
      case SongSelectView::kDifficultyColumn:
        return {kInfoDifficultyKeys, kInfoBack};
      default:
        return {kInfoBack};
    }
  }
  switch (view) {
    case SongSelectView::kBrowse:
      return {kInfoSelect, kInfoGigSongsBase + gigSongs, kInfoBack};
    case SongSelectView::kGigStart:
      return {kInfoSelect, kInfoStart, kInfoBack};
    case SongSelectView::kSongFocus:
      return {kInfoSongKeys, kInfoBack};
    case SongSelectView::kPartColumn:
      return {kInfoSelect, singer == 0 ? kInfoPartSinger1 : kInfoPartSinger2, kInfoBack};
    case SongSelectView::kDifficultyColumn:
      return {kInfoSelect, singer == 0 ? kInfoDifficultySinger1 : kInfoDifficultySinger2, kInfoBack};
    case SongSelectView::kStartButton:
      return {kInfoSelect, kInfoAddToGig, kInfoBack};
    default:
      return {kInfoBack};
  }
}

int PartLabelString(const std::string& partName) {
  // The tests run in order, so a name holding both "Cast" and "Part 1" gets the cast label.
  if (partName.find("Cast") != std::string::npos) return kLabelCast;
  if (partName.find("Part 1") != std::string::npos) return kLabelPart1;
  if (partName.find("Part 2") != std::string::npos) return kLabelPart2;
  return 0;
}

StartResult SetUpGameFor(SongSelectKind mode, const MicrophoneState& microphones, const Song* song,
                         const SongSelectChoices& choices, GameSetup* setup) {
  const SongSelectMode* row = FindSongSelectMode(mode);
  // The microphone check comes before the song check. Missing microphones therefore prompt even
  // with no song in front, and setup stays untouched on every failure.
  if (!row) return StartResult::kNoSong;
  if (!MicrophonesSatisfy(mode, microphones)) return StartResult::kNeedMicrophones;
  if (!song) return StartResult::kNoSong;
  if (!SongHasChosenParts(mode, *song, choices)) return StartResult::kPartMissing;

  setup->autoplay = 0;
  setup->videoFile = song->av ? song->av->video_filename : std::string();
  setup->songId = song->id;
  setup->playerCount = row->singers;
  setup->challenge = row->challenge ? 1 : 0;
  setup->gig = row->gig ? 1 : 0;
  // Gig modes return here after the shared fields, so they never write the game mode, tracks or
  // difficulties.
  if (row->gig) return StartResult::kGig;
  setup->gameMode = row->gameMode;
  // The single-microphone duet sings both singers' marks from one microphone,
  // so both tracks are written although one person holds it.
  const int written = mode == SongSelectKind::kSingleMicDuet ? 2 : row->singers;
  // Track and difficulty entries past `written` keep whatever setup already held.
  for (int singer = 0; singer < written; ++singer) {
    setup->trackFile[singer] = GetPartSongDataId(song, choices.part[singer]);
    setup->difficulty[singer] = GetDifficulty(choices, singer);
  }
  return StartResult::kStarted;
}

}  // namespace Frontend
