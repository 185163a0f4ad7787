/*
 * Builds the borrowed wheel's items from the content's songs, one item without a cover per song,
 * and passes the covers the songs' thumbnail names in the same order; Release undoes both.
 */
#include "frontend/flow/song_wheel_list.h"

#include <string>
#include <vector>

#include "content/content_database.h"
#include "frontend/flow/song_select_setup.h"
#include "frontend/flow/song_wheel.h"

namespace Frontend {

SongWheelList::SongWheelList(SongCoversWorld covers, CoverJobs* jobs) : covers_(std::move(covers), jobs) {}

SongWheelList::~SongWheelList() { Release(); }

void SongWheelList::Build(const ContentDatabase& content, int language, SongBarrel* wheel) {
  if (wheel_ || !wheel) return;
  wheel_ = wheel;
  wheel_->Clear();
  std::vector<std::string> files;
  for (const Song* song : BuildSongList(content, language)) {
    wheel_->AddItem(nullptr, song);
    // A song without av data gets an empty name, so files stay aligned with item positions.
    files.push_back(song->av ? song->av->thumb_filename : std::string());
  }
  covers_.Attach(wheel_, std::move(files));
}

void SongWheelList::Release() {
  if (!wheel_) return;
  covers_.Clear();  // takes the covers off the wheel before they go
  wheel_->Clear();
  wheel_ = nullptr;
}

}  // namespace Frontend
