// MenuTextureParking: the menus' skin pictures given back to the device while
// a screen covers the whole screen (a song over its video), and made again
// when the menus return.
//
// The frontend skins stay loaded through a song, but nothing draws most of
// their textures then (the menu background, the song select's panels), and
// the driver keeps a copy of each: 17 MB that a song's peak memory paid for.
// Once a screen has covered the whole screen for kCoveredFramesBeforeParking
// frames, every skin texture that was not bound in those frames, and that
// neither a sprite of the covering screen's own scene (its pause menu) nor the
// pointer shows, is parked (ParkTexture): its handle stays, so every borrower
// stays valid. When the screen stops covering (the song is over, its video closed), the parked
// textures are made again, at most kUnparkTexelsPerFrame texels a frame; one
// that is drawn sooner is made when it is bound, so no picture is ever
// missing.
//
// A song also parks at its start (ParkBeforeCover), before its video's
// buffers are made: the menus' pictures that nothing shows until the video
// covers the screen go then, so the menus and the song's video are never on
// the device at once. They stay parked until the video covers the screen.
//
// Main thread only. Borrows the skin scenes; Forget must be called before a
// skin scene it parked textures of is destroyed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct TextureHandle;

namespace glScene {
class Scene;
}

namespace Frontend {

class MenuTextureParking {
 public:
  // Frames the covering screen draws before the rest is parked: by then it
  // has bound every texture it draws in a song.
  static constexpr int kCoveredFramesBeforeParking = 30;
  // Texels made again in one frame after the cover ends, at most (4 MB of
  // RGBA: the menus' pictures of a song come back over a few frames).
  static constexpr uint64_t kUnparkTexelsPerFrame = uint64_t{1} << 20;

  // A skin scene and the folder its files are read from (both borrowed).
  struct SkinScene {
    const glScene::Scene* scene = nullptr;
    const char* folder = nullptr;
  };

  // Once a frame, before anything draws; makes nothing on the heap unless it
  // parks. covered: the current screen covers the whole screen; screenScene:
  // that screen's own scene (null for none); kept: textures that stay
  // whatever drew them (the pointer's images, which show the moment the mouse
  // moves).
  // screen: the current screen (only compared), which keeps what
  // ParkBeforeCover parked until it covers the screen.
  void Frame(bool covered, const void* screen, std::span<const SkinScene> skins, const glScene::Scene* screenScene,
             std::span<const TextureHandle* const> kept = {});
  // At once, whatever was drawn before: every skin texture but those the
  // screen's own scene and `kept` show (the background's tiles, drawn until
  // the video covers them, and the pointer's images).
  void ParkBeforeCover(const void* screen, std::span<const SkinScene> skins, const glScene::Scene* screenScene,
                       std::span<const TextureHandle* const> kept);
  // Drops the parked textures of a skin scene from the list without making
  // them again: the scene is about to go, and the handles with it.
  void Forget(const glScene::Scene* skin);
  // The textures parked and not yet made again by UnparkSome (some may have
  // been made again when they were bound).
  std::vector<TextureHandle*> Parked() const;

 private:
  void Park(std::span<const SkinScene> skins, const glScene::Scene* screenScene,
            std::span<const TextureHandle* const> kept);
  void UnparkSome();

  struct ParkedTexture {
    TextureHandle* handle;  // borrowed from the skin scene
    const glScene::Scene* skin;
  };
  std::vector<ParkedTexture> parked_;  // made again from the back
  int coveredFrames_ = 0;
  const void* holdingFor_ = nullptr;  // the screen that parked before covering, until it covers
  uint32_t coveredSince_ = 0;         // the first covered frame's scene number (GetSceneCount)
};

}  // namespace Frontend
