// Gig mode: the songs of a gig list sung one after another through a chain of
// screens made the first time a gig starts, three per song (i = 0..4):
//
//   "GigModeSetupGame%d"    action screen (GigSongSetupAction): puts gig song
//                           i's set-up in place
//   "GigModePlayGame%d"     the song screen; after the song (and when it
//                           fails) the tracker, the microphone prompt's quit
//                           to "MainMenu"
//   "GigModeScoreTracker%d" action screen (TrackHighScoresAction): the song's
//                           results go on the gig lists; then the next song's
//                           set-up, or "GigModeScoreBreakdown" after the last
//
// The pause menu's quit leaves a gig song for its gig song select
// ("GigModeSingle"/"GigModeMulti"), as from any song; the gig is then over.
//
// The chain's screens are made once per frontend and adopted by its frontend
// manager, which keeps them to shut-down; StartGig writes its list into the
// gig's play, which the chain hands from screen to screen and its actions
// read. Flow screens cannot make the song screen, so the registry hands in
// its maker and the gig lists' tracker (SetGigModeWorld) before any gig starts.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontend/flow/perform_action_screen.h"
#include "frontend/screen.h"

struct GameSetup;

namespace Frontend {

class GigScoreTracker;
class GigSongList;
struct SongPlay;

// Before gig song index: its set-up from the play's gig list goes over the
// play's current one (GameSetup's assignment: the gig flag and the team
// block stay) and the results are emptied.
class GigSongSetupAction final : public PerformActionScreen::Action {
 public:
  explicit GigSongSetupAction(int index) : index_(index) {}
  void Perform(const ScreenWorld& world, std::shared_ptr<SongPlay>& play) override;

 private:
  int index_;
};

// After gig song index: both players' current results go on their gig lists
// (also in a one-player gig), and each current total becomes that player's
// mean so far; the tracker screen then leads to the next song's set-up, or to
// the breakdown after the gig's last song.
class TrackHighScoresAction final : public PerformActionScreen::Action {
 public:
  // screen: borrowed, the tracker screen that owns this action; tracker:
  // borrowed, the gig lists (null: nothing is kept).
  TrackHighScoresAction(PerformActionScreen* screen, int index, GigScoreTracker* tracker)
      : screen_(screen), index_(index), tracker_(tracker) {}
  void Perform(const ScreenWorld& world, std::shared_ptr<SongPlay>& play) override;

 private:
  PerformActionScreen* screen_;
  int index_;
  GigScoreTracker* tracker_;
};

// What gig mode cannot make itself.
struct GigModeWorld {
  // The song screen of a gig song named name: after the song, and when it
  // fails, it goes on to next; the microphone prompt's quit leads to quit.
  std::function<std::unique_ptr<Screen>(const std::string& name, const std::string& next, const std::string& quit,
                                        const ScreenWorld& world)>
      makePlayScreen;
  // The gig lists the trackers fill and the breakdown reads; emptied as each
  // gig starts. Borrowed; null: nothing is kept.
  GigScoreTracker* tracker = nullptr;
};

// Set by the registry at start-up (tests may set their own); a default world
// makes no gig.
void SetGigModeWorld(GigModeWorld world);

class GigMode {
 public:
  // Makes and adopts the fifteen chain screens unless this frontend has them
  // already. False when the song screen cannot be made or a screen is refused.
  static bool CreateScreens(ScreenWiring& frontend);
  // Empties the gig lists and puts the list's songs in the play for the
  // chain. Returns the chain's first screen, "GigModeSetupGame0", or ""
  // when no gig can start (an empty list, no song screen).
  static std::string StartGig(ScreenWiring& frontend, const GigSongList& list, SongPlay& play);
};

}  // namespace Frontend
