// Scene components: curves, packed colours, drawing into the recording
// device, bounds, and the resources' file requests.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "../../render/png_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/easing.h"
#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "scene/time_curve.h"
#include "support/drawn_rects.h"
#include "support/render2d_layer.h"

namespace {

using namespace glScene;
using platform::RenderVertex;
using platform::fake::FakeRenderDevice;
using SceneFont = glScene::Font;

// --- Curves ----------------------------------------------------------------------

TEST(TimeCurves, EvaluateTheMathsHelpersInsideAndPassTOutside) {
  // Each curve must give exactly the same value as its maths helper at points strictly inside (0,
  // 1). At 0, at 1 and outside, it must return t unchanged. The inside points cluster where
  // boing's key values lie.
  const HermitCurve hermit;
  const SinCurve sine;
  const BoingCurve boing;
  struct {
    const TimeCurve* curve;
    float (*ease)(float);
  } curves[] = {{&hermit, HermitEase}, {&sine, SinEase}, {&boing, BoingEase}};
  const float inside[] = {0.001f, 0.3f, 0.5f, 0.59f, 0.6f, 0.7f, 0.8f, 0.9f, 0.93f, 0.95f, 0.99f};
  const float outside[] = {-0.5f, 0.0f, 1.0f, 1.5f};
  for (const auto& c : curves) {
    SCOPED_TRACE(c.curve->GetName());
    for (float t : inside) EXPECT_EQ(c.curve->Evaluate(t), c.ease(t)) << t;
    for (float t : outside) EXPECT_EQ(c.curve->Evaluate(t), t) << t;
  }
}

TEST(TimeCurves, BoingPassesItsKeyValues) {
  const BoingCurve boing;
  // Boing rises to 1.1 at 0.6 and settles at 1.0 from 0.95 on. The value just before 0.6, checked
  // below, stays under that peak.
  const struct { float t, value; } keys[] = {{0.6f, 1.1f}, {0.8f, 0.95f}, {0.9f, 1.025f}, {0.95f, 1.0f}, {0.97f, 1.0f}};
  for (const auto& k : keys) EXPECT_NEAR(boing.Evaluate(k.t), k.value, 1e-6f) << k.t;
  EXPECT_EQ(boing.Evaluate(0.95f), 1.0f);
  EXPECT_LT(boing.Evaluate(0.599f), 1.1f);
  // These are the names the scene's curve lookups use, for example Timeline::Curve("boing_curve").
  EXPECT_EQ(HermitCurve().GetName(), "speed_up_curve");
  EXPECT_EQ(SinCurve().GetName(), "slow_down_curve");
  EXPECT_EQ(BoingCurve().GetName(), "boing_curve");
}

// --- Colour ----------------------------------------------------------------------

TEST(NodeColour, EveryByteOfEveryChannelSurvivesARoundTrip) {
  Node node;
  // Each of the four byte positions in turn takes every value 0 to 255 on a 0x5A5A5A5A background.
  // For example, shift 8 with byte 0xFF gives 0x5A5AFF5A, which must read back unchanged.
  for (int shift = 0; shift < 32; shift += 8) {
    for (uint32_t byte = 0; byte < 256; ++byte) {
      const uint32_t word = (0x5A5A5A5Au & ~(0xFFu << shift)) | (byte << shift);
      node.SetColor(word);
      ASSERT_EQ(node.GetColor(), word) << std::hex << word;
    }
  }
  node.SetColor(0xFF000080u);
  EXPECT_EQ(node.GetColor(), 0xFF000080u);
  EXPECT_EQ(Node().GetColor(), 0xFFFFFFFFu) << "white and opaque at first";
}

TEST(NodeColour, ChannelsAreClampedToZeroAndOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    int channel;
    float value, stored;
  } cases[] = {{3, 1.7f, 1.0f}, {3, -0.2f, 0.0f}, {3, 1.0f, 1.0f}, {3, 0.0f, 0.0f},
               {0, 0.5f, 0.5f}, {1, nan, 0.0f},   {2, inf, 1.0f},  {2, -inf, 0.0f}};
  for (const auto& c : cases) {
    Node node;
    node.SetColorChannel(c.channel, c.value);
    EXPECT_EQ(node.GetColorChannel(c.channel), c.stored) << c.channel << " " << c.value;
  }
  Node node;
  // Channels 4 and -1 lie outside 0..3 and are ignored, so the colour stays white.
  node.SetColorChannel(4, 0.0f);
  node.SetColorChannel(-1, 0.0f);
  EXPECT_EQ(node.GetColor(), 0xFFFFFFFFu) << "channels outside 0..3 change nothing";
}

