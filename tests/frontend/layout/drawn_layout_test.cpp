// The layout rules themselves, on small pictures drawn through the 2D layer
// onto the recording device: each case draws plates and texts and names the
// findings it must give (and, by giving no others, the ones it must not).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../render/png_fixture.h"
#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/font_builtin_data.h"
#include "render/renderer2d.h"
#include "render/text.h"
#include "support/drawn_layout.h"
#include "support/render2d_layer.h"

namespace {

using testing_support::DrawnFrameRecorder;
using testing_support::LayoutFinding;

constexpr float kTextSize = 32.0f;  // the built-in font's own size

// A plate image of `width` x `height` texels, opaque but for a clear border
// `clear` texels wide.
std::vector<uint8_t> PlatePng(int width, int height, int clear) {
  // Every channel starts at 0x40; the loop then sets only the alpha bytes.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0x40);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= clear && x < width - clear && y >= clear && y < height - clear;
      // Fully opaque inside and fully clear in the border. With 16 texels and clear 4, texels 4 to
      // 11 are opaque in each direction.
      pixels[(static_cast<size_t>(y) * width + x) * 4 + 3] = inside ? 0xFF : 0x00;
    }
  return render_testing::MakePng(width, height, pixels);
}

// The fonts and plate textures the cases draw with, all filled in by the test before any case
// runs.
struct Picture {
  Font* skinFont = nullptr;      // a font of its own, as a skin's
  Font* pagelessFont = nullptr;  // a font whose page never arrived
  TextureHandle* plate = nullptr;
  TextureHandle* framedPlate = nullptr;  // a quarter of each side clear

  // Every text gets the same box, 1000 wide and 60 high, so only the position and the string
  // differ between cases.
  void Text(float x, float y, const char* text, Font* font, uint32_t colour = 0xFFFFFFFFu) {
    TextStyle style(font, kTextSize);
    style.colour = colour;
    DrawTextString(x, y, 0, 1000.0f, 60.0f, text, style, 0);
  }
  void Plate(TextureHandle* texture, float x, float y, float w, float h, uint32_t colour = 0xFFFFFFFFu) {
    SetDrawColour(colour);
    BindTexture(texture);
    DrawQuad(x, y, 0.0f, w, h);
    // Resets the draw colour so that later draws are not tinted by this plate's colour.
    SetDrawColour(0xFFFFFFFFu);
  }
};

struct RuleCase {
  const char* what;
  // Draws one picture between BeginScene and EndScene.
  void (*draw)(Picture& p);
  std::vector<std::string> findings;  // the start of each finding, in the order given
};

