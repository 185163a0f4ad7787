// What a frame drew, read back from the recording render device, and the
// layout rules a screen's picture must keep.
//
// DrawnFrameRecorder watches one or more frames drawn on a FakeRenderDevice:
// every quad sent to the device (in layout units, with the part of it whose
// texels are at least half opaque) and every text drawn through the text layer
// (its glyph quads, so the game's own font metrics and glyph images, not an
// estimate). CheckDrawnLayout then applies the rules:
//   - a visible text lies inside the 1707 x 960 screen;
//   - a visible text keeps to the plates drawn under it (panel quads smaller
//     than a backdrop, where nothing opaque was drawn over them since): it
//     lies inside a plate it reaches, a margin in from the plate's opaque
//     edge, or clear of the plate by that margin, so it neither runs off its
//     own plate nor straddles the edge of another;
//   - no two visible texts overlap (a copy of the same text a little apart,
//     such as a shadow or an outline, is one text);
//   - every text's font can draw it: the fonts it draws from have their page,
//     and one of them has each of its characters;
//   - every text is drawn in the skins' type, not the program's built-in font
//     (which is only the fallback), so one screen never mixes two faces.
// CheckSceneResources adds the scene's side: a shown text whose font never
// built, a shown sprite whose texture never loaded.
//
// The device must be a wide back buffer (as the frontend rig's 1280 x 720)
// with the layout's projection. Main thread only; one recorder at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/render_device.h"
#include "render/text.h"

namespace platform::fake {
class FakeRenderDevice;
}

namespace glScene {
class Scene;
}

namespace testing_support {

// A rectangle in layout units (y down); empty when right <= left or bottom <= top.
struct LayoutBox {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;

  bool Empty() const { return right <= left || bottom <= top; }
  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
  float CentreX() const { return (left + right) * 0.5f; }
  float CentreY() const { return (top + bottom) * 0.5f; }
  // Whether other lies inside this box shrunk by the margins (left and right,
  // top and bottom).
  bool Holds(const LayoutBox& other, float marginX = 0.0f, float marginY = 0.0f) const;
  bool HoldsPoint(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  LayoutBox Intersect(const LayoutBox& other) const;
  LayoutBox Join(const LayoutBox& other) const;
  std::string ToString() const;  // "[left,top - right,bottom]" in whole units
};

struct DrawnQuad {
  LayoutBox box;    // the quad
  LayoutBox inked;  // its at least half-opaque part (the whole quad for an untextured one)
  platform::RenderTextureId texture = 0;
  float alpha = 0.0f;  // the vertex colour's, 0..1
  bool video = false;  // a picture in planes (a movie frame)
  int text = -1;       // the text it is a glyph of; -1 for none
};

struct DrawnText {
  std::string text;
  std::string node;                   // the scene's text node that drew it; "" for text drawn by code (NameSceneTexts)
  size_t firstQuad = 0, endQuad = 0;  // its glyph quads in DrawnFrame::quads
  std::vector<LayoutBox> glyphs;      // each glyph's ink, cut by the scissor
  LayoutBox ink;                      // their union
  float alpha = 0.0f;                 // the most opaque glyph's, 0..1
  std::string fontFault;              // why its font cannot draw it; "" when it can
  std::string missingGlyphs;          // code points no font of its chain has (drawn as "-")
  bool builtInFont = false;           // drawn in the program's built-in font, not a skin's
  float size = 0.0f;                  // the text size it was drawn at, layout units

  // The node's name, else the text in quotes (cut short).
  std::string Subject() const;
  bool Visible() const;
};

struct DrawnFrame {
  std::vector<DrawnQuad> quads;
  std::vector<DrawnText> texts;
  // The files of the textures the named scenes' sprites draw with (NameSceneTexts).
  std::map<platform::RenderTextureId, std::string> textureFiles;
};

class DrawnFrameRecorder final : public TextDrawWatch {
 public:
  // Clears the device's record and starts watching the text layer. The device
  // is borrowed and must outlive the recorder.
  explicit DrawnFrameRecorder(platform::fake::FakeRenderDevice& device);
  ~DrawnFrameRecorder() override;
  DrawnFrameRecorder(const DrawnFrameRecorder&) = delete;
  DrawnFrameRecorder& operator=(const DrawnFrameRecorder&) = delete;

  // Everything drawn since the recorder was made (the quads of every frame in
  // between; record one frame for one picture).
  DrawnFrame Take() const;

  void BeginText(const char* text, const TextStyle& style, int flags) override;
  void EndText() override;

 private:
  struct Span {
    std::string text;
    size_t first = 0, end = 0;
    std::string fontFault, missingGlyphs;
    bool builtInFont = false;
    float size = 0.0f;
  };
  platform::fake::FakeRenderDevice& device_;
  std::vector<Span> spans_;
};

// Names the texts a scene's text nodes drew (the scene's shown texts in
// drawing order are matched in turn with the frame's texts of the same
// string) and the texture files its sprites drew with.
void NameSceneTexts(DrawnFrame& frame, const glScene::Scene& scene);

struct LayoutFinding {
  enum Kind {
    kOffScreen,
    kOutOfPanel,
    kOverlap,
    kFontFailed,
    kMissingGlyph,
    kBuiltInFont,
    kTextureFailed,
    kMissingNode,
  };
  Kind kind = kOffScreen;
  std::string subject;  // a node name or a quoted text
  std::string detail;   // where, and what else is involved

  // "off screen", "out of its panel", ... (the words a known-fault row uses).
  static const char* KindName(Kind kind);
  std::string ToString() const;  // "<kind>: <subject> (<detail>)"
};

struct LayoutRules {
  // Quads never taken as a text's plate: backdrops (the menu background's
  // tiles, a full-screen picture).
  std::set<platform::RenderTextureId> backdrops;
  // A plate is a panel quad smaller than this share of the screen.
  float largestPanelShare = 0.5f;
  // How far inside its plate's opaque edge a text's ink must stay (and how
  // far from another plate's edge), as shares of the text's size: type closer
  // to a side than a quarter of its size reads as touching the plate, and a
  // digit more overflows it; above and below, a pill or a button may sit
  // close around its line.
  float panelMarginShareX = 0.25f;
  float panelMarginShareY = 0.08f;
  // A text less opaque than this is not looked at (faded out).
  float visibleAlpha = 0.05f;
  // A frame the program draws by itself in its default font (the built-in
  // one), with no skin's type on it to mix with: the built-in font is right.
  bool builtInFontExpected = false;
};

std::vector<LayoutFinding> CheckDrawnLayout(const DrawnFrame& frame, const LayoutRules& rules = LayoutRules());
// Shown texts whose font never built and shown sprites whose texture never
// loaded (both draw nothing).
std::vector<LayoutFinding> CheckSceneResources(const glScene::Scene& scene);

}  // namespace testing_support
