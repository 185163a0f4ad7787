/*
 * Maps the game mode that was played, with the set-up's gig and challenge flags, to the name of
 * the screen a song returns to. Any mode not listed falls back to the solo select.
 */
#include "frontend/mode_screens.h"

namespace Frontend {

std::string SongSelectForMode(GameMode mode, bool gig, bool challenge) {
  switch (mode) {
    case GameMode::kSolo:
      // Gig is tested first, so a solo set-up with both flags set picks the single gig screen.
      return gig ? "GigModeSingle" : challenge ? "SongSelectChallengeOnYourOwn" : "SongSelectSolo";
    case GameMode::kVersus:
      return "SongSelectVersus";
    case GameMode::kDuet:
      return gig ? "GigModeMulti" : "SongSelectDuet";
    case GameMode::kAcademyLesson:
      return "AcademyMenu";
    case GameMode::kDuetOneMicrophone:
      return "SongSelectDuet";
    case GameMode::kTeamVersus:
      return "TeamSongSelectVersus";
    case GameMode::kTeamDuet:
      return "TeamSongSelectDuet";
    default:
      return "SongSelectSolo";
  }
}

}  // namespace Frontend
