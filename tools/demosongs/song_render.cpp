/*
 * Renders a demo song from its Melody: each video frame and the cover are one scene drawn at a
 * song time, and the sound is computed per sample from absolute sample positions. The constructor
 * fixes the colour scheme from the look's seed and the pitch range from the notes; DrawScene and
 * Synthesise both find the sounding note through NoteAt, which needs the notes sorted by start. No
 * call keeps state between frames or samples, so any frame or stretch of sound can be made in any
 * order.
 */
#include "song_render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "colour.h"

namespace demosongs {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSampleRate = 44100.0;
constexpr double kTail = 3.0;  // seconds after the last note
constexpr double kVoiceLevel = 0.22;
constexpr double kBassLevel = 0.10;
constexpr double kTickLevel = 0.04;

using art::Colour;
using art::Mix;

// HSV to RGB in six sectors; the hue wraps into 0..1, so hue_ plus any offset or drift is valid.
Colour HueToRgb(float hue, float saturation, float value) {
  hue = hue - std::floor(hue);
  float h = hue * 6.0f;
  int sector = static_cast<int>(h) % 6;
  float f = h - std::floor(h);
  float p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
  switch (sector) {
    case 0:
      return {value, t, p};
    case 1:
      return {q, value, p};
    case 2:
      return {p, value, t};
    case 3:
      return {p, q, value};
    case 4:
      return {t, p, value};
    default:
      return {value, p, q};
  }
}

// Clamps to 0..1 and rounds: 0.5 gives 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Mixes only red, green and blue; the alpha byte keeps the 255 the sky wrote.
void Blend(uint8_t* pixel, Colour colour, float alpha) {
  pixel[0] = Byte(pixel[0] / 255.0f * (1 - alpha) + colour.r * alpha);
  pixel[1] = Byte(pixel[1] / 255.0f * (1 - alpha) + colour.g * alpha);
  pixel[2] = Byte(pixel[2] / 255.0f * (1 - alpha) + colour.b * alpha);
}

// A small deterministic noise for the beat's tick.
float Noise(uint64_t n) {
  n = (n ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
  n ^= n >> 31;
  // The low 16 bits scaled to -1 up to just under 1; the same n always gives the same value.
  return static_cast<float>((n & 0xFFFF) / 32768.0 - 1.0);
}

}  // namespace

SongRenderer::SongRenderer(const Melody& melody, const VideoLook& look) : melody_(melody), look_(look) {
  hue_ = static_cast<float>((look.seed * 2654435761u) % 1000) / 1000.0f;
  if (!melody.notes.empty()) {
    lowest_ = highest_ = melody.notes.front().midi;
    for (const MelodyNote& note : melody.notes) {
      lowest_ = std::min(lowest_, note.midi);
      highest_ = std::max(highest_, note.midi);
    }
  }
  // Widens the range to at least an octave, which also keeps the lantern's divisor above zero:
  // notes 60..64 become 60..72, so 64 lifts by 4/12.
  if (highest_ - lowest_ < 12) highest_ = lowest_ + 12;
}

double SongRenderer::Duration() const { return melody_.lastEnd + kTail; }

// Example: lastEnd 57 s plus the 3 s tail at 30 frames a second gives 1800 frames.
int SongRenderer::FrameCount() const { return static_cast<int>(std::ceil(Duration() * look_.frameRate)); }

const MelodyNote* SongRenderer::NoteAt(double seconds) const {
  // Finds the latest note starting at or before the time; only that note is checked, and it sounds
  // up to but not including its end.
  auto it = std::upper_bound(melody_.notes.begin(), melody_.notes.end(), seconds,
                             [](double t, const MelodyNote& note) { return t < note.start; });
  if (it == melody_.notes.begin()) return nullptr;
  --it;
  return seconds < it->end ? &*it : nullptr;
}

void SongRenderer::DrawFrame(int frameIndex, uint8_t* rgba) const {
  DrawScene(static_cast<double>(frameIndex) / look_.frameRate, rgba);
}

double SongRenderer::CoverTime() const {
  // The first of the highest notes, a little into it: the lantern high and glowing.
  const MelodyNote* best = nullptr;
  // Strict > keeps the earliest of equal highest notes, the list being in start order; a quarter
  // into it the lantern's glow is 0.9.
  for (const MelodyNote& note : melody_.notes)
    if (!best || note.midi > best->midi) best = &note;
  return best ? best->start + 0.25 * (best->end - best->start) : 0.0;
}

void SongRenderer::DrawCover(uint8_t* rgba) const {
  DrawScene(CoverTime(), rgba);
  // A soft dark rim so the cover reads as a card on any background.
  const int w = look_.width, h = look_.height;
  // At 224 pixels high the rim is about 13.4 pixels; edge is a pixel centre's distance to the
  // nearest border, darkening by 0.55 at the border down to nothing at the rim.
  const float rim = std::max(2.0f, h * 0.06f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float edge = static_cast<float>(std::min({x + 0.5f, w - x - 0.5f, y + 0.5f, h - y - 0.5f}));
      if (edge < rim) Blend(rgba + (static_cast<size_t>(y) * w + x) * 4, Colour{0, 0, 0}, 0.55f * (1.0f - edge / rim));
    }
}

void SongRenderer::DrawScene(double t, uint8_t* rgba) const {
  const int w = look_.width, h = look_.height;
  // The sky hues turn a full circle every 90 seconds.
  const float drift = static_cast<float>(t / 90.0);
  const MelodyNote* sounding = NoteAt(t);

  // Sky: a vertical gradient between two drifting hues.
  Colour top = HueToRgb(hue_ + drift, 0.55f, 0.35f);
  Colour bottom = HueToRgb(hue_ + 0.12f + drift, 0.65f, 0.85f);
  for (int y = 0; y < h; ++y) {
    float k = static_cast<float>(y) / h;
    const Colour c = Mix(top, bottom, k);
    uint8_t* row = rgba + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      row[4 * x] = Byte(c.r);
      row[4 * x + 1] = Byte(c.g);
      row[4 * x + 2] = Byte(c.b);
      row[4 * x + 3] = 255;
    }
  }

