// Screen entities drawn through the recording device, and the cursor following
// the pad's pointer on wide and 4:3 back buffers.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "../png_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/pad.h"
#include "platform/fake/fake_input.h"
#include "platform/fake/fake_render.h"
#include "render/cursor.h"
#include "render/renderer2d.h"
#include "render/screen_entity.h"
#include "support/render2d_layer.h"

namespace {

using platform::RenderVertex;
using platform::fake::FakeRenderDevice;

// Each test starts on a 1280 x 720 fake layer with two textures made from the same solid white 4 x
// 4 PNG, so the two look alike in a draw but can be told apart by texture id.
class EntityTest : public ::testing::Test {
 protected:
  void SetUp() override { Attach(1280, 720); }
  // The textures are released while the layer they were made on still exists, and only then is the
  // layer dropped.
  void TearDown() override {
    ReleaseTexture(texture_);
    ReleaseTexture(other_);
    layer_.reset();
  }
  // Lets a test change the back buffer's size partway through: the old textures and layer go
  // first, then both are built again, and the record is cleared so texture creation never shows up
  // among a test's draws.
  void Attach(int width, int height) {
    ReleaseTexture(texture_);
    ReleaseTexture(other_);
    layer_.reset();  // the old layer lets go of its device before the new one attaches
    layer_ = std::make_unique<testing_support::FakeRender2D>(testing_support::Render2DSetup{width, height, 4096, true});
    device_ = &layer_->device();
    const auto png = render_testing::SolidPng(4, 4, 0xFFFFFFFFu);
    texture_ = CreateTextureFromMemory(png.data(), png.size());
    other_ = CreateTextureFromMemory(png.data(), png.size());
    device_->ClearRecord();
  }
  // Clip space back to layout units (wide projection).
  static float LayoutX(const RenderVertex& v) { return (v.x / v.w + 1.0f) * 0.5f * kLayoutWidth; }
  static float LayoutY(const RenderVertex& v) { return (1.0f - v.y / v.w) * 0.5f * kLayoutHeight; }

