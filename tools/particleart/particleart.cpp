// Makes the in-game particle textures: soft white shapes that the particle and
// sparkle code tints and fades, written as PNG ".tex" files below the given
// game folder. The same arguments always give the same bytes.
//
//   particleart GAME_FOLDER
//
//   part01.tex  a soft round dot (the caret trails)
//   part02.tex  a four-pointed glint
//   part03.tex  a soft ring
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;  // pixels, square
constexpr const char* kFolder = "game/skins/Lyrvan/textures/Particle";

// Coverage 0..1 at a point given in -1..1 units from the centre.
using Shape = std::function<float(float x, float y)>;

float SoftDot(float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  const float core = std::exp(-r * r * 6.0f);
  return r >= 1.0f ? 0.0f : core * (1.0f - r * r);
}

float Glint(float x, float y) {
  const float ax = std::fabs(x), ay = std::fabs(y);
  const float arms = std::max(std::exp(-ax * 18.0f) * (1.0f - ay), std::exp(-ay * 18.0f) * (1.0f - ax));
  return std::clamp(std::max(arms, SoftDot(x, y) * 0.8f), 0.0f, 1.0f);
}

float Ring(float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  const float d = (r - 0.7f) / 0.16f;
  return r >= 1.0f ? 0.0f : std::exp(-d * d);
}

bool Write(const std::filesystem::path& file, const Shape& shape) {
  std::vector<uint8_t> rgba(static_cast<size_t>(kSize) * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float u = (x + 0.5f) / kSize * 2.0f - 1.0f, v = (y + 0.5f) / kSize * 2.0f - 1.0f;
      const float a = std::clamp(shape(u, v), 0.0f, 1.0f);
      uint8_t* p = &rgba[(static_cast<size_t>(y) * kSize + x) * 4];
      p[0] = p[1] = p[2] = 255;  // white: the drawing colour tints it
      p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (!stbi_write_png(file.c_str(), kSize, kSize, 4, rgba.data(), kSize * 4)) {
    std::fprintf(stderr, "particleart: cannot write %s\n", file.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: particleart GAME_FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / kFolder;
  const bool ok = Write(folder / "part01.tex", SoftDot) && Write(folder / "part02.tex", Glint) &&
                  Write(folder / "part03.tex", Ring);
  return ok ? 0 : 1;
}
