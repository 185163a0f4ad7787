// Internal to the platform layer: the drawing device over an OpenGL 3.3 core
// context. The context must be current on the main thread whenever the device
// is used.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <vector>

#include "platform/render_device.h"

namespace platform::gl {

class GlRenderDevice final : public RenderDevice {
 public:
  // The window is where Present shows the back buffer (may be hidden). The
  // device deletes the context, and the window when it owns it.
  GlRenderDevice(SDL_Window* window, SDL_GLContext context, bool ownsWindow);
  ~GlRenderDevice() override;

  // Compiles the program and makes the fixed state; false when GL is unusable.
  bool Init();
  // Sets the back-buffer size (0 x 0: the window's drawable size). Drawing goes
  // to an offscreen target of that size that Present scales onto the window.
  bool SetBackBuffer(int width, int height, bool offscreen);

  RenderCaps Caps() const override { return caps_; }
  int BackBufferWidth() const override { return width_; }
  int BackBufferHeight() const override { return height_; }
  void BeginScene() override;
  void EndScene() override;
  void Present() override;
  void Clear(uint32_t argb) override;
  void SetViewport(const Viewport& viewport) override;
  Viewport GetViewport() const override { return viewport_; }
  void SetScissor(bool enabled, const ScissorRect& rect) override;
  void SetBlendMode(int mode) override;
  void SetTexture(RenderTextureId texture) override;
  void SetYuvTextures(const YuvTextures& planes) override;
  void SetSamplerState(const SamplerState& state) override;
  void DrawTriangles(const RenderVertex* vertices, size_t count) override;
  RenderTextureId CreateTexture(int width, int height, TexelFormat format, const uint8_t* texels) override;
  void UpdateTexture(RenderTextureId texture, int x, int y, int width, int height, const uint8_t* texels) override;
  bool UpdateTextureByBands(RenderTextureId texture, int width, int height, int bandRows,
                            const TextureRowsFill& fill) override;
  void DestroyTexture(RenderTextureId texture) override;
  uint32_t DrawCallsThisScene() const override { return drawCalls_; }
  bool ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>* rgba) override;

 private:
  // The game's fixed set of drawing states, each drawn once so the driver
  // makes its code before a frame needs it (see the definitions). The states
  // the first frames draw are made with the device; the rest a few after each
  // present while only video is drawn (the logos), and whatever is left
  // before the first other draw after the video.
  struct WarmUpDraw {
    int blend;     // blend mode
    int picture;   // index of the warm-up picture; -1: the video
    bool scissor;  // clipped to a rectangle
    bool exact;    // the video at its own size on whole pixels
  };
  void BeginWarmUp();
  // Draws up to `count` more states of the set; the last one frees the
  // warm-up's textures. Leaves the device's state as it found it.
  void ContinueWarmUp(size_t count);
  // Copies the back buffer onto the window (without showing it).
  void BlitToWindow();
  bool warmedUp_ = false;
  std::vector<WarmUpDraw> warmUpDraws_;     // still to draw, the next one last
  RenderTextureId warmUpPictures_[8] = {};  // RGBA pictures, then glyph pages
  // The video as this device gets it: three planes, or on a software
  // rasteriser one RGBA picture that streams (see RenderCaps).
  YuvTextures warmUpPlanes_;
  RenderTextureId warmUpVideo_ = 0;
  bool inWarmUp_ = false;
  bool videoDrawn_ = false;  // a video was drawn since the device was made
  GLuint warmUpFbo_ = 0;     // a small target of the back buffer's format
  GLuint warmUpColour_ = 0;
  void Flush();
  // Compiles the shared vertex shader with a fragment shader; 0 on failure.
  static GLuint Link(const char* fragmentSource);
  // Clears the rectangle now, whatever the scissor says.
  void ClearNow(uint32_t argb, const Viewport& rect);
  // Does a clear still waiting for the first draw after it.
  void ResolveClear();
  // True when the batch starts with a quad over the whole viewport drawn
  // unblended and unclipped: it writes every pixel a clear of the viewport would.
  bool BatchCoversViewportOpaquely() const;
  void ApplyViewport();
  void ApplyScissor();
  void BindTarget();
  void ReleaseTarget();
  GLuint GlName(RenderTextureId texture) const;

