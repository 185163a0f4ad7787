#include "frontend/flow/gig_mode.h"

#include <cstdio>
#include <utility>

#include "frontend/flow/academy/academy_actions.h"
#include "frontend/flow/gig_list.h"
#include "frontend/frontend_manager.h"
#include "frontend/gig_score_tracker.h"
#include "frontend/screen_manager.h"
#include "game/game_setup.h"

namespace Frontend {

namespace {

GigModeWorld& World() {
  static GigModeWorld world;
  return world;
}

PerformActionScreen* FindActionScreen(ScreenManager& screens, const char* format, int index) {
  return dynamic_cast<PerformActionScreen*>(screens.FindScreen(GigScreenName(format, index)));
}

bool HasScreens(ScreenManager& screens) {
  for (int i = 0; i < kGigListSize; ++i) {
    if (!FindActionScreen(screens, kGigSetupScreen, i) || !FindActionScreen(screens, kGigTrackerScreen, i) ||
        !screens.FindScreen(GigScreenName(kGigPlayScreen, i)))
      return false;
  }
  return true;
}

}  // namespace

void TrackHighScoresAction::Perform() {
  FrontendManager* frontend = GetFrontendManager();
  if (frontend) TrackGigSong(GigScoreTracker::Get(), frontend->GetGameRecord().results);
}

void SetGigModeWorld(GigModeWorld world) { World() = std::move(world); }

const GigModeWorld& GetGigModeWorld() { return World(); }

bool GigMode::CreateScreens(FrontendManager& frontend) {
  ScreenManager& screens = frontend.GetScreenManager();
  if (HasScreens(screens)) return true;
  const GigModeWorld& world = World();
  if (!world.makePlayScreen) {
    std::printf("Gig mode: no song screen to sing the gig on\n");
    return false;
  }
  const ScreenWorld& screenWorld = frontend.GetScreenWorld();
  bool ok = true;
  for (int i = 0; i < kGigListSize; ++i) {
    const std::string setupName = GigScreenName(kGigSetupScreen, i);
    const std::string playName = GigScreenName(kGigPlayScreen, i);
    const std::string trackerName = GigScreenName(kGigTrackerScreen, i);
    // A screen this frontend already has (a half-made chain) is kept.
    if (!screens.FindScreen(setupName)) {
      auto setup = std::make_unique<PerformActionScreen>(setupName, screenWorld);
      setup->SetNextScreen(playName);
      ok = frontend.AdoptScreen(std::move(setup)) && ok;
    }
    if (!screens.FindScreen(playName)) {
      std::unique_ptr<Screen> play = world.makePlayScreen(playName, trackerName, kMainMenuName, screenWorld);
      ok = play && frontend.AdoptScreen(std::move(play)) && ok;
    }
    if (!screens.FindScreen(trackerName)) {
      auto tracker =
          std::make_unique<PerformActionScreen>(trackerName, screenWorld, std::make_unique<TrackHighScoresAction>());
      tracker->SetNextScreen(GigTrackerNext(i, kGigListSize));
      ok = frontend.AdoptScreen(std::move(tracker)) && ok;
    }
  }
  return ok && HasScreens(screens);
}

std::string GigMode::StartGig(const GigSongList& list) {
  FrontendManager* frontend = GetFrontendManager();
  if (!frontend || list.GetCount() == 0) return "";
  if (!CreateScreens(*frontend)) return "";
  GigScoreTracker::Get().Clear();
  ScreenManager& screens = frontend->GetScreenManager();
  const int count = list.GetCount();
  for (int i = 0; i < kGigListSize; ++i) {
    // Trackers past this gig's last song lead to the breakdown too, so no
    // chain can run into a song of an earlier, longer gig.
    FindActionScreen(screens, kGigTrackerScreen, i)->SetNextScreen(GigTrackerNext(i, count));
    if (i < count)
      FindActionScreen(screens, kGigSetupScreen, i)
          ->SetAction(std::make_unique<Academy::SetupGameAction>(*list.GetSong(i)));
  }
  return kGigFirstScreen;
}

}  // namespace Frontend
