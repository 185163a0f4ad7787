// The drawing device under the 2D layer: one implementation over OpenGL 3.3
// core (gl/), one recording fake (fake/) for tests.
//
// The device follows the conventions the game's drawing code was written for:
// - vertices arrive already transformed, in clip space, with the clip depth
//   running 0..w (the device remaps it for GL);
// - viewport and scissor rectangles count y downward from the top of the back
//   buffer, in whole pixels; no half-pixel offsets anywhere;
// - texture rows are given top row first and v = 0 is the top row;
// - blend modes are the small integers 0..6 of the 2D layer.
//
// Triangles are batched: nothing reaches the driver until the texture, blend
// mode, scissor or viewport changes, or the scene ends, so a frame of a few
// thousand quads costs tens of draw calls.
//
// Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// One vertex in clip space: 28 bytes.
struct RenderVertex {
  float x, y, z, w;
  uint8_t r, g, b, a;  // straight (not premultiplied) colour, multiplied into the texel
  float u, v;
};

// 0 is "no texture": the device then draws with an opaque white texel, so an
// untextured triangle shows the vertex colour.
using RenderTextureId = uint32_t;

// Rgba8: four bytes a texel. R8: one byte, sampled as red alone (video planes).
// Alpha8: one byte, sampled as white with that alpha, as an RGBA texel
// (255, 255, 255, a) would be: glyph pages, a quarter of the memory.
enum class TexelFormat { Rgba8, R8, Alpha8 };
// Bytes one texel of the format takes.
constexpr int TexelBytes(TexelFormat format) { return format == TexelFormat::Rgba8 ? 4 : 1; }

// A picture kept as three R8 planes (video): Y at full size, U and V at half
// size, converted to RGB when drawn. The matrix fields are as MoviePicture's.
struct YuvTextures {
  RenderTextureId y = 0, u = 0, v = 0;
  bool bt709 = false;      // BT.709 coefficients; BT.601 otherwise
  bool fullRange = false;  // 0..255 codes; 16..235 (chroma 16..240) otherwise
};

// Blend modes of the 2D layer.
//  0 off (opaque)
//  1 source alpha, inverse source alpha (also any value the table does not name)
//  2, 3 one, one (additive)
//  4 one, zero with blending on
//  5 destination alpha, inverse destination alpha
//  6 destination alpha, zero
// The back buffer keeps no alpha of its own: destination alpha reads as 1.
struct BlendFactors {
  bool enabled;
  int source;       // BlendFactor
  int destination;  // BlendFactor
};
enum BlendFactor : int {
  kBlendZero,
  kBlendOne,
  kBlendSrcAlpha,
  kBlendInvSrcAlpha,
  kBlendDestAlpha,
  kBlendInvDestAlpha
};
BlendFactors BlendFactorsForMode(int mode);

// Texture sampling shared by every texture: edges clamp, linear filtering.
struct SamplerState {
  float maxAnisotropy = 1.0f;  // 1 = plain linear
  bool mipmapping = false;     // linear between mip levels when on
};

struct RenderCaps {
  int maxTextureWidth = 2048;
  int maxTextureHeight = 2048;
  bool pow2TexturesOnly = false;
  bool anisotropy = false;     // anisotropic filtering available
  float maxAnisotropy = 1.0f;  // the device's limit (1 without anisotropy)
  // Pixels are filled by the CPU (a software rasteriser): a picture kept in
  // planes costs more to draw than to convert to RGBA before its upload.
  bool softwareRasteriser = false;
};

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;  // pixels, y from the top
};

struct ScissorRect {
  int left = 0, top = 0, right = 0, bottom = 0;  // pixels, y from the top
  bool operator==(const ScissorRect&) const = default;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  virtual RenderCaps Caps() const = 0;
  // The size drawing is done at (the chosen back-buffer size, which need not
  // be the window's when full screen could not switch modes).
  virtual int BackBufferWidth() const = 0;
  virtual int BackBufferHeight() const = 0;

  virtual void BeginScene() = 0;
  // Sends everything batched.
  virtual void EndScene() = 0;
  // Shows the back buffer; counts nothing.
  virtual void Present() = 0;

  // Clears the colour of the current viewport (not the scissor rectangle) to
  // 0xAARRGGBB; no depth or stencil exists.
  virtual void Clear(uint32_t argb) = 0;
  virtual void SetViewport(const Viewport& viewport) = 0;
  virtual Viewport GetViewport() const = 0;
  virtual void SetScissor(bool enabled, const ScissorRect& rect) = 0;
  virtual void SetBlendMode(int mode) = 0;
  virtual void SetTexture(RenderTextureId texture) = 0;
  // The following triangles sample the three planes, all with the same
  // coordinates, and multiply the RGB they make by the vertex colour. The next
  // SetTexture goes back to plain textures.
  virtual void SetYuvTextures(const YuvTextures& planes) = 0;
  virtual void SetSamplerState(const SamplerState& state) = 0;