  SDL_Window* window_;
  SDL_GLContext context_;
  bool ownsWindow_;
  RenderCaps caps_;

  GLuint program_ = 0;
  GLuint yuvProgram_ = 0;  // pictures in planes
  GLint yuvMatrix_ = -1;
  GLint yuvOffset_ = -1;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint sampler_ = 0;
  // Picks the texel a pixel centre falls on: the luma plane of a picture drawn
  // at its own size on whole pixels, where filtering would return that texel
  // anyway and costs a software rasteriser most of the picture's fill.
  GLuint exactSampler_ = 0;
  bool exact_ = false;  // exactSampler_ is bound to unit 0
  GLuint white_ = 0;
  GLuint fbo_ = 0;
  GLuint fboColour_ = 0;
  size_t vboBytes_ = 0;

  int width_ = 0;
  int height_ = 0;
  Viewport viewport_;
  bool scissorEnabled_ = false;
  ScissorRect scissor_;
  int blend_ = 0;
  // A clear waits for what comes next: a first draw that covers the viewport
  // opaquely (a video under a song) makes it useless, and it is dropped.
  bool clearPending_ = false;
  uint32_t clearColour_ = 0;
  Viewport clearRect_;
  RenderTextureId texture_ = 0;  // the Y plane while drawing planes
  bool yuv_ = false;
  bool mipmapping_ = false;  // the sampler filters between mip levels
  YuvTextures yuvPlanes_;
  // A texture replaced whole every frame (video) rotates through this many GL
  // textures, so the one written was last drawn frames ago: a driver may wait
  // for every recent draw that read a texture before letting it be written
  // (Mesa's llvmpipe holds the main thread for the whole frame so far, and
  // remembers the textures of its last few batches of work, two a frame here).
  // Five copies wait measurably less often than three on a loaded machine;
  // a large picture gets fewer, so its copies stay within kStreamBytes.
  static constexpr int kStreamCopies = 5;
  static constexpr size_t kStreamBytes = size_t{8} << 20;
  struct TextureSlot {
    GLuint name = 0;                        // the copy drawn now (0 = free slot)
    GLuint spares[kStreamCopies - 1] = {};  // made at the first whole update
    int spareCount = 0;                     // how many of them
    int width = 0, height = 0;
    TexelFormat format = TexelFormat::Rgba8;
    // An RGBA picture gets its mip chain the first time it is drawn with
    // mipmapping on; until then (and for good once it streams) it has its top
    // level only. Building every chain at creation cost llvmpipe a blit and
    // the code for it per texture, for chains the game almost never samples.
    bool wantsChain = false;  // made from a picture that may be minified
    bool mipped = false;      // has a mip chain that is still drawn
  };
  // Makes the spare copies of a slot; false (and none kept) when GL refuses.
  bool MakeSpares(TextureSlot& slot);
  // Around an update of a slot's top level: the batch drawn and, for a whole
  // update, the oldest copy made the one drawn and bound on unit 0; then the
  // chain dropped for good and the frame's textures bound again.
  void BeginTextureUpdate(TextureSlot& slot, bool whole);
  void EndTextureUpdate(TextureSlot& slot);
  std::vector<uint8_t> bandTexels_;  // a band of a texture updated by bands, kept from frame to frame
  // Gives a texture that wants one its mip chain (it is bound on unit 0).
  void MakeChain(RenderTextureId texture);
  void BindPlaneUnits();
  // Whether the bound texture (the Y plane while drawing planes) streams.
  bool BoundTextureStreams() const;
  // True when the bound texture streams and every batched vertex puts its
  // texels one to one on the back buffer's pixels, moved by whole pixels only.
  bool BatchMapsVideoOntoPixels() const;
  std::vector<TextureSlot> textures_;  // RenderTextureId - 1 -> its slot
  std::vector<RenderVertex> batch_;
  uint32_t drawCalls_ = 0;
};

}  // namespace platform::gl
