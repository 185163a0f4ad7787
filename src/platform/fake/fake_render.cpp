/*
 * Implements a recording render device and a display backend that owns it. The device counts draw
 * calls the way batching would: DrawTriangles only adds to pending_. Any state change that differs
 * from the current state, and any clear, scene end or present, flushes the pending vertices into
 * one counted call. With record set it also keeps a text line per call and a Draw per
 * DrawTriangles holding the state in force; PixelsCovered turns each Draw into an area by clipping
 * its triangles to the viewport and scissor. The backend holds at most one device and deletes it
 * on destroy, recreate or its own destruction.
 */
#include "platform/fake/fake_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::fake {

// Starts with a viewport covering the whole given size.
FakeRenderDevice::FakeRenderDevice(int width, int height) : width_(width), height_(height) {
  viewport_ = Viewport{0, 0, width, height};
}

// Resets only the record; drawCallsTotal, textures, bandUpdates and the current state are kept.
void FakeRenderDevice::ClearRecord() {
  draws.clear();
  calls.clear();
  presents = 0;
  clearedPixels = 0.0;
}

// Changes only the stored size and leaves the viewport as it was.
void FakeRenderDevice::Resize(int width, int height) {
  width_ = width;
  height_ = height;
}

// The same batching rule as the real device: a batch ends when the state
// under it changes or the scene ends.
void FakeRenderDevice::Flush() {
  // With no vertices pending there is no call to count, so repeated flushes count nothing.
  if (pending_ == 0) return;
  pending_ = 0;
  ++drawCallsScene_;
  ++drawCallsTotal;
}

void FakeRenderDevice::BeginScene() {
  // The per-scene count restarts while drawCallsTotal keeps running. With keepLastSceneOnly,
  // draws, calls and the cleared area hold only the latest scene, but presents is still kept.
  drawCallsScene_ = 0;
  if (keepLastSceneOnly) {
    draws.clear();
    calls.clear();
    clearedPixels = 0.0;
  }
  if (record) calls.push_back("BeginScene");
}

void FakeRenderDevice::EndScene() {
  Flush();
  if (record) calls.push_back("EndScene");
}

void FakeRenderDevice::Present() {
  Flush();
  ++presents;
  if (record) calls.push_back("Present");
}

void FakeRenderDevice::Clear(uint32_t argb) {
  Flush();
  // Adds the viewport area, with negative sizes taken as zero; a 640 by 480 viewport adds 307200
  // per clear.
  clearedPixels += static_cast<double>(std::max(0, viewport_.width)) * std::max(0, viewport_.height);
  if (!record) return;
  char text[32];
  std::snprintf(text, sizeof text, "Clear %08x", argb);
  calls.push_back(text);
}

void FakeRenderDevice::SetViewport(const Viewport& v) {
  // Setting the same viewport again neither flushes nor records.
  if (v.x == viewport_.x && v.y == viewport_.y && v.width == viewport_.width && v.height == viewport_.height) return;
  Flush();
  viewport_ = v;
  if (!record) return;
  char text[64];
  std::snprintf(text, sizeof text, "SetViewport %d %d %d %d", v.x, v.y, v.width, v.height);
  calls.push_back(text);
}

void FakeRenderDevice::SetScissor(bool enabled, const ScissorRect& r) {
  // Going from disabled to disabled is a no-op whatever the rectangle; when enabled, only a
  // different rectangle counts as a change.
  if (enabled == scissorEnabled_ && (!enabled || r == scissor_)) return;
  Flush();
  scissorEnabled_ = enabled;
  scissor_ = r;
  if (!record) return;
  char text[64];
  if (enabled)
    std::snprintf(text, sizeof text, "SetScissor %d %d %d %d", r.left, r.top, r.right, r.bottom);
  else
    std::snprintf(text, sizeof text, "SetScissor off");
  calls.push_back(text);
}

void FakeRenderDevice::SetBlendMode(int mode) {
  // Every call is recorded, even one that changes nothing, but only a real change flushes;
  // SetTexture works the same way.
  if (record) calls.push_back("SetBlendMode " + std::to_string(mode));
  if (mode == blend_) return;
  Flush();
  blend_ = mode;
}

void FakeRenderDevice::SetTexture(RenderTextureId texture) {
  if (record) calls.push_back("SetTexture " + std::to_string(texture));
  // Setting the same id is a no-op only outside YUV mode. Leaving YUV mode always flushes, even
  // when the id equals the Y plane.
  if (texture == texture_ && !yuv_) return;
  Flush();
  texture_ = texture;
  yuv_ = false;
}

void FakeRenderDevice::SetYuvTextures(const YuvTextures& planes) {
  if (record)
    calls.push_back("SetYuvTextures " + std::to_string(planes.y) + " " + std::to_string(planes.u) + " " +
                    std::to_string(planes.v));
  // Always flushes, even for the same planes, and makes the Y plane the current single texture as
  // well.
  Flush();
  yuv_ = true;
  planes_ = planes;
  texture_ = planes.y;
}