  std::unique_ptr<testing_support::FakeRender2D> layer_;
  FakeRenderDevice* device_ = nullptr;
  TextureHandle* texture_ = nullptr;
  TextureHandle* other_ = nullptr;
};

TEST_F(EntityTest, EntityDrawsItsTextureAtItsPositionTopLeftOrCentred) {
  // A 100 x 50 entity placed at (100, 200) has its top-left corner there, or at (100 - 50, 200 -
  // 25) = (50, 175) when it is centred.
  struct Case {
    bool centred;
    float left, top;
  } cases[] = {{false, 100.0f, 200.0f}, {true, 50.0f, 175.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centred);
    device_->ClearRecord();
    auto renderer = std::make_unique<TextureRenderer>(texture_);
    renderer->SetColour(0x10203040u);
    ScreenEntity entity(std::move(renderer), 100.0f, 50.0f, c.centred);
    entity.SetPosition(100.0f, 200.0f, 0.0f);
    SetMatrixMode(kMatrixView);
    entity.Draw();
    EXPECT_EQ(GetMatrixMode(), kMatrixView) << "the matrix mode comes back";
    ASSERT_EQ(device_->draws.size(), 1u);
    const auto& v = device_->draws[0].vertices;
    EXPECT_EQ(device_->draws[0].texture, texture_->texture);
    // The checks treat vertex 1 as the top-left corner and vertex 5 as the bottom-right one.
    EXPECT_NEAR(LayoutX(v[1]), c.left, 0.01f);
    EXPECT_NEAR(LayoutY(v[1]), c.top, 0.01f);
    EXPECT_NEAR(LayoutX(v[5]), c.left + 100.0f, 0.01f);
    EXPECT_NEAR(LayoutY(v[5]), c.top + 50.0f, 0.01f);
    // Colour 0x10203040 is read from its high byte down: r takes 0x10 and a takes 0x40.
    EXPECT_EQ(v[0].r, 0x10);
    EXPECT_EQ(v[0].a, 0x40);
  }
}

TEST_F(EntityTest, RotationTurnsAboutThePivot) {
  ScreenEntity entity(std::make_unique<TextureRenderer>(texture_), 100.0f, 50.0f, false);
  entity.SetPosition(300.0f, 300.0f, 0.0f);
  // Pivot factors of 0.5 put the pivot at the middle of the quad: (300 + 50, 300 + 25) = (350,
  // 325).
  entity.SetPivotFactors(0.5f, 0.5f);
  entity.SetRotation(90.0f);
  entity.Draw();
  ASSERT_EQ(device_->draws.size(), 1u);
  const auto& v = device_->draws[0].vertices;
  // The centre stays at (350, 325); the quad turns to 50 x 100 (3.14 for pi leaves a little).
  float cx = 0, cy = 0;
  // The test averages vertices 0, 1, 4 and 5 as the quad's four corners to find its centre.
  for (int i : {0, 1, 4, 5}) {
    cx += LayoutX(v[i]) / 4;
    cy += LayoutY(v[i]) / 4;
  }
  EXPECT_NEAR(cx, 350.0f, 0.5f);
  EXPECT_NEAR(cy, 325.0f, 0.5f);
  EXPECT_NEAR(std::fabs(LayoutX(v[1]) - LayoutX(v[5])), 50.0f, 0.5f);
  EXPECT_NEAR(std::fabs(LayoutY(v[1]) - LayoutY(v[5])), 100.0f, 0.5f);
}

// Two cases: an entity with no renderer at all, and one whose renderer has a null texture.
TEST_F(EntityTest, EntityWithoutRendererOrTextureDrawsNothing) {
  ScreenEntity bare(nullptr, 10.0f, 10.0f, false);
  bare.Draw();
  ScreenEntity untextured(std::make_unique<TextureRenderer>(nullptr), 10.0f, 10.0f, false);
  untextured.Draw();
  EXPECT_TRUE(device_->draws.empty());
}

// --- Cursor ---------------------------------------------------------------------

class CursorTest : public EntityTest {
 protected:
  // One pad read with the pointer at (px, py) of a 1000 x 500 client area.
  void MovePointer(float px, float py) {
    // The pointer is given as a fraction of the client area, turned into pixels and rounded; for
    // example 0.25 of 500 is 125.
    devices_.mouse.clientWidth = 1000;
    devices_.mouse.clientHeight = 500;
    devices_.mouse.x = static_cast<int>(std::lround(px * 1000.0f));
    devices_.mouse.y = static_cast<int>(std::lround(py * 500.0f));
    pad_.Update(devices_, false, 0.016f);
  }
  // The cursor's scale and x offset come from GetCursorLayout, which follows the current
  // projection. It must therefore be made after Attach and SetScreenProjection. Its normal image
  // uses texture_ and its alternate uses other_.
  std::unique_ptr<Cursor> MakeCursor() {
    auto cursor = std::make_unique<Cursor>(std::make_unique<TextureRenderer>(texture_),
                                           std::make_unique<TextureRenderer>(other_), 32.0f, 32.0f);
    const CursorLayout layout = GetCursorLayout();
    cursor->SetScale(layout.width, layout.height);
    cursor->SetOffsetX(layout.xOffset);
    return cursor;
  }

  platform::fake::FakeInputDevices devices_;
  Pad pad_{0};
};

struct MappingCase {
  int width, height;
  float pointerX;
  float layoutX;
};

TEST_F(CursorTest, PointerMapsOntoTheVisibleLayout) {
  // The cursor's x is the pointer fraction times the layout width plus the offset. On 1280 x 720
  // the pointer spans 0 to 1707, with the middle at 853.5. On 1024 x 768 it spans 213.5 to 1493.5,
  // a width of 1280 with the same middle. A y of 0.25 times 960 gives 240 in every row.
  const MappingCase cases[] = {
      {1280, 720, 0.0f, 0.0f},   {1280, 720, 1.0f, 1707.0f}, {1280, 720, 0.5f, 853.5f},
      {1024, 768, 0.0f, 213.5f}, {1024, 768, 1.0f, 1493.5f}, {1024, 768, 0.5f, 853.5f},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.pointerX));
    Attach(c.width, c.height);
    // The projection must match the new back buffer before MakeCursor reads the layout.
    SetScreenProjection(IsWideScreen());
    auto cursor = MakeCursor();
    MovePointer(c.pointerX, 0.25f);
    cursor->UpdateFrom(&pad_);
    EXPECT_NEAR(cursor->GetX(), c.layoutX, 0.01f);
    EXPECT_NEAR(cursor->GetY(), 240.0f, 0.01f);
    EXPECT_FLOAT_EQ(cursor->Normal().GetX(), cursor->GetX());
    EXPECT_FLOAT_EQ(cursor->Alternate().GetY(), cursor->GetY());
  }
}

