// Makes the game skin's textures: everything the layout script
// "game/skins/Lyrvan/layout.lua" names (the sparkles and the trail's particle
// come from tools/particleart), in the frontend's palette (palette.h), as PNG ".tex"
// files below the given game folder. The same arguments always give the same
// bytes.
//
//   gameskinart GAME_FOLDER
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

#include "colour.h"
#include "palette.h"

namespace {

using art::Colour;
using art::Mix;
using art::Rgb;

Colour WithAlpha(Colour c, float a) {
  c.a = a;
  return c;
}
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// A picture made by a function of the pixel centre, in 0..1 of each side.
using Shader = std::function<Colour(float u, float v)>;

bool Write(const std::filesystem::path& path, int width, int height, const Shader& shader) {
  std::filesystem::create_directories(path.parent_path());
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Colour c = shader((x + 0.5f) / width, (y + 0.5f) / height);
      uint8_t* out = &bytes[(static_cast<size_t>(y) * width + x) * 4];
      out[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
      out[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
      out[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
      out[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    }
  if (!stbi_write_png(path.c_str(), width, height, 4, bytes.data(), width * 4)) {
    std::printf("gameskinart: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// --- Pictures ------------------------------------------------------------------

// The soft dark band behind the note lane and the lyric lines: dark in the
// middle, fading out at the top and bottom.
Shader BandBody() {
  return [](float, float v) {
    const float edge = Smooth(0.0f, 0.22f, v) * Smooth(1.0f, 0.78f, v);
    return WithAlpha(Rgb(art::kBaseDeep), 0.62f * edge);
  };
}
// The band's left end (the right one is drawn mirrored): fading in towards the body.
Shader BandEnd() {
  return [](float u, float v) {
    const float edge = Smooth(0.0f, 0.22f, v) * Smooth(1.0f, 0.78f, v);
    return WithAlpha(Rgb(art::kBaseDeep), 0.62f * edge * Smooth(0.0f, 1.0f, u));
  };
}
// A lyric bar's end lit in the singer's colour when a new page starts.
Shader BandEndBright(uint32_t colour) {
  return [colour](float u, float v) {
    const float edge = Smooth(0.0f, 0.3f, v) * Smooth(1.0f, 0.7f, v);
    return WithAlpha(Rgb(colour), 0.8f * edge * Smooth(0.1f, 1.0f, u));
  };
}

// Note bars: the singer's colour, deepened, with a light outline along the
// top and bottom so they read over any video.
// brightness 0..1 runs from the base colour to the singer's; below 0 the
// colour is paled towards white instead (-1 white).
Colour Tint(uint32_t colour, float brightness) {
  return brightness >= 0.0f ? Mix(Rgb(art::kBase), Rgb(colour), brightness)
                            : Mix(Rgb(colour), Rgb(art::kText), -brightness * 0.75f);
}
Colour BarFill(uint32_t colour, float v, float brightness, float outline) {
  const Colour base = Tint(colour, brightness);
  const float rim = Smooth(outline, 0.0f, std::min(v, 1.0f - v) - 0.04f);
  Colour c = Mix(base, Rgb(art::kText), 0.85f * rim);
  // A touch of light towards the top, for roundness.
  c = Mix(c, Rgb(art::kText), 0.18f * (1.0f - v) * (1.0f - rim));
  return c;
}
Shader BarBody(uint32_t colour, float brightness, float alpha) {
  return [=](float, float v) {
    const float inside = Smooth(0.0f, 0.03f, v) * Smooth(1.0f, 0.97f, v);
    return WithAlpha(BarFill(colour, v, brightness, 0.06f), alpha * inside);
  };
}
// The left rounded end: half a disc whose straight side meets the body.
Shader BarEnd(uint32_t colour, float brightness, float alpha) {
  return [=](float u, float v) {
    const float dx = 1.0f - u, dy = v - 0.5f;
    const float d = std::sqrt(dx * dx * 4.0f * 0.25f + dy * dy) * 2.0f;  // 1 at the rim
    const float inside = Smooth(1.0f, 0.95f, d);
    const float rim = Smooth(0.80f, 0.90f, d);
    Colour c = Mix(Tint(colour, brightness), Rgb(art::kText), 0.85f * rim);
    c = Mix(c, Rgb(art::kText), 0.18f * (1.0f - v) * (1.0f - rim));
    return WithAlpha(c, alpha * inside);
  };
}

// A plate: a rounded box in the base colour with a rim of the accent.
Shader Plate(uint32_t rim, float glow) {
  return [=](float u, float v) {
    const float ex = std::min(u, 1.0f - u) * 8.0f, ey = std::min(v, 1.0f - v) * 2.0f;
    const float edge = std::min(ex, ey);
    const float inside = Smooth(0.0f, 0.08f, edge);
    const float rimLight = Smooth(0.22f, 0.08f, edge);
    Colour c = Mix(Rgb(art::kBaseLight), Rgb(art::kBase), v);
    c = Mix(c, Rgb(rim), std::min(1.0f, rimLight + glow));
    return WithAlpha(c, 0.92f * inside);
  };
}

// A glowing ball: white core in the singer's colour.
Shader Ball(uint32_t colour) {
  return [=](float u, float v) {
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
    const float core = Smooth(0.45f, 0.25f, d);
    const float body = Smooth(0.75f, 0.55f, d);
    const float halo = Smooth(1.0f, 0.6f, d) * 0.45f;
    const Colour c = Mix(Rgb(colour), Rgb(art::kText), core);
    return WithAlpha(c, std::max(body, halo));
  };
}
// The caret: a thin upright line, brightest in the middle.
Shader CaretLine(uint32_t colour) {
  return [=](float u, float v) {
    const float across = Smooth(0.5f, 0.1f, std::fabs(u - 0.5f));
    const float along = Smooth(0.0f, 0.15f, v) * Smooth(1.0f, 0.85f, v);
    return WithAlpha(Mix(Rgb(colour), Rgb(art::kText), 0.4f * across), across * along);
  };
}
// The sweep behind the caret (drawn additively): dark on the left, the
// singer's colour at the caret.
Shader Sweep(uint32_t colour) {
  return [=](float u, float v) {
    const float along = Smooth(0.0f, 0.2f, v) * Smooth(1.0f, 0.8f, v);
    const float t = u * u * 0.45f * along;
    const Colour c = Rgb(colour);
    return Colour{c.r * t, c.g * t, c.b * t, 1.0f};
  };
}
// Progress textures: the upper half unfilled, the lower half filled.
Shader Progress(uint32_t fill) {
  return [=](float u, float v) {
    const float half = v < 0.5f ? v * 2.0f : (v - 0.5f) * 2.0f;
    const float ex = std::min(u, 1.0f - u) * 16.0f, ey = std::min(half, 1.0f - half) * 2.0f;
    const float inside = Smooth(0.0f, 0.12f, std::min(ex, ey));
    const Colour c = v < 0.5f ? Rgb(art::kBaseLight) : Mix(Rgb(fill), Rgb(art::kText), 0.25f * (1.0f - half));
    return WithAlpha(c, (v < 0.5f ? 0.7f : 0.95f) * inside);
  };
}
// A soft star.
Shader Spark(uint32_t colour) {
  return [=](float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float d = std::hypot(dx, dy) * 2.0f;
    const float rays =
        std::max(Smooth(0.08f, 0.0f, std::fabs(dx)), Smooth(0.08f, 0.0f, std::fabs(dy))) * Smooth(1.0f, 0.2f, d);
    const float glow = Smooth(1.0f, 0.0f, d);
    const float a = std::min(1.0f, glow * glow + rays * 0.8f);
    return WithAlpha(Mix(Rgb(colour), Rgb(art::kText), Smooth(0.5f, 0.0f, d)), a);
  };
}
// The letterbox: opaque at the image's bottom, clear at its top (the top bar
// is the same image drawn upside down).
Shader Letterbox() {
  return [](float, float v) { return WithAlpha(Rgb(art::kBaseDeep), Smooth(0.0f, 0.85f, v)); };
}
// The one-microphone duet icon: a microphone head in the singer's colour,
// split between both colours for the lane both sing.
Shader MicIcon(uint32_t left, uint32_t right) {
  return [=](float u, float v) {
    const float x = u * 2.0f - 1.0f, y = v;  // the icon is twice as wide as high
    const float head = Smooth(0.36f, 0.30f, std::hypot(x * 2.0f, (y - 0.38f) * 1.0f));
    const float stem = Smooth(0.06f, 0.03f, std::fabs(x)) * Smooth(0.62f, 0.64f, y) * Smooth(0.95f, 0.9f, y);
    const float a = std::max(head, stem);
    return WithAlpha(Rgb(u < 0.5f ? left : right), a);
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: gameskinart GAME_FOLDER\n");
    return 2;
  }
  const std::filesystem::path root = std::filesystem::path(argv[1]) / "game/skins/Lyrvan";
  bool ok = true;
  auto write = [&](const std::string& path, int w, int h, const Shader& shader) {
    ok = Write(root / path, w, h, shader) && ok;
  };

  // Shared by every lane.
  write("textures/letterbox.tex", 16, 64, Letterbox());
  write("textures/progress_back.tex", 128, 16, Plate(art::kBaseRim, 0.0f));
  write("textures/progress_bar.tex", 128, 32, Progress(art::kHighlight));
  write("textures/bug.tex", 64, 64, Spark(art::kHighlight));
  write("textures/band_body.tex", 8, 64, BandBody());
  write("textures/band_end.tex", 32, 64, BandEnd());
  const uint32_t ratingColours[5] = {0x8A8AA0, 0x6A5FB8, 0x2EC4B6, 0xFFB347, 0xFFE08A};
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i + 1);
    write("textures/rating_body" + n + ".tex", 8, 64,
          [c = ratingColours[i]](float u, float v) { return Plate(c, 0.35f)(0.5f + 0.0f * u, v); });
    write("textures/rating_end" + n + ".tex", 32, 64,
          [c = ratingColours[i]](float u, float v) { return Plate(c, 0.35f)(u * 0.5f, v); });
  }

  // Per lane: player 1 amber, player 2 teal, both together lilac.
  const uint32_t colours[3] = {art::kPlayer1, art::kPlayer2, art::kHighlight};
  for (int p = 0; p < 3; ++p) {
    const std::string s = "_p" + std::to_string(p + 1);
    const uint32_t c = colours[p];
    write("textures/lyric_end_bright" + s + ".tex", 32, 64, BandEndBright(c));
    // Notes to sing: pale glass in the singer's tint; sung notes: the full colour.
    write("textures/bar_body" + s + ".tex", 8, 64, BarBody(c, -0.9f, 0.6f));
    write("textures/bar_end" + s + ".tex", 32, 64, BarEnd(c, -0.9f, 0.6f));
    write("textures/hit_body" + s + "_1.tex", 8, 64, BarBody(c, 0.85f, 1.0f));
    write("textures/hit_end" + s + "_1.tex", 32, 64, BarEnd(c, 0.85f, 1.0f));
    for (int level = 2; level <= 4; ++level)
      for (int column = 1; column <= 3; ++column) {
        // Brighter with the multiplier; the pulse columns shimmer towards white.
        const float brightness = std::min(1.0f, 0.85f + 0.05f * (level - 1));
        const uint32_t shimmer = column == 1 ? c : column == 2 ? (c | 0x202020) : (c | 0x404040);
        const std::string n = s + "_" + std::to_string(level) + std::to_string(column);
        write("textures/hit_body" + n + ".tex", 8, 64, BarBody(shimmer, brightness, 1.0f));
        write("textures/hit_end" + n + ".tex", 32, 64, BarEnd(shimmer, brightness, 1.0f));
      }
    write("textures/caret" + s + ".tex", 16, 128, CaretLine(c));
    write("textures/sweep" + s + ".tex", 128, 64, Sweep(c));
    write("textures/ball" + s + ".tex", 64, 64, Ball(c));
    write("textures/score" + s + ".tex", 128, 32, Plate(c, 0.0f));
    for (int row = 1; row <= 3; ++row)
      for (int column = 1; column <= 3; ++column)
        write("textures/bonus" + s + "_" + std::to_string(row) + std::to_string(column) + ".tex", 128, 32,
              Plate(c, 0.12f * row + 0.08f * (column - 1)));
    write("textures/bonus_flash" + s + ".tex", 128, 32, Plate(art::kText, 0.6f));
    write("textures/leadin" + s + ".tex", 64, 64, Progress(c));
    write("textures/duet_icon" + s + ".tex", 80, 40, MicIcon(p == 2 ? art::kPlayer1 : c, p == 2 ? art::kPlayer2 : c));
    write("textures/duet_progress" + s + ".tex", 128, 32, Progress(c));
  }

  return ok ? 0 : 1;
}
