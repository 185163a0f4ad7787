// The mouse pointer left resting where the window opened under it (the
// middle of the window, over a menu's middle button) while a player uses the
// keyboard: menus and boxes come in on their own first choice, drawn there,
// and Enter starts that choice. The pointer chooses once it moves or clicks.
// Every key the player presses moves the menu, however long a frame runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/flow/menu_screens.h"
#include "frontend/frontend_manager.h"
#include "frontend/message_box.h"
#include "frontend/screen_manager.h"
#include "platform/fake/fake_render.h"
#include "render/cursor.h"
#include "render/renderer2d.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "support/drawn_rects.h"
#include "support/frontend_rig.h"

namespace {

using platform::InputKey;
using testing_support::DrawnRect;
using testing_support::FrontendRig;

constexpr int kMiddleX = 640, kMiddleY = 360;  // pixels of the rig's 1280 x 720 window
constexpr int kFramesToArrive = 400;           // a song select's slow fade
constexpr int kSlideFrames = 20;               // the menu's buttons slide in over 0.3 s

platform::RenderTextureId TextureOf(const glScene::Node* node) {
  const auto* sprite = dynamic_cast<const glScene::Sprite*>(node);
  const glScene::Texture* texture = sprite ? sprite->GetTexture() : nullptr;
  return texture && texture->GetHandle() ? texture->GetHandle()->texture : 0;
}

// A rig whose pointer rests in the middle of the window from the first frame.
class RestingPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.SetPointer(kMiddleX, kMiddleY);
    ASSERT_TRUE(rig.Settle());
  }

  void Enter(const std::string& menu) {
    rig.Manager().GetScreenManager().GoToScreen(menu);
    ASSERT_TRUE(rig.RunUntilScreen(menu));
    rig.Frames(kSlideFrames);
  }

  // One frame drawn from a clean record.
  void DrawOneFrame() {
    rig.Device().ClearRecord();
    rig.Frame();
  }

  // The menu's pulsing highlight as drawn, and its buttons as drawn, top first.
  DrawnRect DrawnHighlight(const std::string& menu) {
    const platform::RenderTextureId texture = TextureOf(rig.FindNode(menu + "_HLButton"));
    EXPECT_NE(texture, 0u);
    const auto rects = testing_support::DrawnRectsOf(rig.Device(), texture);
    EXPECT_EQ(rects.size(), 1u) << menu << ": one highlight drawn";
    return rects.empty() ? DrawnRect{} : rects.front();
  }
  std::vector<DrawnRect> DrawnButtons(const std::string& menu) {
    std::vector<DrawnRect> buttons =
        testing_support::DrawnRectsOf(rig.Device(), TextureOf(rig.FindNode(menu + "_button01")));
    std::sort(buttons.begin(), buttons.end(), [](const DrawnRect& a, const DrawnRect& b) { return a.top < b.top; });
    return buttons;
  }
  int DrawnChoice(const std::string& menu) {
    DrawOneFrame();
    const DrawnRect highlight = DrawnHighlight(menu);
    const std::vector<DrawnRect> buttons = DrawnButtons(menu);
    for (size_t i = 0; i < buttons.size(); ++i)
      if (std::abs(buttons[i].CentreY() - highlight.CentreY()) < 1.0f &&
          std::abs(buttons[i].CentreX() - highlight.CentreX()) < 1.0f)
        return static_cast<int>(i);
    return -1;
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
};

// Regression: a menu's first pointer test ran as it came in, so the button
// under a pointer that had not moved became the choice (Quick Play opened on
// Versus, Single Player on Academy) and Enter started that mode.
TEST_F(RestingPointer, EveryMenuComesInOnItsFirstItemAndEnterStartsIt) {
  const char* const menus[] = {"MainMenu", "QuickPlay", "SinglePlayer", "Multiplayer", "Personalise", "Options"};
  for (const char* menu : menus) {
    SCOPED_TRACE(menu);
    Enter(menu);
    EXPECT_EQ(DrawnChoice(menu), 0) << "the highlight is drawn on the first button";
    auto* screen =
        dynamic_cast<Frontend::LyrvanGenericMenuScreen*>(rig.Manager().GetScreenManager().GetCurrentScreen());
    ASSERT_NE(screen, nullptr);
    const std::string first = screen->GetEntries().front().target;
    rig.Frame();  // the personalise menu takes no input in its first active frame
    const size_t from = rig.Trace().size();
    rig.Press(InputKey::Return);
    EXPECT_TRUE(rig.RunUntilScreen(first, kFramesToArrive) || rig.Visited(first, from))
        << "Enter led to " << rig.CurrentScreen() << ", not " << first;
  }
}

