#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/pad.h"
#include "frontend/generic_menu.h"
#include "frontend/sound_events.h"
#include "platform/fake/fake_input.h"
#include "scene/component.h"
#include "scene/factory.h"
#include "scene/scene.h"

namespace {

using Frontend::glSceneButtonMenuItem;
using Frontend::LyrvanGenericMenu;
using platform::InputKey;
namespace Sound = Frontend::SoundEvent;

constexpr float kDt = 1.0f / 64.0f;  // seconds, exact in binary

// Five buttons 400 x 80 at x 600, y 100, 200, ... with a highlight, a mark
// and a second node per button.
const char kMenuScene[] = R"(
  CreateNodeGroup{name = 'Test_HLButton'}
  CreateNodeGroup{name = 'Test_SLButton'}
  for i = 1, 5 do
    CreateSprite{name = 'Test_button0' .. i, pos = {x = 600, y = 100 * i}, size = {x = 400, y = 80}}
    CreateNodeGroup{name = 'Test_text0' .. i}
    ConnectChild{parent = 'root', child = 'Test_button0' .. i}
  end
)";

class GenericMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetInputSuppressionTimer(0.0f);
    devices.mouse.clientWidth = 1707;
    devices.mouse.clientHeight = 960;
    InitInputAndPad(devices);
    {
      glScene::Factory factory(&scene);
      ASSERT_EQ(factory.RunString(kMenuScene), "");
    }
    scene.Update(0.0f);  // world matrices for the bounds
    Frontend::GenericMenuWorld world;
    world.activePad = [] { return GetPad(-1); };
    world.pointer = [this](float* x, float* y) {
      *x = pointerX;
      *y = pointerY;
      return true;
    };
    world.playSound = [this](int event) { sounds.push_back(event); };
    menu = std::make_unique<LyrvanGenericMenu>("Test", world);
    for (int i = 0; i < 5; ++i) {
      glSceneButtonMenuItem* item = menu->AddButton(/*greyOut=*/true);
      item->SetSecondNode(scene.FindComponentAs<glScene::Node>("Test_text0" + std::to_string(i + 1)));
    }
    menu->SetScene(&scene);
    menu->Reset(false);
    menu->Select(0);
    sounds.clear();
  }
  void TearDown() override { ShutdownInput(); }

  // One frame with only these keys down; the mouse moves when it is given.
  void Frame(std::initializer_list<InputKey> keys = {}) {
    devices.SetKeys(keys);
    UpdateInputs(kDt);
    menu->Update(kDt);
    devices.mouse.wheel = 0;
    devices.mouse.left = false;
  }
  void PointAt(float x, float y) {
    pointerX = x;
    pointerY = y;
    devices.mouse.x = static_cast<int>(x);
    devices.mouse.y = static_cast<int>(y);
  }

  platform::fake::FakeInputDevices devices;
  glScene::Scene scene;
  std::unique_ptr<LyrvanGenericMenu> menu;
  std::vector<int> sounds;
  float pointerX = -100.0f, pointerY = -100.0f;
};

TEST_F(GenericMenuTest, ButtonsAreFoundByNameAndTheHighlightFollowsTheSelection) {
  ASSERT_NE(menu->GetHighlightNode(), nullptr);
  EXPECT_FALSE(menu->GetHighlightNode()->IsVisible());
  EXPECT_FALSE(menu->GetSelectionNode()->IsVisible());
  for (int i = 0; i < 5; ++i) EXPECT_NE(menu->ButtonAt(i)->GetButtonNode(), nullptr) << i;
  menu->Select(2);
  EXPECT_EQ(menu->GetHighlightNode()->GetPosition().y, 300.0f);
  EXPECT_TRUE(menu->GetItem(2)->IsHighlighted());
  EXPECT_FALSE(menu->GetItem(0)->IsHighlighted());
}

