// Makes the academy's teaching clips and its menu video:
//   lyrvan_academyvideos <clip> <output.vid> <font folder> [sound tracks]
// <clip> is a clip folder below "songs/Academy/" ("AC_PITCH/INTRO", see
// clips.cpp) or "menu" for the academy menu's looping background. A clip is a
// title card in the frontend's colours (heading, two lines of teaching text)
// with a demonstration below it: the notes to sing on a lane, the voice's
// caret singing them and the notes sounding, breath marks in the pauses, or a
// melody above the harmony line. The picture leaves the top and the bottom
// free for the video screen's caption and info bar. Every sound track carries
// the same sound (the clips have no speech), so an "en" file serves every
// language's track index. Written under a temporary name and renamed when
// complete.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../frontendart/palette.h"
#include "clips.h"
#include "colour.h"
#include "platform/movie_writer.h"

namespace {

using academyvideos::Clip;
using academyvideos::Demo;
using academyvideos::DemoNote;

constexpr int kWidth = 960, kHeight = 540;  // pixels; the video screen scales it
constexpr int kFrameRate = 30;
constexpr uint32_t kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDemoStart = 1.0;  // seconds into the clip
constexpr double kFade = 0.3;       // seconds of fade at both ends
constexpr double kMenuSeconds = 8.0;
// Layout of the card (pixels of the clip).
constexpr int kPanelX0 = 70, kPanelX1 = 890, kPanelY0 = 88, kPanelY1 = 432;
constexpr int kLaneX0 = 110, kLaneX1 = 850, kLaneY0 = 268, kLaneY1 = 408;
constexpr int kNowX = 230;          // the line where notes are sung
constexpr double kLaneAhead = 3.0;  // seconds from the line to the right end
constexpr double kVoiceLevel = 0.22, kMelodyLevel = 0.12;

using art::Colour;
using art::Mix;
using art::Rgb;

class Canvas {
 public:
  Canvas() : pixels_(static_cast<size_t>(kWidth) * kHeight) {}
  Colour& At(int x, int y) { return pixels_[static_cast<size_t>(y) * kWidth + x]; }
  void Blend(int x, int y, Colour c, float a) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || a <= 0.0f) return;
    a = std::min(a, 1.0f);
    Colour& p = At(x, y);
    p = Mix(p, c, a);
  }
  // A rectangle with rounded corners of radius r, edges anti-aliased.
  void RoundRect(float x0, float y0, float x1, float y1, float r, Colour c, float a) {
    for (int y = std::max(0, int(y0) - 1); y <= std::min(kHeight - 1, int(y1) + 1); ++y)
      for (int x = std::max(0, int(x0) - 1); x <= std::min(kWidth - 1, int(x1) + 1); ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float dx = std::max({x0 + r - px, px - (x1 - r), 0.0f});
        const float dy = std::max({y0 + r - py, py - (y1 - r), 0.0f});
        const float d = std::sqrt(dx * dx + dy * dy) - r;
        const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (cover > 0.0f) Blend(x, y, c, a * cover);
      }
  }
  void Disc(float cx, float cy, float r, Colour c, float a) { RoundRect(cx - r, cy - r, cx + r, cy + r, r, c, a); }
  void ToRgba(std::vector<uint8_t>* out, float level) const {
    out->resize(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
      const Colour& p = pixels_[i];
      (*out)[4 * i] = static_cast<uint8_t>(std::clamp(p.r * level, 0.0f, 1.0f) * 255.0f + 0.5f);
      (*out)[4 * i + 1] = static_cast<uint8_t>(std::clamp(p.g * level, 0.0f, 1.0f) * 255.0f + 0.5f);
      (*out)[4 * i + 2] = static_cast<uint8_t>(std::clamp(p.b * level, 0.0f, 1.0f) * 255.0f + 0.5f);
      (*out)[4 * i + 3] = 255;
    }
  }

 private:
  std::vector<Colour> pixels_;
};

// UTF-8 to code points (a broken byte reads as '?').
std::vector<uint32_t> CodePoints(const std::string& text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= text.size())) {
      out.push_back('?');
      ++i;
      continue;
    }
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

