// SongWheelList: the song list of the song-select screens, built into the one
// song wheel the first time a song-select screen makes its device resources
// and again after they were released. Only the songs the wheel lists (see
// BuildSongList) have their thumbnails loaded, each once; a song without a
// thumbnail file gets no texture.
//
// Every song-select screen releases its device resources, so Release is
// harmless when nothing is built. The list owns the thumbnails it loaded (freed
// through the free function on Release) and borrows the wheel. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

class ContentDatabase;
struct TextureHandle;

namespace Frontend {

class SongBarrel;

class SongWheelList {
 public:
  // load gives the texture of a file (null when it cannot); the list adopts
  // it and hands it to free on Release.
  using LoadThumbnail = std::function<TextureHandle*(const std::string& file)>;
  using FreeThumbnail = std::function<void(TextureHandle* texture)>;

  SongWheelList(LoadThumbnail load, FreeThumbnail free);
  ~SongWheelList();
  SongWheelList(const SongWheelList&) = delete;
  SongWheelList& operator=(const SongWheelList&) = delete;

  // Fills the wheel with the listed songs; nothing when already built.
  void Build(const ContentDatabase& content, int language, SongBarrel* wheel);
  // Empties the wheel and frees the thumbnails; nothing when not built.
  void Release();
  bool IsBuilt() const { return wheel_ != nullptr; }

 private:
  LoadThumbnail load_;
  FreeThumbnail free_;
  SongBarrel* wheel_ = nullptr;  // borrowed while built
  std::vector<TextureHandle*> thumbnails_;  // owned
};

}  // namespace Frontend
