// The 2D layer's module state and its free functions.
//
// Sections, in order (after the module state): Set-up and state; Matrices;
// Frame; Drawing; Textures.
#include "render/renderer2d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/heap_stack.h"
#include "data/printable_text.h"
#include "platform/message_text.h"
#include "render/matrix_stack.h"
#include "render/texture_file.h"

namespace {

void* DefaultImageAlloc(size_t bytes) { return std::calloc(1, bytes ? bytes : 1); }
void DefaultImageFree(void* block) { std::free(block); }
void* DefaultRecordAlloc(size_t bytes) { return ::operator new(bytes); }
void DefaultRecordFree(void* block) { ::operator delete(block); }
void KeepUntilHeapPops(void*) {}

struct Layer {
  platform::RenderDevice* device = nullptr;
  uint32_t screenWidth = 800;
  uint32_t screenHeight = 600;
  uint32_t maxTextureWidth = 256;
  uint32_t maxTextureHeight = 256;
  bool pow2Only = true;
  int mipFilter = 1;  // point
  bool mipmapping = false;
  float anisotropy = 1.0f;
  uint32_t samplerCount = 3;
  uint32_t clearColour = 0xFF000000u;

  int blendMode = 0;
  const TextureHandle* boundTexture = nullptr;
  // The scissor as last set, for the quads that fall outside it.
  bool scissorEnabled = false;
  platform::ScissorRect scissor;

  int matrixMode = 0;
  bool stacksCreated = false;
  MatrixStack stacks[4];
  // What was last sent to the device: drawing uses these, not the stacks' tops.
  Matrix4 projection = Matrix4::Identity();
  Matrix4 view = Matrix4::Identity();
  Matrix4 world = Matrix4::Identity();
  Matrix4 combined = Matrix4::Identity();
  bool combinedDirty = false;

  uint32_t drawColour = 0xFFFFFFFFu;
  uint8_t quadColour[4] = {255, 255, 255, 255};  // r, g, b, a as the vertices carry it

  TextureHandle* white = nullptr;
  uint32_t frameCount = 0;
  uint32_t sceneCount = 0;
  bool sceneOpen = false;  // between BeginScene and EndScene
  CursorLayout cursor;

  // Textures loaded from files, by the name they were loaded by (each handle
  // owned by its holders), and the names refused, which are not read again.
  std::unordered_map<std::string, TextureHandle*> loaded;
  std::unordered_set<std::string> refusedFiles;
  uint64_t pictureTexels = 0;  // held against kMaxPictureTexels

  RendererAllocFn imageAlloc = DefaultImageAlloc;
  RendererFreeFn imageFree = DefaultImageFree;
  RendererAllocFn recordAlloc = DefaultRecordAlloc;
  RendererFreeFn recordFree = DefaultRecordFree;
};

Layer& L() {
  static Layer layer;
  return layer;
}

void SendProjection(const Matrix4& m) {
  L().projection = m;
  L().combinedDirty = true;
}

void SendSampler() {
  Layer& l = L();
  if (!l.device) return;
  platform::SamplerState state;
  state.maxAnisotropy = l.anisotropy;
  state.mipmapping = l.mipmapping && l.mipFilter != 0;
  l.device->SetSamplerState(state);
}

MatrixStack& Current() {
  int mode = L().matrixMode;
  if (mode < 0 || mode > 3) mode = 0;
  return L().stacks[mode];
}

}  // namespace

// --- Set-up and state -------------------------------------------------------

void SetRendererMemoryHooks(RendererAllocFn allocate, RendererFreeFn release) {
  L().imageAlloc = allocate ? allocate : DefaultImageAlloc;
  L().imageFree = release ? release : DefaultImageFree;
}

void SetRendererObjectHooks(RendererAllocFn allocate, RendererFreeFn release) {
  L().recordAlloc = allocate ? allocate : DefaultRecordAlloc;
  L().recordFree = release ? release : DefaultRecordFree;
}

// A new device starts in its own state: it is told the layer's cached blend
// mode and sampling at once, or the caches would hold it back.
void SetRenderDevice(platform::RenderDevice* device) {
  Layer& l = L();
  l.device = device;
  l.boundTexture = nullptr;
  // A device starts without a scissor.
  l.scissorEnabled = false;
  l.scissor = platform::ScissorRect{};
  if (!device) return;
  device->SetBlendMode(l.blendMode);
  SendSampler();
}
platform::RenderDevice* GetRenderDevice() { return L().device; }

void SetScreenSize(uint32_t width, uint32_t height) {
  L().screenWidth = width;
  L().screenHeight = height;
}
uint32_t GetScreenWidth() { return L().screenWidth; }
uint32_t GetScreenHeight() { return L().screenHeight; }

bool IsWideScreen() {
  const Layer& l = L();
  if (l.screenWidth == 0) return false;
  return static_cast<float>(l.screenHeight) / static_cast<float>(l.screenWidth) < kWideScreenRatio;
}