class TextPainter {
 public:
  bool Open(FT_Library library, const std::string& path, int pixels) {
    if (FT_New_Face(library, path.c_str(), 0, &face_) != 0) return false;
    return FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) == 0;
  }
  ~TextPainter() {
    if (face_) FT_Done_Face(face_);
  }
  int Width(const std::string& text) {
    int w = 0;
    for (uint32_t cp : CodePoints(text))
      if (FT_Load_Char(face_, cp, FT_LOAD_DEFAULT) == 0) w += static_cast<int>(face_->glyph->advance.x >> 6);
    return w;
  }
  // Draws text with its baseline at y, centred on cx.
  void DrawCentred(Canvas& canvas, const std::string& text, int cx, int baseline, Colour colour, float alpha) {
    int pen = cx - Width(text) / 2;
    for (uint32_t cp : CodePoints(text)) {
      if (FT_Load_Char(face_, cp, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = face_->glyph;
      for (unsigned row = 0; row < g->bitmap.rows; ++row)
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          const float cover = g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col] / 255.0f;
          canvas.Blend(pen + g->bitmap_left + static_cast<int>(col), baseline - g->bitmap_top + static_cast<int>(row),
                       colour, alpha * cover);
        }
      pen += static_cast<int>(g->advance.x >> 6);
    }
  }

 private:
  FT_Face face_ = nullptr;
};

void Background(Canvas& canvas) {
  const Colour top = Rgb(art::kBase), bottom = Rgb(art::kBaseDeep), glow = Rgb(art::kBaseLight);
  for (int y = 0; y < kHeight; ++y) {
    const float k = static_cast<float>(y) / kHeight;
    for (int x = 0; x < kWidth; ++x) {
      const float dx = (x - kWidth * 0.5f) / kWidth, dy = (y - kHeight * 0.45f) / kHeight;
      const float g = std::max(0.0f, 0.55f - std::sqrt(dx * dx + dy * dy) * 1.3f);
      canvas.At(x, y) = Mix(Mix(top, bottom, k), glow, g);
    }
  }
}

struct Range {
  int low = 58, high = 74;
};
Range PitchRange(const Clip& clip) {
  Range r{1000, 0};
  for (const auto* list : {&clip.notes, &clip.melody})
    for (const DemoNote& n : *list) {
      r.low = std::min(r.low, n.midi);
      r.high = std::max(r.high, n.midi);
    }
  if (r.high < r.low) return Range{};
  r.low -= 3;
  r.high += 3;
  if (r.high - r.low < 12) r.high = r.low + 12;
  return r;
}

float PitchY(double midi, const Range& range) {
  const double k = (midi - range.low) / (range.high - range.low);
  return static_cast<float>(kLaneY1 - 12 - k * (kLaneY1 - kLaneY0 - 24));
}

const DemoNote* NoteAt(const std::vector<DemoNote>& notes, double t) {
  for (const DemoNote& n : notes)
    if (t >= n.start && t < n.end) return &n;
  return nullptr;
}

// The caret's pitch at demo time t: the note sung, or (finding a note) a
// slide from below onto it; negative when the caret rests.
double CaretPitch(const Clip& clip, double t) {
  if (clip.demo == Demo::kFindNote && !clip.notes.empty()) {
    const DemoNote& n = clip.notes.front();
    if (t < n.start || t >= n.end) return -1.0;
    const double slide = std::clamp((t - n.start) / 1.6, 0.0, 1.0);
    return n.midi - 5.0 * (1.0 - slide * slide * (3 - 2 * slide));
  }
  const DemoNote* n = NoteAt(clip.notes, t);
  return n ? n->midi : -1.0;
}

void DrawLane(Canvas& canvas, const Clip& clip, double t, TextPainter& small) {
  const Colour deep = Rgb(art::kBaseDeep), rim = Rgb(art::kBaseRim), white = Rgb(art::kText);
  const Colour amber = Rgb(art::kPlayer1), teal = Rgb(art::kPlayer2);
  canvas.RoundRect(kLaneX0, kLaneY0, kLaneX1, kLaneY1, 12, deep, 0.65f);
  const Range range = PitchRange(clip);
  const double pxPerSecond = (kLaneX1 - kNowX) / kLaneAhead;
  auto bars = [&](const std::vector<DemoNote>& notes, Colour colour, float alpha) {
    for (const DemoNote& n : notes) {
      const float x0 = static_cast<float>(kNowX + (n.start - t) * pxPerSecond);
      const float x1 = static_cast<float>(kNowX + (n.end - t) * pxPerSecond);
      if (x1 < kLaneX0 + 8 || x0 > kLaneX1 - 8) continue;
      const float cx0 = std::max(x0, kLaneX0 + 8.0f), cx1 = std::min(x1, kLaneX1 - 8.0f);
      const float y = PitchY(n.midi, range);
      const bool now = t >= n.start && t < n.end;
      canvas.RoundRect(cx0 - 2, y - 10, cx1 + 2, y + 10, 10, white, 0.55f);  // the light outline
      canvas.RoundRect(cx0, y - 8, cx1, y + 8, 8, colour, now ? 1.0f : alpha);
    }
  };
  bars(clip.melody, teal, 0.8f);
  bars(clip.notes, amber, 0.8f);
  // Breath marks in every pause of half a second or more.
  if (clip.demo == Demo::kBreaths)
    for (size_t i = 0; i + 1 < clip.notes.size(); ++i) {
      const double gapStart = clip.notes[i].end, gapEnd = clip.notes[i + 1].start;
      if (gapEnd - gapStart < 0.5) continue;
      const int x = static_cast<int>(kNowX + ((gapStart + gapEnd) * 0.5 - t) * pxPerSecond);
      if (x < kLaneX0 + 30 || x > kLaneX1 - 30) continue;
      const bool now = t >= gapStart && t < gapEnd;
      canvas.RoundRect(x - 2, kLaneY0 + 34, x + 2, kLaneY1 - 14, 2, teal, now ? 1.0f : 0.6f);
      small.DrawCentred(canvas, "вдох", x, kLaneY0 + 26, teal, now ? 1.0f : 0.75f);
    }
  // The line where notes are sung and the voice's caret on it.
  canvas.RoundRect(kNowX - 1.5f, kLaneY0 + 8, kNowX + 1.5f, kLaneY1 - 8, 1.5f, rim, 0.9f);
  const double pitch = CaretPitch(clip, t);
  if (pitch > 0.0) {
    const float y = PitchY(pitch, range);
    canvas.Disc(kNowX, y, 13, amber, 0.35f);
    canvas.Disc(kNowX, y, 8, white, 1.0f);
  }
}