  // Appends triangles (count a multiple of 3) under the current state.
  virtual void DrawTriangles(const RenderVertex* vertices, size_t count) = 0;

  // Texels are rows top first, tightly packed. 0 when it cannot be created.
  virtual RenderTextureId CreateTexture(int width, int height, TexelFormat format, const uint8_t* texels) = 0;
  // Replaces a rectangle of the top mip level (video frames).
  virtual void UpdateTexture(RenderTextureId texture, int x, int y, int width, int height, const uint8_t* texels) = 0;
  // Writes rows [firstRow, firstRow + rows) of a texture's texels, rows top
  // first, tightly packed; false when they cannot be made.
  using TextureRowsFill = std::function<bool(int firstRow, int rows, uint8_t* texels)>;
  // Replaces the whole top level of a width x height Rgba8 texture as
  // UpdateTexture(texture, 0, 0, width, height) would, the texels made by `fill` a band of at most `bandRows` rows
  // at a time into a band buffer of the device's: a picture made on the CPU
  // each frame (video converted for a software rasteriser) is then never held
  // whole beside the texture. False when `fill` fails (the texture may hold
  // part of the new picture). This default gathers the bands into one buffer.
  virtual bool UpdateTextureByBands(RenderTextureId texture, int width, int height, int bandRows,
                                    const TextureRowsFill& fill) {
    if (width <= 0 || height <= 0 || bandRows <= 0) return false;
    const size_t rowBytes = static_cast<size_t>(width) * TexelBytes(TexelFormat::Rgba8);
    std::vector<uint8_t> texels(rowBytes * height);
    for (int row = 0; row < height; row += bandRows)
      if (!fill(row, std::min(bandRows, height - row), texels.data() + static_cast<size_t>(row) * rowBytes))
        return false;
    UpdateTexture(texture, 0, 0, width, height, texels.data());
    return true;
  }
  // A texture currently set is unset first.
  virtual void DestroyTexture(RenderTextureId texture) = 0;

  // Draw calls sent to the driver since the last BeginScene.
  virtual uint32_t DrawCallsThisScene() const = 0;

  // Reads the back buffer's RGBA, rows top first (tests, screenshots). Sends
  // whatever is batched first.
  virtual bool ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>* rgba) = 0;
};

// Decoded image files: PNG only, found by its signature whatever the file's
// name. Every other format is refused.
struct ImageInfo {
  int width = 0;
  int height = 0;
  int channels = 0;  // as stored in the file
};
constexpr size_t kPngSignatureSize = 8;    // bytes
constexpr uint32_t kMaxImageSide = 65535;  // pixels; larger images are refused as damaged
// The most pixels an image may have to be decoded: the game's largest texture
// (a font page, 1024 x 2048) has 2 M; 4096 x 4096 is 8x that and 64 MB decoded.
constexpr uint64_t kMaxImagePixels = uint64_t{4096} * 4096;
// True when the bytes start with the PNG signature.
bool IsPngImage(const uint8_t* bytes, size_t size);
// Reads only the header: false when the bytes are no PNG, its header is
// damaged, or a chunk before the image data declares more bytes than the file
// holds after it.
bool ReadImageInfo(const uint8_t* bytes, size_t size, ImageInfo* info);
// Decodes to RGBA8 rows top first; false on any damage (truncation included,
// and any chunk longer than the file) and for an image of more than
// kMaxImagePixels.
bool DecodeImageRgba(const uint8_t* bytes, size_t size, ImageInfo* info, std::vector<uint8_t>* rgba);
// DecodeImageRgba for a picture wanted smaller: its pixels halved (each a box
// of the image's) as often as both sides stay at least the wanted ones, read a
// row at a time where the file allows, so an image much larger than wanted is
// never held whole. `width` and `height` are of `rgba`; `info` the file's.
bool DecodeImageRgbaReduced(const uint8_t* bytes, size_t size, int atLeastWidth, int atLeastHeight, ImageInfo* info,
                            std::vector<uint8_t>* rgba, int* width, int* height);
// Box-filtered resize of RGBA8 pixels (a texture made smaller than its image).
void ResizeRgba(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination, int destinationWidth,
                int destinationHeight);

}  // namespace platform