void SetMaxTextureSize(uint32_t width, uint32_t height) {
  L().maxTextureWidth = width;
  L().maxTextureHeight = height;
}
void SetPow2TexturesOnly(bool only) { L().pow2Only = only; }
void SetMipFilterType(int filter) { L().mipFilter = filter; }

void SetMipmapping(bool on) {
  L().mipmapping = on;
  SendSampler();
}

void SetMaxAnisotropy(float anisotropy) {
  L().anisotropy = anisotropy < 1.0f ? 1.0f : anisotropy;
  SendSampler();
}

void SetSamplerCount(uint32_t count) { L().samplerCount = count; }
uint32_t GetSamplerCount() { return L().samplerCount; }
void SetClearColour(uint32_t argb) { L().clearColour = argb; }

void InitRenderer2D() {
  Layer& l = L();
  for (MatrixStack& stack : l.stacks) stack = MatrixStack();
  l.stacksCreated = true;
  l.matrixMode = kMatrixWorld;
  SendProjection(l.stacks[kMatrixProjection].Top());
  ApplyTransforms();
  SetDrawColour(l.drawColour);
}

void ReleaseRenderer2D() {
  Layer& l = L();
  l.refusedFiles.clear();
  for (MatrixStack& stack : l.stacks) stack = MatrixStack();
  l.stacksCreated = false;
}

void InitRenderResources() {
  // Copied image bytes go on the current phase's private heap and go with it.
  SetRendererMemoryHooks(HeapAllocZeroed, KeepUntilHeapPops);
  SetRendererObjectHooks(nullptr, nullptr);
  InitRenderer2D();
  SetViewport(0, 0, static_cast<int>(GetScreenWidth()), static_cast<int>(GetScreenHeight()));
  SetScreenProjection(IsWideScreen());
  SetMipmapping(false);
}

void SetScreenProjection(bool wide) {
  const int previous = GetMatrixMode();
  SetMatrixMode(kMatrixProjection);
  LoadIdentityMatrix();
  if (wide)
    SetOrthographic(0.0f, kLayoutWidth, kLayoutHeight, 0.0f, 1.0f, -1.0f);
  else
    SetOrthographic(kLayout43Left, kLayout43Right, kLayoutHeight, 0.0f, 1.0f, -1.0f);
  SetMatrixMode(previous);
  ApplyTransforms();
  CursorLayout& c = L().cursor;
  if (wide) {
    c.width = kLayoutWidth;
    c.height = kLayoutHeight;
    c.xOffset = 0.0f;
  } else {
    c.width = kLayout43Right - kLayout43Left;
    c.height = kLayoutHeight;
    c.xOffset = kLayout43Left;
  }
}

CursorLayout GetCursorLayout() { return L().cursor; }

// --- Matrices ---------------------------------------------------------------

void SetMatrixMode(int mode) { L().matrixMode = mode; }
int GetMatrixMode() { return L().matrixMode; }
void PushMatrix() { Current().Push(); }

void PopMatrix() {
  Current().Pop();
  if (L().matrixMode == kMatrixProjection) SendProjection(L().stacks[kMatrixProjection].Top());
  ApplyTransforms();
}

void LoadIdentityMatrix() { Current().LoadIdentity(); }
void TranslateMatrix(float x, float y, float z) { Current().TranslateLocal(x, y, z); }
void ScaleMatrix(float x, float y, float z) { Current().ScaleLocal(x, y, z); }
void RotateMatrixX(float degrees) { Current().RotateXLocal(GameDegreesToRadians(degrees)); }
void RotateMatrixY(float degrees) { Current().RotateYLocal(GameDegreesToRadians(degrees)); }
void RotateMatrixZ(float degrees) { Current().RotateZLocal(GameDegreesToRadians(degrees)); }

void ApplyTransforms() {
  Layer& l = L();
  l.view = l.stacks[kMatrixView].Top();
  l.world = l.stacks[kMatrixWorld].Top();
  l.combinedDirty = true;
}

// Both projections go into the projection stack and that stack's top is what
// the device gets, whichever mode is current: sending the current mode's top
// would hand a world matrix to the projection when a caller forgot the mode.
void SetOrthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
  MatrixStack& p = L().stacks[kMatrixProjection];
  p.LoadMatrix(Matrix4::OrthoOffCenterRH(left, right, bottom, top, nearZ, farZ));
  SendProjection(p.Top());
}

void SetPerspective(float fieldOfViewDegrees, float aspect, float nearZ, float farZ) {
  MatrixStack& p = L().stacks[kMatrixProjection];
  p.LoadMatrix(Matrix4::PerspectiveFovRH(GameDegreesToRadians(fieldOfViewDegrees), aspect, nearZ, farZ));
  SendProjection(p.Top());
}

