// Image files from memory: PNG only, recognised by its signature, decoded by
// libpng (maintained and fuzzed continuously upstream; it checks every chunk's
// CRC and length and stops at the first damage). The game's ".tex" files are
// PNG; other formats are refused rather than handed to a decoder that would
// take any bytes it recognises. Resizing stays with stb's resizer, which reads
// only pixels we decoded ourselves.
#include <png.h>
#include <stb_image_resize.h>

#include <cstring>

#include "platform/render_device.h"

namespace platform {

namespace {

// Starts a read from memory; false (with the image freed) when the header is
// damaged or the image is not one libpng reads.
bool BeginPng(const uint8_t* bytes, size_t size, png_image* image) {
  std::memset(image, 0, sizeof *image);
  image->version = PNG_IMAGE_VERSION;
  if (!IsPngImage(bytes, size)) return false;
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
  if (!BeginPng(bytes, size, &image)) return false;
  info->width = static_cast<int>(image.width);
  info->height = static_cast<int>(image.height);
  info->channels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(image.format));
  png_image_free(&image);
  return true;
}

bool DecodeImageRgba(const uint8_t* bytes, size_t size, ImageInfo* info, std::vector<uint8_t>* rgba) {
  png_image image;
  if (!BeginPng(bytes, size, &image)) return false;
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