void FakeRenderDevice::SetSamplerState(const SamplerState& state) {
  Flush();
  sampler = state;
  if (!record) return;
  char text[64];
  std::snprintf(text, sizeof text, "SetSampler %g %d", state.maxAnisotropy, state.mipmapping ? 1 : 0);
  calls.push_back(text);
}

// With record off no Draw is kept, so PixelsCovered has nothing to measure.
void FakeRenderDevice::DrawTriangles(const RenderVertex* vertices, size_t count) {
  pending_ += count;
  if (!record) return;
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
}

RenderTextureId FakeRenderDevice::CreateTexture(int width, int height, TexelFormat format, const uint8_t* texels) {
  // Returns 0 when the test asks it to fail or when the size is not positive. Ids count up from
  // nextTexture_ and are not reused. Null texels leave the store empty until UpdateTexture sizes
  // it.
  if (failTextureCreation || width <= 0 || height <= 0) return 0;
  Texture t;
  t.width = width;
  t.height = height;
  t.format = format;
  const size_t bytes = static_cast<size_t>(width) * height * TexelBytes(format);
  if (texels) t.texels.assign(texels, texels + bytes);
  const RenderTextureId id = nextTexture_++;
  textures[id] = std::move(t);
  return id;
}

void FakeRenderDevice::UpdateTexture(RenderTextureId texture, int x, int y, int width, int height,
                                     const uint8_t* texels) {
  Flush();
  if (record) calls.push_back("UpdateTexture " + std::to_string(texture));
  auto it = textures.find(texture);
  // Unknown textures and out-of-range regions are ignored silently, after the flush and the record
  // line.
  if (it == textures.end() || !texels || x < 0 || y < 0 || width <= 0 || height <= 0) return;
  Texture& t = it->second;
  if (x + width > t.width || y + height > t.height) return;
  const size_t texelBytes = TexelBytes(t.format);
  // Sizes the store to the whole texture first, since CreateTexture may have left it empty.
  t.texels.resize(static_cast<size_t>(t.width) * t.height * texelBytes);
  // Source rows are packed at the region width, and destination rows start at (y + row) * t.width
  // + x texels. With 4-byte texels, x 2 and y 1 in an 8-wide texture start at byte (1 * 8 + 2) * 4
  // = 40.
  for (int row = 0; row < height; ++row)
    std::copy_n(texels + static_cast<size_t>(row) * width * texelBytes, static_cast<size_t>(width) * texelBytes,
                t.texels.begin() + (static_cast<size_t>(y + row) * t.width + x) * texelBytes);
}

bool FakeRenderDevice::UpdateTextureByBands(RenderTextureId texture, int width, int height, int bandRows,
                                            const TextureRowsFill& fill) {
  // Records the texture and band size, then defers to RenderDevice's own implementation.
  if (record) bandUpdates.emplace_back(texture, bandRows);
  return RenderDevice::UpdateTextureByBands(texture, width, height, bandRows, fill);
}

void FakeRenderDevice::DestroyTexture(RenderTextureId texture) {
  Flush();
  // Destroying the bound texture, or a U or V plane in YUV mode, unbinds it, so later draws record
  // texture 0.
  if (texture == texture_ || (yuv_ && (texture == planes_.u || texture == planes_.v))) {
    texture_ = 0;
    yuv_ = false;
  }
  textures.erase(texture);
  if (record) calls.push_back("DestroyTexture " + std::to_string(texture));
}

namespace {

struct Point {
  double x, y;
};

// Keeps the part of a convex polygon on the inner side of one edge of the
// clip rectangle (Sutherland-Hodgman, one edge).
template <typename Inside, typename Cross>
int ClipEdge(const Point* in, int count, Point* out, Inside inside, Cross cross) {
  // Each pass adds at most one vertex to a convex polygon, so a triangle clipped by four edges has
  // at most 7 points, within the 16 each buffer holds.
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const Point& a = in[i];
    const Point& b = in[(i + 1) % count];
    const bool ina = inside(a), inb = inside(b);
    if (ina) out[n++] = a;
    if (ina != inb) out[n++] = cross(a, b);
  }
  return n;
}

}  // namespace

