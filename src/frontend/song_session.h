// SongSession: the record a song flows through on its way across the screens.
// The song select (or team play, gig mode, the academy) writes the game's
// set-up, the song screen writes its results, the score screens read both;
// what one screen leaves for the next travels here as well, so the screens
// know one another by name only.
//
// Owned by the frontend manager, lent to every screen through its
// ScreenWorld. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/player_profile.h"
#include "game/game_setup.h"

namespace Frontend {

// How the high-score screen is entered at its next visit.
struct HighScoresVisit {
  enum class Kind : int {
    kAsBefore = 0,   // as it was left
    kNameEntry = 1,  // after a song: back leads to "SongCompletedScreen"
    kBrowsing = 2,   // from the barrel select: back leads there
  };
  static constexpr int kPlayers = 2;
  Kind kind = Kind::kAsBefore;
  int column = 0;             // the difficulty column shown (0..3)
  bool columnChange = false;  // Left and Right change the column
  // The players' results to be named, handed over once per song.
  bool handed = false;
  HighScoreEntry entries[kPlayers];
  bool pending[kPlayers] = {false, false};
};

struct SongSession {
  GameRecord game;  // the set-up that is played and the results it earned
  // The score screen was handed new results (its TakeResults); it hands them
  // to the high-score table once and clears this. A fresh session's first
  // score screen hands over what the record holds.
  bool newResults = true;
  HighScoresVisit highScores;
  // The song screen's retry: the autoplay flag the song is started again
  // with (leaving the song screen clears the set-up's).
  uint8_t retryAutoplay = 0;
  // Team play: where the song screen leads after a round ("" : its own road).
  std::string teamGameNext;
  // The gig's songs in order, as its song select listed them.
  std::vector<GameSetup> gigSongs;
};

}  // namespace Frontend
