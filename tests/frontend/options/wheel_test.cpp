// The mouse wheel on the option screens, turned through the fake mouse by
// whole notches (a turn away from the player reads positive, as the wheel
// does): on the graphics settings a notch away moves the focus up (from the
// first row it wraps to Apply), on the skin select a notch towards the player
// chooses the next skin, and on the credits a notch towards the player rolls
// the list up. Each is checked by what is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/frontend_manager.h"
#include "frontend/results/credits_screen.h"
#include "frontend/results/graphics_settings_screen.h"
#include "frontend/results/skin_select_screen.h"
#include "frontend/screen_manager.h"
#include "platform/fake/fake_render.h"
#include "render/renderer2d.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "support/drawn_rects.h"
#include "support/frontend_rig.h"

namespace {

using testing_support::DrawnRect;
using testing_support::FrontendRig;

constexpr int kAway = +1, kTowards = -1;  // notches

platform::RenderTextureId TextureOf(const glScene::Node* node) {
  const auto* sprite = dynamic_cast<const glScene::Sprite*>(node);
  const glScene::Texture* texture = sprite ? sprite->GetTexture() : nullptr;
  return texture && texture->GetHandle() ? texture->GetHandle()->texture : 0;
}

class WheelTest : public ::testing::Test {
 protected:
  void Enter(const std::string& from, const std::string& name) {
    rig.Manager().GetScreenManager().GoToScreen(from);
    ASSERT_TRUE(rig.RunUntilScreen(from));
    rig.Manager().GetScreenManager().GoToScreen(name);
    ASSERT_TRUE(rig.RunUntilScreen(name));
    rig.Frames(15);
  }
  std::vector<DrawnRect> DrawFrame() {
    rig.Device().ClearRecord();
    rig.Frame();
    return testing_support::DrawnRects(rig.Device());
  }
  // The quads drawn with the node's texture in the last frame drawn.
  std::vector<DrawnRect> DrawnWithTextureOf(const std::string& node) {
    return testing_support::DrawnRectsOf(rig.Device(), TextureOf(rig.FindNode(node)));
  }
  // Whether rect sits centred on the node's box.
  bool CentredOn(const DrawnRect& rect, const std::string& node) {
    const glScene::Node* found = rig.FindNode(node);
    if (!found) return false;
    const Box3 box = found->GetBounds();
    return std::fabs(rect.CentreX() - (box.minimum.x + box.maximum.x) * 0.5f) < 1.0f &&
           std::fabs(rect.CentreY() - (box.minimum.y + box.maximum.y) * 0.5f) < 1.0f;
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
};

// Regression: the screen moved the focus down for a notch away (0 to 1).
TEST_F(WheelTest, GraphicsANotchAwayMovesTheFocusUpAndATurnTowardsDown) {
  Enter("Options", "GraphicsSettings");
  const std::string apply = "Graphics_Apply_SelectionBox_Top_Selected";
  const std::string firstRow = "Graphics_ScrollingBar01_SelectionBox_Top_Selected";
  const std::string secondRow = "Graphics_ScrollingBar02_SelectionBox_Top_Selected";
  const struct {
    int notches;
    const char* highlighted;
  } turns[] = {
      {kAway, apply.c_str()}, {kTowards, firstRow.c_str()}, {kTowards, secondRow.c_str()}, {kAway, firstRow.c_str()}};
  for (const auto& turn : turns) {
    SCOPED_TRACE(turn.highlighted);
    rig.TurnWheel(turn.notches);
    DrawFrame();
    const std::vector<DrawnRect> highlights = DrawnWithTextureOf(apply);
    ASSERT_EQ(highlights.size(), 1u) << "one highlight drawn";
    EXPECT_TRUE(CentredOn(highlights[0], turn.highlighted));
  }
}

// Regression: a notch towards the player kept the first skin (it chose -1).
TEST_F(WheelTest, SkinsANotchTowardsThePlayerChoosesTheNextSkin) {
  Enter("Personalise", "Skin");
  auto* screen = dynamic_cast<Frontend::SkinSelectScreen*>(rig.Manager().GetScreenManager().GetCurrentScreen());
  ASSERT_NE(screen, nullptr);
  ASSERT_GE(screen->GetSkinCount(), 2) << "the game ships two skins";
  const struct {
    int notches;
    const char* button;  // under the highlight
  } turns[] = {{kTowards, "themeButton_21"}, {kTowards, "themeButton_21"}, {kAway, "themeButton_11"}};
  for (const auto& turn : turns) {
    SCOPED_TRACE(turn.button);
    rig.TurnWheel(turn.notches);
    DrawFrame();
    const std::vector<DrawnRect> highlight = DrawnWithTextureOf("themeButton_hl");
    ASSERT_EQ(highlight.size(), 1u);
    EXPECT_TRUE(CentredOn(highlight[0], turn.button));
  }
}

// How far the drawn text moved between two records, the median over the
// glyphs found in both (matched by texture, left edge and width).
float MedianRise(const std::vector<DrawnRect>& before, const std::vector<DrawnRect>& after) {
  std::vector<float> rises;
  for (const DrawnRect& a : after) {
    const DrawnRect* best = nullptr;
    for (const DrawnRect& b : before)
      if (b.texture == a.texture && std::fabs(b.left - a.left) < 0.01f &&
          std::fabs((b.right - b.left) - (a.right - a.left)) < 0.01f &&
          (!best || std::fabs(b.top - a.top) < std::fabs(best->top - a.top)))
        best = &b;
    if (best) rises.push_back(best->top - a.top);
  }
  if (rises.empty()) return 0.0f;
  std::nth_element(rises.begin(), rises.begin() + rises.size() / 2, rises.end());
  return rises[rises.size() / 2];
}

// Regression: a notch towards the player rolled the list back down (-2000).
TEST_F(WheelTest, CreditsANotchTowardsThePlayerRollsTheListUpAndAwayDown) {
  Enter("Options", "Credits");
  rig.Frames(90);  // three seconds: the first names are on screen
  const float notchRise = Frontend::CreditsScreen::kWheelSpeed * rig.GetFrameSeconds();
  const struct {
    int notches;
    float rise;  // layout units up the screen
  } turns[] = {{kTowards, notchRise}, {kAway, -notchRise}};
  for (const auto& turn : turns) {
    SCOPED_TRACE(turn.notches);
    const std::vector<DrawnRect> before = DrawFrame();
    ASSERT_GT(before.size(), 20u) << "names are drawn";
    rig.TurnWheel(turn.notches);  // the turn's frame, then one at rest (the roll waits)
    const std::vector<DrawnRect> after = DrawFrame();
    // Within a frame of the steady roll (the turn reads after that frame's scroll).
    const float rollStep = Frontend::CreditsScreen::kRollSpeed * rig.GetFrameSeconds();
    EXPECT_NEAR(MedianRise(before, after), turn.rise, rollStep + 1.0f);
  }
}

}  // namespace