void GetMatrix(int mode, float out[16]) {
  if (mode < 0 || mode > 3) mode = 0;
  std::memcpy(out, L().stacks[mode].Top().m, sizeof(float) * 16);
}

// --- Frame ------------------------------------------------------------------

void BeginScene() {
  L().sceneOpen = true;
  ++L().sceneCount;
  if (L().device) L().device->BeginScene();
}
void EndScene() {
  L().sceneOpen = false;
  if (L().device) L().device->EndScene();
}
bool IsSceneOpen() { return L().sceneOpen; }
void ClearScreen() {
  if (L().device) L().device->Clear(L().clearColour);
}
void PresentFrame() {
  if (L().device) L().device->Present();
}
void CountFrame() { ++L().frameCount; }
uint32_t GetFrameCount() { return L().frameCount; }
uint32_t GetSceneCount() { return L().sceneCount; }

void SetViewport(int x, int y, int width, int height) {
  if (L().device) L().device->SetViewport(platform::Viewport{x, y, width, height});
}

namespace {

// A fraction of the back buffer in whole pixels, truncated toward zero. What
// lies outside the back buffer is never drawn, so it is clamped to it: a
// fraction far out of range, infinite or not a number at all (a division by a
// zero length upstream) then still gives a pixel count that fits an int.
int ScissorPixels(float fraction, float size) {
  const float pixels = fraction * size;
  if (!(pixels > 0.0f)) return 0;
  if (pixels >= size) return static_cast<int>(size);
  return static_cast<int>(pixels);
}

// The start of a texture's refusal: "texture <name> refused", or without a
// name when the bytes came from no file.
std::string RefusedTexture(const char* name) {
  if (!name || !*name) return "texture refused";
  return "texture " + jynDisk::NameInMessage(name) + " refused";
}

}  // namespace

void SetScissorNormalised(float left, float right, float top, float bottom) {
  const float w = static_cast<float>(L().screenWidth);
  const float h = static_cast<float>(L().screenHeight);
  platform::ScissorRect rect;
  rect.left = ScissorPixels(left, w);
  rect.top = ScissorPixels(top, h);
  rect.right = ScissorPixels(right, w);
  rect.bottom = ScissorPixels(bottom, h);
  L().scissorEnabled = true;
  L().scissor = rect;
  if (L().device) L().device->SetScissor(true, rect);
}

void DisableScissor() {
  L().scissorEnabled = false;
  L().scissor = platform::ScissorRect{};
  if (L().device) L().device->SetScissor(false, platform::ScissorRect{});
}

// --- Drawing ----------------------------------------------------------------

void SetBlendMode(int mode) {
  Layer& l = L();
  if (mode == l.blendMode) return;
  l.blendMode = mode;
  if (l.device) l.device->SetBlendMode(mode);
}
int GetBlendMode() { return L().blendMode; }

void SetDrawColour(uint32_t colour) {
  Layer& l = L();
  l.drawColour = colour;
  l.quadColour[0] = static_cast<uint8_t>(colour >> 24);
  l.quadColour[1] = static_cast<uint8_t>(colour >> 16);
  l.quadColour[2] = static_cast<uint8_t>(colour >> 8);
  l.quadColour[3] = static_cast<uint8_t>(colour);
}
uint32_t GetDrawColour() { return L().drawColour; }

uint32_t ModulateDrawColour(uint32_t colour) {
  const uint32_t previous = L().drawColour;
  const float kInv255 = 0.003921569f;
  uint32_t result = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const float a = static_cast<float>((previous >> shift) & 0xFFu);
    const float b = static_cast<float>((colour >> shift) & 0xFFu);
    const float product = (a * kInv255) * (b * kInv255) * 255.0f;
    result |= (static_cast<uint32_t>(product) & 0xFFu) << shift;
  }
  SetDrawColour(result);
  return previous;
}

void BindTexture(const TextureHandle* handle) {
  Layer& l = L();
  if (!handle) {
    if (l.device) l.device->SetTexture(0);
    l.boundTexture = nullptr;
    return;
  }
  handle->boundScene = l.sceneCount;
  if (handle == l.boundTexture) return;
  // A parked texture is made again before it draws. The handle stays the
  // caller's; only its device texture changes.
  if (!handle->parkedFrom.empty()) UnparkTexture(const_cast<TextureHandle*>(handle));
  if (l.device) l.device->SetTexture(handle->texture);
  l.boundTexture = handle;
}

void BindYuvTextures(const platform::YuvTextures& planes) {
  Layer& l = L();
  if (l.device) l.device->SetYuvTextures(planes);
  l.boundTexture = nullptr;  // any handle bound next reaches the device
}

