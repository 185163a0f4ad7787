// The immediate-mode 2D drawing layer: free functions over one module state.
//
// Everything the game draws goes through here: four matrix stacks, a cached
// blend mode and bound texture, one current draw colour and the one six-vertex
// quad every rectangle is emitted with. Screens draw in a layout space of
// 1707 x 960 units, origin top left, y down; a wide back buffer (height/width
// below 0.7) shows all of it, any other only x 213.5 to 1493.5.
//
// Vertices are transformed on the CPU by projection x view x world when a quad
// is emitted, so matrix changes never split the device's batches.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render_device.h"

// What is known of a texture's source image file.
struct TextureImageInfo {
  uint32_t width = 0;  // of the image in the file
  uint32_t height = 0;
  uint32_t depth = 1;
  uint32_t mipLevels = 1;
  uint32_t channels = 0;
};

// Made only by this layer; owned by the caller and freed with ReleaseTexture.
// Width and height reported for a handle are the source image's, even when the
// texture itself was made smaller.
struct TextureHandle {
  platform::RenderTextureId texture = 0;  // 0 when the texture could not be created
  TextureImageInfo* info = nullptr;       // owned by the handle
  uint32_t textureWidth = 0;              // the size actually created
  uint32_t textureHeight = 0;
  // GetSceneCount() when it was last bound to draw (0: never).
  mutable uint32_t boundScene = 0;
  // While parked (ParkTexture): the file its picture is made again from; empty otherwise.
  std::string parkedFrom;
  // Texels counted against the pictures' budget (kMaxPictureTexels), given
  // back when the texture goes.
  uint64_t budgetTexels = 0;
  // A texture loaded from a file (LoadTexture) is one handle for every holder:
  // the file it is known by, and how many holders there are beyond the first.
  std::string sharedAs;
  uint32_t sharers = 0;
};

// Layout space.
constexpr float kLayoutWidth = 1707.0f;
constexpr float kLayoutHeight = 960.0f;
constexpr float kLayout43Left = 213.5f;
constexpr float kLayout43Right = 1493.5f;
// A back buffer is wide when height / width is below this.
constexpr float kWideScreenRatio = 0.7f;
// On a back buffer that is not wide a video shows narrow, between letterbox
// bands over the top and the bottom.
constexpr float kNarrowVideoY = 120.0f;
constexpr float kNarrowVideoHeight = 720.0f;
constexpr float kLetterboxHeight = 134.0f;
constexpr float kLetterboxBottomY = kLayoutHeight - kLetterboxHeight;

// The largest texture a picture is stored as, whatever its file holds: no side
// past kMaxStoredTextureSide and no more texels than kMaxStoredTexturePixels
// (a full-screen picture at 1920 x 1080, or the game's largest texture, a font
// page of 1024 x 2048). A larger image is made smaller when it is read.
constexpr uint32_t kMaxStoredTextureSide = 2048;                     // texels
constexpr uint64_t kMaxStoredTexturePixels = uint64_t{2048} * 1024;  // texels
// Every texture made outside the skins (LoadTexture, CreateTextureFromMemory,
// CreateTextureFromImage) is counted against this, as each skin's texels are
// against its own; past it a picture is refused with one line and draws as
// missing. The game's own pictures outside the skins hold at most 1.1 M
// texels (at the song select, its covers shown).
constexpr uint64_t kMaxPictureTexels = uint64_t{8} * 1000 * 1000;  // texels, 32 MB as RGBA

// Blend modes (see platform/render_device.h for the factors).
enum BlendMode : int {
  kBlendOpaque = 0,
  kBlendAlpha = 1,
  kBlendAdditive = 2,
  kBlendAdditive2 = 3,
  kBlendReplace = 4,
  kBlendThroughDestAlpha = 5,
  kBlendMaskedByDestAlpha = 6,
};

// Matrix modes: 0 is a spare stack nothing draws with.
enum MatrixMode : int { kMatrixSpare = 0, kMatrixProjection = 1, kMatrixView = 2, kMatrixWorld = 3 };

// Memory hooks: image bytes copied into the layer, and TextureHandle records.
using RendererAllocFn = void* (*)(size_t bytes);
using RendererFreeFn = void (*)(void* block);

