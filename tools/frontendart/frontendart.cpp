// Makes the frontend's textures and its menu video: the menu background tiles
// and the looping "menu.vid" they stand in for, the cursors, the
// message box, the menu button plates and the on-screen keyboard keys, all in
// the palette of palette.h and written as PNG ".tex" files below the given
// game folder. The textures come out the same bytes every time.
//
//   frontendart GAME_FOLDER
#define STB_IMAGE_WRITE_IMPLEMENTATION
//
// Sections, in order: Shapes (signed distances; coverage is a one-pixel ramp);
// The textures; The song select.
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
#include "platform/movie_writer.h"

namespace {

constexpr float kPi = 3.14159265f;

using art::Colour;
using art::Mix;
using art::Rgb;

class Image {
 public:
  Image(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  Colour& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // Paints colour over every pixel with the coverage the function gives at the
  // pixel's centre (0..1), "over" compositing.
  void Paint(const std::function<float(float x, float y)>& coverage, const std::function<Colour(float, float)>& colour,
             int rowFrom = 0, int rowTo = -1) {
    const int last = rowTo < 0 ? height_ : std::min(rowTo, height_);
    for (int y = std::max(rowFrom, 0); y < last; ++y)
      for (int x = 0; x < width_; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float c = std::clamp(coverage(px, py), 0.0f, 1.0f);
        if (c <= 0.0f) continue;
        Colour src = colour(px, py);
        src.a *= c;
        Colour& dst = At(x, y);
        const float outA = src.a + dst.a * (1.0f - src.a);
        if (outA <= 0.0f) continue;
        dst.r = (src.r * src.a + dst.r * dst.a * (1.0f - src.a)) / outA;
        dst.g = (src.g * src.a + dst.g * dst.a * (1.0f - src.a)) / outA;
        dst.b = (src.b * src.a + dst.b * dst.a * (1.0f - src.a)) / outA;
        dst.a = outA;
      }
  }
  void Paint(const std::function<float(float, float)>& coverage, const Colour& colour, int rowFrom = 0,
             int rowTo = -1) {
    Paint(
        coverage, [colour](float, float) { return colour; }, rowFrom, rowTo);
  }

  // The part x0..x0+w, y0..y0+h.
  Image Crop(int x0, int y0, int w, int h) const {
    Image out(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        out.pixels_[static_cast<size_t>(y) * w + x] = pixels_[static_cast<size_t>(y0 + y) * width_ + x0 + x];
    return out;
  }

  // This image at the top of a taller one, clear below.
  Image Padded(int height) const {
    Image out(width_, std::max(height, height_));
    std::copy(pixels_.begin(), pixels_.end(), out.pixels_.begin());
    return out;
  }

  void ToRgba(std::vector<uint8_t>* bytes) const {
    bytes->resize(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
      const Colour& c = pixels_[i];
      (*bytes)[i * 4 + 0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
      (*bytes)[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
      (*bytes)[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
      (*bytes)[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    }
  }

  bool Write(const std::filesystem::path& path) const {
    std::filesystem::create_directories(path.parent_path());
    std::vector<uint8_t> bytes;
    ToRgba(&bytes);
    if (!stbi_write_png(path.c_str(), width_, height_, 4, bytes.data(), width_ * 4)) {
      std::printf("frontendart: cannot write %s\n", path.c_str());
      return false;
    }
    return true;
  }

 private:
  int width_, height_;
  std::vector<Colour> pixels_;
};

// --- Shapes (signed distances; coverage is a one-pixel ramp) ------------------

float RoundBoxDistance(float x, float y, float x0, float y0, float x1, float y1, float radius) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Cover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

std::function<float(float, float)> RoundBox(float x0, float y0, float x1, float y1, float radius) {
  return [=](float x, float y) { return Cover(RoundBoxDistance(x, y, x0, y0, x1, y1, radius)); };
}

// A ring of the given width just inside the box's edge.
std::function<float(float, float)> RoundBoxEdge(float x0, float y0, float x1, float y1, float radius, float width) {
  return [=](float x, float y) {
    const float d = RoundBoxDistance(x, y, x0, y0, x1, y1, radius);
    return std::min(Cover(d), Cover(-d - width));
  };
}

// Soft light falling off outside the box over the given distance.
std::function<float(float, float)> Glow(float x0, float y0, float x1, float y1, float radius, float reach) {
  return [=](float x, float y) {
    const float d = RoundBoxDistance(x, y, x0, y0, x1, y1, radius);
    if (d <= 0) return 1.0f;
    const float t = 1.0f - d / reach;
    return t <= 0 ? 0.0f : t * t;
  };
}

std::function<Colour(float, float)> VerticalGradient(const Colour& top, const Colour& bottom, float y0, float y1) {
  return [=](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

std::function<float(float, float)> Everywhere() {
  return [](float, float) { return 1.0f; };
}

// The classic 15-bit generator, so the picture never changes with the library.
class Rand {
 public:
  explicit Rand(uint32_t seed) : state_(seed) {}
  float Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<float>((state_ >> 16) & 0x7FFF) / 32767.0f;
  }

 private:
  uint32_t state_;
};

// --- The textures ---------------------------------------------------------------

// The menu background, made as one picture and cut into the 4 x 4 tiles the
// frontend draws at 426.75 x 240 each; the menu video is the same picture with
// its waves moving.
constexpr int kTileWidth = 512, kTileHeight = 288;
constexpr float kLoopSeconds = 8.0f;  // the menu video's length; every motion repeats after it
constexpr int kWaveCount = 5;

// The colours a frontend skin's background, menu video, cursor and icons are
// drawn in.
struct SkinColours {
  uint32_t base, baseDeep, rim, glowLow, warmLight, coolLight, wave, cursorAlt;
  float chord[3];  // the menu video's chord, Hz; whole cycles per loop so the loop is seamless
};
constexpr SkinColours kDefaultSkin = {art::kBase,      art::kBaseDeep,  art::kBaseRim,
                                      art::kPlayer2,   art::kPlayer1,   art::kHighlight,
                                      art::kHighlight, art::kHighlight, {146.875f, 220.0f, 370.0f}};  // D, A, F sharp
constexpr SkinColours kEmberSkin = {art::kEmberBase, art::kEmberBaseDeep, art::kEmberRim,
                                    art::kEmberGlow, art::kEmberWarm,     art::kEmberLight,
                                    art::kEmberWave, art::kEmberWave,     {164.875f, 247.0f, 415.0f}};  // E, B, G sharp

// Everything but the waves.
void PaintBackdrop(Image& img, const SkinColours& c) {
  const float w = static_cast<float>(img.Width()), h = static_cast<float>(img.Height());
  const float scale = w / (kTileWidth * 4);
  img.Paint(Everywhere(), VerticalGradient(Rgb(c.base), Rgb(c.baseDeep), 0, h));
  // Two broad soft lights: the rim colour upper left, a touch of glow lower right.
  auto light = [](float cx, float cy, float radius) {
    return [=](float x, float y) {
      const float d = std::hypot(x - cx, y - cy) / radius;
      return d >= 1 ? 0.0f : (1 - d) * (1 - d);
    };
  };
  img.Paint(light(w * 0.22f, h * 0.18f, w * 0.55f), Rgb(c.rim, 0.35f));
  img.Paint(light(w * 0.85f, h * 0.85f, w * 0.45f), Rgb(c.glowLow, 0.10f));
  // Out-of-focus lights.
  Rand rand(0x1A7);
  for (int i = 0; i < 28; ++i) {
    const float cx = rand.Next() * w, cy = rand.Next() * h * 0.8f, r = (8 + rand.Next() * 34) * scale;
    const uint32_t tint = rand.Next() < 0.2f ? c.warmLight : c.coolLight;
    img.Paint(
        [=](float x, float y) {
          const float d = std::hypot(x - cx, y - cy);
          return Cover(d - r) * (0.3f + 0.7f * (1 - d / (r + 1)));
        },
        Rgb(tint, 0.05f + 0.07f * rand.Next()));
  }
}

// Sound waves across the picture, thin and quiet, at a time of the loop.
void PaintWaves(Image& img, float seconds, const SkinColours& c) {
  const float w = static_cast<float>(img.Width()), h = static_cast<float>(img.Height());
  const float scale = w / (kTileWidth * 4);
  for (int i = 0; i < kWaveCount; ++i) {
    const float baseY = h * (0.52f + 0.07f * i), amp = h * (0.05f + 0.015f * i);
    // Whole turns per loop, alternately left and right, so the loop is seamless.
    const float turns = static_cast<float>((i % 2 ? -1 : 1) * (1 + i / 2));
    const float freq = (1.3f + 0.35f * i) * 2 * kPi / w;
    const float phase = 0.9f * i + turns * 2 * kPi * seconds / kLoopSeconds;
    const float thickness = (2.0f + (i % 2)) * std::max(scale, 0.5f);
    const int rowFrom = static_cast<int>(baseY - amp - thickness - 2),
              rowTo = static_cast<int>(baseY + amp + thickness + 3);
    img.Paint(
        [=](float x, float y) {
          const float wave = baseY + amp * std::sin(x * freq + phase) * (0.6f + 0.4f * std::sin(x * freq * 0.37f));
          return Cover(std::fabs(y - wave) - thickness);
        },
        Rgb(i == 2 ? c.wave : c.rim, 0.16f + 0.04f * (i % 3)), rowFrom, rowTo);
  }
}

Image MenuBackground(const SkinColours& c) {
  Image img(kTileWidth * 4, kTileHeight * 4);
  PaintBackdrop(img, c);
  PaintWaves(img, 0.0f, c);
  return img;
}

// The looping menu video: the background with moving waves and a quiet chord
// in D major that also repeats after the loop.
bool WriteMenuVideo(const std::filesystem::path& path, const SkinColours& c) {
  constexpr int kWidth = 640, kHeight = 360, kFrameRate = 25;
  constexpr uint32_t kSampleRate = 44100;
  platform::MovieWriterSettings settings;
  settings.width = kWidth;
  settings.height = kHeight;
  settings.frameRate = kFrameRate;
  settings.soundTracks = 1;
  settings.sampleRate = kSampleRate;
  std::filesystem::create_directories(path.parent_path());
  auto writer = platform::CreateMovieWriter(path.string(), settings);
  if (!writer) return false;
  Image backdrop(kWidth, kHeight);
  PaintBackdrop(backdrop, c);
  const int frames = static_cast<int>(kLoopSeconds) * kFrameRate;
  const uint32_t samplesPerFrame = kSampleRate / kFrameRate;
  const float* chord = c.chord;
  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  std::vector<float> sound(samplesPerFrame * 2);
  bool ok = true;
  for (int f = 0; f < frames && ok; ++f) {
    Image frame = backdrop;
    PaintWaves(frame, static_cast<float>(f) / kFrameRate, c);
    frame.ToRgba(&rgba);
    ok = writer->WriteFrame(rgba.data());
    for (uint32_t s = 0; s < samplesPerFrame; ++s) {
      const double t = static_cast<double>(f * samplesPerFrame + s) / kSampleRate;
      // A slow swell, twice per loop.
      const double swell = 0.6 + 0.4 * std::sin(2 * 3.14159265358979 * 2 * t / kLoopSeconds);
      double v = 0;
      for (int n = 0; n < 3; ++n) v += std::sin(2 * 3.14159265358979 * chord[n] * t);
      const float sample = static_cast<float>(0.03 * swell * v);
      sound[s * 2] = sound[s * 2 + 1] = sample;
    }
    ok = ok && writer->WriteSound(0, sound.data(), samplesPerFrame);
  }
  ok = writer->Finish() && ok;
  if (!ok) std::printf("frontendart: cannot write %s\n", path.c_str());
  return ok;
}

// The two logo videos that open the game: a short mark drawn on the dark base,
// fading in and out, with a soft two-note chime. Quelvin's is a set of amber
// rings opening from a point; Brisel's a row of teal level bars rising into a
// wave.
enum class LogoMark { Rings, Bars };

constexpr float kLogoSeconds = 3.0f;  // each logo's length
constexpr float kLogoFadeSeconds = 0.5f;

void PaintLogoMark(Image& img, LogoMark mark, float t) {
  const float w = static_cast<float>(img.Width()), h = static_cast<float>(img.Height());
  const float cx = w * 0.5f, cy = h * 0.5f;
  // 0 .. 1 as the mark opens over the first 1.2 s, eased out.
  const float open = std::min(t / 1.2f, 1.0f);
  const float ease = 1 - (1 - open) * (1 - open) * (1 - open);
  if (mark == LogoMark::Rings) {
    for (int i = 0; i < 4; ++i) {
      const float r = h * (0.06f + 0.075f * i) * ease, thick = 2.5f + 0.8f * (3 - i);
      const float alpha = 0.95f - 0.18f * i;
      img.Paint([=](float x, float y) { return Cover(std::fabs(std::hypot(x - cx, y - cy) - r) - thick); },
                Rgb(i % 2 ? art::kPlayer1 : art::kText, alpha * ease));
    }
    img.Paint([=](float x, float y) { return Cover(std::hypot(x - cx, y - cy) - h * 0.025f); }, Rgb(art::kPlayer1));
  } else {
    constexpr int kBars = 11;
    const float barW = w * 0.022f, gap = w * 0.014f;
    const float left = cx - (kBars * barW + (kBars - 1) * gap) * 0.5f;
    for (int i = 0; i < kBars; ++i) {
      const float phase = static_cast<float>(i) / (kBars - 1);
      const float level = 0.35f + 0.65f * std::sin(kPi * phase) * (0.8f + 0.2f * std::sin(6.0f * t + i));
      const float bh = h * 0.36f * level * ease, x0 = left + i * (barW + gap);
      img.Paint(
          [=](float x, float y) {
            const float dx = std::max(x0 - x, x - (x0 + barW)), dy = std::fabs(y - cy) - bh * 0.5f;
            return Cover(std::max(dx, dy));
          },
          Rgb(i == kBars / 2 ? art::kText : art::kPlayer2, 0.95f));
    }
  }
}

// A short 640x360 movie at 25 frames a second on the base gradient, with one
// stereo track: paint(frame, t) draws each frame, which fades in from black
// over kLogoFadeSeconds and out over fadeOutSeconds; sample(ts) gives each
// sound sample (both channels).
bool WriteShortMovie(const std::filesystem::path& path, float seconds, float fadeOutSeconds,
                     const std::function<void(Image&, float)>& paint, const std::function<float(double)>& sample) {
  constexpr int kWidth = 640, kHeight = 360, kFrameRate = 25;
  constexpr uint32_t kSampleRate = 44100;
  platform::MovieWriterSettings settings;
  settings.width = kWidth;
  settings.height = kHeight;
  settings.frameRate = kFrameRate;
  settings.soundTracks = 1;
  settings.sampleRate = kSampleRate;
  std::filesystem::create_directories(path.parent_path());
  auto writer = platform::CreateMovieWriter(path.string(), settings);
  if (!writer) return false;
  Image backdrop(kWidth, kHeight);
  backdrop.Paint(Everywhere(), VerticalGradient(Rgb(art::kBase), Rgb(art::kBaseDeep), 0, kHeight));
  const int frames = static_cast<int>(seconds * kFrameRate);
  const uint32_t samplesPerFrame = kSampleRate / kFrameRate;
  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  std::vector<float> sound(samplesPerFrame * 2);
  bool ok = true;
  for (int f = 0; f < frames && ok; ++f) {
    const float t = static_cast<float>(f) / kFrameRate;
    Image frame = backdrop;
    paint(frame, t);
    const float shown = std::min({t / kLogoFadeSeconds, (seconds - t) / fadeOutSeconds, 1.0f});
    if (shown < 1.0f) frame.Paint(Everywhere(), Rgb(0x000000, 1.0f - std::max(shown, 0.0f)));
    frame.ToRgba(&rgba);
    ok = writer->WriteFrame(rgba.data());
    for (uint32_t s = 0; s < samplesPerFrame; ++s) {
      sound[s * 2] = sound[s * 2 + 1] = sample(static_cast<double>(f * samplesPerFrame + s) / kSampleRate);
    }
    ok = ok && writer->WriteSound(0, sound.data(), samplesPerFrame);
  }
  ok = writer->Finish() && ok;
  if (!ok) std::printf("frontendart: cannot write %s\n", path.c_str());
  return ok;
}

bool WriteLogoVideo(const std::filesystem::path& path, LogoMark mark, float chordRoot) {
  return WriteShortMovie(
      path, kLogoSeconds, kLogoFadeSeconds, [mark](Image& frame, float t) { PaintLogoMark(frame, mark, t); },
      [chordRoot](double ts) {
        // Two soft plucks a fifth apart, the second after 0.35 s.
        auto pluck = [&](double start, double hz) {
          const double u = ts - start;
          return u < 0 ? 0.0 : std::exp(-u * 2.2) * std::sin(2 * 3.14159265358979 * hz * u);
        };
        return static_cast<float>(0.12 * (pluck(0.2, chordRoot) + pluck(0.55, chordRoot * 1.5)));
      });
}

// The team game's winning video: light rays turning slowly behind a burst of
// amber and teal confetti falling over the dark base, with a rising major
// arpeggio; it plays once and holds on its last frame.
constexpr float kWinSeconds = 6.0f;

void PaintWinFrame(Image& img, float t) {
  const float w = static_cast<float>(img.Width()), h = static_cast<float>(img.Height());
  const float cx = w * 0.5f, cy = h * 0.42f;
  // Twelve soft rays, turning a little and brightening over the first second.
  const float rise = std::min(t / 1.0f, 1.0f);
  img.Paint(
      [=](float x, float y) {
        const float a = std::atan2(y - cy, x - cx) + 0.12f * t;
        const float ray = 0.5f + 0.5f * std::cos(12.0f * a);
        const float fall = std::max(0.0f, 1.0f - std::hypot(x - cx, y - cy) / (w * 0.6f));
        return ray * ray * fall * rise;
      },
      Rgb(art::kHighlight, 0.22f));
  img.Paint(
      [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy) / (h * 0.35f);
        return d >= 1 ? 0.0f : (1 - d) * (1 - d) * rise;
      },
      Rgb(art::kBaseRim, 0.45f));
  // Confetti: small turning pieces falling from above the picture.
  Rand rand(0x7EA);
  for (int i = 0; i < 90; ++i) {
    const float x0 = rand.Next() * w, speed = h * (0.18f + 0.22f * rand.Next()), start = rand.Next() * 1.5f;
    const float sway = (rand.Next() - 0.5f) * w * 0.06f, spin = 2.0f + 4.0f * rand.Next();
    const uint32_t colour = i % 3 == 0 ? art::kPlayer1 : (i % 3 == 1 ? art::kPlayer2 : art::kText);
    const float u = t - start;
    if (u < 0) continue;
    const float px = x0 + sway * std::sin(u * 1.7f + i), py = -h * 0.05f + u * speed;
    if (py > h * 1.05f) continue;
    const float size = h * 0.012f, stretch = std::fabs(std::cos(u * spin)) + 0.25f;
    img.Paint(
        [=](float x, float y) {
          return Cover(std::max(std::fabs(x - px) - size * stretch, std::fabs(y - py) - size * 0.6f));
        },
        Rgb(colour, 0.9f), static_cast<int>(py - size * 2), static_cast<int>(py + size * 2 + 2));
  }
}

bool WriteWinVideo(const std::filesystem::path& path) {
  return WriteShortMovie(path, kWinSeconds, 1.0f, PaintWinFrame, [](double ts) {
    // D major, rising: D, F sharp, A, D, then the chord held.
    const double notes[] = {293.66, 369.99, 440.0, 587.33};
    double v = 0;
    for (int n = 0; n < 4; ++n) {
      const double u = ts - 0.2 - 0.18 * n;
      if (u >= 0) v += std::exp(-u * 0.9) * std::sin(2 * 3.14159265358979 * notes[n] * u);
    }
    const double fade = std::min(1.0, (kWinSeconds - ts) / 1.0);
    return static_cast<float>(0.07 * v * std::max(fade, 0.0));
  });
}

// An arrow pointer with a dark rim and a soft shadow; the alternate one is
// filled with the highlight colour.
Image Cursor(uint32_t fill) {
  constexpr int kSize = 48;
  Image img(kSize, kSize);
  // The arrow: tip at (4, 3), in the pointer's usual shape.
  const float pts[][2] = {{4, 3}, {4, 38}, {13, 30}, {20, 44}, {27, 41}, {20, 27}, {32, 27}};
  constexpr int kCount = 7;
  auto inside = [&](float x, float y, float dx, float dy) {
    bool in = false;
    for (int i = 0, j = kCount - 1; i < kCount; j = i++) {
      const float xi = pts[i][0] + dx, yi = pts[i][1] + dy, xj = pts[j][0] + dx, yj = pts[j][1] + dy;
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
  auto distance = [&](float x, float y, float dx, float dy) {
    float best = 1e9f;
    for (int i = 0, j = kCount - 1; i < kCount; j = i++) {
      const float ax = pts[j][0] + dx, ay = pts[j][1] + dy, bx = pts[i][0] + dx, by = pts[i][1] + dy;
      const float ex = bx - ax, ey = by - ay;
      const float t = std::clamp(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
      best = std::min(best, std::hypot(x - ax - t * ex, y - ay - t * ey));
    }
    return inside(x, y, dx, dy) ? -best : best;
  };
  img.Paint([&](float x, float y) { return std::clamp(1.0f - distance(x, y, 2, 3) / 4.0f, 0.0f, 1.0f) * 0.5f; },
            Rgb(art::kShadow, 0.8f));
  img.Paint([&](float x, float y) { return Cover(distance(x, y, 0, 0) - 1.5f); }, Rgb(art::kBaseDeep));
  img.Paint([&](float x, float y) { return Cover(distance(x, y, 0, 0) + 1.0f); }, Rgb(fill));
  return img;
}

// A plate: a rounded panel with a gentle gradient and a light rim.
Image Plate(int w, int h, float radius, uint32_t top, uint32_t bottom, float alpha) {
  Image img(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  img.Paint(RoundBox(1, 1, fw - 1, fh - 1, radius), VerticalGradient(Rgb(top, alpha), Rgb(bottom, alpha), 0, fh));
  img.Paint(RoundBoxEdge(1, 1, fw - 1, fh - 1, radius, 2.0f), Rgb(art::kBaseRim, 0.9f));
  // A faint sheen along the top half.
  img.Paint(RoundBox(4, 4, fw - 4, fh * 0.5f, std::max(radius - 3, 1.0f)), Rgb(art::kText, 0.05f));
  return img;
}

// Light around a plate of the same size, clear in its middle.
Image GlowFrame(int w, int h, float radius, uint32_t colour) {
  Image img(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float inset = std::min(fw, fh) * 0.12f;
  auto glow = Glow(inset, inset, fw - inset, fh - inset, radius, inset);
  img.Paint(
      [=](float x, float y) {
        return glow(x, y) * (RoundBoxDistance(x, y, inset, inset, fw - inset, fh - inset, radius) > 0 ? 1.0f : 0.0f);
      },
      Rgb(colour, 0.75f));
  img.Paint(RoundBoxEdge(inset - 1, inset - 1, fw - inset + 1, fh - inset + 1, radius, 3.0f), Rgb(colour, 1.0f));
  return img;
}

// The message box's buttons. A button's box is 100 high and the box of the
// button above starts 85 higher, so the plate fills only the top of its box,
// where the label's line stands (labels are centred across the top of their
// boxes); the rest of the box is clear.
constexpr int kBoxButtonPlateHeight = 50;
constexpr float kBoxButtonRadius = 18.0f;

Image BoxButton(int w, int h) {
  return Plate(w, kBoxButtonPlateHeight, kBoxButtonRadius, art::kBaseRim, art::kBaseLight, 0.95f).Padded(h);
}

// The chosen button: light along the plate's rim, fading inwards.
Image BoxButtonGlow(int w, int h) {
  Image img(w, kBoxButtonPlateHeight);
  const float fw = static_cast<float>(w), fh = static_cast<float>(kBoxButtonPlateHeight);
  constexpr float kReach = 14.0f;
  auto inner = [=](float x, float y) {
    const float d = RoundBoxDistance(x, y, 1, 1, fw - 1, fh - 1, kBoxButtonRadius);
    if (d > 0) return 0.0f;
    const float t = 1.0f + d / kReach;
    return t <= 0 ? 0.0f : t * t;
  };
  img.Paint(inner, Rgb(art::kHighlight, 0.7f));
  img.Paint(RoundBoxEdge(1, 1, fw - 1, fh - 1, kBoxButtonRadius, 4.0f), Rgb(art::kHighlight, 1.0f));
  return img.Padded(h);
}

// The message box's side piece, drawn left of the body and, mirrored, right of
// it with a narrow gap: a rounded bar of its own, so the gap reads as a seam.
Image BoxCap(int w, int h) {
  Image img(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  img.Paint(RoundBox(1, 1, fw - 1, fh - 1, 12), VerticalGradient(Rgb(art::kBaseLight), Rgb(art::kBase), 0, fh));
  img.Paint(RoundBoxEdge(1, 1, fw - 1, fh - 1, 12, 2.0f), Rgb(art::kBaseRim));
  return img;
}

// The message box body: an opaque panel with light edges top and bottom.
Image BoxBody(int w, int h) {
  Image img(w, h);
  const float fh = static_cast<float>(h);
  img.Paint(Everywhere(), VerticalGradient(Rgb(art::kBaseLight), Rgb(art::kBase), 0, fh));
  img.Paint([=](float, float y) { return std::min(Cover(y - 3.0f), 1.0f) + Cover(fh - 3.0f - y); }, Rgb(art::kBaseRim));
  return img;
}

// --- The song select -----------------------------------------------------------

// The preview's frame: a light rim round the video, clear inside.
Image PreviewFrame(int w, int h) {
  Image img(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  img.Paint(RoundBoxEdge(1, 1, fw - 1, fh - 1, 10, 8.0f), Rgb(art::kShadow, 0.6f));
  img.Paint(RoundBoxEdge(2, 2, fw - 2, fh - 2, 9, 4.0f), Rgb(art::kHighlight));
  return img;
}

// A chevron pointing up, white (the scene tints and turns it).
Image Chevron(int w, int h, float thickness) {
  Image img(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float ax = fw / 2, ay = thickness;  // apex
  auto segment = [=](float x, float y, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
  };
  img.Paint(
      [=](float x, float y) {
        const float d = std::min(segment(x, y, thickness, fh - thickness, ax, ay),
                                 segment(x, y, ax, ay, fw - thickness, fh - thickness));
        return Cover(d - thickness / 2);
      },
      Rgb(art::kText));
  return img;
}

// A microphone: a rounded head on a short stem and foot, white.
Image Microphone(int w, int h) {
  Image img(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float cx = fw / 2;
  img.Paint(RoundBox(cx - fw * 0.22f, fh * 0.06f, cx + fw * 0.22f, fh * 0.62f, fw * 0.22f), Rgb(art::kText));
  img.Paint(RoundBoxEdge(cx - fw * 0.34f, fh * 0.30f, cx + fw * 0.34f, fh * 0.74f, fw * 0.34f, fw * 0.07f),
            [=](float, float y) { return Rgb(art::kText, y > fh * 0.5f ? 1.0f : 0.0f); });
  img.Paint(RoundBox(cx - fw * 0.04f, fh * 0.74f, cx + fw * 0.04f, fh * 0.90f, 1), Rgb(art::kText));
  img.Paint(RoundBox(cx - fw * 0.22f, fh * 0.88f, cx + fw * 0.22f, fh * 0.95f, 2), Rgb(art::kText));
  return img;
}

// A diagonal stroke across the icon of a missing microphone.
Image Strike(int w, int h, uint32_t rgb) {
  Image img(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float len = std::hypot(fw, fh);
  img.Paint([=](float x, float y) { return Cover(std::fabs((x * fh - y * fw) / len) - fw * 0.06f); }, Rgb(rgb));
  return img;
}

// The mark of a row two singers both chose, as wide as the row: player 1's
// tab at its left end and player 2's at its right, where each singer's own
// marker stands, with nothing between them to cross the row's label.
Image SharedMark(int w, int h, int tab) {
  Image img(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h), ft = static_cast<float>(tab);
  img.Paint(RoundBox(0, 0, ft, fh, 0), Rgb(art::kPlayer1));
  img.Paint(RoundBox(fw - ft, 0, fw, fh, 0), Rgb(art::kPlayer2));
  return img;
}

// A shade without edges: clear at the top, deepening to `alpha` of the colour
// at the bottom.
Image Shade(int w, int h, uint32_t rgb, float alpha) {
  Image img(w, h);
  img.Paint(Everywhere(), VerticalGradient(Rgb(rgb, 0.0f), Rgb(rgb, alpha), 0, static_cast<float>(h)));
  return img;
}

Image Flat(int w, int h, uint32_t rgb, float alpha) {
  Image img(w, h);
  img.Paint(Everywhere(), Rgb(rgb, alpha));
  return img;
}

// A skin's picture for the skin select screen: its background with a wave,
// in a rounded frame (the icon square, the banner wide).
Image SkinPicture(int w, int h, const SkinColours& c) {
  Image backdrop(w, h);
  PaintBackdrop(backdrop, c);
  PaintWaves(backdrop, 1.5f, c);
  Image img(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float radius = std::min(fw, fh) * 0.12f;
  img.Paint(RoundBox(1, 1, fw - 1, fh - 1, radius), [&](float x, float y) {
    return backdrop.At(std::clamp(static_cast<int>(x), 0, w - 1), std::clamp(static_cast<int>(y), 0, h - 1));
  });
  img.Paint(RoundBoxEdge(1, 1, fw - 1, fh - 1, radius, 3.0f), Rgb(c.rim));
  return img;
}

// A white triangle pointing left, right, up or down (tinted by the sprite).
enum class Direction { Left, Right, Up, Down };
Image Arrow(Direction direction) {
  constexpr int kSize = 64;
  Image img(kSize, kSize);
  // Pointing right: tip at (52, 32), base from (16, 10) to (16, 54).
  auto coverage = [direction](float x, float y) {
    float u = x, v = y;  // in the right-pointing frame
    switch (direction) {
      case Direction::Right:
        break;
      case Direction::Left:
        u = kSize - x;
        break;
      case Direction::Down:
        u = y;
        v = x;
        break;
      case Direction::Up:
        u = kSize - y;
        v = x;
        break;
    }
    const float base = 16.0f, tip = 52.0f, half = 22.0f;
    const float t = (u - base) / (tip - base);
    const float inside = std::min({u - base, tip - u, half * (1.0f - t) - std::fabs(v - 32.0f)});
    return Cover(-inside);
  };
  img.Paint(coverage, Rgb(art::kText));
  return img;
}

// A white microphone (tinted by the sprite): a rounded head on a stand.
Image Microphone() {
  constexpr int kSize = 64;
  Image img(kSize, kSize);
  img.Paint(RoundBox(22, 4, 42, 38, 10), Rgb(art::kText));
  // The cradle: the lower half of a ring around the head.
  img.Paint(
      [](float x, float y) {
        const float d = std::fabs(std::hypot(x - 32.0f, y - 26.0f) - 15.0f) - 2.0f;
        return y < 26.0f ? 0.0f : Cover(d);
      },
      Rgb(art::kText));
  img.Paint(RoundBox(30.5f, 41, 33.5f, 54, 1), Rgb(art::kText));
  img.Paint(RoundBox(22, 53, 42, 57, 2), Rgb(art::kText));
  return img;
}

}  // namespace

// A polygon's coverage, 4 x 4 samples a pixel (even-odd rule).
std::function<float(float, float)> Polygon(std::vector<std::pair<float, float>> points) {
  return [points](float x, float y) {
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
      for (int sx = 0; sx < 4; ++sx) {
        const float px = x - 0.5f + (sx + 0.5f) / 4.0f, py = y - 0.5f + (sy + 0.5f) / 4.0f;
        bool in = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
          const auto& a = points[i];
          const auto& b = points[j];
          if ((a.second > py) != (b.second > py) &&
              px < (b.first - a.first) * (py - a.second) / (b.second - a.second) + a.first)
            in = !in;
        }
        inside += in ? 1 : 0;
      }
    return inside / 16.0f;
  };
}

// The score screen's crown: a five-pointed band, lit from the top.
Image Crown(int size, uint32_t colour) {
  Image img(size, size);
  const float s = static_cast<float>(size);
  img.Paint(Polygon({{0.08f * s, 0.30f * s},
                     {0.30f * s, 0.52f * s},
                     {0.50f * s, 0.14f * s},
                     {0.70f * s, 0.52f * s},
                     {0.92f * s, 0.30f * s},
                     {0.84f * s, 0.80f * s},
                     {0.16f * s, 0.80f * s}}),
            VerticalGradient(Rgb(art::kText), Rgb(colour), 0.1f * s, 0.8f * s));
  img.Paint(RoundBox(0.16f * s, 0.82f * s, 0.84f * s, 0.92f * s, 0.03f * s), Rgb(colour));
  return img;
}

// A solid triangle pointing up, down, left or right (0..3).
Image Arrow(int size, int direction, uint32_t colour) {
  Image img(size, size);
  const float s = static_cast<float>(size);
  std::vector<std::pair<float, float>> tri = {{0.5f * s, 0.15f * s}, {0.9f * s, 0.8f * s}, {0.1f * s, 0.8f * s}};
  for (auto& p : tri) {
    const float x = p.first, y = p.second;
    if (direction == 1) p = {x, s - y};
    if (direction == 2) p = {y, x};
    if (direction == 3) p = {s - y, x};
  }
  img.Paint(Polygon(tri), Rgb(colour));
  return img;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: frontendart GAME_FOLDER\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  bool ok = true;
  auto write = [&](const Image& image, const std::string& path) { ok = image.Write(root / path) && ok; };

  // The frontend skins: background tiles, menu video, cursors, and the icon
  // and banner the skin select screen shows.
  const struct {
    const char* folder;
    const SkinColours* colours;
  } skins[] = {{"frontend/skins/default/", &kDefaultSkin}, {"frontend/skins/ember/", &kEmberSkin}};
  for (const auto& each : skins) {
    const std::string skin = each.folder;
    const Image background = MenuBackground(*each.colours);
    for (int row = 0, i = 1; row < 4; ++row)
      for (int col = 0; col < 4; ++col, ++i)
        write(background.Crop(col * kTileWidth, row * kTileHeight, kTileWidth, kTileHeight),
              skin + "textures/menus/bk" + std::to_string(i) + ".tex");
    ok = WriteMenuVideo(root / (skin + "menu.vid"), *each.colours) && ok;
    write(Cursor(art::kText), skin + "textures/cursors/cursor1.tex");
    write(Cursor(each.colours->cursorAlt), skin + "textures/cursors/cursor1_alt.tex");
    write(SkinPicture(192, 192, *each.colours), skin + "icon.tex");
    write(SkinPicture(768, 216, *each.colours), skin + "banner.tex");
  }
  // The logos that open the game (D and E, tuned with the menu's chord).
  ok = WriteLogoVideo(root / "frontend/common/videos/jynLogo/jynLogo.vid", LogoMark::Rings, 293.66f) && ok;
  ok = WriteLogoVideo(root / "frontend/common/videos/brisel/brisel.vid", LogoMark::Bars, 329.63f) && ok;
  // The end of a team game.
  ok = WriteWinVideo(root / "songs/Team/WIN.vid") && ok;

  // The message box (drawn at 670 x 450 with caps of 30, buttons 640 x 100).
  const std::string sysbox = "frontend/common/textures/sysbox/";
  write(BoxBody(670, 450), sysbox + "SysMain2.tex");
  write(BoxCap(30, 450), sysbox + "SysCap.tex");
  write(BoxButton(640, 100), sysbox + "SysLzLN.tex");
  write(BoxButtonGlow(640, 100), sysbox + "SysLzLS1.tex");
  // Deep enough that a panel or a caption under a box no longer reads round it.
  write(Flat(16, 16, art::kShadow, 0.85f), sysbox + "overlay.tex");

  // Shared by every skin: menu button plates and the keyboard's keys.
  const std::string shared = "frontend/skins/shared/textures/";
  write(Plate(520, 96, 26, art::kBaseLight, art::kBase, 0.92f), shared + "menus/button.tex");
  write(GlowFrame(560, 136, 30, art::kHighlight), shared + "menus/button_hl.tex");
  write(GlowFrame(560, 136, 30, art::kDisabled), shared + "menus/button_sl.tex");
  // Round a skin's icon on the skin select (drawn at 210 x 210 round a 160 x 160 icon).
  write(GlowFrame(210, 210, 20, art::kHighlight), shared + "menus/icon_hl.tex");
  write(Plate(96, 96, 16, art::kBaseLight, art::kBase, 0.95f), shared + "keyboard/key.tex");
  write(GlowFrame(120, 120, 18, art::kHighlight), shared + "keyboard/key_hl.tex");
  write(Plate(256, 128, 20, art::kBase, art::kBaseDeep, 0.85f), shared + "panel.tex");
  write(Flat(4, 4, art::kPlayer1, 1.0f), shared + "player1.tex");
  write(Flat(4, 4, art::kPlayer2, 1.0f), shared + "player2.tex");
  write(Flat(4, 4, art::kText, 1.0f), shared + "rule.tex");  // thin white rules, tinted by the scene
  write(Arrow(Direction::Left), shared + "menus/arrow_left.tex");
  write(Arrow(Direction::Right), shared + "menus/arrow_right.tex");
  write(Arrow(Direction::Up), shared + "menus/arrow_up.tex");
  write(Arrow(Direction::Down), shared + "menus/arrow_down.tex");
  write(Microphone(), shared + "menus/mic.tex");

  // The song select: the preview's frame, the front cover's glow, the wheel's
  // arrows, the microphone icons, the shared choice mark and each player's
  // column glow.
  const std::string songSelect = shared + "SS/";
  write(PreviewFrame(480, 290), songSelect + "SS_VidBr.tex");
  write(GlowFrame(600, 380, 24, art::kHighlight), songSelect + "SS_CarHL.tex");
  write(Chevron(96, 48, 9.0f), songSelect + "SS_Arrow.tex");
  write(Microphone(48, 64), songSelect + "SS_Mic.tex");
  write(Strike(48, 64, art::kDisabled), songSelect + "SS_MicOff.tex");
  write(SharedMark(364, 50, 12), songSelect + "SS_Both.tex");  // drawn 364 x 50 over a 320-wide row
  write(GlowFrame(440, 420, 28, art::kPlayer1), songSelect + "SS_ColHL1.tex");
  write(GlowFrame(440, 420, 28, art::kPlayer2), songSelect + "SS_ColHL2.tex");
  // Team play: each team's member plate in its own colour, deep enough for
  // white names, and the white glow that flashes round the chosen singer.
  write(Plate(420, 80, 20, 0xC27A22, 0x7E4A0E, 0.97f), shared + "team/plate_team1.tex");
  write(Plate(420, 80, 20, 0x1E9488, 0x0C5A52, 0.97f), shared + "team/plate_team2.tex");
  write(GlowFrame(480, 140, 26, art::kText), shared + "team/flash.tex");
  // The dim over a screen behind its pause menu.
  write(Flat(16, 16, art::kShadow, 0.6f), shared + "team/dim.tex");

  // The video screens' info bar: its two wide pieces shade the clip down into
  // the dark band every screen has along the bottom, where the key hint sits;
  // the band's middle and the strip over it stay clear, so no edge of theirs
  // crosses the hint.
  const std::string infoBar = shared + "SA/common/";
  write(Flat(16, 16, art::kBaseDeep, 0.0f), infoBar + "IFB_SAUB.tex");
  write(Shade(64, 128, art::kBaseDeep, 0.85f), infoBar + "IFB_SA01.tex");
  write(Shade(64, 128, art::kBaseDeep, 0.85f), infoBar + "IFB_SA02.tex");
  write(Flat(16, 16, art::kBaseDeep, 0.0f), infoBar + "IFB_SAWB.tex");

  // The score screens: crowns and the arrows of the tables.
  const std::string results = shared + "results/";
  write(Crown(96, art::kPlayer1), results + "crown.tex");
  const char* arrowNames[4] = {"arrow_up", "arrow_down", "arrow_left", "arrow_right"};
  for (int d = 0; d < 4; ++d) write(Arrow(48, d, art::kText), results + arrowNames[d] + std::string(".tex"));
  return ok ? 0 : 1;
}