namespace {

// Whether a quad's colour can change no pixel under the blend mode: fully
// transparent over alpha blending, black over additive blending (the
// destination's alpha is never written while drawing).
bool ColourChangesNothing(const Layer& l) {
  const platform::BlendFactors f = platform::BlendFactorsForMode(l.blendMode);
  if (!f.enabled) return false;
  if (f.source == platform::kBlendSrcAlpha && f.destination == platform::kBlendInvSrcAlpha) return l.quadColour[3] == 0;
  if (f.source == platform::kBlendOne && f.destination == platform::kBlendOne)
    return (l.quadColour[0] | l.quadColour[1] | l.quadColour[2]) == 0;
  return false;
}

// Whether a quad (six vertices in clip space, as EmitQuad makes them) covers
// no pixel: without area, or wholly outside the viewport or the scissor. A
// quad with a corner behind the eye is kept: its outline on the screen is not
// its corners' box.
bool CoversNoPixel(const Layer& l, const platform::RenderVertex* v, const platform::Viewport& viewport) {
  double left = viewport.x, top = viewport.y;
  double right = left + viewport.width, bottom = top + viewport.height;
  if (l.scissorEnabled) {
    left = std::max(left, static_cast<double>(l.scissor.left));
    top = std::max(top, static_cast<double>(l.scissor.top));
    right = std::min(right, static_cast<double>(l.scissor.right));
    bottom = std::min(bottom, static_cast<double>(l.scissor.bottom));
  }
  if (right <= left || bottom <= top) return true;
  // The four corners: vertices 0, 1, 2 and 4.
  double px[4], py[4];
  const int corner[4] = {0, 1, 2, 4};
  for (int i = 0; i < 4; ++i) {
    const platform::RenderVertex& c = v[corner[i]];
    if (!(c.w > 0.0f)) return false;
    px[i] = viewport.x + (c.x / c.w + 1.0) * 0.5 * viewport.width;
    py[i] = viewport.y + (1.0 - c.y / c.w) * 0.5 * viewport.height;
  }
  // Without area: its sides from corner 1 (x, y) are parallel or empty.
  const double area = (px[0] - px[1]) * (py[3] - py[1]) - (py[0] - py[1]) * (px[3] - px[1]);
  if (area == 0.0 || !std::isfinite(area)) return true;
  const double minX = std::min({px[0], px[1], px[2], px[3]}), maxX = std::max({px[0], px[1], px[2], px[3]});
  const double minY = std::min({py[0], py[1], py[2], py[3]}), maxY = std::max({py[0], py[1], py[2], py[3]});
  return maxX <= left || minX >= right || maxY <= top || minY >= bottom;
}

}  // namespace

void EmitQuad(float x, float y, float z, float w, float h, float ua, float va, float ub, float vb) {
  Layer& l = L();
  if (!l.device) return;
  if (l.combinedDirty) {
    l.combined = l.world * l.view * l.projection;
    l.combinedDirty = false;
  }
  const float corners[6][4] = {
      {x, y + h, ua, vb}, {x, y, ua, va},     {x + w, y + h, ub, vb},
      {x, y, ua, va},     {x + w, y, ub, va}, {x + w, y + h, ub, vb},
  };
  platform::RenderVertex vertices[6];
  for (int i = 0; i < 6; ++i) {
    float clip[4];
    l.combined.TransformPoint(corners[i][0], corners[i][1], z, clip);
    platform::RenderVertex& v = vertices[i];
    v.x = clip[0];
    v.y = clip[1];
    v.z = clip[2];
    v.w = clip[3];
    v.r = l.quadColour[0];
    v.g = l.quadColour[1];
    v.b = l.quadColour[2];
    v.a = l.quadColour[3];
    v.u = corners[i][2];
    v.v = corners[i][3];
  }
  // A quad that changes no pixel still costs a software rasteriser its set-up.
  if (ColourChangesNothing(l) || CoversNoPixel(l, vertices, l.device->GetViewport())) return;
  l.device->DrawTriangles(vertices, 6);
}

void DrawBackBufferQuad(float x, float y, float w, float h, float ua, float va, float ub, float vb) {
  Layer& l = L();
  if (!l.device || l.screenWidth == 0 || l.screenHeight == 0) return;
  if (ColourChangesNothing(l)) return;
  const float sw = static_cast<float>(l.screenWidth);
  const float sh = static_cast<float>(l.screenHeight);
  // Pixel centres lie on half pixels here, so whole-pixel edges need no shift.
  auto clipX = [sw](float px) { return px * 2.0f / sw - 1.0f; };
  auto clipY = [sh](float py) { return 1.0f - py * 2.0f / sh; };
  const float corners[6][4] = {
      {x, y + h, ua, vb}, {x, y, ua, va},     {x + w, y + h, ub, vb},
      {x, y, ua, va},     {x + w, y, ub, va}, {x + w, y + h, ub, vb},
  };
  platform::RenderVertex vertices[6];
  for (int i = 0; i < 6; ++i) {
    platform::RenderVertex& v = vertices[i];
    v.x = clipX(corners[i][0]);
    v.y = clipY(corners[i][1]);
    v.z = 0.0f;
    v.w = 1.0f;
    v.r = l.quadColour[0];
    v.g = l.quadColour[1];
    v.b = l.quadColour[2];
    v.a = l.quadColour[3];
    v.u = corners[i][2];
    v.v = corners[i][3];
  }
  const platform::Viewport whole{0, 0, static_cast<int>(l.screenWidth), static_cast<int>(l.screenHeight)};
  if (CoversNoPixel(l, vertices, whole)) return;
  const platform::Viewport previous = l.device->GetViewport();
  l.device->SetViewport(whole);
  l.device->DrawTriangles(vertices, 6);
  l.device->SetViewport(previous);
}