  // The lantern: height from the pitch, glow while a note sounds.
  double pitch = sounding ? sounding->midi : (lowest_ + highest_) / 2.0;
  float lift = static_cast<float>((pitch - lowest_) / (highest_ - lowest_));
  // Sways between a quarter and three quarters of the width, one cycle about every 21 s.
  float cx = w * (0.5f + 0.25f * static_cast<float>(std::sin(t * 0.3)));
  // From 0.62 of the height at the lowest note up to 0.22 at the highest.
  float cy = h * (0.62f - 0.4f * lift);
  float glow = 0.35f;
  if (sounding) {
    double into = t - sounding->start;
    // Glow falls from 1 at the note's start to 0.6 at its end; with no note it stays 0.35.
    glow = 1.0f - 0.4f * static_cast<float>(std::min(1.0, into / (sounding->end - sounding->start)));
  }
  float radius = h * (0.05f + 0.03f * glow);
  float halo = radius * 3.0f;
  Colour lantern = HueToRgb(hue_ + 0.5f, 0.45f, 1.0f);
  int y0 = std::max(0, static_cast<int>(cy - halo)), y1 = std::min(h, static_cast<int>(cy + halo) + 1);
  int x0 = std::max(0, static_cast<int>(cx - halo)), x1 = std::min(w, static_cast<int>(cx + halo) + 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float d = std::hypot(x - cx, y - cy);
      // Solid inside the radius, then fading linearly to nothing at three radii, scaled by glow.
      float alpha = d <= radius ? 1.0f : glow * std::max(0.0f, 1.0f - (d - radius) / (halo - radius)) * 0.6f;
      if (alpha > 0.0f) Blend(rgba + (static_cast<size_t>(y) * w + x) * 4, lantern, alpha);
    }
  }

  // Hills in three layers sliding at different speeds.
  for (int layer = 0; layer < 3; ++layer) {
    // Later layers are darker (value 0.28, 0.20, 0.12), lower and faster (6, 20, 34 pixels a
    // second), and drawn after, covering the earlier ones and the lantern.
    Colour shade = HueToRgb(hue_ + 0.3f + 0.05f * layer, 0.5f, 0.12f + 0.08f * (2 - layer));
    double speed = 6.0 + 14.0 * layer;
    double base = h * (0.62 + 0.09 * layer);
    for (int x = 0; x < w; ++x) {
      double u = (x + t * speed) / w;
      double top = base - h * 0.06 * std::sin(u * 2 * kPi * (1.3 + layer) + layer) -
                   h * 0.03 * std::sin(u * 2 * kPi * (3.7 + layer * 0.5));
      // Overwrites down to the bottom row rather than blending; a crest above the picture is
      // clamped to row 0.
      for (int y = std::max(0, static_cast<int>(top)); y < h; ++y) {
        uint8_t* p = rgba + (static_cast<size_t>(y) * w + x) * 4;
        p[0] = Byte(shade.r);
        p[1] = Byte(shade.g);
        p[2] = Byte(shade.b);
      }
    }
  }
}

void SongRenderer::Synthesise(uint64_t first, uint32_t frames, float* stereo) const {
  for (uint32_t i = 0; i < frames; ++i) {
    // Time comes from the absolute sample index, so chunk boundaries never change the sound.
    double t = (first + i) / kSampleRate;
    double sample = 0.0;

    // Guide voice: the melody with a few harmonics, soft edges.
    if (const MelodyNote* note = NoteAt(t)) {
      double f = MidiToHertz(note->midi);
      double into = t - note->start, left = note->end - t;
      // Rises over 20 ms and falls over the last 40 ms: 10 ms into a note it is 0.5.
      double envelope = std::min({1.0, into / 0.02, left / 0.04});
      // The phase counts from the note's start, so each note begins at zero and needs no state.
      double phase = 2 * kPi * f * into;
      sample += kVoiceLevel * envelope * (std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase));
    }

    // Accompaniment: a bass note two octaves under the melody's last note,
    // struck on every beat (harder on the bar's first), and a tick on the beat.
    const double beat = melody_.beatSeconds;
    const double beatTime = std::fmod(t, beat);
    // With 4 beats a bar, beats 0, 4, 8 and so on are struck 1.4 times harder.
    const bool barStart = static_cast<int64_t>(t / beat) % melody_.beatsPerBar == 0;
    const double strike = barStart ? 1.4 : 1.0;
    // The note sounding at this beat's start sets the bass for the whole beat; with none, the
    // lowest note is used.
    const MelodyNote* guide = NoteAt(t - beatTime);
    int root = guide ? guide->midi : lowest_;
    double bass = MidiToHertz(root - 24);
    // Decays to e^-2.5, about 8%, by each beat's end whatever the tempo.
    sample += strike * kBassLevel * std::exp(-beatTime * 2.5 / beat) * std::sin(2 * kPi * bass * beatTime);
    // A 15 ms tick fading linearly, its noise keyed to the absolute sample so it repeats exactly.
    if (beatTime < 0.015) sample += strike * kTickLevel * (1.0 - beatTime / 0.015) * Noise(first + i);

    float value = static_cast<float>(sample);
    stereo[2 * i] = value;
    stereo[2 * i + 1] = value;
  }
}

}  // namespace demosongs
