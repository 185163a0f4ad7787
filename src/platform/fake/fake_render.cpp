#include "platform/fake/fake_render.h"

#include <cstdio>

namespace platform::fake {

FakeRenderDevice::FakeRenderDevice(int width, int height) : width_(width), height_(height) {
  viewport_ = Viewport{0, 0, width, height};
}

void FakeRenderDevice::ClearRecord() {
  draws.clear();
  calls.clear();
  presents = 0;
}

void FakeRenderDevice::Resize(int width, int height) {
  width_ = width;
  height_ = height;
}

// The same batching rule as the real device: a batch ends when the state
// under it changes or the scene ends.
void FakeRenderDevice::Flush() {
  if (pending_ == 0) return;
  pending_ = 0;
  ++drawCallsScene_;
  ++drawCallsTotal;
}

void FakeRenderDevice::BeginScene() {
  drawCallsScene_ = 0;
  calls.push_back("BeginScene");
}

void FakeRenderDevice::EndScene() {
  Flush();
  calls.push_back("EndScene");
}

void FakeRenderDevice::Present() {
  Flush();
  ++presents;
  calls.push_back("Present");
}

void FakeRenderDevice::Clear(uint32_t argb) {
  Flush();
  char text[32];
  std::snprintf(text, sizeof text, "Clear %08x", argb);
  calls.push_back(text);
}

void FakeRenderDevice::SetViewport(const Viewport& v) {
  if (v.x == viewport_.x && v.y == viewport_.y && v.width == viewport_.width && v.height == viewport_.height) return;
  Flush();
  viewport_ = v;
  char text[64];
  std::snprintf(text, sizeof text, "SetViewport %d %d %d %d", v.x, v.y, v.width, v.height);
  calls.push_back(text);
}

void FakeRenderDevice::SetScissor(bool enabled, const ScissorRect& r) {
  if (enabled == scissorEnabled_ && (!enabled || r == scissor_)) return;
  Flush();
  scissorEnabled_ = enabled;
  scissor_ = r;
  char text[64];
  if (enabled)
    std::snprintf(text, sizeof text, "SetScissor %d %d %d %d", r.left, r.top, r.right, r.bottom);
  else
    std::snprintf(text, sizeof text, "SetScissor off");
  calls.push_back(text);
}

void FakeRenderDevice::SetBlendMode(int mode) {
  calls.push_back("SetBlendMode " + std::to_string(mode));
  if (mode == blend_) return;
  Flush();
  blend_ = mode;
}

void FakeRenderDevice::SetTexture(RenderTextureId texture) {
  calls.push_back("SetTexture " + std::to_string(texture));
  if (texture == texture_ && !yuv_) return;
  Flush();
  texture_ = texture;
  yuv_ = false;
}

void FakeRenderDevice::SetYuvTextures(const YuvTextures& planes) {
  calls.push_back("SetYuvTextures " + std::to_string(planes.y) + " " + std::to_string(planes.u) + " " +
                  std::to_string(planes.v));
  Flush();
  yuv_ = true;
  planes_ = planes;
  texture_ = planes.y;
}

void FakeRenderDevice::SetSamplerState(const SamplerState& state) {
  Flush();
  sampler = state;
  char text[64];
  std::snprintf(text, sizeof text, "SetSampler %g %d", state.maxAnisotropy, state.mipmapping ? 1 : 0);
  calls.push_back(text);
}

void FakeRenderDevice::DrawTriangles(const RenderVertex* vertices, size_t count) {
  Draw d;
  d.vertices.assign(vertices, vertices + count);
  d.texture = texture_;
  d.yuv = yuv_;
  d.planes = planes_;
  d.blendMode = blend_;
  d.scissorEnabled = scissorEnabled_;
  d.scissor = scissor_;
  d.viewport = viewport_;
  draws.push_back(std::move(d));
  pending_ += count;
}

RenderTextureId FakeRenderDevice::CreateTexture(int width, int height, TexelFormat format, const uint8_t* texels) {
  if (failTextureCreation || width <= 0 || height <= 0) return 0;
  Texture t;
  t.width = width;
  t.height = height;
  t.format = format;
  const size_t bytes = static_cast<size_t>(width) * height * (format == TexelFormat::Rgba8 ? 4 : 1);
  if (texels) t.texels.assign(texels, texels + bytes);
  const RenderTextureId id = nextTexture_++;
  textures[id] = std::move(t);
  return id;
}

void FakeRenderDevice::UpdateTexture(RenderTextureId texture, int, int, int, int, const uint8_t*) {
  Flush();
  calls.push_back("UpdateTexture " + std::to_string(texture));
}

void FakeRenderDevice::DestroyTexture(RenderTextureId texture) {
  Flush();
  if (texture == texture_ || (yuv_ && (texture == planes_.u || texture == planes_.v))) {
    texture_ = 0;
    yuv_ = false;
  }
  textures.erase(texture);
  calls.push_back("DestroyTexture " + std::to_string(texture));
}

bool FakeRenderDevice::ReadPixels(int, int, int, int, std::vector<uint8_t>*) { return false; }

// --- FakeDisplayBackend ------------------------------------------------------

FakeDisplayBackend::~FakeDisplayBackend() { delete device_; }

std::string FakeDisplayBackend::DisplayName(int display) {
  if (display < 0 || display >= DisplayCount()) return "";
  return displays[display].name;
}

std::vector<DisplayModeInfo> FakeDisplayBackend::Modes(int display, DisplayFormat format) {
  if (display < 0 || display >= DisplayCount()) return {};
  auto it = displays[display].modes.find(format);
  if (it == displays[display].modes.end()) return {};
  std::vector<DisplayModeInfo> modes = it->second;
  for (DisplayModeInfo& m : modes) m.format = format;
  return modes;
}

bool FakeDisplayBackend::DesktopMode(int display, DisplayModeInfo* mode) {
  if (display < 0 || display >= DisplayCount() || !displays[display].hasDesktop) return false;
  *mode = displays[display].desktop;
  return true;
}

bool FakeDisplayBackend::DisplayBounds(int display, int* width, int* height) {
  if (display < 0 || display >= DisplayCount()) return false;
  *width = displays[display].boundsWidth;
  *height = displays[display].boundsHeight;
  return true;
}

RenderDevice* FakeDisplayBackend::CreateDevice(const WindowSetup& setup) {
  created.push_back(setup);
  // As on the real window: the one context goes before a new one is tried.
  delete device_;
  device_ = nullptr;
  if (createFailures > 0) {
    --createFailures;
    return nullptr;
  }
  if (refuseSetup && refuseSetup(setup)) return nullptr;
  device_ = new FakeRenderDevice(setup.width, setup.height);
  return device_;
}

bool FakeDisplayBackend::ResetDevice(const WindowSetup& setup) {
  resets.push_back(setup);
  if (resetFails || !device_) return false;
  if (refuseSetup && refuseSetup(setup)) return false;
  device_->Resize(setup.width, setup.height);
  return true;
}

void FakeDisplayBackend::DestroyDevice() {
  ++destroys;
  delete device_;
  device_ = nullptr;
}

}  // namespace platform::fake