// Maps the three vertices from clip space to pixels, clips them to the visible rectangle with four
// passes that swap buffers, and measures the result with the shoelace formula.
double FakeRenderDevice::TrianglePixels(const Draw& draw, size_t first) {
  if (first + 3 > draw.vertices.size()) return 0.0;
  // The rectangle pixels can land in: the viewport, within the scissor.
  double left = draw.viewport.x, top = draw.viewport.y;
  double right = left + draw.viewport.width, bottom = top + draw.viewport.height;
  if (draw.scissorEnabled) {
    left = std::max(left, static_cast<double>(draw.scissor.left));
    top = std::max(top, static_cast<double>(draw.scissor.top));
    right = std::min(right, static_cast<double>(draw.scissor.right));
    bottom = std::min(bottom, static_cast<double>(draw.scissor.bottom));
  }
  // An empty viewport, or a scissor that misses it, covers nothing.
  if (right <= left || bottom <= top) return 0.0;
  // Clip space to pixels (y down from the top of the viewport).
  Point polygon[2][16];
  for (int i = 0; i < 3; ++i) {
    const RenderVertex& v = draw.vertices[first + i];
    // The negated comparison also rejects a NaN w.
    if (!(v.w > 0.0f)) return 0.0;  // behind the eye: never drawn by the 2D layer
    const double nx = v.x / v.w, ny = v.y / v.w;
    // With a viewport at 0,0 of 800 by 600, a vertex at x 0, y 0.5, w 1 lands at (400, 150).
    polygon[0][i] = {draw.viewport.x + (nx + 1.0) * 0.5 * draw.viewport.width,
                     draw.viewport.y + (1.0 - ny) * 0.5 * draw.viewport.height};
  }
  int count = 3;
  // Only used for edges whose ends lie on opposite sides of the line, so the divisor is never
  // zero.
  auto xAt = [](const Point& a, const Point& b, double x) {
    return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
  };
  auto yAt = [](const Point& a, const Point& b, double y) {
    return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
  };
  count = ClipEdge(
      polygon[0], count, polygon[1], [&](const Point& p) { return p.x >= left; },
      [&](const Point& a, const Point& b) { return xAt(a, b, left); });
  count = ClipEdge(
      polygon[1], count, polygon[0], [&](const Point& p) { return p.x <= right; },
      [&](const Point& a, const Point& b) { return xAt(a, b, right); });
  count = ClipEdge(
      polygon[0], count, polygon[1], [&](const Point& p) { return p.y >= top; },
      [&](const Point& a, const Point& b) { return yAt(a, b, top); });
  count = ClipEdge(
      polygon[1], count, polygon[0], [&](const Point& p) { return p.y <= bottom; },
      [&](const Point& a, const Point& b) { return yAt(a, b, bottom); });
  // Taking the absolute value makes winding irrelevant; points (0,0), (4,0), (0,3) sum to 12,
  // giving 6 pixels. A polygon clipped away has count 0 and gives 0.
  double twice = 0.0;
  for (int i = 0; i < count; ++i) {
    const Point& a = polygon[0][i];
    const Point& b = polygon[0][(i + 1) % count];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) * 0.5;
}

double FakeRenderDevice::PixelsCovered(const Draw& draw) {
  double pixels = 0.0;
  // Trailing vertices that do not make a whole triangle are ignored.
  for (size_t first = 0; first + 3 <= draw.vertices.size(); first += 3) pixels += TrianglePixels(draw, first);
  return pixels;
}

// Always fails, because the device keeps no pixels.
bool FakeRenderDevice::ReadPixels(int, int, int, int, std::vector<uint8_t>*) { return false; }

// --- FakeDisplayBackend ------------------------------------------------------

FakeDisplayBackend::~FakeDisplayBackend() { delete device_; }

std::string FakeDisplayBackend::DisplayName(int display) {
  // An out-of-range index gives an empty name rather than failing.
  if (display < 0 || display >= DisplayCount()) return "";
  return displays[display].name;
}

std::vector<DisplayModeInfo> FakeDisplayBackend::Modes(int display, DisplayFormat format) {
  if (display < 0 || display >= DisplayCount()) return {};
  auto it = displays[display].modes.find(format);
  if (it == displays[display].modes.end()) return {};
  std::vector<DisplayModeInfo> modes = it->second;
  // The copies are stamped with the requested format, so stored modes need not carry one.
  for (DisplayModeInfo& m : modes) m.format = format;
  return modes;
}

bool FakeDisplayBackend::DesktopMode(int display, DisplayModeInfo* mode) {
  // A display without a desktop mode fails and leaves *mode untouched.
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
  // Records every attempt, including failed ones. The old device is deleted first, so a failed
  // create leaves the backend with none.
  created.push_back(setup);
  // As on the real window: the one context goes before a new one is tried.
  delete device_;
  device_ = nullptr;
  // createFailures fails that many calls in a row before refuseSetup is consulted.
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
  // Fails after recording when told to or when there is no device. A successful reset keeps the
  // same device, with its record and textures, and only resizes it.
  if (resetFails || !device_) return false;
  if (refuseSetup && refuseSetup(setup)) return false;
  device_->Resize(setup.width, setup.height);
  return true;
}

void FakeDisplayBackend::DestroyDevice() {
  // Counts every call, even when there is no device.
  ++destroys;
  delete device_;
  device_ = nullptr;
}

}  // namespace platform::fake
