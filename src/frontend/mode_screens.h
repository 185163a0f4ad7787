// Where a finished or abandoned song leads back to: the song select (or the
// menu) of the game mode that was played. The song screen's quit and the
// song-completed menu's "another song" both ask it.
#pragma once

#include <string>

#include "game/game_setup.h"

namespace Frontend {

// gig and challenge are the set-up's flags.
std::string SongSelectForMode(GameMode mode, bool gig, bool challenge);

}  // namespace Frontend
