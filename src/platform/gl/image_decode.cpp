// Image files from memory: PNG only, recognised by its signature, decoded by
// libpng (maintained and fuzzed continuously upstream; it checks every chunk's
// CRC and stops at the first damage). The game's ".tex" files are PNG; other
// formats are refused rather than handed to a decoder that would take any
// bytes it recognises. Resizing stays with stb's resizer, which reads only
// pixels we decoded ourselves.
//
// libpng believes a chunk's declared length before it reads the chunk: for
// text and other ancillary chunks it allocates and clears a buffer of that
// length first, and only then finds the data missing (a 41-byte file that
// declares a 2 GB chunk costs 2 GB). So every chunk is checked against the
// bytes left in the file before libpng sees any of them.
#include <png.h>
#include <stb_image_resize.h>

#include <cstring>

#include "platform/render_device.h"

namespace platform {

namespace {

constexpr size_t kChunkHead = 8;                   // bytes: length and type
constexpr size_t kChunkCrc = 4;                    // bytes after the data
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;  // bytes; the format's own bound

uint32_t BigEndian32(const uint8_t* at) {
  return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
}

// False when a chunk declares more data than the file holds after its head
// (its CRC included). The walk goes from the signature up to IEND, or, for a
// read of the header only, up to the first image-data chunk (where libpng's
// header read stops). Bytes that end between two chunks, or inside a chunk's
// head, are left to libpng, which stops there without allocating for them.
bool ChunksFitTheFile(const uint8_t* bytes, size_t size, bool headerOnly) {
  size_t at = kPngSignatureSize;
  while (size - at >= kChunkHead) {
    const uint32_t length = BigEndian32(bytes + at);
    const uint8_t* type = bytes + at + 4;
    if (headerOnly && std::memcmp(type, "IDAT", 4) == 0) return true;
    if (length > kMaxChunkLength) return false;
    const size_t left = size - at - kChunkHead;
    if (left < kChunkCrc || length > left - kChunkCrc) return false;
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    at += kChunkHead + length + kChunkCrc;
  }
  return true;
}

// Starts a read from memory; false (with the image freed) when the header is
// damaged, a chunk runs past the end (up to the first image data for a read
// of the header only, else all of them), or the image is not one libpng reads.
bool BeginPng(const uint8_t* bytes, size_t size, bool headerOnly, png_image* image) {
  std::memset(image, 0, sizeof *image);
  image->version = PNG_IMAGE_VERSION;
  if (!IsPngImage(bytes, size) || !ChunksFitTheFile(bytes, size, headerOnly)) return false;
  if (!png_image_begin_read_from_memory(image, bytes, size)) {
    png_image_free(image);
    return false;
  }
  if (image->width == 0 || image->height == 0 || image->width > kMaxImageSide || image->height > kMaxImageSide) {
    png_image_free(image);
    return false;
  }
  return true;
}

}  // namespace

bool IsPngImage(const uint8_t* bytes, size_t size) {
  return bytes && size >= kPngSignatureSize && png_sig_cmp(bytes, 0, kPngSignatureSize) == 0;
}

bool ReadImageInfo(const uint8_t* bytes, size_t size, ImageInfo* info) {
  png_image image;
  if (!BeginPng(bytes, size, true, &image)) return false;
  info->width = static_cast<int>(image.width);
  info->height = static_cast<int>(image.height);
  info->channels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(image.format));
  png_image_free(&image);
  return true;
}

bool DecodeImageRgba(const uint8_t* bytes, size_t size, ImageInfo* info, std::vector<uint8_t>* rgba) {
  png_image image;
  if (!BeginPng(bytes, size, false, &image)) return false;
  if (uint64_t{image.width} * image.height > kMaxImagePixels) {
    png_image_free(&image);
    return false;
  }
  const int channels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(image.format));
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  info->width = static_cast<int>(image.width);
  info->height = static_cast<int>(image.height);
  info->channels = channels;
  *rgba = std::move(pixels);
  return true;
}

void ResizeRgba(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                int destinationWidth, int destinationHeight) {
  if (!stbir_resize_uint8(source, sourceWidth, sourceHeight, 0, destination, destinationWidth,
                          destinationHeight, 0, 4)) {
    std::memset(destination, 0, static_cast<size_t>(destinationWidth) * destinationHeight * 4);
  }
}

BlendFactors BlendFactorsForMode(int mode) {
  switch (mode) {
    case 0: return {false, kBlendOne, kBlendZero};
    case 2:
    case 3: return {true, kBlendOne, kBlendOne};
    case 4: return {true, kBlendOne, kBlendZero};
    case 5: return {true, kBlendDestAlpha, kBlendInvDestAlpha};
    case 6: return {true, kBlendDestAlpha, kBlendZero};
    default: return {true, kBlendSrcAlpha, kBlendInvSrcAlpha};
  }
}

}  // namespace platform
