// Image files from memory through stb_image: PNG (the game's ".tex" files),
// TGA, JPEG and BMP, recognised by their content, never by a file name.
#include <stb_image.h>
#include <stb_image_resize.h>

#include <climits>
#include <cstring>

#include "platform/render_device.h"

namespace platform {

bool ReadImageInfo(const uint8_t* bytes, size_t size, ImageInfo* info) {
  if (!bytes || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels)) return false;
  if (w <= 0 || h <= 0) return false;
  info->width = w;
  info->height = h;
  info->channels = channels;
  return true;
}

bool DecodeImageRgba(const uint8_t* bytes, size_t size, ImageInfo* info, std::vector<uint8_t>* rgba) {
  if (!bytes || size == 0 || size > static_cast<size_t>(INT_MAX)) return false;
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
  if (!pixels) return false;
  if (w <= 0 || h <= 0) {
    stbi_image_free(pixels);
    return false;
  }
  info->width = w;
  info->height = h;
  info->channels = channels;
  rgba->assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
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