void DrawSolidRect(float x, float y, float z, float width, float height) {
  BindTexture(L().white);
  EmitQuad(x, y, z, width, height, 0.0f, 0.0f, 1.0f, 1.0f);
}
void DrawQuad(float x, float y, float z, float width, float height) {
  EmitQuad(x, y, z, width, height, 0.0f, 0.0f, 1.0f, 1.0f);
}
void DrawSprite(float x, float y, float z, float width, float height) {
  EmitQuad(x, y, z, width, height, 0.0f, 0.0f, 1.0f, 1.0f);
}
void DrawQuadUV(float x, float y, float z, float width, float height, float ua, float va, float ub, float vb) {
  EmitQuad(x, y, z, width, height, ua, va, ub, vb);
}
void DrawSpriteCentred(float centreX, float centreY, float z, float width, float height) {
  EmitQuad(centreX - width * 0.5f, centreY - height * 0.5f, z, width, height, 0.0f, 0.0f, 1.0f, 1.0f);
}
void DrawQuadCentred(float centreX, float centreY, float z, float width, float height) {
  EmitQuad(centreX - width * 0.5f, centreY - height * 0.5f, z, width, height, 0.0f, 0.0f, 1.0f, 1.0f);
}

// --- Textures ---------------------------------------------------------------

uint32_t FloorPowerOfTwo(uint32_t n) {
  if (n == 0) return 0;
  uint32_t p = 1;
  while (p <= n / 2) p <<= 1;
  return p;
}

void StoredTextureSize(uint32_t imageWidth, uint32_t imageHeight, const TextureImageLimits& limits, uint32_t* width,
                       uint32_t* height) {
  uint64_t w = std::min<uint64_t>(imageWidth, kMaxStoredTextureSide);
  uint64_t h = std::min<uint64_t>(imageHeight, kMaxStoredTextureSide);
  if (w * h > kMaxStoredTexturePixels) {
    const double scale = std::sqrt(static_cast<double>(kMaxStoredTexturePixels) / static_cast<double>(w * h));
    w = std::max<uint64_t>(1, static_cast<uint64_t>(static_cast<double>(w) * scale));
    h = std::max<uint64_t>(1, static_cast<uint64_t>(static_cast<double>(h) * scale));
    while (w * h > kMaxStoredTexturePixels) (w >= h ? w : h) -= 1;  // rounding's last texel or two
  }
  if (limits.pow2Only) {
    w = FloorPowerOfTwo(static_cast<uint32_t>(w));
    h = FloorPowerOfTwo(static_cast<uint32_t>(h));
  }
  *width = static_cast<uint32_t>(std::min<uint64_t>(w, limits.maxWidth));
  *height = static_cast<uint32_t>(std::min<uint64_t>(h, limits.maxHeight));
}

void RequestedTextureSize(uint32_t imageWidth, uint32_t imageHeight, uint32_t* width, uint32_t* height) {
  StoredTextureSize(imageWidth, imageHeight, GetTextureImageLimits(), width, height);
}

TextureImageLimits GetTextureImageLimits() {
  const Layer& l = L();
  return TextureImageLimits{l.maxTextureWidth, l.maxTextureHeight, l.pow2Only};
}

