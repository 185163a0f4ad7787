/*
 * Tests how the message box handles input, without drawing. A fake input device gives keys, wheel
 * and mouse each frame, the box reads them in HandleInput, and an answer reaches Record as the
 * position of the chosen label in the order the labels were given. The auto-close timer and the
 * overlay flag are static and outlive a box, so SetUp and TearDown both reset them. Frame is the
 * only way input reaches the box.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/pad.h"
#include "frontend/message_box.h"
#include "frontend/screen_manager.h"
#include "platform/fake/fake_input.h"
#include "render/cursor.h"
#include "render/screen_entity.h"

namespace {

using Frontend::MessageBoxW;
using platform::InputKey;

// At this step the fifteen-second countdown takes 15 × 30 = 450 frames.
constexpr float kDt = 1.0f / 30.0f;  // seconds
// Label ids passed to Show; the world's text lookup below turns each one into "label <id>".
constexpr int kYes = 382, kNo = 383, kOk = 380;

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageBoxW::ResetSharedState();
    SetInputSuppressionTimer(0.0f);
    devices.mouse.clientWidth = 1707;
    devices.mouse.clientHeight = 960;
    // The pointer starts where no button lies, so hovering cannot change the selection that the
    // key tests expect.
    devices.mouse.x = 10;  // far from any button
    devices.mouse.y = 10;
    InitInputAndPad(devices);
    cursor = std::make_unique<Cursor>(std::make_unique<TextureRenderer>(nullptr),
                                      std::make_unique<TextureRenderer>(nullptr), 32.0f, 32.0f);
    Frontend::ScreenWorld world;
    world.screens = &manager;
    Frontend::MessageBoxWorld boxWorld;
    boxWorld.activePad = [] { return GetPad(-1); };
    boxWorld.cursor = cursor.get();
    // Each label reads "label <id>", so a test can tell which id sits on which button.
    boxWorld.text = [](int id) { return "label " + std::to_string(id); };
    boxWorld.frameDelta = [] { return kDt; };
    box = std::make_unique<MessageBoxW>("Box", world, boxWorld);
    // One input step with no keys runs before any box is shown.
    Frame();
  }
  void TearDown() override {
    box.reset();
    ShutdownInput();
    MessageBoxW::ResetSharedState();
  }

  // One input step with only these keys down.
  void Frame(std::initializer_list<InputKey> keys = {}) {
    devices.SetKeys(keys);
    UpdateInputs(kDt);
    cursor->Update();  // the frontend moves the cursor every frame
    // Nothing else calls HandleInput, so a box acts only inside Frame.
    if (box) box->HandleInput();
    // The wheel and the left button are cleared after the box has read them, so one notch or one
    // click counts for one frame only.
    devices.mouse.wheel = 0;
    devices.mouse.left = false;
  }
  // Static trampoline for the box's callback; the context pointer is this fixture.
  static void Record(void* context, int answer) { static_cast<MessageBoxTest*>(context)->answers.push_back(answer); }

  platform::fake::FakeInputDevices devices;
  Frontend::ScreenManager manager;
  std::unique_ptr<Cursor> cursor;
  std::unique_ptr<MessageBoxW> box;
  std::vector<int> answers;
};

// Button 0 is the bottom one, so the top button holds the first label and is selected at first;
// the answer is labels − 1 − button. For example, with three labels, Down twice moves from button
// 2 to button 0, which gives answer 2.
TEST_F(MessageBoxTest, AnswersAreThePositionOfTheChosenLabelInTheOrderGiven) {
  struct Case {
    const char* what;
    int labels;                     // 1, 2 or 3 labels
    std::vector<InputKey> presses;  // one press per frame
    int answer;
  } cases[] = {
      {"two, accept the first (top)", 2, {InputKey::Return}, 0},
      {"two, up wraps to the bottom", 2, {InputKey::Up, InputKey::Return}, 1},
      {"two, down moves to the bottom", 2, {InputKey::Down, InputKey::Return}, 1},
      {"two, down twice wraps to the top", 2, {InputKey::Down, InputKey::Down, InputKey::Return}, 0},
      {"three, down twice reaches the last", 3, {InputKey::Down, InputKey::Down, InputKey::Return}, 2},
      {"three, up wraps to the last", 3, {InputKey::Up, InputKey::Return}, 2},
      {"one, moves stay on it", 1, {InputKey::Up, InputKey::Down, InputKey::Return}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answers.clear();
    box->Show("Question?", kYes, c.labels >= 2 ? kNo : MessageBoxW::kNoLabel,
              c.labels >= 3 ? kOk : MessageBoxW::kNoLabel, &MessageBoxTest::Record, this);
    EXPECT_EQ(box->GetButtonCount(), c.labels);
    EXPECT_EQ(box->GetSelectedButton(), c.labels - 1);  // the top button
    EXPECT_EQ(box->GetButtonLabel(c.labels - 1), "label 382");
    // Each press is followed by a frame with no keys, so the same key is released between two
    // presses.
    for (InputKey key : c.presses) {
      Frame({key});
      Frame();
    }
    // The box closes on the accept frame, and the callback has run by the frame after it.
    EXPECT_FALSE(box->IsShowing());
    EXPECT_EQ(answers, std::vector<int>{c.answer});
  }
}

TEST_F(MessageBoxTest, TheWheelMovesTheSelectionLikeTheKeys) {
  box->ShowTwoButtons("Question?", kYes, kNo, &MessageBoxTest::Record, this);
  devices.mouse.wheel = 120;  // one notch: the button below
  Frame();
  EXPECT_EQ(box->GetSelectedButton(), 0);
  // The opposite notch moves the selection back up to the top button.
  devices.mouse.wheel = -120;
  Frame();
  EXPECT_EQ(box->GetSelectedButton(), 1);
}

// The countdown answers with button 1. With two labels that is the first label (answer 0), with
// three it is the middle label (answer 1), and a box with one label uses its only button.
TEST_F(MessageBoxTest, AutoCloseCountsDownFifteenSecondsThenAnswersWithTheSecondButtonFromTheBottom) {
  struct Case {
    int labels;
    int answer;
  } cases[] = {
      {2, 0},  // button 1 of two is the first label
      {3, 1},
      {1, 0},  // a one-button box closes on its only button
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.labels);
    answers.clear();
    // Here -1 gives no label, as it does for the box without buttons below.
    box->Show("Wait", kYes, c.labels >= 2 ? kNo : -1, c.labels >= 3 ? kOk : -1, &MessageBoxTest::Record, this);
    box->StartAutoCloseTimer();
    int frames = 0;
    // The cap of 1000 frames ends the loop if the box never closes.
    while (box->IsShowing() && frames < 1000) {
      Frame();
      ++frames;
    }
    // 15 s of 1/30 s frames close it, and the answer comes at the next input step.
    EXPECT_NEAR(frames, 15 * 30 + 1, 1);
    EXPECT_EQ(answers, std::vector<int>{c.answer});
    // After closing, the shared timer stands at the full time again, ready for the next box.
    EXPECT_EQ(MessageBoxW::GetAutoCloseTimer(), MessageBoxW::kAutoCloseSeconds);
  }
}

// Accepting on the second frame stops the countdown at once, and the timer is already back at full
// on that frame; the answer arrives one frame later.
TEST_F(MessageBoxTest, AcceptStopsTheCountdown) {
  box->ShowTwoButtons("Wait", kYes, kNo, &MessageBoxTest::Record, this);
  box->StartAutoCloseTimer();
  Frame();
  Frame({InputKey::Return});
  EXPECT_EQ(MessageBoxW::GetAutoCloseTimer(), MessageBoxW::kAutoCloseSeconds);
  Frame();
  EXPECT_EQ(answers, std::vector<int>{0});
}

TEST_F(MessageBoxTest, BlockedButtonsAreClearedWhileItShowsAndGivenBackWhenItCloses) {
  Pad* pad = GetPad(0);
  // Any nonzero mask will do here; the test only checks that the mask is cleared and then comes
  // back unchanged.
  pad->SetBlocked(0xEFFF);
  box->ShowOneButton("Note", kOk, nullptr, nullptr);
  EXPECT_EQ(pad->GetBlocked(), 0u);
  Frame({InputKey::Return});
  // The mask comes back on the accept frame, one frame before IsShowing turns false.
  EXPECT_EQ(pad->GetBlocked(), 0xEFFFu);
  Frame();
  EXPECT_FALSE(box->IsShowing());
}

// The bottom button spans y 553 to 653 and the top one spans 468 to 568, so they overlap from 553
// to 568. The test uses y 640 and y 480, which each lie in one button only.
TEST_F(MessageBoxTest, PointerSelectsTheButtonUnderItAndAClickBesideTheButtonsIsIgnored) {
  box->ShowTwoButtons("Question?", kYes, kNo, &MessageBoxTest::Record, this);
  // Over the bottom button (y 553..653).
  devices.mouse.x = 855;
  devices.mouse.y = 640;
  Frame();
  EXPECT_EQ(box->GetSelectedButton(), 0);
  // A click far from the buttons does nothing.
  devices.mouse.x = 100;
  devices.mouse.y = 100;
  Frame();
  // The first Frame after setting the button carries the click, and the frame after it lets any
  // answer arrive.
  devices.mouse.left = true;
  Frame();
  Frame();
  EXPECT_TRUE(box->IsShowing());
  EXPECT_TRUE(answers.empty());
  // A click on the top button (y 468..568, above the overlap) answers it.
  devices.mouse.x = 700;
  devices.mouse.y = 480;
  Frame();
  devices.mouse.left = true;
  Frame();
  Frame();
  // The top button holds the first label, so its answer is 0.
  EXPECT_EQ(answers, std::vector<int>{0});
}

// 328 bytes is 164 whole two-byte letters, so the expected prefix ends on a letter boundary.
TEST_F(MessageBoxTest, LongTextIsCutOnAWholeCharacter) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "\xD1\x8F";  // 400 bytes of two-byte letters
  box->ShowOneButton(text, kOk, nullptr, nullptr);
  EXPECT_EQ(box->GetText().size(), 328u);
  EXPECT_EQ(box->GetText(), text.substr(0, 328));
}

TEST_F(MessageBoxTest, ABoxWithoutButtonsStaysUntilClosedAndCallsNothing) {
  // With no label ids there are no buttons, and accept has nothing to choose.
  box->Show("Saving...", -1, -1, -1, &MessageBoxTest::Record, this);
  EXPECT_EQ(box->GetButtonCount(), 0);
  Frame({InputKey::Return});
  Frame();
  EXPECT_TRUE(box->IsShowing());
  // Only Close ends a box without buttons, and closing this way calls the callback with nothing.
  box->Close();
  Frame();
  EXPECT_FALSE(box->IsShowing());
  EXPECT_TRUE(answers.empty());
}

TEST_F(MessageBoxTest, OverlayClearedForOneBoxComesBackWhenItCloses) {
  // The overlay is turned off before Show, and Close turns it back on.
  MessageBoxW::SetOverlayEnabled(false);
  box->ShowOneButton("Note", kOk, nullptr, nullptr);
  EXPECT_FALSE(MessageBoxW::IsOverlayEnabled());
  box->Close();
  EXPECT_TRUE(MessageBoxW::IsOverlayEnabled());
}

}  // namespace
