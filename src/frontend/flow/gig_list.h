// GigSongList: the songs of a gig as the gig song selects ("GigModeSingle",
// "GigModeMulti") collect them, up to five stored game set-ups sung one
// after another. Each set-up is built for the list's singer count: one
// singer sings the solo part in GameMode::kSolo, two sing parts 1 and 2 in
// GameMode::kDuet. The song select may then overwrite each stored set-up's
// difficulties and note-track files with the singers' own choices.
//
// A song is refused, and the list left as it was, when the list is full,
// when the song is missing, when it lacks a part one of the singers needs,
// or when it has no video: a gig song must be playable from its set-up
// alone. The same song may be listed more than once.
//
// No scene; a plain object owned by its song-select screen. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "game/game_setup.h"

struct Song;

namespace Frontend {

inline constexpr int kGigListSize = 5;

class GigSongList {
 public:
  // 1 or 2; anything else counts as 1. Stored songs keep the set-up they
  // were built with.
  void SetSingers(int singers);
  int GetSingers() const { return singers_; }

  // Borrows the song only for the call. Returns whether it was stored.
  bool AddSong(const Song* song);
  // Returns whether a song was removed.
  bool RemoveLast();
  // The songs after index move down one slot. Returns whether index held one.
  bool RemoveAt(int index);
  void Clear() { songs_.clear(); }

  int GetCount() const { return static_cast<int>(songs_.size()); }
  bool IsFull() const { return GetCount() >= kGigListSize; }
  // The stored set-up of song index, or null outside 0..count-1.
  GameSetup* GetSong(int index);
  const GameSetup* GetSong(int index) const;

 private:
  std::vector<GameSetup> songs_;  // never more than kGigListSize
  int singers_ = 1;
};

// The gig chain: three screens per song, index 0..4, then the breakdown.
inline constexpr const char* kGigSetupScreen = "GigModeSetupGame%d";
inline constexpr const char* kGigPlayScreen = "GigModePlayGame%d";
inline constexpr const char* kGigTrackerScreen = "GigModeScoreTracker%d";
inline constexpr const char* kGigBreakdownScreen = "GigModeScoreBreakdown";
inline constexpr const char* kGigFirstScreen = "GigModeSetupGame0";

// One of the formats above with song index filled in.
std::string GigScreenName(const char* format, int index);
// Where the tracker of song index leads in a gig of count songs: the next
// song's set-up, or the breakdown after the last song (also for an index at
// or past the end, so a chain never runs into a song that is not stored).
std::string GigTrackerNext(int index, int count);

}  // namespace Frontend