// A stave of five lines with five notes climbing it, one glowing at a time.
// The menu's background keeps it faint and low, under the menu's buttons.
void DrawStave(Canvas& canvas, double t, bool faint) {
  const Colour rim = Rgb(art::kBaseRim), amber = Rgb(art::kPlayer1);
  const float top = faint ? 400.0f : kLaneY0 + 30.0f, gap = faint ? 14.0f : 20.0f;
  const float x0 = faint ? 40.0f : kLaneX0 + 40.0f, x1 = faint ? kWidth - 40.0f : kLaneX1 - 40.0f;
  const float lines = faint ? 0.22f : 0.55f, dim = faint ? 0.25f : 0.45f, lit = faint ? 0.5f : 1.0f;
  for (int i = 0; i < 5; ++i) canvas.RoundRect(x0, top + i * gap - 1, x1, top + i * gap + 1, 1, rim, lines);
  for (int i = 0; i < 5; ++i) {
    const float x = x0 + (x1 - x0) * (0.15f + 0.175f * i), y = top + 4 * gap - i * gap / 2;
    const bool on = static_cast<int>(t / 0.5) % 6 == i;
    canvas.Disc(x, y, on ? 11.0f : 9.0f, amber, on ? lit : dim);
  }
}

double Voice(double t, const DemoNote& n, double level) {
  const double into = t - n.start, left = n.end - t;
  const double envelope = std::min({1.0, into / 0.03, left / 0.05});
  // The caret's slide is heard too while finding a note.
  const double f = 440.0 * std::pow(2.0, (n.midi - 69) / 12.0);
  const double phase = 2 * kPi * f * into;
  return level * envelope * (std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase));
}

