/*
 * Measures a page's syllables into one centred line and draws the current line with its sung fill.
 * LayOutLyricLine measures each part once, at kCurrentLineSize. Each frame, LyricFillX turns a
 * note position into a layout x, and LyricFillScissor turns that x into a fraction of the visible
 * width. DrawFilledLyricLine then draws the line through two scissor halves, and each pass goes
 * through DrawLyricLine, which draws the rim before the text.
 */
#include "frontend/game/lyric_lines.h"

#include <algorithm>
#include <cmath>

#include "data/font_descriptor.h"
#include "data/font_layout.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "render/text.h"

namespace Frontend {

namespace {

const Font* ChainOrDefault(const Font* font) { return font ? font : GetDefaultFont(); }

// Sums the advance of each decoded code point at kCurrentLineSize, so a part's start includes
// every blank and part before it.
float AdvanceOf(const Font* chain, const std::string& text) {
  float sum = 0.0f;
  const char* cursor = text.c_str();
  while (*cursor != '\0') sum += ChainGlyphAdvance(chain, DecodeUtf8(&cursor), kCurrentLineSize);
  return sum;
}

TextStyle StyleFor(const Font* font, float size, uint32_t colour) {
  TextStyle style(const_cast<Font*>(ChainOrDefault(font)), size);
  style.colour = colour;
  return style;
}

}  // namespace

bool LyricLineLayout::IsBlank() const { return text.empty() || text == " "; }

float LyricLineLayout::Left() const { return kLayoutWidth * 0.5f - width * 0.5f; }

// For parts {"la","lo"}, partStart[0] is the advance of " " and partStart[1] is the advance of "
// la ". The text becomes " la lo", and an empty part has width 0.
LyricLineLayout LayOutLyricLine(const std::vector<std::string>& parts, const Font* font) {
  LyricLineLayout line;
  const Font* chain = ChainOrDefault(font);
  std::string prefix;
  for (const std::string& part : parts) {
    prefix += " ";
    line.partStart.push_back(AdvanceOf(chain, prefix));
    TextStyle style = StyleFor(font, kCurrentLineSize, 0xFFFFFFFFu);
    line.partWidth.push_back(part.empty() ? 0.0f : std::max(0.0f, MeasureText(style, part.c_str())));
    prefix += part;
  }
  line.text = prefix;
  TextStyle style = StyleFor(font, kCurrentLineSize, 0xFFFFFFFFu);
  line.width = line.text.empty() ? 0.0f : std::max(0.0f, MeasureText(style, line.text.c_str()));
  return line;
}

float LyricFillX(const LyricLineLayout& line, float notePosition, size_t noteCount) {
  // A NaN, infinite or negative position counts as 0, which is the first syllable's start.
  const float position = std::isfinite(notePosition) ? std::max(0.0f, notePosition) : 0.0f;
  const size_t index = static_cast<size_t>(position);
  // Past the notes the whole line is sung: its right edge is the layout's
  // (on a 4:3 back buffer the visible width would stop short of long lines).
  if (index >= noteCount || index >= line.partStart.size()) return kLayoutWidth;
  const float fraction = position - static_cast<float>(index);
  // Position 1.5 gives index 1, so the fill reaches half of syllable 1's width past its start.
  return line.Left() + line.partStart[index] + fraction * line.partWidth[index];
}

float LyricFillScissor(float fillX, bool wideScreen) {
  const float visible = wideScreen ? kLayoutWidth : kLayout43Right - kLayout43Left;
  // The visible width is centred in the layout. On a wide screen, fillX = kLayoutWidth/2 gives
  // 0.5.
  const float position = (fillX - (kLayoutWidth - visible) * 0.5f) / visible;
  return std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
}

void DrawLyricLine(const LyricLineLayout& line, float y, float size, uint32_t colour, const Font* font) {
  if (line.IsBlank()) return;
  constexpr int kFlags = kTextCentreX | kTextCentreY;
  const TextStyle style = StyleFor(font, size, colour);
  const TextLayout layout(style, kLayoutWidth, kLineBoxHeight, line.text.c_str());
  // The rim first: the line's alpha, a little stronger than the text's own
  // so a faint next line still stands off a bright picture.
  const uint32_t alpha = colour & 0xFFu;
  // Alpha 0x80 gives a rim alpha of 0xA0, while 0xF0 is capped at 0xFF.
  const uint32_t rimAlpha = std::min<uint32_t>(0xFFu, alpha + alpha / 4u);
  const uint32_t previous = ModulateDrawColour(kLyricOutlineColour | rimAlpha);
  // Scaling by 0.7071 puts the diagonal copies at the same distance as the straight ones.
  constexpr float kDiagonal = kLyricOutline * 0.7071f;
  const float offsets[8][2] = {{-kLyricOutline, 0.0f},  {kLyricOutline, 0.0f},    {0.0f, -kLyricOutline},
                               {0.0f, kLyricOutline},   {-kDiagonal, -kDiagonal}, {kDiagonal, -kDiagonal},
                               {-kDiagonal, kDiagonal}, {kDiagonal, kDiagonal}};
  for (const auto& offset : offsets) layout.Draw(offset[0], y + offset[1], kFlags);
  // Restores the saved colour before modulating again, so the text is not tinted by the rim
  // colour.
  SetDrawColour(previous);
  ModulateDrawColour(colour);
  layout.Draw(0.0f, y, kFlags);
  SetDrawColour(previous);
}

void DrawFilledLyricLine(const LyricLineLayout& line, float y, float scissor, uint32_t fillColour, const Font* font) {
  if (line.IsBlank()) return;
  // A scissor of 0 draws only the plain half and 1 only the filled half. Values in between draw
  // both halves.
  if (scissor > 0.0f) {
    SetScissorNormalised(0.0f, scissor, 0.0f, 1.0f);
    DrawLyricLine(line, y, kCurrentLineSize, fillColour | kCurrentLineAlpha, font);
  }
  if (scissor < 1.0f) {
    SetScissorNormalised(scissor, 1.0f, 0.0f, 1.0f);
    DrawLyricLine(line, y, kCurrentLineSize, kLyricPlainColour | kCurrentLineAlpha, font);
  }
  // Resets the scissor to the whole screen so later draws are not clipped.
  SetScissorNormalised(0.0f, 1.0f, 0.0f, 1.0f);
}

}  // namespace Frontend
