// SongPlay: one play of the game, from the screen that starts it to its last
// score screen. Its starter (a song select, the gig's song select, a team
// game, an academy lesson, the attract mode) makes it and writes the set-up;
// the song screen writes the results; the doors of the song's road
// (HandSongTo, HandResultsTo) carry it from screen to screen, and the score
// screen hands the high-score table its visit (HandHighScoresVisitTo).
//
// Ownership: shared. The starter makes it with std::make_shared and hands it
// on; each screen on the road keeps its pointer while it needs the play (a
// team game and a gig keep theirs across songs), so no screen is ever left
// holding a play that went away. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/player_profile.h"
#include "game/game_setup.h"

class ContentDatabase;
struct Song;

namespace Frontend {

struct SongPlay {
  GameRecord game;  // the set-up that is played and the results it earned
  // The song of game.setup.songId and its high-score table, looked up once
  // per song by FindSong (the song screen does, as it starts the song).
  const Song* song = nullptr;  // borrowed from the content database; null: unknown
  int table = kNoTable;
  // Team play: where the song screen hands a round's results ("" : its own
  // next screen). Written by the team game that started the play.
  std::string teamGameNext;
  // The gig's songs in order, as its song select listed them.
  std::vector<GameSetup> gigSongs;

  // Looks up game.setup.songId: its song in content (null content: none) and
  // its table.
  void FindSong(const ContentDatabase* content);
};

// How the high-score screen is entered: after a song (the score screen's
// results to be named) or from the barrel select (browsing).
struct HighScoresVisit {
  enum class Kind : int {
    kNameEntry = 1,  // after a song: back leads to "SongCompletedScreen"
    kBrowsing = 2,   // from the barrel select: back leads there
  };
  static constexpr int kPlayers = 2;
  Kind kind = Kind::kBrowsing;
  int column = 0;             // the difficulty column shown (0..3)
  bool columnChange = false;  // Left and Right change the column
  // The players' results to be named, when the score screen handed them.
  bool handed = false;
  HighScoreEntry entries[kPlayers];
  bool pending[kPlayers] = {false, false};
  // The play whose results these are (null when browsing): the song-completed
  // screen after the names sings it again or chooses another in its mode.
  std::shared_ptr<SongPlay> play;
};

}  // namespace Frontend