float SampleAt(const Clip* clip, double seconds) {
  if (!clip) {  // the menu: a soft, slowly breathing chord
    double s = 0.0;
    for (int midi : {48, 55, 60, 64}) s += std::sin(2 * kPi * 440.0 * std::pow(2.0, (midi - 69) / 12.0) * seconds);
    const double swell = 0.5 - 0.5 * std::cos(2 * kPi * seconds / kMenuSeconds);
    return static_cast<float>(0.03 * (0.4 + 0.6 * swell) * s);
  }
  const double t = seconds - kDemoStart;
  double s = 0.0;
  if (clip->demo == Demo::kFindNote) {
    const double pitch = CaretPitch(*clip, t);
    if (pitch > 0.0 && !clip->notes.empty()) {
      // A sliding voice: phase from the running pitch, approximated per sample.
      static double phase = 0.0;
      phase += 2 * kPi * 440.0 * std::pow(2.0, (pitch - 69) / 12.0) / kSampleRate;
      const DemoNote& n = clip->notes.front();
      const double envelope = std::min({1.0, (t - n.start) / 0.03, (n.end - t) / 0.05});
      s += kVoiceLevel * envelope * (std::sin(phase) + 0.35 * std::sin(2 * phase));
    }
  } else {
    if (const DemoNote* n = NoteAt(clip->notes, t)) s += Voice(t, *n, kVoiceLevel);
    if (const DemoNote* n = NoteAt(clip->melody, t)) s += Voice(t, *n, kMelodyLevel);
  }
  return static_cast<float>(s);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "lyrvan_academyvideos: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fputs("usage: lyrvan_academyvideos <clip folder | menu> <output.vid> <font folder> [sound tracks]\n", stderr);
    return 2;
  }
  const std::string which = argv[1], output = argv[2], fonts = argv[3];
  const int tracks = argc > 4 ? std::atoi(argv[4]) : 1;
  if (tracks < 1 || tracks > 16) return Fail("the sound tracks are 1 to 16");
  const Clip* clip = nullptr;
  if (which != "menu") {
    clip = academyvideos::FindClip(which);
    if (!clip) return Fail("no clip " + which);
  }

  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return Fail("FreeType did not start");
  // The painters close their faces before the library goes.
  const int result = [&]() -> int {
    TextPainter heading, body, small;
    if (!heading.Open(library, fonts + "/Inter-ExtraBold.otf", 40) ||
        !body.Open(library, fonts + "/Inter-Medium.otf", 27) || !small.Open(library, fonts + "/Inter-Medium.otf", 18))
      return Fail("cannot read the fonts in " + fonts);
    // The card: drawn once, the demonstration goes over a copy each frame.
    Canvas card;
    Background(card);
    if (clip) {
      // A line wider than the card would run off it: refuse the clip.
      constexpr int kTextWidth = kPanelX1 - kPanelX0 - 40;  // pixels
      if (heading.Width(clip->heading) > kTextWidth || body.Width(clip->line1) > kTextWidth ||
          body.Width(clip->line2) > kTextWidth)
        return Fail("a text line of " + which + " is wider than the card; shorten it in clips.cpp");
      const Colour light = Rgb(art::kBaseLight), rim = Rgb(art::kBaseRim), white = Rgb(art::kText);
      card.RoundRect(kPanelX0 - 2, kPanelY0 - 2, kPanelX1 + 2, kPanelY1 + 2, 20, rim, 0.7f);
      card.RoundRect(kPanelX0, kPanelY0, kPanelX1, kPanelY1, 18, light, 0.92f);
      heading.DrawCentred(card, clip->heading, kWidth / 2, 148, white, 1.0f);
      card.RoundRect(kWidth / 2 - 60, 166, kWidth / 2 - 2, 171, 2.5f, Rgb(art::kPlayer1), 1.0f);
      card.RoundRect(kWidth / 2 + 2, 166, kWidth / 2 + 60, 171, 2.5f, Rgb(art::kPlayer2), 1.0f);
      body.DrawCentred(card, clip->line1, kWidth / 2, 210, white, 1.0f);
      body.DrawCentred(card, clip->line2, kWidth / 2, 247, Rgb(0xC9C2E6), 1.0f);
    }
    const double seconds = clip ? clip->seconds : kMenuSeconds;
    const int frames = static_cast<int>(std::ceil(seconds * kFrameRate));

    platform::MovieWriterSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.frameRate = kFrameRate;
    settings.soundTracks = tracks;
    settings.sampleRate = kSampleRate;
    const std::string temporary = output + ".part";
    auto writer = platform::CreateMovieWriter(temporary, settings);
    if (!writer) return Fail("cannot write " + temporary);
    std::vector<uint8_t> rgba;
    std::vector<float> sound;
    uint64_t written = 0;
    bool ok = true;
    for (int f = 0; f < frames && ok; ++f) {
      const double t = static_cast<double>(f) / kFrameRate;
      Canvas frame = card;
      if (!clip || clip->demo == Demo::kNone)
        DrawStave(frame, t, !clip);
      else
        DrawLane(frame, *clip, t - kDemoStart, small);
      // The menu loops, so it never fades; a clip fades in and out.
      const float level =
          clip ? static_cast<float>(std::clamp(std::min(t / kFade, (seconds - t) / kFade), 0.0, 1.0)) : 1.0f;
      frame.ToRgba(&rgba, level);
      ok = writer->WriteFrame(rgba.data());
      const uint64_t until = static_cast<uint64_t>(f + 1) * kSampleRate / kFrameRate;
      const auto count = static_cast<uint32_t>(until - written);
      sound.assign(static_cast<size_t>(count) * 2, 0.0f);
      for (uint32_t i = 0; i < count; ++i)
        sound[2 * i] = sound[2 * i + 1] = SampleAt(clip, (written + i) / double(kSampleRate));
      for (int track = 0; track < tracks && ok; ++track) ok = writer->WriteSound(track, sound.data(), count);
      written = until;
    }
    ok = writer->Finish() && ok;
    writer.reset();
    if (!ok) {
      std::remove(temporary.c_str());
      return Fail("writing " + output + " failed");
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) return Fail("cannot move " + output + " into place");
    return 0;
  }();
  FT_Done_FreeType(library);
  return result;
}