namespace {

// The checks before any pixel is decoded; prints why a file is refused, naming
// it when `name` is given.
bool CheckTextureImage(const uint8_t* bytes, size_t size, const TextureImageLimits& limits, const char* name,
                       platform::ImageInfo* image) {
  if (!bytes || size == 0) return false;
  const std::string refused = RefusedTexture(name);
  if (!platform::IsPngImage(bytes, size)) {
    std::printf("%s: not a PNG image (textures are PNG files)\n", refused.c_str());
    return false;
  }
  if (!platform::ReadImageInfo(bytes, size, image)) {
    std::printf("%s: damaged PNG header\n", refused.c_str());
    return false;
  }
  // A larger image is made smaller to fit the device, but one beyond twice its
  // limit is no texture of this game: refused before any pixel is decoded.
  const uint64_t widthLimit = uint64_t{2} * limits.maxWidth;
  const uint64_t heightLimit = uint64_t{2} * limits.maxHeight;
  if (static_cast<uint64_t>(image->width) > widthLimit || static_cast<uint64_t>(image->height) > heightLimit) {
    std::printf("%s: %d x %d pixels is beyond twice the device's limit of %u x %u\n", refused.c_str(), image->width,
                image->height, limits.maxWidth, limits.maxHeight);
    return false;
  }
  // However large the device's limit, no texture of this game has more pixels.
  if (static_cast<uint64_t>(image->width) * static_cast<uint64_t>(image->height) > platform::kMaxImagePixels) {
    std::printf("%s: %d x %d is more pixels than the game draws (4096 x 4096)\n", refused.c_str(), image->width,
                image->height);
    return false;
  }
  return true;
}

// A handle for an image of that size, without a texture yet; null when no
// record can be had.
TextureHandle* NewTextureHandle(uint32_t width, uint32_t height, uint32_t channels) {
  Layer& l = L();
  void* block = l.recordAlloc(sizeof(TextureHandle));
  if (!block) return nullptr;
  auto* handle = new (block) TextureHandle;
  handle->info = new TextureImageInfo;
  handle->info->width = width;
  handle->info->height = height;
  handle->info->channels = channels;
  return handle;
}

// How a texture may be stored on the device.
enum class TexelStorage {
  kRgba,            // as decoded
  kAlphaWhenWhite,  // alpha alone when every texel is white (glyph pages): the same pixels drawn, a quarter of the
                    // memory
};

// The alpha of each texel when every texel is white; false (and nothing
// written) when any is not.
bool AlphaOfWhiteTexels(const uint8_t* rgba, size_t texels, std::vector<uint8_t>* alpha) {
  for (size_t i = 0; i < texels; ++i) {
    const uint8_t* t = rgba + i * 4;
    if ((t[0] & t[1] & t[2]) != 255) return false;
  }
  alpha->resize(texels);
  for (size_t i = 0; i < texels; ++i) (*alpha)[i] = rgba[i * 4 + 3];
  return true;
}

// Gives the handle its texture of w x h texels from the decoded pixels
// (pixelWidth x pixelHeight), made smaller to fit.
void UploadTexture(TextureHandle* handle, const uint8_t* rgba, uint32_t pixelWidth, uint32_t pixelHeight, uint32_t w,
                   uint32_t h, TexelStorage storage = TexelStorage::kRgba) {
  Layer& l = L();
  if (!l.device || w == 0 || h == 0) return;  // the handle stays, without a texture: it draws as no texture
  const uint8_t* texels = rgba;
  std::vector<uint8_t> resized;
  if (w != pixelWidth || h != pixelHeight) {
    resized.resize(static_cast<size_t>(w) * h * 4);
    platform::ResizeRgba(rgba, static_cast<int>(pixelWidth), static_cast<int>(pixelHeight), resized.data(),
                         static_cast<int>(w), static_cast<int>(h));
    texels = resized.data();
  }
  platform::TexelFormat format = platform::TexelFormat::Rgba8;
  std::vector<uint8_t> alpha;
  if (storage == TexelStorage::kAlphaWhenWhite && AlphaOfWhiteTexels(texels, static_cast<size_t>(w) * h, &alpha)) {
    format = platform::TexelFormat::Alpha8;
    texels = alpha.data();
  }
  handle->texture = l.device->CreateTexture(static_cast<int>(w), static_cast<int>(h), format, texels);
  if (handle->texture) {
    handle->textureWidth = w;
    handle->textureHeight = h;
  }
}

// Whether a texture counts against the pictures' budget: every one but the skins'.
enum class PictureBudget { kCounted, kSkin };

// Counts a texture of that many texels against the pictures' budget; false,
// with one line, when the budget cannot hold it.
bool SpendPictureTexels(TextureHandle* handle, uint64_t texels, const char* name) {
  Layer& l = L();
  if (texels > kMaxPictureTexels - std::min(l.pictureTexels, kMaxPictureTexels)) {
    std::printf("%s: the game's pictures would hold more than %llu texels\n", RefusedTexture(name).c_str(),
                static_cast<unsigned long long>(kMaxPictureTexels));
    return false;
  }
  l.pictureTexels += texels;
  handle->budgetTexels = texels;
  return true;
}

TextureHandle* CreateTextureStored(const uint8_t* bytes, size_t size, const char* name, TexelStorage storage,
                                   PictureBudget budget = PictureBudget::kSkin) {
  Layer& l = L();
  platform::ImageInfo image;
  if (!CheckTextureImage(bytes, size, GetTextureImageLimits(), name, &image)) return nullptr;
  TextureHandle* handle = NewTextureHandle(static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height),
                                           static_cast<uint32_t>(image.channels));
  if (!handle) return nullptr;
  uint32_t w = 0, h = 0;
  RequestedTextureSize(handle->info->width, handle->info->height, &w, &h);
  // Refused from the header: a picture the budget cannot hold is never decoded.
  if (budget == PictureBudget::kCounted && !SpendPictureTexels(handle, uint64_t{w} * h, name)) {
    ReleaseTexture(handle);
    return nullptr;
  }
  std::vector<uint8_t> rgba;
  int pixelWidth = 0, pixelHeight = 0;
  // Without a device (or with nothing to make) the pixels are not decoded at all.
  if (!l.device || w == 0 || h == 0 ||
      !platform::DecodeImageRgbaReduced(bytes, size, static_cast<int>(w), static_cast<int>(h), &image, &rgba,
                                        &pixelWidth, &pixelHeight))
    return handle;
  UploadTexture(handle, rgba.data(), static_cast<uint32_t>(pixelWidth), static_cast<uint32_t>(pixelHeight), w, h,
                storage);
  return handle;
}

