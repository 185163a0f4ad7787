/*
 * Turns each press, pointer pick and start click on a song-select screen into a MenuResponse of
 * sound events, script commands, refresh flags and an action, and keeps the view, the edited
 * singer, each singer's choices and the gig list between calls. Press dispatches on the current
 * view: browse presses go to Browse, and the rolled-out views move between song focus, the two
 * columns and the start button through Go and GoTo. Pick and ClickStart first set a choice or a
 * view and then reuse Press with Accept, so they return Accept's sounds and actions. A roll keeps
 * the view at kRollingOut or kRollingIn until the screen calls RollOutFinished or RollInFinished.
 * Enter must run before any press, because it fixes the mode and resets the rest.
 */
#include "frontend/flow/song_select_menu.h"

#include <cstdio>

#include "content/content_database.h"
#include "frontend/screen.h"
#include "frontend/sound_events.h"

namespace Frontend {

namespace {

// Scene script names; the screen waits on the roll-out and roll-in scripts of these same names
// before it reports a roll finished.
constexpr const char* kCommandRollOut = "OnSoloMenuRollout";
constexpr const char* kCommandRollIn = "OnSoloMenuRollin";
constexpr const char* kCommandHideGigGroup = "HideGigmodeNodeGroup";
constexpr const char* kCommandShowGigGroup = "ShowGigmodeNodeGroup";

// Formats into a 64-byte buffer, which snprintf truncates; for example ("ShowGigButton%d", 3)
// gives "ShowGigButton3".
std::string Numbered(const char* format, int n) {
  char text[64];
  std::snprintf(text, sizeof(text), format, n);
  return text;
}

}  // namespace

// GetModeRow dereferences the mode lookup without a check, so a mode with no registered row is
// replaced by kSolo for both fields.
SongSelectMenu::SongSelectMenu(SongSelectKind mode) : registeredMode_(mode), mode_(mode) {
  if (!FindSongSelectMode(mode_)) registeredMode_ = mode_ = SongSelectKind::kSolo;
}

MenuResponse SongSelectMenu::Enter(int connectedMicrophones) {
  MenuResponse response;
  // The played mode is derived again from the registered mode on every entry, so the microphones
  // connected at that moment decide it; registeredMode_ itself is never changed.
  mode_ = ModeForMicrophones(registeredMode_, connectedMicrophones);
  gigMode_ = GetModeRow().gig;
  position_ = MenuPosition{};
  choices_ = DefaultChoices(GetModeRow().layout);
  gig_.Clear();
  gig_.SetSingers(GetModeRow().singers);
  stickDpad_ = false;
  if (gigMode_) {
    response.commands.push_back(kCommandOnEnterGig);
    response.sounds.push_back(SoundEvent::ScoreTableExpanding);
  } else {
    response.commands.push_back(kCommandOnEnterNormal);
  }
  response.viewChanged = true;
  return response;
}

std::vector<int> SongSelectMenu::GetInfoBar() const {
  return InfoBarStrings(gigMode_, position_.view, position_.singer, gig_.GetCount());
}

void SongSelectMenu::Go(SongSelectView view, MenuResponse* response) {
  GoTo(MenuPosition{view, position_.singer}, response);
}

// A target of kRollingIn means closing the drawer, so it goes through RollIn to send the roll-in
// command and sound rather than only setting the position.
void SongSelectMenu::GoTo(MenuPosition position, MenuResponse* response) {
  if (position.view == SongSelectView::kRollingIn) {
    RollIn(response);
    return;
  }
  position_ = position;
  response->viewChanged = true;
}

// The singer goes back to 0 each time the drawer opens, and the stick acts as a d-pad until
// RollIn.
void SongSelectMenu::RollOut(MenuResponse* response) {
  response->commands.push_back(kCommandRollOut);
  response->sounds.push_back(SoundEvent::CarDrawerExpanding);
  if (gigMode_) response->commands.push_back(kCommandHideGigGroup);
  position_ = MenuPosition{SongSelectView::kRollingOut, 0};
  stickDpad_ = true;
  response->viewChanged = true;
}

// Only the view changes here; the edited singer stays until RollInFinished replaces the whole
// position with the default one that Enter also uses.
void SongSelectMenu::RollIn(MenuResponse* response) {
  response->commands.push_back(kCommandRollIn);
  response->sounds.push_back(SoundEvent::CarDrawerShrinking);
  if (gigMode_) response->commands.push_back(kCommandShowGigGroup);
  position_.view = SongSelectView::kRollingIn;
  stickDpad_ = false;
  response->viewChanged = true;
}

// The view check makes a finish that arrives after the view has already moved on do nothing.
void SongSelectMenu::RollOutFinished() {
  if (position_.view == SongSelectView::kRollingOut) position_.view = SongSelectView::kSongFocus;
}

void SongSelectMenu::RollInFinished() {
  if (position_.view == SongSelectView::kRollingIn) position_ = MenuPosition{};
}

// Acts on the edited singer: -1 steps up and +1 steps down, through the layout's parts in the part
// column and through the difficulties otherwise.
void SongSelectMenu::MoveInColumn(int direction) {
  const int singer = position_.singer;
  if (position_.view == SongSelectView::kPartColumn) {
    ChoosePart(mode_, singer, StepPart(GetModeRow().layout, choices_.part[singer], direction), &choices_);
  } else {
    ChooseDifficulty(mode_, singer, StepDifficulty(choices_.difficulty[singer], direction), &choices_);
  }
}

// The new song is the last entry, which is why its set-up is read at GetCount() - 1. The button
// command uses the new count, so a third song sends "ShowGigButton3", and the screen reads that
// number back to show the song.
bool SongSelectMenu::AddGigSong(const Song* front, MenuResponse* response) {
  if (!front || gig_.IsFull()) return false;
  if (!SongHasChosenParts(mode_, *front, choices_)) return false;
  if (!gig_.AddSong(front)) return false;  // no video, or a part a singer needs is missing
  // The singers' own choices replace what the list chose for them.
  GameSetup* setup = gig_.GetSong(gig_.GetCount() - 1);
  for (int singer = 0; singer < gig_.GetSingers(); ++singer) {
    setup->trackFile[singer] = GetPartSongDataId(front, choices_.part[singer]);
    setup->difficulty[singer] = GetDifficulty(choices_, singer);
  }
  response->commands.push_back(Numbered("ShowGigButton%d", gig_.GetCount()));
  response->sounds.push_back(SoundEvent::GigAdd);
  response->viewChanged = true;
  return true;
}

void SongSelectMenu::RemoveGigSong(MenuResponse* response) {
  if (gig_.GetCount() == 0) return;
  // The command is numbered before RemoveLast, so it names the button of the song being removed:
  // with two songs it sends "HideGigButton2".
  response->commands.push_back(Numbered("HideGigButton%d", gig_.GetCount()));
  gig_.RemoveLast();
  response->sounds.push_back(SoundEvent::GigRemove);
  if (gig_.GetCount() == 0) position_ = MenuPosition{};
  response->viewChanged = true;
}

MenuResponse SongSelectMenu::Browse(MenuPress press, const Song* front) {
  MenuResponse response;
  // Fixed before the switch; while a gig lists songs, Back removes the last song instead of
  // leaving, and Left or Right jumps to the gig start.
  const bool listed = gigMode_ && gig_.GetCount() > 0;
  switch (press) {
    case MenuPress::kAccept:
      if (!front) break;  // an empty wheel: nothing to choose
      response.sounds.push_back(SoundEvent::MenuSelect);
      // A full gig list cannot take another song, so Accept goes to the gig start instead of
      // opening the drawer.
      if (gigMode_ && gig_.IsFull()) {
        Go(SongSelectView::kGigStart, &response);
      } else {
        RollOut(&response);
      }
      break;
    case MenuPress::kBack:
      if (listed) {
        RemoveGigSong(&response);
      } else {
        response.sounds.push_back(SoundEvent::MenuSelect);
        response.action = MenuAction::kLeave;
      }
      break;
    case MenuPress::kLeft:
    case MenuPress::kRight:
      response.sounds.push_back(SoundEvent::DrawNavigate);
      if (listed) Go(SongSelectView::kGigStart, &response);
      break;
    default:
      break;  // the wheel turns; the screen steers it
  }
  return response;
}

MenuResponse SongSelectMenu::Press(MenuPress press, const Song* front) {
  MenuResponse response;
  switch (position_.view) {
    case SongSelectView::kBrowse:
      return Browse(press, front);
    case SongSelectView::kRollingOut:
    // Presses during a roll animation return an empty response.
    case SongSelectView::kRollingIn:
      break;
    case SongSelectView::kSongFocus:
      if (press == MenuPress::kBack) {
        RollIn(&response);
      } else if (press == MenuPress::kLeft || press == MenuPress::kRight) {
        response.sounds.push_back(SoundEvent::DrawNavigate);
        Go(press == MenuPress::kLeft ? SongSelectView::kPartColumn : SongSelectView::kDifficultyColumn, &response);
      } else if (press == MenuPress::kAccept) {
        GoTo(Advance(mode_, position_), &response);
      }
      break;
    case SongSelectView::kPartColumn:
    // Left and Right are mirrored: from the part column, Right goes to song focus and Left to the
    // start button; from the difficulty column, Right goes to the start button and Left to song
    // focus.
    case SongSelectView::kDifficultyColumn: {
      const bool parts = position_.view == SongSelectView::kPartColumn;
      if (press == MenuPress::kUp || press == MenuPress::kDown) {
        response.sounds.push_back(SoundEvent::DrawNavigate);
        MoveInColumn(press == MenuPress::kUp ? -1 : +1);
        response.choicesChanged = true;
      } else if (press == MenuPress::kRight) {
        Go(parts ? SongSelectView::kSongFocus : SongSelectView::kStartButton, &response);
      } else if (press == MenuPress::kLeft) {
        Go(parts ? SongSelectView::kStartButton : SongSelectView::kSongFocus, &response);
      } else if (press == MenuPress::kAccept) {
        response.sounds.push_back(SoundEvent::DrawSelect);
        GoTo(Advance(mode_, position_), &response);
      } else if (press == MenuPress::kBack) {
        response.sounds.push_back(SoundEvent::MenuSelect);
        GoTo(StepBack(mode_, position_), &response);
      }
      break;
    }
    case SongSelectView::kStartButton:
      if (press == MenuPress::kAccept) {
        // Outside a gig the start is only requested when the front song has every chosen part; in
        // a gig, the drawer rolls in only after the song was added.
        if (!gigMode_) {
          if (front && SongHasChosenParts(mode_, *front, choices_)) response.action = MenuAction::kStart;
        } else if (AddGigSong(front, &response)) {
          RollIn(&response);
        }
      } else if (press == MenuPress::kRight) {
        Go(SongSelectView::kPartColumn, &response);
      } else if (press == MenuPress::kLeft) {
        Go(SongSelectView::kDifficultyColumn, &response);
      } else if (press == MenuPress::kBack) {
        response.sounds.push_back(SoundEvent::MenuSelect);
        GoTo(StepBack(mode_, position_), &response);
      }
      break;
    case SongSelectView::kGigStart:
      if (press == MenuPress::kAccept) {
        if (gig_.GetCount() > 0) response.action = MenuAction::kStartGig;
      } else if (press == MenuPress::kBack || press == MenuPress::kLeft || press == MenuPress::kRight) {
        response.sounds.push_back(SoundEvent::DrawNavigate);
        Go(SongSelectView::kBrowse, &response);
      }
      break;
  }
  return response;
}

MenuResponse SongSelectMenu::Pick(int index, const Song* front) {
  const SongSelectView view = position_.view;
  if (view != SongSelectView::kPartColumn && view != SongSelectView::kDifficultyColumn) return MenuResponse{};
  const int singer = position_.singer;
  if (view == SongSelectView::kPartColumn) {
    // A part index is accepted only if the layout's column offers it; a difficulty must lie in [0,
    // kDifficultyCount).
    const std::vector<int> column = PartColumn(GetModeRow().layout);
    bool offered = false;
    for (int part : column) offered = offered || part == index;
    if (!offered) return MenuResponse{};
    ChoosePart(mode_, singer, index, &choices_);
  } else {
    if (index < 0 || index >= kDifficultyCount) return MenuResponse{};
    ChooseDifficulty(mode_, singer, static_cast<Difficulty>(index), &choices_);
  }
  // choicesChanged is set even when Accept already set viewChanged; the screen then rebuilds the
  // whole view.
  MenuResponse response = Press(MenuPress::kAccept, front);
  response.choicesChanged = true;
  return response;
}

MenuResponse SongSelectMenu::ClickStart(const Song* front) {
  // Rolled-out views jump straight to the start button so that Accept takes its start branch; from
  // browse, only a gig with listed songs goes to the gig start. Any other view gets an empty
  // response.
  switch (position_.view) {
    case SongSelectView::kSongFocus:
    case SongSelectView::kPartColumn:
    case SongSelectView::kDifficultyColumn:
      position_.view = SongSelectView::kStartButton;
      return Press(MenuPress::kAccept, front);
    case SongSelectView::kStartButton:
    case SongSelectView::kGigStart:
      return Press(MenuPress::kAccept, front);
    case SongSelectView::kBrowse:
      if (!gigMode_ || gig_.GetCount() == 0) break;
      position_.view = SongSelectView::kGigStart;
      return Press(MenuPress::kAccept, front);
    default:
      break;
  }
  return MenuResponse{};
}

}  // namespace Frontend
