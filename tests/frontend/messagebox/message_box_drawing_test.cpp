// What the message box draws, in the rig over the staged game's data: labels
// centred across the top of their buttons, one button for each label given,
// the keep question's countdown clear of the buttons, and the text, labels
// and countdown in the one font the screens' texts use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/frontend_manager.h"
#include "frontend/message_box.h"
#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "support/drawn_rects.h"
#include "support/frontend_rig.h"

namespace {

using Frontend::MessageBoxW;
using testing_support::DrawnRect;
using testing_support::FrontendRig;

// The box's geometry in layout units: button i (0 at the bottom) has its box
// from x 535 to 1175 and from y 553 - 85 i, 100 high; the countdown's box is
// 100 x 100 at (800, 420).
constexpr float kButtonLeft = 535.0f, kButtonRight = 1175.0f, kButtonCentreX = 855.0f;
constexpr float kButtonTop = 553.0f, kButtonStep = 85.0f, kButtonHeight = 100.0f;
constexpr float kCountdownLeft = 800.0f, kCountdownTop = 420.0f, kCountdownSize = 100.0f;
constexpr float kTextSize = 36.0f;
constexpr int kYes = 382, kNo = 383, kOk = 380;

float ButtonTop(int button) { return kButtonTop - kButtonStep * static_cast<float>(button); }

class MessageBoxDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageBoxW::ResetSharedState();
    CreateDefaultFont();  // the game's built-in font, as the game has it
    ASSERT_TRUE(rig.Settle());
    font = rig.Manager().GetTextFont();
    ASSERT_NE(font, nullptr) << "the shared skin's text font";
    ASSERT_NE(font->page, nullptr);
    box = rig.Manager().GetMessageBox();
  }
  void TearDown() override {
    MessageBoxW::ResetSharedState();
    ReleaseDefaultFont();
  }

  // Every quad the box draws in one frame.
  std::vector<DrawnRect> DrawBox() {
    rig.Device().ClearRecord();
    BeginScene();
    box->Render();
    EndScene();
    return testing_support::DrawnRects(rig.Device());
  }
  // How many button boxes are drawn (a button and the glow over the chosen
  // one share a box).
  static size_t Buttons(const std::vector<DrawnRect>& rects) {
    std::vector<float> tops;
    for (const DrawnRect& r : rects)
      if (std::abs(r.left - kButtonLeft) < 0.5f && std::abs(r.right - kButtonRight) < 0.5f &&
          std::abs(r.bottom - r.top - kButtonHeight) < 0.5f &&
          std::none_of(tops.begin(), tops.end(), [&](float top) { return std::abs(top - r.top) < 0.5f; }))
        tops.push_back(r.top);
    return tops.size();
  }
  // The glyphs drawn in the screens' text font whose centres lie in the box.
  std::vector<DrawnRect> GlyphsIn(const std::vector<DrawnRect>& rects, float left, float top, float right,
                                  float bottom) const {
    std::vector<DrawnRect> glyphs;
    for (const DrawnRect& r : rects)
      if (r.texture == font->page->texture && r.CentreX() > left && r.CentreX() < right && r.CentreY() > top &&
          r.CentreY() < bottom)
        glyphs.push_back(r);
    return glyphs;
  }
  static DrawnRect Around(const std::vector<DrawnRect>& glyphs) {
    DrawnRect all{1e9f, 1e9f, -1e9f, -1e9f, 0, 0};
    for (const DrawnRect& g : glyphs) {
      all.left = std::min(all.left, g.left);
      all.top = std::min(all.top, g.top);
      all.right = std::max(all.right, g.right);
      all.bottom = std::max(all.bottom, g.bottom);
    }
    return all;
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
  Font* font = nullptr;
  MessageBoxW* box = nullptr;
};

size_t Letters(const std::string& utf8) {
  size_t count = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80 && c != ' ') ++count;
  return count;
}

