// SongSelectMenu: what a press does on a song-select screen, apart from the
// scene. It holds the roll-out view, the singer being edited, each singer's
// part and difficulty and the gig list, and answers each press with the sound
// events and script commands to play and what the screen must do next
// (leave, start the game, start the gig). The screen plays them on its scene.
//
// Presses with no song in front, or on a song lacking a chosen part, start
// nothing. Main thread only; a plain object per screen.
#pragma once

#include <string>
#include <vector>

#include "frontend/flow/gig_list.h"
#include "frontend/flow/song_select_setup.h"
#include "game/game_setup.h"

namespace Frontend {

enum class MenuPress { kUp, kDown, kLeft, kRight, kAccept, kBack };

enum class MenuAction {
  kNone,
  kLeave,     // back to the screen the player came from
  kStart,     // write the game set-up and start the song
  kStartGig,  // start the gig of the listed songs
};

struct MenuResponse {
  std::vector<int> sounds;            // frontend sound events (SoundEvent::), in order
  std::vector<std::string> commands;  // scene script commands, in order
  MenuAction action = MenuAction::kNone;
  bool viewChanged = false;     // rebuild the info bar, the markers and the start button
  bool choicesChanged = false;  // a singer's part or difficulty moved: the markers and the start button
};

inline constexpr int kMaxGigSongs = 5;

class SongSelectMenu {
 public:
  // The registered mode; Enter fixes the mode it plays in.
  explicit SongSelectMenu(SongSelectKind mode);

  // On entry, with the microphones connected now: browse, default choices,
  // empty gig list. Returns the commands and sounds of the entry.
  MenuResponse Enter(int connectedMicrophones);
  // A press in the current view; front is the wheel's front song.
  MenuResponse Press(MenuPress press, const Song* front);
  // The pointer chose a row of the column being edited (a part index in the
  // part column, a difficulty in the difficulty column): the row is taken for
  // the edited singer and the walk advances, as Accept does.
  MenuResponse Pick(int index, const Song* front);
  // The pointer clicked the start button: from any rolled-out view it acts
  // as Accept on the start button; in a gig with songs listed it starts the
  // gig from browse or the gig start.
  MenuResponse ClickStart(const Song* front);
  // The roll-out or roll-in animation has ended.
  void RollOutFinished();
  void RollInFinished();

  SongSelectKind GetMode() const { return mode_; }
  const SongSelectMode& GetModeRow() const { return *FindSongSelectMode(mode_); }
  MenuPosition GetPosition() const { return position_; }
  SongSelectView GetView() const { return position_.view; }
  const SongSelectChoices& GetChoices() const { return choices_; }
  const GigSongList& GetGigList() const { return gig_; }
  // Whether the left stick steers the menu as a d-pad (while rolled out).
  bool IsStickDpad() const { return stickDpad_; }
  std::vector<int> GetInfoBar() const;

 private:
  MenuResponse Browse(MenuPress press, const Song* front);
  void RollOut(MenuResponse* response);
  void RollIn(MenuResponse* response);
  void MoveInColumn(int direction);
  void Go(SongSelectView view, MenuResponse* response);
  void GoTo(MenuPosition position, MenuResponse* response);
  bool AddGigSong(const Song* front, MenuResponse* response);
  void RemoveGigSong(MenuResponse* response);

  SongSelectKind registeredMode_;
  SongSelectKind mode_;
  bool gigMode_ = false;
  MenuPosition position_;
  SongSelectChoices choices_;
  GigSongList gig_;
  bool stickDpad_ = false;
};

}  // namespace Frontend