// --- Drawing into the recording device -------------------------------------------

class SceneDrawing : public ::testing::Test {
 protected:
  // Each test starts with white as the draw colour and with texture_ built from a white 16 x 16
  // PNG. The record is then cleared, so Quads sees only the test's own draws.
  void SetUp() override {
    layer_ = std::make_unique<testing_support::FakeRender2D>(
        testing_support::Render2DSetup{1280, 720, 4096, false});  // wide: the whole 1707 x 960 layout
    device_ = &layer_->device();
    SetDrawColour(0xFFFFFFFFu);
    const std::vector<uint8_t> png = render_testing::SolidPng(16, 16, 0xFFFFFFFFu);
    Texture::Complete(png.data(), png.size(), &texture_);
    device_->ClearRecord();
  }
  // The texture and the default font are released while the layer that drew them still exists, and
  // the layer is reset last.
  void TearDown() override {
    texture_.Unload();
    ReleaseDefaultFont();
    layer_.reset();
  }

  struct Quad {
    float minX, minY, maxX, maxY;  // layout units
    uint32_t colour;               // 0xRRGGBBAA of the first vertex
    platform::RenderTextureId texture;
  };
  // Turns the rectangles drawn into the fake device since the last ClearRecord into Quads, in draw
  // order.
  std::vector<Quad> Quads() const {
    std::vector<Quad> quads;
    for (const testing_support::DrawnRect& r : testing_support::DrawnRects(*device_))
      quads.push_back({r.left, r.top, r.right, r.bottom, r.colour, r.texture});
    return quads;
  }

  std::unique_ptr<testing_support::FakeRender2D> layer_;
  FakeRenderDevice* device_ = nullptr;
  // Loaded in SetUp, so every sprite that uses it has a texture that has arrived.
  Texture texture_{"tex"};
};

TEST_F(SceneDrawing, AHiddenGroupHidesItsChildrenAndAShownOneModulatesThem) {
  NodeGroup group("group");
  Sprite sprite("sprite");
  sprite.SetTexture(&texture_);
  sprite.SetSize(20, 10);
  sprite.SetColor(0xFFFFFF80u);
  group.AddChild(&sprite);
  // Channel by channel the group modulates the sprite: 0xFF by 0x80 gives 0x80, and 0x80 by 0x80
  // gives 0x40. The quad below therefore comes out as 0x80808040.
  group.SetColor(0x80808080u);

  group.SetVisible(false);
  group.Draw();
  EXPECT_TRUE(Quads().empty());

  group.SetVisible(true);
  group.Draw();
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].colour, 0x80808040u);
  EXPECT_EQ(GetDrawColour(), 0xFFFFFFFFu) << "the previous colour comes back";
  float world[16];
  GetMatrix(kMatrixWorld, world);
  // Index 12 is the world matrix's x translation. It is back to 0 after the group has drawn.
  EXPECT_EQ(world[12], 0.0f) << "the matrix is popped";
}

TEST_F(SceneDrawing, SpritesDrawWholeUnitsFromTheirOrigin) {
  const struct {
    const char* what;
    float width, height;
    int origin;
    float minX, minY, maxX, maxY;
  } cases[] = {
      {"top-left", 10.9f, 20.0f, kDrawOriginTopLeft, 100, 50, 110, 70},
      {"centred", 10.9f, 20.0f, kDrawOriginCentre, 95, 40, 105, 60},
      {"negative size truncates toward zero", -10.9f, 4.0f, kDrawOriginTopLeft, 90, 50, 100, 54},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    device_->ClearRecord();
    Sprite sprite;
    sprite.SetTexture(&texture_);
    sprite.SetPosition(100, 50);
    sprite.SetSize(c.width, c.height);
    sprite.SetDrawOrigin(c.origin);
    sprite.Draw();
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].minX, c.minX, 1e-3f);
    EXPECT_NEAR(quads[0].minY, c.minY, 1e-3f);
    EXPECT_NEAR(quads[0].maxX, c.maxX, 1e-3f);
    EXPECT_NEAR(quads[0].maxY, c.maxY, 1e-3f);
    EXPECT_NE(quads[0].texture, 0u);
  }
}

