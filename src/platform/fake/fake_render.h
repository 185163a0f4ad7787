// Recording fakes of the drawing device and the display backend, for tests of
// the 2D layer and the display settings without a GPU.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/render_context.h"
#include "platform/render_device.h"

namespace platform::fake {

class FakeRenderDevice final : public RenderDevice {
 public:
  struct Draw {
    std::vector<RenderVertex> vertices;
    RenderTextureId texture = 0;  // the Y plane for a picture in planes
    bool yuv = false;             // drawn from `planes`
    YuvTextures planes;
    int blendMode = 0;
    bool scissorEnabled = false;
    ScissorRect scissor;
    Viewport viewport;
  };
  struct Texture {
    int width = 0;
    int height = 0;
    TexelFormat format = TexelFormat::Rgba8;
    std::vector<uint8_t> texels;
  };

  FakeRenderDevice(int width = 800, int height = 600);

  // Pixels of the back buffer a batch writes: its triangles clipped to the
  // viewport and the scissor, by area (a pixel half covered counts half).
  // What the rasteriser fills for it, whatever its texels and colours.
  static double PixelsCovered(const Draw& draw);
  // The same for one triangle of a batch (vertices first .. first + 2).
  static double TrianglePixels(const Draw& draw, size_t first);

  // Settable by tests.
  RenderCaps caps;
  bool failTextureCreation = false;

  // What arrived, in order.
  std::vector<Draw> draws;                      // one per DrawTriangles
  std::vector<std::string> calls;               // state changes and frame calls, e.g. "SetBlendMode 2"
  std::map<RenderTextureId, Texture> textures;  // live textures, their texels as last written
  // Each UpdateTextureByBands: the texture and the rows of a band asked for.
  std::vector<std::pair<RenderTextureId, int>> bandUpdates;
  SamplerState sampler;
  int presents = 0;
  double clearedPixels = 0.0;   // written by Clear since the record was last cleared
  uint32_t drawCallsTotal = 0;  // batches sent since construction
  // Each BeginScene forgets the draws and calls recorded before it, so a
  // long run keeps one frame's record, not every frame's.
  bool keepLastSceneOnly = false;
  // False: nothing is recorded (no draws, no calls), so a test can count the
  // heap allocations of what draws without the recording's own.
  bool record = true;

  // The state the next triangles would be drawn with.
  RenderTextureId texture() const { return texture_; }
  // The scissor in force: false when it is off.
  bool GetScissor(ScissorRect* rect) const {
    if (rect) *rect = scissor_;
    return scissorEnabled_;
  }
  int blendMode() const { return blend_; }
  void ClearRecord();
  void Resize(int width, int height);

  RenderCaps Caps() const override { return caps; }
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
  uint32_t DrawCallsThisScene() const override { return drawCallsScene_; }
  bool ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>* rgba) override;

 private:
  void Flush();

  int width_, height_;
  Viewport viewport_;
  bool scissorEnabled_ = false;
  ScissorRect scissor_;
  int blend_ = 0;
  RenderTextureId texture_ = 0;
  bool yuv_ = false;
  YuvTextures planes_;
  RenderTextureId nextTexture_ = 1;
  size_t pending_ = 0;
  uint32_t drawCallsScene_ = 0;
};

// A scriptable set of displays with a fake device behind them.
class FakeDisplayBackend final : public DisplayBackend {
 public:
  struct Display {
    std::string name = "Fake display";
    std::map<DisplayFormat, std::vector<DisplayModeInfo>> modes;
    DisplayModeInfo desktop{60, 1280, 720, DisplayFormat::X8R8G8B8};
    bool hasDesktop = true;
    int boundsWidth = 1280;
    int boundsHeight = 720;
  };

  // Settable by tests.
  bool startFails = false;
  std::vector<Display> displays;
  // CreateDevice fails while this is above 0 (and counts it down), or always
  // for setups the predicate refuses.
  int createFailures = 0;
  bool (*refuseSetup)(const WindowSetup&) = nullptr;
  bool resetFails = false;
  bool minimised = false;
  bool switchesModes = true;

  // What arrived.
  std::vector<WindowSetup> created;  // every CreateDevice attempt
  std::vector<WindowSetup> resets;   // every ResetDevice
  int destroys = 0;

  bool Start() override { return !startFails; }
  int DisplayCount() override { return static_cast<int>(displays.size()); }
  std::string DisplayName(int display) override;
  std::vector<DisplayModeInfo> Modes(int display, DisplayFormat format) override;
  bool DesktopMode(int display, DisplayModeInfo* mode) override;
  bool DisplayBounds(int display, int* width, int* height) override;
  RenderDevice* CreateDevice(const WindowSetup& setup) override;
  bool ResetDevice(const WindowSetup& setup) override;
  void DestroyDevice() override;
  RenderDevice* Device() override { return device_; }
  bool IsWindowMinimised() override { return minimised; }
  bool SwitchedDisplayMode() override { return switchesModes; }

  FakeRenderDevice* fakeDevice() { return device_; }
  ~FakeDisplayBackend() override;

 private:
  FakeRenderDevice* device_ = nullptr;
};

}  // namespace platform::fake