// The same from a copy of the bytes on the layer's image heap.
TextureHandle* CreateTextureStoredFromCopy(const uint8_t* bytes, size_t size, const char* name, TexelStorage storage) {
  if (!bytes || size == 0) return nullptr;
  Layer& l = L();
  void* copy = l.imageAlloc(size);
  if (!copy) {
    // No heap to copy into (none made yet): a copy of our own serves as well.
    std::vector<uint8_t> own(bytes, bytes + size);
    return CreateTextureStored(own.data(), own.size(), name, storage);
  }
  std::memcpy(copy, bytes, size);
  TextureHandle* handle = CreateTextureStored(static_cast<const uint8_t*>(copy), size, name, storage);
  // The pixels are decoded already; the copy is not needed past this point.
  l.imageFree(copy);
  return handle;
}

}  // namespace

TextureHandle* CreateTextureFromMemory(const uint8_t* bytes, size_t size, const char* name) {
  return CreateTextureStored(bytes, size, name, TexelStorage::kRgba, PictureBudget::kCounted);
}

bool DecodeTextureImage(const uint8_t* bytes, size_t size, const TextureImageLimits& limits, DecodedTextureImage* out) {
  platform::ImageInfo image;
  if (!out || !CheckTextureImage(bytes, size, limits, nullptr, &image)) return false;
  uint32_t w = 0, h = 0;
  StoredTextureSize(static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height), limits, &w, &h);
  int pixelWidth = 0, pixelHeight = 0;
  if (!platform::DecodeImageRgbaReduced(bytes, size, static_cast<int>(w), static_cast<int>(h), &image, &out->rgba,
                                        &pixelWidth, &pixelHeight)) {
    std::printf("texture refused: damaged PNG data\n");
    return false;
  }
  out->info = TextureImageInfo{};
  out->info.width = static_cast<uint32_t>(image.width);
  out->info.height = static_cast<uint32_t>(image.height);
  out->info.channels = static_cast<uint32_t>(image.channels);
  // Made the size it is stored at here, so a large image is not kept whole
  // while it waits for the main thread.
  if (w > 0 && h > 0 && (w != static_cast<uint32_t>(pixelWidth) || h != static_cast<uint32_t>(pixelHeight))) {
    std::vector<uint8_t> stored(static_cast<size_t>(w) * h * 4);
    platform::ResizeRgba(out->rgba.data(), pixelWidth, pixelHeight, stored.data(), static_cast<int>(w),
                         static_cast<int>(h));
    out->rgba = std::move(stored);
  } else {
    w = static_cast<uint32_t>(pixelWidth);
    h = static_cast<uint32_t>(pixelHeight);
  }
  out->pixelWidth = w;
  out->pixelHeight = h;
  return true;
}

TextureHandle* CreateTextureFromImage(const DecodedTextureImage& image) {
  TextureHandle* handle = NewTextureHandle(image.info.width, image.info.height, image.info.channels);
  if (!handle) return nullptr;
  uint32_t w = 0, h = 0;
  RequestedTextureSize(image.info.width, image.info.height, &w, &h);
  if (!SpendPictureTexels(handle, uint64_t{w} * h, nullptr)) {
    ReleaseTexture(handle);
    return nullptr;
  }
  const uint32_t pixelWidth = image.pixelWidth ? image.pixelWidth : image.info.width;
  const uint32_t pixelHeight = image.pixelHeight ? image.pixelHeight : image.info.height;
  if (image.rgba.size() >= static_cast<size_t>(pixelWidth) * pixelHeight * 4)
    UploadTexture(handle, image.rgba.data(), pixelWidth, pixelHeight, w, h);
  return handle;
}

TextureHandle* CreateTextureFromMemoryCopy(const uint8_t* bytes, size_t size, const char* name) {
  return CreateTextureStoredFromCopy(bytes, size, name, TexelStorage::kRgba);
}

