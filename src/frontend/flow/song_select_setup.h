// The rules of the song-select screens, apart from their scene: the eight
// screen modes (how many sing, which song parts they may take, which game mode
// they start), the song list, the per-singer part and difficulty choices with
// the shared-choice rules, the walk through the roll-out menu, the info-bar
// strings and the game set-up written when a song starts.
//
// Everything here is plain functions over plain records, so the screen stays
// a thin layer over its scene and the rules are tested without one.
#pragma once

#include <string>
#include <vector>

#include "game/game_setup.h"

class ContentDatabase;
struct Song;

namespace Frontend {

// Which song parts the part column offers.
enum class PartLayout {
  kFree,    // solo, part 1 or part 2: a lone singer takes any
  kDuet,    // part 1 or part 2; two singers never share one
  kSingle,  // the solo part only; the column is skipped
};

// The song select's kinds: one per screen name, and the single-microphone
// duet, which the duet's screen plays with fewer than two microphones.
enum class SongSelectKind : int {
  kSolo = 2,
  kDuet = 3,
  kVersus = 4,
  kChallenge = 5,
  kSingleMicDuet = 6,
  kGigSingle = 7,
  kGigMulti = 8,
  kTeamDuet = 9,
  kTeamVersus = 10,
};

struct SongSelectMode {
  SongSelectKind mode;
  const char* screenName;  // "" for the single-microphone duet, never registered
  const char* titleKey;
  int singers;
  PartLayout layout;
  GameMode gameMode;  // unused in the gig modes: each gig song carries its own
  bool challenge;
  bool gig;
};

// The mode's row, or null for a value that is no mode.
const SongSelectMode* FindSongSelectMode(SongSelectKind mode);
const SongSelectMode* FindSongSelectModeByName(const std::string& screenName);
// The duet becomes the single-microphone duet with fewer than two microphones
// connected, and back again with two.
SongSelectKind ModeForMicrophones(SongSelectKind mode, int connectedMicrophones);

struct MicrophoneState {
  int connected = 0;
  bool first = false;   // microphone 0 connected
  bool second = false;  // microphone 1 connected
};
// Whether the mode may be played with these microphones; when not, the screen
// shows the insert-microphone box.
bool MicrophonesSatisfy(SongSelectKind mode, const MicrophoneState& microphones);

// The insert-microphone box: its text keys and its two answers' string ids.
inline constexpr const char* kSongSelectMicrophoneKey = "FRONTEND_InsertMic_1or2";
inline constexpr const char* kSongSelectSecondMicrophoneKey = "SONGSELECT_InsertSecondMic";
// The box's text for what is missing: a microphone, or, when the first is
// there and the mode needs two singers, the second one.
const char* MicrophonePromptKey(SongSelectKind mode, const MicrophoneState& microphones);
inline constexpr int kMicrophoneRetryLabel = 384;
inline constexpr int kMicrophoneLeaveLabel = 381;
inline constexpr int kMicrophoneLeaveAnswer = 1;  // the box's answer for the leave button
inline constexpr const char* kChooseMicrophoneName = "ChooseMicrophone";

enum class MicrophonePromptOutcome {
  kLeave,             // back to the screen the player came from
  kChooseMicrophone,  // a needed microphone is still missing
  kRetry,             // monitoring restarts; the next input frame is ignored
};
// What the box's answer leads to, with the microphones found after the
// refresh that the retry answer makes.
MicrophonePromptOutcome AnswerMicrophonePrompt(SongSelectKind mode, int answer, const MicrophoneState& refreshed);

// The songs the wheel lists, in catalogue order: standard songs (ids below
// 1000) that the language filter does not hide.
std::vector<const Song*> BuildSongList(const ContentDatabase& content, int language);
bool IsListedSong(const Song& song, int language);

// One singer's choices: part index (0 solo, 1 part 1, 2 part 2) and difficulty.
struct SongSelectChoices {
  int part[2] = {0, 0};
  Difficulty difficulty[2] = {Difficulty::kMedium, Difficulty::kMedium};
};
SongSelectChoices DefaultChoices(PartLayout layout);

// The part indices the part column offers, top row first.
std::vector<int> PartColumn(PartLayout layout);
// Sets the singer's part; in the duet layout the other singer moves off a
// shared part (1 and 2 swap).
void ChoosePart(SongSelectKind mode, int singer, int part, SongSelectChoices* choices);
// Sets the singer's difficulty; the single-microphone duet keeps both equal.
void ChooseDifficulty(SongSelectKind mode, int singer, Difficulty difficulty, SongSelectChoices* choices);
// One row up (-1) or down (+1) in the column, wrapping at both ends.
int StepPart(PartLayout layout, int part, int direction);
Difficulty StepDifficulty(Difficulty difficulty, int direction);

Difficulty GetDifficulty(const SongSelectChoices& choices, int singer);  // anything but the three is easy
// The note-track file of the song's part; "" for an index outside 0..2 or a
// part the song does not have.
std::string GetPartSongDataId(const Song* song, int part);
// Whether every singer's chosen part exists in the song.
bool SongHasChosenParts(SongSelectKind mode, const Song& song, const SongSelectChoices& choices);

// The roll-out menu's views.
enum class SongSelectView {
  kBrowse,
  kRollingOut,
  kRollingIn,
  kSongFocus,
  kPartColumn,
  kDifficultyColumn,
  kGigStart,
  kStartButton,
};
struct MenuPosition {
  SongSelectView view = SongSelectView::kBrowse;
  int singer = 0;
};
// The next step of the walk song focus, part column, difficulty column, start
// button; two singers walk the columns in turn; the single layout skips the
// part column. Advancing from the start button stays there.
MenuPosition Advance(SongSelectKind mode, MenuPosition from);
// The step back; from song focus it is rolling in.
MenuPosition StepBack(SongSelectKind mode, MenuPosition from);

// Where the choice markers of one column stand. The buttons are laid out by
// index (part index 0..2, or difficulty 0..2, whatever the layout offers), and
// a marker's y is 75 x index - 75. When two singers hold the same row only the shared marker shows;
// the one-singer free modes never use it.
struct ChoiceMarkers {
  float singerY[2] = {0.0f, 0.0f};
  bool showSinger[2] = {true, false};
  bool showBoth = false;
  float bothY = 0.0f;
};
inline constexpr float kMarkerRowHeight = 75.0f;  // layout units between buttons
float MarkerY(int index);
// indices: each singer's part index or difficulty.
ChoiceMarkers PlaceChoiceMarkers(SongSelectKind mode, const int indices[2]);

// The localised string ids of the info bar for the view.
std::vector<int> InfoBarStrings(bool gig, SongSelectView view, int singer, int gigSongs);
// The localised string id naming a song part, 0 when its own name is shown.
int PartLabelString(const std::string& partName);

enum class StartResult {
  kStarted,          // the set-up is written; change to the in-game screen
  kGig,              // player count written; the gig chain starts
  kNoSong,           // nothing in front: nothing happens
  kPartMissing,      // the song lacks a chosen part: it cannot start
  kNeedMicrophones,  // show the insert-microphone box
};
// What starting the front song does in the mode the screen plays in (the
// duet's choice between one and two microphones was made on entry, and the
// columns the singers filled follow it, so it is never made again here) with
// these microphones, and the game set-up it writes (untouched unless started).
StartResult SetUpGameFor(SongSelectKind mode, const MicrophoneState& microphones, const Song* song,
                         const SongSelectChoices& choices, GameSetup* setup);

}  // namespace Frontend
