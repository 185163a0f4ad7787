#include "frontend/mode_screens.h"

namespace Frontend {

std::string SongSelectForMode(int gameMode, bool gig, bool challenge) {
  switch (gameMode) {
    case 0:  // solo
      return gig ? "GigModeSingle" : challenge ? "SongSelectChallengeOnYourOwn" : "SongSelectSolo";
    case 1:  // versus
      return "SongSelectVersus";
    case 2:  // duet
      return gig ? "GigModeMulti" : "SongSelectDuet";
    case 3:  // academy lesson
      return "AcademyMenu";
    case 4:  // duet on one microphone
      return "SongSelectDuet";
    case 5:  // team versus
      return "TeamSongSelectVersus";
    case 6:  // team duet
      return "TeamSongSelectDuet";
    default:
      return "SongSelectSolo";
  }
}

}  // namespace Frontend