TEST_F(SceneDrawing, NothingDrawsFromAResourceThatHasNotArrived) {
  // A texture with only a file name has not arrived, and a sprite without any texture also has
  // nothing to draw.
  Texture pending("pending");
  pending.SetFileName("textures/pending.tex");
  Sprite sprite;
  sprite.SetTexture(&pending);
  sprite.SetSize(10, 10);
  sprite.Draw();
  Sprite bare;
  bare.SetSize(10, 10);
  bare.Draw();

  EXPECT_TRUE(device_->draws.empty());

  const std::vector<uint8_t> junk = {1, 2, 3};
  // Three bytes that are no image leave the texture unloaded, so the sprite still draws nothing.
  Texture::Complete(junk.data(), junk.size(), &pending);
  EXPECT_FALSE(pending.IsLoaded()) << "bytes that are no image";
  sprite.Draw();
  EXPECT_TRUE(device_->draws.empty());
}

// Page 64 x 32; "A" is 10 x 20 texels with offsets 0.
const char kFontDescriptor[] =
    "size=32\n"
    "pages=1 lineHeight=36\n"
    "chars count=1\n"
    "char id=65 x=0 y=0 width=10 height=20 xoffset=0 yoffset=0 xadvance=11\n";

void DeliverFont(SceneFont* font, bool pageFirst) {
  // Made once and shared by every call. The descriptor's length leaves out the terminating NUL.
  // The font must not be built after either half alone, only once both have arrived.
  static const std::vector<uint8_t> page = render_testing::SolidPng(64, 32, 0xFFFFFFFFu);
  const auto* descriptor = reinterpret_cast<const uint8_t*>(kFontDescriptor);
  const size_t descriptorSize = sizeof(kFontDescriptor) - 1;
  if (pageFirst) {
    SceneFont::CompletePage(page.data(), page.size(), font);
    EXPECT_FALSE(font->IsBuilt());
    SceneFont::CompleteDescriptor(descriptor, descriptorSize, font);
  } else {
    SceneFont::CompleteDescriptor(descriptor, descriptorSize, font);
    EXPECT_FALSE(font->IsBuilt());
    SceneFont::CompletePage(page.data(), page.size(), font);
  }
}

// Regression: a text whose font had not built (its files missing, broken or
// not yet arrived) drew nothing at all; it falls back to the default font.
TEST_F(SceneDrawing, ATextWhoseFontHasNotBuiltDrawsInTheDefaultFont) {
  CreateDefaultFont();
  // The global ::Font is the fallback, distinct from SceneFont, which is glScene::Font.
  const ::Font* fallback = GetDefaultFont();
  ASSERT_NE(fallback, nullptr);
  ASSERT_NE(fallback->page, nullptr);
  const std::vector<uint8_t> page = render_testing::SolidPng(64, 32, 0xFFFFFFFFu);
  SceneFont font("font");
  font.SetFileName("fonts/f.fnt");
  Text text;
  text.SetText("AB");
  text.SetFont(&font);
  text.SetAlignment(0);
  text.SetBoxSize(300, 100);
  text.SetPosition(100, 200);
  const struct {
    const char* what;
    std::function<void()> deliver;  // what arrives before the draw
  } cases[] = {
      {"nothing yet", [] {}},
      {"its page without its descriptor", [&] { SceneFont::CompletePage(page.data(), page.size(), &font); }},
  };
  // The deliveries add up on the same font: the second case sees the page arriving after nothing
  // did. Without the descriptor the font stays unbuilt, and both letters, even "B", come from the
  // fallback page.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.deliver();
    ASSERT_FALSE(font.IsBuilt());
    device_->ClearRecord();
    text.Draw();
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u) << "both letters";
    for (const Quad& q : quads) EXPECT_EQ(q.texture, fallback->page->texture);
    EXPECT_GE(quads[0].minX, 100.0f);
    EXPECT_GE(quads[0].minY, 200.0f);
  }
  SceneFont built("built");
  DeliverFont(&built, true);  // a font that has built draws with its own page
  text.SetFont(&built);
  device_->ClearRecord();
  text.SetText("A");
  text.Draw();
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NE(quads[0].texture, fallback->page->texture);
}

