// SongWheelList: the song list of the song-select screens, built into the one
// song wheel the first time a song-select screen makes its device resources
// and again after they were released. The list itself is cheap (songs, no
// pictures): the covers of its songs are made only as the wheel is about to
// show them and freed again once out of sight a while (SongCovers), so the
// list costs the same time and memory whatever the number of songs.
//
// Every song-select screen releases its device resources, so Release is
// harmless when nothing is built. The list owns its covers and borrows the
// wheel. Main thread only.
#pragma once

#include <memory>

#include "frontend/flow/song_covers.h"

class ContentDatabase;

namespace Frontend {

class SongBarrel;

class SongWheelList {
 public:
  // jobs (borrowed, must outlive the list) decodes the covers; null decodes
  // them on the main thread.
  explicit SongWheelList(SongCoversWorld covers = {}, CoverJobs* jobs = nullptr);
  ~SongWheelList();
  SongWheelList(const SongWheelList&) = delete;
  SongWheelList& operator=(const SongWheelList&) = delete;

  // Fills the wheel with the listed songs, no cover loaded yet; nothing when
  // already built.
  void Build(const ContentDatabase& content, int language, SongBarrel* wheel);
  // Empties the wheel and frees the covers; nothing when not built.
  void Release();
  bool IsBuilt() const { return wheel_ != nullptr; }

  // Each frame of a song-select screen: the covers near the wheel's view.
  void UpdateCovers(float dt) { covers_.Update(dt); }
  const SongCovers& GetCovers() const { return covers_; }

 private:
  SongCovers covers_;
  SongBarrel* wheel_ = nullptr;  // borrowed while built
};

}  // namespace Frontend