// --- Set-up and state -------------------------------------------------------
void SetRendererMemoryHooks(RendererAllocFn allocate, RendererFreeFn release);
void SetRendererObjectHooks(RendererAllocFn allocate, RendererFreeFn release);
// Not owned; null detaches the layer from any device (drawing then does nothing).
void SetRenderDevice(platform::RenderDevice* device);
platform::RenderDevice* GetRenderDevice();
void SetScreenSize(uint32_t width, uint32_t height);
uint32_t GetScreenWidth();
uint32_t GetScreenHeight();
bool IsWideScreen();
void SetMaxTextureSize(uint32_t width, uint32_t height);
void SetPow2TexturesOnly(bool only);
// Mip filtering: 0 none, anything else linear between levels.
void SetMipFilterType(int filter);
void SetMipmapping(bool on);
// Anisotropy the device's sampler uses (the display side sets it by quality).
void SetMaxAnisotropy(float anisotropy);
void SetSamplerCount(uint32_t count);
uint32_t GetSamplerCount();
void SetClearColour(uint32_t argb);

void InitRenderer2D();
void ReleaseRenderer2D();
// Start-up step: hooks, InitRenderer2D, viewport to the whole back buffer,
// layout projection, mipmapping off.
void InitRenderResources();
void SetScreenProjection(bool wide);

// The cursor's layout scale and x offset set by the last SetScreenProjection
// (1707 x 960 at 0 when wide, 1280 x 960 at 213.5 otherwise).
struct CursorLayout {
  float width = kLayoutWidth;
  float height = kLayoutHeight;
  float xOffset = 0.0f;
};
CursorLayout GetCursorLayout();

// --- Matrices ---------------------------------------------------------------
void SetMatrixMode(int mode);
int GetMatrixMode();
void PushMatrix();
void PopMatrix();
void LoadIdentityMatrix();
void TranslateMatrix(float x, float y, float z);
void ScaleMatrix(float x, float y, float z);
void RotateMatrixX(float degrees);
void RotateMatrixY(float degrees);
void RotateMatrixZ(float degrees);
void ApplyTransforms();
void SetOrthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
void SetPerspective(float fieldOfViewDegrees, float aspect, float nearZ, float farZ);
// The top of a stack, row-major with row vectors (v' = v x M).
void GetMatrix(int mode, float out[16]);

// --- Frame ------------------------------------------------------------------
void BeginScene();
void EndScene();
// A scene is being drawn: nothing may draw a frame of its own now.
bool IsSceneOpen();
void ClearScreen();
void PresentFrame();
void CountFrame();
uint32_t GetFrameCount();
// Scenes begun (BeginScene) since start-up: one a drawn frame.
uint32_t GetSceneCount();
void SetViewport(int x, int y, int width, int height);
void SetScissorNormalised(float left, float right, float top, float bottom);
// Turns the scissor test off (the layer's own state after a reset).
void DisableScissor();

// --- Drawing ----------------------------------------------------------------
void SetBlendMode(int mode);
int GetBlendMode();
// Colours are 0xRRGGBBAA.
void SetDrawColour(uint32_t colour);
uint32_t GetDrawColour();
// Multiplies every channel of the draw colour by colour's; returns the previous one.
uint32_t ModulateDrawColour(uint32_t colour);
void BindTexture(const TextureHandle* handle);
// Draws the following quads from a picture kept in planes (video); the next
// BindTexture returns to plain textures.
void BindYuvTextures(const platform::YuvTextures& planes);
void DrawSolidRect(float x, float y, float z, float width, float height);
void DrawQuad(float x, float y, float z, float width, float height);
void DrawSprite(float x, float y, float z, float width, float height);
void DrawQuadUV(float x, float y, float z, float width, float height, float ua, float va, float ub, float vb);
void DrawSpriteCentred(float centreX, float centreY, float z, float width, float height);
void DrawQuadCentred(float centreX, float centreY, float z, float width, float height);
void EmitQuad(float x, float y, float z, float width, float height, float ua, float va, float ub, float vb);
// Covers a rectangle of back-buffer pixels (origin top left, y down) with the
// bound texture and the draw colour, whatever the matrices and the viewport
// are; the viewport is left as it was. For pictures that must land on whole
// pixels of the screen, such as videos.
void DrawBackBufferQuad(float x, float y, float width, float height, float ua, float va, float ub, float vb);