const RuleCase kCases[] = {
    {"a text well inside its plate",
     [](Picture& p) {
       p.Plate(p.plate, 100, 100, 400, 100);
       p.Text(150, 130, "Да", p.skinFont);
     },
     {}},
    {"a text running off the right of its plate",
     [](Picture& p) {
       p.Plate(p.plate, 100, 100, 200, 100);
       p.Text(150, 130, "Начать концерт", p.skinFont);
     },
     {"out of its panel: \"Начать концерт\""}},
    {"a text reaching into the clear border of its plate image",
     [](Picture& p) {
       p.Plate(p.framedPlate, 100, 100, 400, 100);  // opaque only from x 200 to 400
       // "Нет" starts inside the opaque half, while "Да" at 160 sits in the clear border, so only
       // "Да" is reported.
       p.Text(210, 130, "Нет", p.skinFont);
       p.Text(160, 130, "Да", p.skinFont);
     },
     {"out of its panel: \"Да\""}},
    {"a text touching the side of its plate",
     [](Picture& p) {
       p.Plate(p.plate, 100, 100, 400, 100);
       // Only 2 units in from the plate's edge: touching the edge counts as out.
       p.Text(102, 130, "Да", p.skinFont);
     },
     {"out of its panel: \"Да\""}},
    {"a text straddling the edge of a plate beside it",
     [](Picture& p) {
       p.Plate(p.plate, 100, 100, 400, 100);
       p.Plate(p.plate, 100, 200, 400, 100);
       // y 180 puts the text across the line at y 200 where the two plates meet.
       p.Text(150, 180, "Да", p.skinFont);
     },
     {"out of its panel: \"Да\""}},
    {"a text off the left of the screen",
     [](Picture& p) { p.Text(-60, 400, "Не удаётся", p.skinFont); },
     {"off screen: \"Не удаётся\""}},
    {"a text below the screen", [](Picture& p) { p.Text(400, 950, "Выбор", p.skinFont); }, {"off screen: \"Выбор\""}},
    {"two texts over each other",
     [](Picture& p) {
       p.Text(400, 400, "Начать концерт", p.skinFont);
       // Moved only 10 and 5 units, so the two texts overlap; the finding names the text drawn
       // first.
       p.Text(410, 405, "Добавьте песни", p.skinFont);
     },
     {"overlaps: \"Начать концерт\""}},
    {"a shadow under its own text",
     [](Picture& p) {
       // A black copy offset by 2 and 3 under the same string is a shadow, not an overlap.
       p.Text(402, 403, "Пауза", p.skinFont, 0x000000FFu);
       p.Text(400, 400, "Пауза", p.skinFont);
     },
     {}},
    {"two texts side by side",
     [](Picture& p) {
       p.Text(400, 400, "Да", p.skinFont);
       p.Text(500, 400, "Нет", p.skinFont);
     },
     {}},
    {"a text hidden under an opaque box, another on the box",
     [](Picture& p) {
       p.Text(400, 400, "Главное меню", p.skinFont);
       // The opaque plate drawn after the first text covers it, so that text is not reported as
       // overlapping the second.
       p.Plate(p.plate, 300, 300, 600, 300);
       p.Text(420, 410, "Выйти из песни?", p.skinFont);
     },
     {}},
    {"a faded-out text over another",
     [](Picture& p) {
       p.Text(400, 400, "Да", p.skinFont);
       // An alpha byte of zero draws nothing, so no overlap is reported.
       p.Text(400, 400, "Нет", p.skinFont, 0xFFFFFF00u);
     },
     {}},
    {"a text in the built-in font",
     [](Picture& p) { p.Text(400, 400, "Да", GetBuiltInFont()); },
     {"built-in font: \"Да\""}},
    {"a character no font has",
     [](Picture& p) { p.Text(400, 400, "Да 日", p.skinFont); },
     {"missing glyph: \"Да 日\""}},
    {"a font whose page never arrived",
     [](Picture& p) { p.Text(400, 400, "Да", p.pagelessFont); },
     {"font failed: \"Да\""}},
};

TEST(LayoutRules, EachRuleFindsItsFaultAndNothingElse) {
  testing_support::FakeRender2D layer;
  CreateDefaultFont();
  Picture picture;
  picture.skinFont = LoadFontFromMemory(kBuiltInFontDescriptor, kBuiltInFontPage, kBuiltInFontPageSize);
  // Loaded with a null page, so this font has no glyph texture.
  picture.pagelessFont = LoadFontFromMemory(kBuiltInFontDescriptor, nullptr, 0);
  // The plain plate has no clear border; the framed one has a clear border of 4 texels out of 16.
  const std::vector<uint8_t> plate = PlatePng(16, 16, 0);
  const std::vector<uint8_t> framed = PlatePng(16, 16, 4);
  picture.plate = CreateTextureFromMemory(plate.data(), plate.size());
  picture.framedPlate = CreateTextureFromMemory(framed.data(), framed.size());
  ASSERT_NE(picture.skinFont, nullptr);
  ASSERT_NE(picture.plate, nullptr);
  for (const RuleCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh recorder for each case, so findings never carry over from one case to the next.
    DrawnFrameRecorder recorder(layer.device());
    BeginScene();
    SetBlendMode(kBlendAlpha);
    c.draw(picture);
    EndScene();
    std::vector<std::string> said;
    for (const LayoutFinding& finding : testing_support::CheckDrawnLayout(recorder.Take()))
      said.push_back(finding.ToString());
    // The counts must be equal, so any extra finding fails the case.
    ASSERT_EQ(said.size(), c.findings.size()) << testing::PrintToString(said);
    // rfind at position 0 returns 0 only when the finding starts with the expected text.
    for (size_t i = 0; i < said.size(); ++i) EXPECT_EQ(said[i].rfind(c.findings[i], 0), 0u) << said[i];
  }
  ReleaseTexture(picture.plate);
  ReleaseTexture(picture.framedPlate);
  // Releases the font chains after the textures, once all cases have drawn.
  ReleaseFontChain(&picture.skinFont);
  ReleaseFontChain(&picture.pagelessFont);
}

}  // namespace