TEST_F(RestingPointer, KeysMoveTheChoiceAndThePointerChoosesOnceItMoves) {
  Enter("QuickPlay");
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Down);
  EXPECT_EQ(DrawnChoice("QuickPlay"), 2) << "the keys are not held back by the resting pointer";
  rig.SetPointer(kMiddleX + 3, kMiddleY + 2);  // a nudge, still over the middle button
  rig.Frame();
  EXPECT_EQ(DrawnChoice("QuickPlay"), 1);
  const size_t from = rig.Trace().size();
  rig.Press(InputKey::Return);
  EXPECT_TRUE(rig.RunUntilScreen("SongSelectVersus", kFramesToArrive) || rig.Visited("SongSelectVersus", from));
}

TEST_F(RestingPointer, AClickChoosesTheButtonUnderAPointerThatHasNotMoved) {
  Enter("QuickPlay");
  EXPECT_EQ(DrawnChoice("QuickPlay"), 0);
  const size_t from = rig.Trace().size();
  printf("cursor %f %f\n", rig.Manager().GetCursor()->GetX(), rig.Manager().GetCursor()->GetY());
  rig.Click();
  EXPECT_TRUE(rig.RunUntilScreen("SongSelectVersus", kFramesToArrive) || rig.Visited("SongSelectVersus", from))
      << "the click led to " << rig.CurrentScreen();
}

struct BoxAnswers {
  static void Record(void* context, int answer) { static_cast<std::vector<int>*>(context)->push_back(answer); }
};

// Regression: a box tested the pointer as it came in, so a pointer resting
// over its bottom button chose it and Enter answered with that button.
TEST_F(RestingPointer, ABoxComesInOnItsTopButtonUnderAPointerRestingOverAnother) {
  Enter("MainMenu");
  const int bottomButtonY = static_cast<int>(620.0f * 720.0f / 960.0f);  // the bottom button spans 553..653
  rig.SetPointer(kMiddleX, bottomButtonY);
  rig.Frames(3);  // it moved there before the box, and rests
  std::vector<int> answers;
  Frontend::MessageBoxW* box = rig.Manager().GetMessageBox();
  box->ShowTwoButtons("?", 382, 383, &BoxAnswers::Record, &answers);
  rig.Frames(3);
  EXPECT_EQ(box->GetSelectedButton(), 1) << "the top button";
  EXPECT_TRUE(answers.empty());
  rig.Press(InputKey::Return);
  EXPECT_EQ(answers, std::vector<int>{0}) << "Enter answers with the first label, the top button";
}

TEST_F(RestingPointer, AClickOnABoxButtonAnswersWithThatButton) {
  Enter("MainMenu");
  const int bottomButtonY = static_cast<int>(620.0f * 720.0f / 960.0f);
  rig.SetPointer(kMiddleX, bottomButtonY);
  rig.Frames(3);
  std::vector<int> answers;
  rig.Manager().GetMessageBox()->ShowTwoButtons("?", 382, 383, &BoxAnswers::Record, &answers);
  rig.Frames(3);
  rig.Click();
  EXPECT_EQ(answers, std::vector<int>{1}) << "the bottom button, the second label";
}

}  // namespace

namespace {

// Regression: the input kept only each key's state per frame, so on a loaded
// machine (or while a screen loaded) Down twice within one frame moved the
// menu once, and Down then Enter within one frame took the old choice.
TEST_F(RestingPointer, KeysPressedWithinOneLongFrameEachMoveTheMenuInTurn) {
  Enter("QuickPlay");
  auto* screen = dynamic_cast<Frontend::LyrvanGenericMenuScreen*>(rig.Manager().GetScreenManager().GetCurrentScreen());
  ASSERT_NE(screen, nullptr);
  ASSERT_GE(screen->GetEntries().size(), 3u);
  rig.TapWithinOneFrame({InputKey::Down, InputKey::Down});
  EXPECT_EQ(screen->GetMenu().GetSelectedIndex(), 1) << "one press a frame";
  EXPECT_EQ(DrawnChoice("QuickPlay"), 2) << "the second press moves in the next frame";
  rig.Frames(3);
  EXPECT_EQ(DrawnChoice("QuickPlay"), 2) << "and nothing more comes";

  rig.TapWithinOneFrame({InputKey::Up});
  rig.Frames(3);
  EXPECT_EQ(DrawnChoice("QuickPlay"), 1) << "a tap shorter than a frame moves once";

  const std::string target = screen->GetEntries()[2].target;
  const size_t from = rig.Trace().size();
  rig.TapWithinOneFrame({InputKey::Down, InputKey::Return});
  EXPECT_TRUE(rig.RunUntilScreen(target, kFramesToArrive) || rig.Visited(target, from))
      << "Down then Enter led to " << rig.CurrentScreen() << ", not " << target;
}

}  // namespace