// --- Textures ---------------------------------------------------------------
// Null, with one line on stdout, when the bytes are no PNG, its header is
// damaged, or it declares a side beyond twice the device's texture limit (such
// an image is never decoded). A PNG up to twice the limit is made smaller to
// fit. The bytes are decoded at once; the caller keeps its buffer. `name`, the
// file the bytes came from, is named in the line ("texture <name> refused:
// ..."); without one the line says "texture refused: ...".
TextureHandle* CreateTextureFromMemory(const uint8_t* bytes, size_t size, const char* name = nullptr);
TextureHandle* CreateTextureFromMemoryCopy(const uint8_t* bytes, size_t size, const char* name = nullptr);
// CreateTextureFromMemoryCopy for a font's glyph page: a page whose every texel
// is white is kept on the device as its alpha alone (TexelFormat::Alpha8),
// which draws the same pixels in a quarter of the memory; any other page is
// kept as RGBA.
TextureHandle* CreateGlyphPageFromMemoryCopy(const uint8_t* bytes, size_t size, const char* name = nullptr);

// The same in two halves, so the slow half can run on a worker thread.
// Limits: the device's texture limits, read on the main thread.
struct TextureImageLimits {
  uint32_t maxWidth = 0;
  uint32_t maxHeight = 0;
  bool pow2Only = false;
};
TextureImageLimits GetTextureImageLimits();
// A PNG's pixels, decoded to RGBA.
struct DecodedTextureImage {
  TextureImageInfo info;    // of the image in the file
  uint32_t pixelWidth = 0;  // of rgba; 0: info's size
  uint32_t pixelHeight = 0;
  std::vector<uint8_t> rgba;  // pixelWidth x pixelHeight x 4 bytes
};
// Any thread (touches no device and no layer state): checks and decodes as
// CreateTextureFromMemory does, and makes the pixels the size the texture is
// stored at (StoredTextureSize), so a large image is not held whole; false,
// with the same line on stdout, for what it refuses.
bool DecodeTextureImage(const uint8_t* bytes, size_t size, const TextureImageLimits& limits, DecodedTextureImage* out);
// Main thread: the texture of a decoded image (made smaller to fit the device
// when it must); null when no record can be had, or (with one line) when the
// pictures' budget cannot hold it.
TextureHandle* CreateTextureFromImage(const DecodedTextureImage& image);
// Through the file layer (archive, then loose files). Null when missing or
// unreadable, or refused (said once: a name once refused is not read again).
// A file already loaded is not read again: its handle is handed out once more
// and goes when its last holder releases it.
TextureHandle* LoadTexture(const char* fileName);
// Texels the textures outside the skins hold against kMaxPictureTexels.
uint64_t GetPictureTexels();
// Frees the handle with its info and texture (for a shared handle, only its
// last release does); null does nothing.
void ReleaseTexture(TextureHandle* handle);

// Parked textures: a texture made from a file gives its device copy back
// while nothing draws it (the menus' pictures during a song) and keeps its
// handle, so its size and every borrower stay valid. It is made again from
// the file, through the file layer, by UnparkTexture, or at once when it is
// next bound: a parked texture never draws as missing, at worst it costs the
// frame that binds it the file's decode.
// Gives back the device copy; `file` is where the texture came from. False
// (nothing changed) for a handle without a device texture.
bool ParkTexture(TextureHandle* handle, const std::string& file);
bool IsTextureParked(const TextureHandle* handle);
// Makes the texture again at the size it had; false (with a line on stdout,
// and the handle left without a texture) when the file no longer gives one.
// A handle that is not parked is left alone (true).
bool UnparkTexture(TextureHandle* handle);
uint32_t GetTextureWidth(const TextureHandle* handle);
uint32_t GetTextureHeight(const TextureHandle* handle);
void GetTextureSize(uint32_t* width, uint32_t* height, const TextureHandle* handle);
// A handle that is released (ReleaseTexture) with its owner.
struct TextureRelease {
  void operator()(TextureHandle* handle) const;
};
using OwnedTexture = std::unique_ptr<TextureHandle, TextureRelease>;
// Adopts the handle, releasing any white texture set before.
void SetWhiteTexture(OwnedTexture handle);
TextureHandle* GetWhiteTexture();
void ReleaseWhiteTexture();
uint32_t FloorPowerOfTwo(uint32_t n);
// The size a texture is created at for an image of this size under the current limits.
void RequestedTextureSize(uint32_t imageWidth, uint32_t imageHeight, uint32_t* width, uint32_t* height);
// The same under the given limits (any thread): each side bounded to
// kMaxStoredTextureSide, then both scaled alike to kMaxStoredTexturePixels, then
// floored to powers of two where the device needs them, then clamped to the
// device's limits.
void StoredTextureSize(uint32_t imageWidth, uint32_t imageHeight, const TextureImageLimits& limits, uint32_t* width,
                       uint32_t* height);
