/*
 * Builds the fifteen-screen gig chain once per frontend and starts a gig by copying a song list
 * into the shared SongPlay. Each setup action copies gig song i over the play's current set-up and
 * empties the results; each tracker action records the results and points its own screen at the
 * next stage for the real gig length. SetGigModeWorld must fill the process-wide world before
 * CreateScreens can make anything.
 */
#include "frontend/flow/gig_mode.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "frontend/flow/gig_list.h"
#include "frontend/gig_score_tracker.h"
#include "frontend/screen_manager.h"
#include "frontend/song_play.h"
#include "game/game_setup.h"

namespace Frontend {

namespace {

// A function-local static, so it exists before any SetGigModeWorld call and is shared by every
// frontend.
GigModeWorld& World() {
  static GigModeWorld world;
  return world;
}

bool HasScreens(ScreenManager& screens) {
  for (int i = 0; i < kGigListSize; ++i) {
    for (const char* format : {kGigSetupScreen, kGigPlayScreen, kGigTrackerScreen})
      if (!screens.FindScreen(GigScreenName(format, i))) return false;
  }
  return true;
}

}  // namespace

void GigSongSetupAction::Perform(const ScreenWorld& /*world*/, std::shared_ptr<SongPlay>& play) {
  // An index past this gig's song count leaves the play as it is.
  if (!play || index_ < 0 || index_ >= static_cast<int>(play->gigSongs.size())) return;
  GameRecord& current = play->game;
  current.setup.AssignKeepingGigAndTeams(play->gigSongs[static_cast<size_t>(index_)]);
  current.results.player[0].AssignKeepingRoundScore(ScoreRecord());
  current.results.player[1].AssignKeepingRoundScore(ScoreRecord());
}

void TrackHighScoresAction::Perform(const ScreenWorld& /*world*/, std::shared_ptr<SongPlay>& play) {
  if (!play) return;
  if (tracker_) TrackGigSong(*tracker_, play->game.results);
  // Trackers past this gig's last song lead to the breakdown too, so no chain
  // can run into a song of an earlier, longer gig.
  if (screen_) screen_->SetNextScreen(GigTrackerNext(index_, static_cast<int>(play->gigSongs.size())));
}

void SetGigModeWorld(GigModeWorld world) { World() = std::move(world); }

bool GigMode::CreateScreens(ScreenWiring& frontend) {
  ScreenManager* made = frontend.GetScreens();
  const ScreenWorld* madeWorld = frontend.GetWorldOfScreens();
  if (!made || !madeWorld) return false;
  ScreenManager& screens = *made;
  // A complete chain returns at once, without needing the world's maker.
  if (HasScreens(screens)) return true;
  const GigModeWorld& world = World();
  if (!world.makePlayScreen) {
    std::printf("Gig mode: no song screen to sing the gig on\n");
    return false;
  }
  const ScreenWorld& screenWorld = *madeWorld;
  bool ok = true;
  for (int i = 0; i < kGigListSize; ++i) {
    const std::string setupName = GigScreenName(kGigSetupScreen, i);
    const std::string playName = GigScreenName(kGigPlayScreen, i);
    const std::string trackerName = GigScreenName(kGigTrackerScreen, i);
    // A screen this frontend already has (a half-made chain) is kept.
    if (!screens.FindScreen(setupName)) {
      auto setup =
          std::make_unique<PerformActionScreen>(setupName, screenWorld, std::make_unique<GigSongSetupAction>(i));
      setup->SetNextScreen(playName);
      // ok is combined after the call, so one refused screen does not stop the rest from being
      // made.
      ok = frontend.AdoptScreen(std::move(setup)) && ok;
    }
    if (!screens.FindScreen(playName)) {
      std::unique_ptr<Screen> play = world.makePlayScreen(playName, trackerName, kMainMenuName, screenWorld);
      ok = play && frontend.AdoptScreen(std::move(play)) && ok;
    }
    if (!screens.FindScreen(trackerName)) {
      auto tracker = std::make_unique<PerformActionScreen>(trackerName, screenWorld);
      tracker->SetAction(std::make_unique<TrackHighScoresAction>(tracker.get(), i, world.tracker));
      // This wiring is for a full five-song gig; TrackHighScoresAction points the tracker at the
      // stage for the actual count each time it runs.
      tracker->SetNextScreen(GigTrackerNext(i, kGigListSize));
      ok = frontend.AdoptScreen(std::move(tracker)) && ok;
    }
  }
  // Checked again because the kept screens and the new ones must together form the whole chain.
  return ok && HasScreens(screens);
}

std::string GigMode::StartGig(ScreenWiring& frontend, const GigSongList& list, SongPlay& play) {
  if (list.GetCount() == 0) return "";
  if (!CreateScreens(frontend)) return "";
  // The tracker is emptied only once the chain exists, so a gig that cannot start leaves the
  // previous gig's lists alone.
  if (GigScoreTracker* tracker = World().tracker) tracker->Clear();
  std::vector<GameSetup>& songs = play.gigSongs;
  songs.clear();
  // The list holds at most kGigListSize songs, so the bound only keeps the copy within the chain's
  // size.
  for (int i = 0; i < list.GetCount() && i < kGigListSize; ++i) songs.push_back(*list.GetSong(i));
  return kGigFirstScreen;
}

}  // namespace Frontend