TEST_F(SceneDrawing, TextBoxStartsHalfABoxBackForEachCentringFlag) {
  const struct {
    int flags;
    float originX, originY;
    float glyphX, glyphY;  // where "A" lands for a node at (100, 200), box 200 x 100
  } cases[] = {
      {0, 0, 0, 100, 200},
      {kAlignCentreX, -100, 0, 94.5f, 200},  // lines are measured by their advance (11)
      {kAlignCentreY, 0, -50, 100, 182},
      {kAlignCentreX | kAlignCentreY, -100, -50, 94.5f, 182},
      {kAlignRight, 0, 0, 289, 200},
      {kAlignBottom, 0, 0, 100, 264},
  };
  SceneFont font("font");
  DeliverFont(&font, true);
  ASSERT_TRUE(font.IsBuilt());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    device_->ClearRecord();
    Text text;
    text.SetText("A");
    text.SetFont(&font);
    text.SetPosition(100, 200);
    text.SetBoxSize(200, 100);
    text.SetAlignment(c.flags);
    text.SetColor(0x11223344u);
    EXPECT_EQ(text.BoxOriginX(), c.originX);
    EXPECT_EQ(text.BoxOriginY(), c.originY);
    text.Draw();
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    // Drawn at the font's own size (32), so the glyph is 10 x 20 units.
    EXPECT_NEAR(quads[0].minX, c.glyphX, 1e-2f);
    EXPECT_NEAR(quads[0].minY, c.glyphY, 1e-2f);
    EXPECT_NEAR(quads[0].maxX - quads[0].minX, 10.0f, 1e-2f);
    EXPECT_NEAR(quads[0].maxY - quads[0].minY, 20.0f, 1e-2f);
    EXPECT_EQ(quads[0].colour, 0x11223344u);
  }
}

TEST_F(SceneDrawing, AFontSizeScalesTheGlyphsAndAHiddenTextDrawsNothing) {
  SceneFont font("font");
  // Here the descriptor arrives first. A size of 64 is twice the font's 32, so the 10-unit glyph
  // is drawn 20 wide.
  DeliverFont(&font, false);
  Text text;
  text.SetText("A");
  text.SetFont(&font);
  text.SetAlignment(0);
  text.SetBoxSize(500, 500);
  text.SetFontSize(64);
  text.Draw();
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(quads[0].maxX - quads[0].minX, 20.0f, 1e-2f);
  device_->ClearRecord();
  text.SetVisible(false);
  text.Draw();
  EXPECT_TRUE(device_->draws.empty());
}

// --- Bounds -------------------------------------------------------------------------

