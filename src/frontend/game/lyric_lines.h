// Lyric lines: a page's syllables as one centred line of text, measured once
// per page when the HUD is built (line width, where each syllable starts and
// how wide it is at the current line's size), and the sung fill: the current
// line drawn twice through two scissor halves, the sung part in the singer's
// colour and the rest plain.
//
// Main thread only. Nothing here allocates once built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/song_track.h"

struct Font;

namespace Frontend {

inline constexpr float kCurrentLineSize = 45.0f;  // text size
inline constexpr float kNextLineSize = 38.0f;
inline constexpr float kLineBoxHeight = 40.0f;  // layout units
inline constexpr float kLaneZeroCurrentLineY = 795.0f;
inline constexpr float kLaneZeroNextLineY = 840.0f;
inline constexpr float kOtherLaneCurrentLineY = 70.0f;
inline constexpr float kOtherLaneNextLineY = 115.0f;
inline constexpr uint8_t kCurrentLineAlpha = 0xFF;
inline constexpr uint8_t kNextLineAlpha = 0xAA;
// Unsung text is white: it must read over any video, on the lyric bar's dark band.
inline constexpr uint32_t kLyricPlainColour = 0xFFFFFF00u;
// Every line has a dark rim (eight copies of it moved this far, under the
// line), so it reads over a white sky as well as over the band.
inline constexpr float kLyricOutline = 2.5f;                  // layout units
inline constexpr uint32_t kLyricOutlineColour = 0x0C0A2200u;  // the palette's deepest base; alpha from the line

// One page's line, measured at kCurrentLineSize.
struct LyricLineLayout {
  std::string text;              // the parts, each after one blank
  float width = 0.0f;            // of the whole text
  std::vector<float> partStart;  // from the line's left edge
  std::vector<float> partWidth;
  // True when the line shows nothing: empty or a single blank.
  bool IsBlank() const;
  // Where the line starts when centred in the layout's width.
  float Left() const;
};

// Measures a page's line with the given font chain (null: the default font).
LyricLineLayout LayOutLyricLine(const std::vector<std::string>& parts, const Font* font);

// Where the sung fill reaches, in layout x: the syllable of the note
// position's whole part, as far in as its fraction; the whole line once the
// position is past the page's notes.
float LyricFillX(const LyricLineLayout& line, float notePosition, size_t noteCount);
// The fill's edge as a fraction of the visible width (0..1).
float LyricFillScissor(float fillX, bool wideScreen);

// Draws a line in the box 1707 x 40 at y, centred, in colour (0xRRGGBBAA), on its rim.
void DrawLyricLine(const LyricLineLayout& line, float y, float size, uint32_t colour, const Font* font);
// The current line: the part left of scissor in fillColour, the rest in the
// plain colour; the scissor is reset to the whole screen afterwards.
void DrawFilledLyricLine(const LyricLineLayout& line, float y, float scissor, uint32_t fillColour, const Font* font);

}  // namespace Frontend