TEST_F(GenericMenuTest, KeysSkipTheDisabledButtonAndWrapWithANavigateSoundEach) {
  menu->GetItem(2)->SetEnabled(false);
  struct Case {
    int from;
    InputKey key;
    int to;
  } cases[] = {{1, InputKey::Down, 3}, {0, InputKey::Up, 4}, {4, InputKey::Down, 0}, {3, InputKey::Up, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    menu->Select(c.from);
    Frame();
    sounds.clear();
    Frame({c.key});
    EXPECT_EQ(menu->GetSelectedIndex(), c.to);
    EXPECT_EQ(sounds, std::vector<int>{Sound::Navigate});
  }
}

TEST_F(GenericMenuTest, AWheelNotchUpChoosesThePreviousButton) {
  menu->Select(3);
  devices.mouse.wheel = 120;
  Frame();
  EXPECT_EQ(menu->GetSelectedIndex(), 2);
  EXPECT_EQ(sounds, std::vector<int>{Sound::Navigate});
}

TEST_F(GenericMenuTest, ThePointerSelectsAButtonOnceAsItEntersIt) {
  PointAt(100, 100);  // beside the buttons
  Frame();
  PointAt(800, 340);  // inside button 3 (y 300..380)
  Frame();
  EXPECT_EQ(menu->GetSelectedIndex(), 2);
  PointAt(820, 350);  // still inside
  Frame();
  EXPECT_EQ(sounds, std::vector<int>{Sound::Navigate});
  // A disabled button under the pointer is not chosen.
  menu->GetItem(3)->SetEnabled(false);
  PointAt(800, 440);
  Frame();
  EXPECT_EQ(menu->GetSelectedIndex(), 2);
}

// Regression: the highlight's refresh as the menu came in tested the pointer,
// so a pointer resting over a button (where the window or the last screen
// left it) became the choice without being touched.
TEST_F(GenericMenuTest, APointerRestingOverAButtonChoosesNothingUntilItMovesOrClicks) {
  PointAt(800, 340);  // over button 3, before the menu comes in
  Frame();
  Frame();
  menu->Reset(false);
  menu->Select(0);
  menu->RefreshHighlight();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(menu->GetSelectedIndex(), 0);
  EXPECT_EQ(menu->GetHighlightNode()->GetPosition().y, 100.0f);
  Frame({InputKey::Down});
  Frame();
  EXPECT_EQ(menu->GetSelectedIndex(), 1) << "keys move the choice under the resting pointer";
  sounds.clear();
  devices.mouse.left = true;
  Frame();
  EXPECT_EQ(menu->GetSelectedIndex(), 2) << "a click lands on the button under the pointer";
  EXPECT_EQ(sounds, (std::vector<int>{Sound::Navigate, Sound::MenuSelect}));

  menu->RefreshHighlight();  // back into focus: the pointer rests again
  menu->Select(0);
  Frame();
  EXPECT_EQ(menu->GetSelectedIndex(), 0);
  PointAt(801, 341);  // a nudge
  Frame();
  EXPECT_EQ(menu->GetSelectedIndex(), 2);
}

TEST_F(GenericMenuTest, AClickBesideTheButtonsIsNoChoice) {
  PointAt(100, 100);
  Frame();
  devices.mouse.left = true;
  Frame();
  EXPECT_TRUE(sounds.empty());
  // The keyboard's Accept selects with its sound.
  Frame();
  Frame({InputKey::Return});
  EXPECT_EQ(sounds, std::vector<int>{Sound::MenuSelect});
}

TEST_F(GenericMenuTest, DisabledButtonsOfAGreyOutMenuTurnGrey) {
  glSceneButtonMenuItem* item = menu->ButtonAt(1);
  item->SetEnabled(false);
  EXPECT_EQ(item->GetButtonNode()->GetColor(), glSceneButtonMenuItem::kGreyButton);
  EXPECT_EQ(item->GetSecondNode()->GetColor(), glSceneButtonMenuItem::kGreySecond);
  item->SetEnabled(true);
  EXPECT_EQ(item->GetButtonNode()->GetColor(), 0xFFFFFFFFu);
  EXPECT_EQ(item->GetSecondNode()->GetColor(), 0xFFFFFFFFu);
}

// Regression: the pulse ran the highlight's alpha down to 0 once a cycle, so
// the choice vanished from the screen for a moment every two seconds.
TEST_F(GenericMenuTest, TheHighlightPulsesWhileActiveNeverFadingOutAndVanishesWhenNot) {
  for (int i = 0; i < 16; ++i) Frame();  // a quarter second down from 1
  EXPECT_EQ(menu->GetHighlightNode()->GetColor() & 0xFFu, Frontend::PulseAlpha(0.75f));
  uint32_t lowest = 255, highest = 0;
  for (int i = 0; i < 3 * 64; ++i) {  // three seconds: a whole cycle and more
    Frame();
    const uint32_t alpha = menu->GetHighlightNode()->GetColor() & 0xFFu;
    lowest = std::min(lowest, alpha);
    highest = std::max(highest, alpha);
  }
  EXPECT_GE(lowest, static_cast<uint32_t>(Frontend::kPulseAlphaFloor * 255.0f) - 1) << "always visible";
  EXPECT_EQ(highest, 255u);
  menu->SetActive(false);
  Frame();
  EXPECT_EQ(menu->GetHighlightNode()->GetColor() & 0xFFu, 0u);
}

TEST_F(GenericMenuTest, EveryButtonClicksAsItAppearsAndAMenuWithoutNodesStillMoves) {
  menu->Reset(true);
  EXPECT_EQ(sounds, std::vector<int>{Sound::MenuTransitionOn});
  sounds.clear();
  for (int i = 0; i < 40; ++i) menu->UpdateAppear(kDt);
  EXPECT_EQ(sounds, std::vector<int>(5, Sound::MenuTranClick));
  // Without its scene the menu still keeps a choice.
  menu->SetScene(nullptr);
  menu->Reset(false);
  menu->Select(0);
  menu->MoveSelection(+1);
  EXPECT_EQ(menu->GetSelectedIndex(), 1);
}

TEST_F(GenericMenuTest, LeavingMarksTheChosenButtonUnlessTheMenuKeepsItsOwnMark) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    menu->Reset(false);
    menu->Select(3);
    menu->RefreshHighlight();
    EXPECT_TRUE(menu->GetHighlightNode()->IsVisible());
    menu->SetKeepSelection(keep);
    sounds.clear();
    menu->OnDeactivate();
    EXPECT_EQ(sounds, std::vector<int>{Sound::MenuTransitionOff});
    EXPECT_FALSE(menu->GetHighlightNode()->IsVisible());
    EXPECT_EQ(menu->GetSelectionNode()->IsVisible(), !keep);
    if (!keep) {
      EXPECT_EQ(menu->GetSelectionNode()->GetPosition().y, 400.0f);
    }
  }
}

TEST_F(GenericMenuTest, GoingBackForgetsTheNodesOfTheSceneThatIsGoing) {
  menu->OnBack();
  EXPECT_EQ(sounds, std::vector<int>{Sound::Back});
  EXPECT_EQ(menu->GetHighlightNode(), nullptr);
  EXPECT_EQ(menu->ButtonAt(0)->GetButtonNode(), nullptr);
  // Updating and moving afterwards touch no node.
  menu->MoveSelection(+1);
  Frame({InputKey::Down});
  menu->OnDeactivate();
  EXPECT_EQ(menu->GetSelectedIndex(), 2);
}

}  // namespace
