/*
 * Draws MenuBackground's tile layer through a fake 1280x720 render device and counts the vertices
 * it receives. Every slot gets the same 4x4 solid texture and each drawn tile arrives as six
 * vertices, so the vertex count tells how many tiles were drawn and the alpha field tells their
 * opacity.
 */
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "render/png_fixture.h"

#include <memory>

#include "frontend/menu_background.h"
#include "platform/fake/fake_render.h"
#include "render/renderer2d.h"

namespace {

using Frontend::MenuBackground;

class BackgroundTilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRenderDevice(&device);
    SetScreenSize(1280, 720);
    SetMaxTextureSize(4096, 4096);
    InitRenderResources();
    const std::vector<uint8_t> png = render_testing::SolidPng(4, 4, 0x2E2668FFu);
    tile = CreateTextureFromMemory(png.data(), png.size());
    ASSERT_NE(tile, nullptr);
  }
  void TearDown() override {
    ReleaseTexture(tile);
    SetRenderDevice(nullptr);
  }
  // Vertices drawn by one Draw of the background, and the alphas they carry.
  std::vector<platform::RenderVertex> DrawOnce(MenuBackground& background, float dt) {
    device.draws.clear();
    BeginScene();
    background.Draw(dt);
    EndScene();
    std::vector<platform::RenderVertex> vertices;
    // Vertices from all draw calls of the frame are joined, so the count does not depend on how
    // tiles are batched.
    for (const auto& draw : device.draws) vertices.insert(vertices.end(), draw.vertices.begin(), draw.vertices.end());
    return vertices;
  }

  platform::fake::FakeRenderDevice device{1280, 720};
  TextureHandle* tile = nullptr;
};

TEST_F(BackgroundTilesTest, ASkinWhoseVideoWillNotOpenShowsItsTilesInstead) {
  // The open callback returns null as if the file would not open; the background still draws every
  // tile at full alpha 255.
  MenuBackground background({[](const std::string&) -> Video* { return nullptr; }, nullptr});
  for (int i = 0; i < MenuBackground::kTileCount; ++i) background.SetTile(i, tile);
  background.SetVideo("frontend/skins/none/menu.vid");
  background.SetPaused(false);
  background.SetEnabled(true);
  const auto vertices = DrawOnce(background, 0.1f);
  ASSERT_EQ(vertices.size(), size_t(MenuBackground::kTileCount) * 6);
  for (const auto& v : vertices) EXPECT_EQ(v.a, 255);
}

TEST_F(BackgroundTilesTest, AnEmptySlotLeavesAHoleAndADisabledBackgroundDrawsNothing) {
  MenuBackground background({nullptr, nullptr});
  // Slot 5 holds null, so once enabled one tile fewer is drawn: (kTileCount - 1) * 6 vertices.
  for (int i = 0; i < MenuBackground::kTileCount; ++i) background.SetTile(i, i == 5 ? nullptr : tile);
  EXPECT_TRUE(DrawOnce(background, 0.1f).empty());  // not enabled
  background.SetEnabled(true);                      // enabled while paused: the tiles
  EXPECT_EQ(DrawOnce(background, 0.1f).size(), size_t(MenuBackground::kTileCount - 1) * 6);
}

}  // namespace
