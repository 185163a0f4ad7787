#include "frontend/flow/song_wheel_list.h"

#include "content/content_database.h"
#include "frontend/flow/song_select_setup.h"
#include "frontend/flow/song_wheel.h"

namespace Frontend {

SongWheelList::SongWheelList(LoadThumbnail load, FreeThumbnail free) : load_(std::move(load)), free_(std::move(free)) {}

SongWheelList::~SongWheelList() { Release(); }

void SongWheelList::Build(const ContentDatabase& content, int language, SongBarrel* wheel) {
  if (wheel_ || !wheel) return;
  wheel_ = wheel;
  wheel_->Clear();
  for (const Song* song : BuildSongList(content, language)) {
    TextureHandle* thumbnail = nullptr;
    if (song->av && !song->av->thumb_filename.empty() && load_) thumbnail = load_(song->av->thumb_filename);
    if (thumbnail) thumbnails_.push_back(thumbnail);
    wheel_->AddItem(thumbnail, song);
  }
}

void SongWheelList::Release() {
  if (!wheel_) return;
  wheel_->Clear();  // before the textures go: the wheel must not point at them
  wheel_ = nullptr;
  for (TextureHandle* thumbnail : thumbnails_) {
    if (free_) free_(thumbnail);
  }
  thumbnails_.clear();
}

}  // namespace Frontend
