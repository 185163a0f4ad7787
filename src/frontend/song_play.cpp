/*
 * Looks up the song and high-score table for the play's set-up song id.
 */
#include "frontend/song_play.h"

#include "content/content_database.h"

namespace Frontend {

void SongPlay::FindSong(const ContentDatabase* content) {
  const std::string& id = game.setup.songId;
  song = content ? content->FindSong(id) : nullptr;
  table = PlayerProfile::GetSongTableIndex(id);
}

}  // namespace Frontend