TextureHandle* CreateGlyphPageFromMemoryCopy(const uint8_t* bytes, size_t size, const char* name) {
  return CreateTextureStoredFromCopy(bytes, size, name, TexelStorage::kAlphaWhenWhite);
}

// Every screen that shows a picture loads it: the message box's and the load
// icon's pictures would otherwise be decoded and held once a screen.
TextureHandle* LoadTexture(const char* fileName) {
  if (!fileName) return nullptr;
  Layer& l = L();
  const auto loaded = l.loaded.find(fileName);
  if (loaded != l.loaded.end()) {
    ++loaded->second->sharers;
    return loaded->second;
  }
  if (l.refusedFiles.count(fileName)) return nullptr;
  // A file that could not be read or made said why once (missing, refused by
  // the file layer, damaged, past the budget); it is not read again.
  std::vector<uint8_t> bytes;
  TextureHandle* handle =
      ReadTextureFile(fileName, &bytes) ? CreateTextureFromMemory(bytes.data(), bytes.size(), fileName) : nullptr;
  if (!handle) {
    l.refusedFiles.insert(fileName);
    return nullptr;
  }
  handle->sharedAs = fileName;
  l.loaded.emplace(fileName, handle);
  return handle;
}

uint64_t GetPictureTexels() { return L().pictureTexels; }

// Releasing the bound texture forgets the bind: a new handle allocated at the
// same address must reach the device when it is bound.
void ReleaseTexture(TextureHandle* handle) {
  if (!handle) return;
  Layer& l = L();
  if (handle->sharers > 0) {
    --handle->sharers;  // another holder still draws it
    return;
  }
  if (!handle->sharedAs.empty()) l.loaded.erase(handle->sharedAs);
  l.pictureTexels -= std::min(l.pictureTexels, handle->budgetTexels);
  if (l.boundTexture == handle) {
    if (l.device) l.device->SetTexture(0);
    l.boundTexture = nullptr;
  }
  delete handle->info;
  handle->info = nullptr;
  if (handle->texture && l.device) l.device->DestroyTexture(handle->texture);
  handle->~TextureHandle();
  l.recordFree(handle);
}

bool ParkTexture(TextureHandle* handle, const std::string& file) {
  Layer& l = L();
  if (!handle || !handle->texture || file.empty() || !l.device) return false;
  if (l.boundTexture == handle) {
    l.device->SetTexture(0);
    l.boundTexture = nullptr;
  }
  l.device->DestroyTexture(handle->texture);
  handle->texture = 0;
  handle->parkedFrom = file;
  return true;
}

bool IsTextureParked(const TextureHandle* handle) { return handle && !handle->parkedFrom.empty(); }

bool UnparkTexture(TextureHandle* handle) {
  if (!IsTextureParked(handle)) return true;
  const std::string file = std::move(handle->parkedFrom);
  handle->parkedFrom.clear();
  std::vector<uint8_t> bytes;
  platform::ImageInfo image;
  std::vector<uint8_t> rgba;
  uint32_t w = 0, h = 0;
  int pixelWidth = 0, pixelHeight = 0;
  bool made = ReadTextureFile(file.c_str(), &bytes) &&
              CheckTextureImage(bytes.data(), bytes.size(), GetTextureImageLimits(), file.c_str(), &image);
  if (made) {
    RequestedTextureSize(static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height), &w, &h);
    made = platform::DecodeImageRgbaReduced(bytes.data(), bytes.size(), static_cast<int>(w), static_cast<int>(h),
                                            &image, &rgba, &pixelWidth, &pixelHeight);
  }
  if (!made) {
    std::printf("texture %s could not be made again: it is left without a picture\n",
                platform::NameInMessage(file).c_str());
    return false;
  }
  UploadTexture(handle, rgba.data(), static_cast<uint32_t>(pixelWidth), static_cast<uint32_t>(pixelHeight), w, h);
  return handle->texture != 0;
}

uint32_t GetTextureWidth(const TextureHandle* handle) { return handle && handle->info ? handle->info->width : 0; }
uint32_t GetTextureHeight(const TextureHandle* handle) { return handle && handle->info ? handle->info->height : 0; }
void GetTextureSize(uint32_t* width, uint32_t* height, const TextureHandle* handle) {
  if (width) *width = GetTextureWidth(handle);
  if (height) *height = GetTextureHeight(handle);
}

void TextureRelease::operator()(TextureHandle* handle) const { ReleaseTexture(handle); }

void SetWhiteTexture(OwnedTexture handle) {
  if (handle.get() != L().white) ReleaseWhiteTexture();
  L().white = handle.release();
}
TextureHandle* GetWhiteTexture() { return L().white; }

void ReleaseWhiteTexture() {
  TextureHandle* white = L().white;
  L().white = nullptr;
  ReleaseTexture(white);
}