TEST(NodeBounds, Table) {
  // Builds a sprite with position, size and origin set, owned by its case so it outlives the group
  // that borrows it.
  auto sprite = [](float x, float y, float w, float h, int origin) {
    auto s = std::make_unique<Sprite>();
    s->SetPosition(x, y);
    s->SetSize(w, h);
    s->SetDrawOrigin(origin);
    return s;
  };
  struct Case {
    const char* what;
    std::vector<std::unique_ptr<Sprite>> children;
    Vector3 groupPosition;
    Vector3 groupScale;
    float groupRotation;
    Box3 expected;
  };
  std::vector<Case> cases;
  {
    // The bounds are the union of (0, 0)-(10, 10) and (100, 50)-(120, 70).
    Case c{"two sprites", {}, {0, 0, 0}, {1, 1, 1}, 0, {{0, 0, 0}, {120, 70, 0}}};
    c.children.push_back(sprite(0, 0, 10, 10, kDrawOriginTopLeft));
    c.children.push_back(sprite(100, 50, 20, 20, kDrawOriginTopLeft));
    cases.push_back(std::move(c));
  }
  {
    Case c{"a centred sprite", {}, {0, 0, 0}, {1, 1, 1}, 0, {{90, 45, 0}, {110, 55, 0}}};
    c.children.push_back(sprite(100, 50, 20, 10, kDrawOriginCentre));
    cases.push_back(std::move(c));
  }
  {
    // The group scales 10 x 10 to 20 x 30 and then moves it by (10, 20).
    Case c{"a scaled and moved group", {}, {10, 20, 0}, {2, 3, 1}, 0, {{10, 20, 0}, {30, 50, 0}}};
    c.children.push_back(sprite(0, 0, 10, 10, kDrawOriginTopLeft));
    cases.push_back(std::move(c));
  }
  {
    // With no children, the bounds close to the group's own position.
    Case c{"an empty group", {}, {7, 8, 9}, {1, 1, 1}, 0, {{7, 8, 9}, {7, 8, 9}}};
    cases.push_back(std::move(c));
  }
  {
    // A quarter turn (in degrees, turned as drawn: with 3.14 for pi) swaps the extents.
    Case c{"a turned group", {}, {0, 0, 0}, {1, 1, 1}, 90, {{0, 0, 0}, {10, 40, 0}}};
    // After the quarter turn, 40 x 10 becomes 10 x 40. The 5e-2 tolerance covers the small error
    // of that turn.
    c.children.push_back(sprite(0, 0, 40, 10, kDrawOriginTopLeft));
    cases.push_back(std::move(c));
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    NodeGroup group;
    group.SetPosition(c.groupPosition);
    group.SetScale(c.groupScale);
    group.SetRotation(c.groupRotation);
    for (auto& child : c.children) group.AddChild(child.get());
    // Bounds are read after UpdateTransform has carried the group's transform down to its
    // children.
    group.UpdateTransform(Matrix4::Identity());
    const Box3 box = group.GetBounds();
    EXPECT_NEAR(box.minimum.x, c.expected.minimum.x, 5e-2f);
    EXPECT_NEAR(box.minimum.y, c.expected.minimum.y, 5e-2f);
    EXPECT_NEAR(box.minimum.z, c.expected.minimum.z, 5e-2f);
    EXPECT_NEAR(box.maximum.x, c.expected.maximum.x, 5e-2f);
    EXPECT_NEAR(box.maximum.y, c.expected.maximum.y, 5e-2f);
    EXPECT_NEAR(box.maximum.z, c.expected.maximum.z, 5e-2f);
  }
  Text text;
  text.SetPosition(5, 6, 7);
  text.SetBoxSize(100, 100);
  // The box size does not widen the text's bounds. Max y is just 6 + 1 and max z is 7 + 1.
  text.UpdateTransform(Matrix4::Translation(1, 1, 1));
  const Box3 box = text.GetBounds();
  EXPECT_EQ(box.minimum.x, 6.0f);
  EXPECT_EQ(box.maximum.y, 7.0f);
  EXPECT_EQ(box.maximum.z, 8.0f);
}

TEST_F(SceneDrawing, BoundsOfATurnedSpriteCoverWhatIsDrawn) {
  NodeGroup group;
  Sprite sprite;
  sprite.SetTexture(&texture_);
  sprite.SetSize(40, 10);
  sprite.SetPosition(300, 200);
  sprite.SetRotation(90);
  group.AddChild(&sprite);
  group.UpdateTransform(Matrix4::Identity());
  group.Draw();
  const auto quads = Quads();
  ASSERT_EQ(quads.size(), 1u);
  const Box3 box = sprite.GetBounds();
  // The bounds of the turned sprite must match the width, height and bottom edge of the quad
  // actually drawn, to within 0.1.
  EXPECT_NEAR(box.maximum.x - box.minimum.x, quads[0].maxX - quads[0].minX, 0.1f);
  EXPECT_NEAR(box.maximum.y - box.minimum.y, quads[0].maxY - quads[0].minY, 0.1f);
  EXPECT_NEAR(box.maximum.y, quads[0].maxY, 0.1f);
}

TEST(NodeGroups, UpdateReachesChildrenAndCyclesAreRecognised) {
  NodeGroup a("a"), b("b"), c("c");
  Node leaf("leaf");
  a.AddChild(&b);
  b.AddChild(&c);
  c.AddChild(&leaf);
  // Adding a or any of its ancestors under a group would make a ring. Adding something already
  // below it would not.
  EXPECT_TRUE(a.WouldCreateCycle(&a));
  EXPECT_TRUE(c.WouldCreateCycle(&a));
  EXPECT_TRUE(b.WouldCreateCycle(&a));
  EXPECT_FALSE(a.WouldCreateCycle(&c));
  EXPECT_FALSE(c.WouldCreateCycle(&leaf));
  EXPECT_EQ(leaf.GetParent(), &c);
  EXPECT_EQ(a.GetParent(), nullptr);
  EXPECT_EQ(a.DepthFromTop(), 1);
  EXPECT_EQ(c.DepthFromTop(), 3);
  // Height counts the levels from the node downward, here a, b, c and leaf. A single leaf counts
  // 1.
  EXPECT_EQ(NodeGroup::Height(&a), 4);
  EXPECT_EQ(NodeGroup::Height(&leaf), 1);
  NodeGroup other("other");
  // leaf already has a parent, so other does not take it over.
  other.AddChild(&leaf);
  EXPECT_EQ(leaf.GetParent(), &c) << "the first parent stays";
}

