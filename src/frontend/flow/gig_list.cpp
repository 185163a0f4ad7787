/*
 * Builds and stores up to kGigListSize game set-ups, one per added song, for the list's current
 * singer count, and formats the gig chain's screen names, with GigTrackerNext choosing where each
 * tracker leads.
 */
#include "frontend/flow/gig_list.h"

#include <algorithm>
#include <cstdio>

#include "content/content_database.h"

namespace Frontend {

namespace {
// The part singer i sings: the solo part alone, or parts 1 and 2 together.
int PartForSinger(int singers, int singer) { return singers + singer - 1; }
}  // namespace

void GigSongList::SetSingers(int singers) { singers_ = singers == 2 ? 2 : 1; }

bool GigSongList::AddSong(const Song* song) {
  if (!song || IsFull()) return false;
  if (!song->av || song->av->video_filename.empty()) return false;
  // One singer needs part index 0; two singers need indices 1 and 2, from singers + singer - 1.
  for (int singer = 0; singer < singers_; ++singer) {
    if (!song->parts[PartForSinger(singers_, singer)]) return false;
  }
  GameSetup setup;
  setup.playerCount = singers_;
  setup.gameMode = singers_ == 2 ? GameMode::kDuet : GameMode::kSolo;
  setup.autoplay = 0;
  setup.songId = song->id;
  setup.videoFile = song->av->video_filename;
  for (int singer = 0; singer < singers_; ++singer)
    setup.trackFile[singer] = song->parts[PartForSinger(singers_, singer)]->GetFilename();
  songs_.push_back(setup);
  return true;
}

bool GigSongList::RemoveLast() {
  if (songs_.empty()) return false;
  songs_.pop_back();
  return true;
}

bool GigSongList::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return false;
  songs_.erase(songs_.begin() + index);
  return true;
}

GameSetup* GigSongList::GetSong(int index) { return index >= 0 && index < GetCount() ? &songs_[index] : nullptr; }

const GameSetup* GigSongList::GetSong(int index) const {
  return index >= 0 && index < GetCount() ? &songs_[index] : nullptr;
}

std::string GigScreenName(const char* format, int index) {
  char name[64];
  // A formatted name longer than 63 characters is cut short by snprintf.
  std::snprintf(name, sizeof(name), format, index);
  return name;
}

std::string GigTrackerNext(int index, int count) {
  // With count 3, last is 2: tracker 1 leads to GigModeSetupGame2 and tracker 2 to the breakdown;
  // count 0 gives last -1, so every index leads to the breakdown.
  const int last = std::min(count, kGigListSize) - 1;
  if (index < 0 || index >= last) return kGigBreakdownScreen;
  return GigScreenName(kGigSetupScreen, index + 1);
}

}  // namespace Frontend