// Regression: labels were centred in their whole button box (2|8) as well as
// across it, so with the boxes overlapping a label sat low on its plate.
TEST_F(MessageBoxDrawing, EachLabelStandsCentredAcrossTheTopOfItsOwnButton) {
  const float lineHeight = font->GetLineHeight(kTextSize);
  for (int count = 1; count <= 3; ++count) {
    SCOPED_TRACE(count);
    box->Show("?", kYes, count >= 2 ? kNo : MessageBoxW::kNoLabel, count >= 3 ? kOk : MessageBoxW::kNoLabel, nullptr,
              nullptr);
    const std::vector<DrawnRect> rects = DrawBox();
    EXPECT_EQ(Buttons(rects), static_cast<size_t>(count)) << "one plate a button";
    for (int button = 0; button < count; ++button) {
      SCOPED_TRACE(button);
      const float top = ButtonTop(button);
      // The label's glyphs: in the button's box, above the box of the button below.
      const std::vector<DrawnRect> glyphs = GlyphsIn(rects, kButtonLeft, top, kButtonRight, top + kButtonStep);
      ASSERT_EQ(glyphs.size(), Letters(box->GetButtonLabel(button)));
      const DrawnRect label = Around(glyphs);
      EXPECT_GE(label.top, top);
      EXPECT_LE(label.bottom, top + lineHeight) << "on the box's first line";
      EXPECT_NEAR(label.CentreX(), kButtonCentreX, 3.0f);
    }
    box->Close();
    box->HandleInput();
  }
}

// Regression: a label id left out between two given ones left an empty
// button, and the last label stood on the wrong (the bottom) button.
TEST_F(MessageBoxDrawing, ALabelLeftOutLeavesNoButton) {
  std::vector<int> answers;
  box->Show(
      "?", kYes, MessageBoxW::kNoLabel, kNo, [](void* c, int a) { static_cast<std::vector<int>*>(c)->push_back(a); },
      &answers);
  EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{rig.Manager().StringById(kYes), rig.Manager().StringById(kNo)}));
  const std::vector<DrawnRect> rects = DrawBox();
  EXPECT_EQ(Buttons(rects), 2u);
  EXPECT_EQ(GlyphsIn(rects, kButtonLeft, ButtonTop(1), kButtonRight, ButtonTop(1) + kButtonStep).size(),
            Letters(rig.Manager().StringById(kYes)));
  EXPECT_EQ(GlyphsIn(rects, kButtonLeft, ButtonTop(0), kButtonRight, ButtonTop(0) + kButtonStep).size(),
            Letters(rig.Manager().StringById(kNo)));
  ASSERT_TRUE(rig.AnswerBox(1));
  EXPECT_EQ(answers, std::vector<int>{1}) << "the second label given";
}

// Regression: the keep question's countdown was centred in its 100-unit box,
// down onto the top button (the "No" of the keep question).
TEST_F(MessageBoxDrawing, TheCountdownStandsClearAboveTheButtons) {
  box->ShowTwoButtons("?", kNo, kYes, nullptr, nullptr);
  box->StartAutoCloseTimer();
  const std::vector<DrawnRect> rects = DrawBox();
  const std::vector<DrawnRect> digits =
      GlyphsIn(rects, kCountdownLeft, kCountdownTop, kCountdownLeft + kCountdownSize, ButtonTop(1));
  ASSERT_EQ(digits.size(), 2u) << "15";
  const DrawnRect countdown = Around(digits);
  EXPECT_LT(countdown.bottom, ButtonTop(1)) << "above the top button";
  EXPECT_GE(countdown.top, kCountdownTop);
  EXPECT_NEAR(countdown.CentreX(), kCountdownLeft + kCountdownSize * 0.5f, 3.0f);
}

// Regression: the box drew in the built-in font while every screen behind it
// draws in the skin's text font.
TEST_F(MessageBoxDrawing, TextLabelsAndCountdownAreDrawnInTheScreensTextFont) {
  box->ShowTwoButtons("Сохранить?", kNo, kYes, nullptr, nullptr);
  box->StartAutoCloseTimer();
  const std::vector<DrawnRect> rects = DrawBox();
  const std::vector<DrawnRect> text = GlyphsIn(rects, 0.0f, 0.0f, 1707.0f, 960.0f);
  EXPECT_EQ(text.size(), Letters("Сохранить?") + Letters(rig.Manager().StringById(kNo)) +
                             Letters(rig.Manager().StringById(kYes)) + 2);
  const Font* builtIn = GetBuiltInFont();
  ASSERT_NE(builtIn, nullptr);
  ASSERT_NE(builtIn->page, nullptr);
  for (const DrawnRect& r : rects) EXPECT_NE(r.texture, builtIn->page->texture) << "a glyph of the built-in font";
}

}  // namespace