// --- Resources -------------------------------------------------------------------------

TEST(Resources, RequestsFollowWhatIsHeld) {
  LoadRequestList requests;
  Texture texture("t");
  // Load returns a count and appends requests. With no file name it returns 0 and appends nothing.
  EXPECT_EQ(texture.Load(&requests), 0) << "no file name";
  texture.SetFileName("textures/a.tex");
  EXPECT_EQ(texture.Load(&requests), 1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].fileName, "textures/a.tex");
  EXPECT_EQ(requests[0].resource, &texture);

  UserDataResource data("d");
  requests.clear();
  EXPECT_EQ(data.Load(&requests), 0);
  data.SetFileName("scripts/a.lua");
  EXPECT_EQ(data.Load(&requests), 1);
  ASSERT_EQ(requests.size(), 1u);
  const uint8_t bytes[] = {'x', '=', '1'};
  // The request's completion stores the three bytes in the resource the request names.
  requests[0].complete(bytes, sizeof bytes, requests[0].resource);
  EXPECT_EQ(data.GetSize(), 3u);
  EXPECT_EQ(data.GetData()[2], '1');
  requests.clear();
  // Bytes already held still count 1, but no new request is appended.
  EXPECT_EQ(data.Load(&requests), 1) << "held bytes still count";
  EXPECT_TRUE(requests.empty());
  data.Unload();
  EXPECT_EQ(data.GetData(), nullptr);
  EXPECT_EQ(data.GetSize(), 0u);
}

TEST(Resources, FontAsksForItsPageThenItsDescriptor) {
  const struct {
    const char* descriptor;
    const char* page;
  } cases[] = {{"fonts/title.fnt", "fonts/title_00.tex"},
               {"a.b/c.fnt", "a.b/c_00.tex"},
               {"a.b/c", "a.b/c_00.tex"},
               {"plain", "plain_00.tex"},
               {"x.y.fnt", "x.y_00.tex"}};
  for (const auto& c : cases) {
    SceneFont font;
    font.SetFileName(c.descriptor);
    LoadRequestList requests;
    EXPECT_EQ(font.Load(&requests), 2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].fileName, c.page);
    EXPECT_EQ(requests[1].fileName, c.descriptor);
  }
}

TEST_F(SceneDrawing, TexturesAndFontsBuildFromTheirFilesAndUnload) {
  EXPECT_TRUE(texture_.IsLoaded());
  EXPECT_EQ(texture_.GetWidth(), 16u);
  LoadRequestList requests;
  texture_.SetFileName("textures/a.tex");
  // The texture was loaded in SetUp, so Load asks for nothing even with a file name set.
  EXPECT_EQ(texture_.Load(&requests), 0) << "already loaded";

  for (bool pageFirst : {true, false}) {
    SceneFont font("font");
    font.SetFileName("fonts/f.fnt");
    DeliverFont(&font, pageFirst);
    ASSERT_TRUE(font.IsBuilt()) << pageFirst;
    // Size and line height come from the descriptor, and the font builds whichever half arrives
    // first.
    EXPECT_EQ(font.GetChain()->info.size, 32.0f);
    EXPECT_EQ(font.GetChain()->info.lineHeight, 36.0f);
    EXPECT_NE(font.GetChain()->glyphs->Find('A'), nullptr);
    font.Unload();
    EXPECT_FALSE(font.IsBuilt());
  }
  texture_.Unload();
  EXPECT_FALSE(texture_.IsLoaded());
  EXPECT_EQ(texture_.GetWidth(), 0u);
  // Unload clears the width. The device keeps at most one texture.
  EXPECT_TRUE(device_->textures.empty() || device_->textures.size() == 1u) << "only the white texture may stay";
}

}  // namespace
