// The menu background: the skin's looping menu video behind every menu, or,
// while the video is paused, the skin's 16 background tiles, with a
// cross-fade of the video's picture and sound against the tiles.
//
// Main thread only. Borrows the tiles (the skin scenes own them) and owns the
// open video through its world's open and release functions.
#pragma once

#include <array>
#include <functional>
#include <string>

class Video;
struct TextureHandle;

namespace Frontend {

struct MenuVideoWorld {
  // Opens the file looping and returns it playing; null when it cannot be opened.
  std::function<Video*(const std::string& file)> open;
  // Closes and frees a video open returned.
  std::function<void(Video*)> release;
};

class MenuBackground {
 public:
  static constexpr int kTileCount = 16;
  static constexpr int kTileColumns = 4;
  static constexpr float kTileWidth = 426.75f;  // layout units
  static constexpr float kTileHeight = 240.0f;  // layout units
  // Looping, and refused at once when the file is missing: a skin without a
  // menu video shows its tiles instead of holding the game at a prompt.
  static constexpr uint32_t kVideoOpenFlags = 11 | (1u << 4);

  explicit MenuBackground(MenuVideoWorld world);
  ~MenuBackground();
  MenuBackground(const MenuBackground&) = delete;
  MenuBackground& operator=(const MenuBackground&) = delete;

  // A new file name restarts an open video with it.
  void SetVideo(const std::string& file);
  const std::string& GetVideoFile() const { return file_; }
  void SetEnabled(bool on);
  void SetPaused(bool paused);
  bool IsEnabled() const { return enabled_; }
  bool IsPaused() const { return paused_; }
  // No video is open.
  bool IsStopped() const { return video_ == nullptr; }
  // Fades to the tiles over the given time, the video's sound with it; the
  // video closes when the fade ends.
  void PauseVideo(float seconds);
  // Opens the video again and fades it in over the tiles.
  void ResumeVideo(float seconds);
  // From the beginning: the video closes and opens again.
  void Restart();

  // Slot 0..15; null leaves the slot empty (not drawn).
  void SetTile(int index, TextureHandle* tile);
  TextureHandle* GetTile(int index) const;
  void ClearTiles();

  // Draws over the 1707 x 960 layout space and advances the fade by dt;
  // covered (a screen fills the whole screen over it): advances the fade only.
  void Draw(float dt, bool covered = false);
  // The alpha (0..255) the tiles are drawn with this frame, and the video's
  // volume during a fade (1 outside one).
  int TileAlpha() const;
  float FadeVolume() const;

 private:
  void Start();
  void Stop();
  void DrawTiles(int alpha) const;

  MenuVideoWorld world_;
  std::string file_;
  Video* video_ = nullptr;  // owned through world_.release
  bool enabled_ = false;
  bool paused_ = true;
  float fadeRemaining_ = 0.0f;  // seconds
  float fadeDuration_ = 0.0f;   // seconds
  std::array<TextureHandle*, kTileCount> tiles_{};
};

}  // namespace Frontend