TEST_F(CursorTest, FollowsOnlyMovesUnlessNewOrForced) {
  auto cursor = MakeCursor();
  MovePointer(0.5f, 0.5f);
  MovePointer(0.5f, 0.5f);  // the pointer has not moved in the last read
  ASSERT_FALSE(pad_.HasCursorMoved());
  cursor->UpdateFrom(&pad_);
  EXPECT_NEAR(cursor->GetX(), 853.5f, 0.01f) << "a new cursor goes to the pointer unmoved";

  // After SetScale(100, 100), x becomes the fraction times 100. Nothing changes until the pointer
  // moves; then 0.2 lands at 20.
  cursor->SetScale(100.0f, 100.0f);
  cursor->UpdateFrom(&pad_);
  EXPECT_NEAR(cursor->GetX(), 853.5f, 0.01f) << "no move, no update";

  MovePointer(0.2f, 0.5f);
  cursor->UpdateFrom(&pad_);
  EXPECT_NEAR(cursor->GetX(), 20.0f, 0.01f);
  cursor->UpdateFrom(nullptr);  // no pad: nothing
  EXPECT_NEAR(cursor->GetX(), 20.0f, 0.01f);
}

// Regression: the image followed only the pad's moves, so a cursor updated
// before the pointer was first seen, or over a window that changed size,
// stayed where the pointer was not (and menus hit-tested that place).
TEST_F(CursorTest, FollowsThePointerFirstSeenAndAWindowThatChangedSize) {
  auto cursor = MakeCursor();
  cursor->UpdateFrom(&pad_);  // before the pad's first read
  MovePointer(0.5f, 0.5f);
  ASSERT_FALSE(pad_.HasCursorMoved()) << "a pointer first seen has not moved";
  cursor->UpdateFrom(&pad_);
  EXPECT_NEAR(cursor->GetX(), 853.5f, 0.01f);
  EXPECT_NEAR(cursor->GetY(), 480.0f, 0.01f);

  // The resting pointer at (500, 250) pixels becomes (0.25, 0.25) of the doubled area. That gives
  // x = 0.25 × 1707 = 426.75 and y = 0.25 × 960 = 240.
  devices_.mouse.clientWidth = 2000;  // the window doubles under the resting pointer
  devices_.mouse.clientHeight = 1000;
  pad_.Update(devices_, false, 0.016f);
  ASSERT_FALSE(pad_.HasCursorMoved());
  cursor->UpdateFrom(&pad_);
  EXPECT_NEAR(cursor->GetX(), 853.5f * 0.5f, 0.01f);
  EXPECT_NEAR(cursor->GetY(), 240.0f, 0.01f);
}

TEST_F(CursorTest, DrawsTheSelectedImageUnlessHidden) {
  auto cursor = MakeCursor();
  MovePointer(0.5f, 0.5f);
  cursor->UpdateFrom(&pad_);
  cursor->Draw();
  ASSERT_EQ(device_->draws.size(), 1u);
  EXPECT_EQ(device_->draws.back().texture, texture_->texture);
  EXPECT_NEAR(LayoutX(device_->draws.back().vertices[1]), 853.5f, 0.01f) << "top-left corner on the pointer";

  // The checks show that after SetAlternate(false) the cursor draws with other_'s texture, and
  // that a hidden cursor adds no draw at all.
  cursor->SetAlternate(false);
  cursor->Draw();
  ASSERT_EQ(device_->draws.size(), 2u);
  EXPECT_EQ(device_->draws.back().texture, other_->texture);

  cursor->SetHidden(true);
  cursor->Draw();
  EXPECT_EQ(device_->draws.size(), 2u);
}

}  // namespace
