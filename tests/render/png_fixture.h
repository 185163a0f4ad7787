// Image files made in memory for the drawing tests.
#pragma once

#include <stb_image_write.h>

#include <cstdint>
#include <vector>

namespace render_testing {

// Builds PNG images in memory for tests. MakePng has stb_image_write encode four-channel rows and
// passes AppendBytes as the write callback, so each chunk of output is appended to the vector
// given as context. SolidPng fills every pixel with one colour word and hands the buffer to
// MakePng.
inline void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// RGBA rows top first.
inline std::vector<uint8_t> MakePng(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> png;
  stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), width * 4);
  return png;
}

inline std::vector<uint8_t> SolidPng(int width, int height, uint32_t rgbaWord) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    // The word is read as 0xRRGGBBAA, top byte first: 0xFFFFFF80 gives red, green and blue 255 and
    // alpha 128.
    pixels[i] = static_cast<uint8_t>(rgbaWord >> 24);
    pixels[i + 1] = static_cast<uint8_t>(rgbaWord >> 16);
    pixels[i + 2] = static_cast<uint8_t>(rgbaWord >> 8);
    pixels[i + 3] = static_cast<uint8_t>(rgbaWord);
  }
  return MakePng(width, height, pixels);
}

}  // namespace render_testing
