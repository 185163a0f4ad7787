// The pad over fake input devices: buttons from keys, controller and mouse; key
// presses queued between updates, held back for the next taker and dropped
// where input is not taken; exclusive, blocked and suppressed presses; the
// controller coming and going; the pointer; the input layer's own life.
//
// Sections, in order: Buttons from the devices; Queued key presses; Exclusive,
// blocked, consumed and suppressed presses; The controller; The pointer; The
// input layer.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/pad.h"
#include "platform/fake/fake_input.h"

namespace {

using platform::InputKey;
namespace CB = platform::ControllerButton;
namespace PB = PadButton;

constexpr float kFrame = 1.0f / 60.0f;

// One frame of device state and what the pad must make of it.
struct Frame {
  std::vector<InputKey> keys = {};
  bool numLock = false;
  uint16_t buttons = 0;
  int16_t leftX = 0, leftY = 0, rightX = 0, rightY = 0;
  bool mouseLeft = false, mouseRight = false;
  bool focused = true;
  bool attached = true;
  uint32_t held = 0;
  uint32_t pressed = 0;
  uint32_t released = 0;
};

class PadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devices.controllerPresent = true;
    devices.mouse.clientWidth = 800;
    devices.mouse.clientHeight = 600;
    SetInputSuppressionTimer(0.0f);
    InitInputAndPad(devices);
    pad = GetPad(0);
    ASSERT_NE(pad, nullptr);
  }
  void TearDown() override { ShutdownInput(); }

  void Apply(const Frame& frame) {
    devices.keyboard = platform::KeyboardState{};
    for (InputKey key : frame.keys) devices.keyboard.down[static_cast<int>(key)] = true;
    devices.keyboard.numLock = frame.numLock;
    devices.controller = {frame.buttons, frame.leftX, frame.leftY, frame.rightX, frame.rightY};
    devices.mouse.left = frame.mouseLeft;
    devices.mouse.right = frame.mouseRight;
    devices.focused = frame.focused;
    devices.controllerAttached = frame.attached;
    UpdateInputs(kFrame);
  }

  void Run(const std::vector<Frame>& frames) {
    for (size_t i = 0; i < frames.size(); ++i) {
      Apply(frames[i]);
      EXPECT_EQ(pad->GetHeld(), frames[i].held) << "held, frame " << i;
      EXPECT_EQ(pad->GetPressed(), frames[i].pressed) << "pressed, frame " << i;
      EXPECT_EQ(pad->GetReleased(), frames[i].released) << "released, frame " << i;
    }
  }

  platform::fake::FakeInputDevices devices;
  Pad* pad = nullptr;
};

// --- Buttons from the devices ------------------------------------------------

TEST_F(PadTest, DeviceStatesMapToButtons) {
  struct Case {
    const char* name;
    Frame frame;
  };
  const Case cases[] = {
      {"left and right arrows", {.keys = {InputKey::Left, InputKey::Right}, .held = PB::Left}},
      {"up and down arrows", {.keys = {InputKey::Down, InputKey::Up}, .held = PB::Up}},
      {"right arrow alone", {.keys = {InputKey::Right}, .held = PB::Right}},
      {"escape", {.keys = {InputKey::Escape}, .held = PB::Back | PB::Start}},
      {"keypad 8, num lock on", {.keys = {InputKey::Keypad8}, .numLock = true, .held = 0}},
      {"keypad 8, num lock off", {.keys = {InputKey::Keypad8}, .held = PB::Up}},
      {"keypad 8 and up arrow", {.keys = {InputKey::Keypad8, InputKey::Up}, .held = PB::Up}},
      {"keypad 2 and up arrow", {.keys = {InputKey::Keypad2, InputKey::Up}, .held = PB::Up}},
      {"keypad 4 and 6", {.keys = {InputKey::Keypad4, InputKey::Keypad6}, .held = PB::Left}},
      {"keypad 6 and left arrow", {.keys = {InputKey::Keypad6, InputKey::Left}, .held = PB::Left}},
      {"keypad 2 and 6", {.keys = {InputKey::Keypad2, InputKey::Keypad6}, .held = PB::Down | PB::Right}},
      {"digits, Q, backspace",
       {.keys = {InputKey::Digit1, InputKey::Digit2, InputKey::Q, InputKey::Backspace},
        .held = PB::X | PB::Y | PB::Select | PB::Erase}},
      {"enter", {.keys = {InputKey::Return}, .held = PB::Accept}},
      {"keypad enter", {.keys = {InputKey::KeypadEnter}, .held = PB::Accept}},
      {"mouse buttons", {.mouseLeft = true, .mouseRight = true, .held = PB::Accept | PB::Back}},
      {"face buttons",
       {.buttons = CB::A | CB::B | CB::X | CB::Y | CB::Start | CB::Back,
        .held = PB::Accept | PB::Back | PB::X | PB::Y | PB::Start | PB::Select}},
      {"d-pad left and right", {.buttons = CB::DpadLeft | CB::DpadRight, .held = PB::Left}},
      {"d-pad up and down", {.buttons = CB::DpadUp | CB::DpadDown, .held = PB::Up}},
      {"d-pad left, stick right", {.buttons = CB::DpadLeft, .leftX = 20000, .held = PB::Left | PB::Right}},
      {"d-pad down, keyboard up", {.keys = {InputKey::Up}, .buttons = CB::DpadDown, .held = PB::Up | PB::Down}},
      {"stick inside the dead zone", {.leftX = 7849, .leftY = -7849, .held = 0}},
      {"stick right past it", {.leftX = 7850, .held = PB::Right}},
      {"stick left past it", {.leftX = -7850, .held = PB::Left}},
      {"stick up", {.leftY = 7850, .held = PB::Up}},
      {"stick down", {.leftY = -7850, .held = PB::Down}},
      {"right stick gives no buttons", {.rightX = 30000, .rightY = 30000, .held = 0}},
      {"no focus: keyboard and mouse give nothing",
       {.keys = {InputKey::Return}, .buttons = CB::B, .mouseLeft = true, .focused = false, .held = PB::Back}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShutdownInput();
    InitInputAndPad(devices);
    pad = GetPad(0);
    Frame frame = c.frame;
    frame.pressed = frame.held;
    Run({frame});
  }
}

TEST_F(PadTest, StickModes) {
  struct Case {
    int stick;
    int32_t mode;
    int16_t x, y;
    uint32_t held;
  };
  const Case cases[] = {
      {0, StickMode::FaceButtons, -8000, 0, PB::X},
      {0, StickMode::FaceButtons, 8000, 0, PB::Back},
      {0, StickMode::FaceButtons, 0, -8000, PB::Accept},
      {0, StickMode::FaceButtons, 0, 8000, PB::Y},
      {1, StickMode::Directions, -8000, 8000, PB::Left | PB::Up},
      {0, StickMode::None, -8000, 8000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stick " << c.stick << " mode " << c.mode << " " << c.x << "," << c.y);
    ShutdownInput();
    InitInputAndPad(devices);
    pad = GetPad(0);
    EXPECT_EQ(pad->GetStickMode(0), StickMode::Directions);
    EXPECT_EQ(pad->GetStickMode(1), StickMode::None);
    pad->SetStickMode(c.stick, c.mode);
    Frame frame;
    (c.stick == 0 ? frame.leftX : frame.rightX) = c.x;
    (c.stick == 0 ? frame.leftY : frame.rightY) = c.y;
    frame.held = frame.pressed = c.held;
    Run({frame});
  }
}

TEST_F(PadTest, EdgesAcrossFramesAndNoAutoRepeat) {
  std::vector<Frame> frames = {
      {.held = 0},
      {.keys = {InputKey::Return}, .held = PB::Accept, .pressed = PB::Accept},
      {.keys = {InputKey::Return}, .held = PB::Accept},
      {.keys = {InputKey::Return}, .buttons = CB::A, .held = PB::Accept},  // a second source changes nothing
      {.buttons = CB::A, .held = PB::Accept},
      {.buttons = CB::DpadDown, .held = PB::Down, .pressed = PB::Down, .released = PB::Accept},
      {.held = 0, .released = PB::Down},
      {.held = 0},
  };
  // Held for two seconds: still only the one press.
  for (int i = 0; i < 120; ++i)
    frames.push_back({.keys = {InputKey::Left}, .held = PB::Left, .pressed = i == 0 ? PB::Left : 0u});
  Run(frames);
}

// --- Queued key presses ------------------------------------------------------

// Key events between two updates, as a frame that ran long saw them.
struct KeyEvent {
  enum Kind { Press, Release, Tap } kind;
  InputKey key;
};
// One update: the events before it, and what the pad must make of them.
struct KeyUpdate {
  std::vector<KeyEvent> events;
  uint32_t pressed;
  uint32_t held;
};

// Regression: the pad kept only each key's state per update, so two presses of
// a key within one long frame (a loaded machine, a screen loading, keys sent
// by a script) gave one press, and a key released and pressed again while a
// frame ran gave none. Every press now comes out, one per update, in order.
TEST_F(PadTest, EveryKeyPressComesOutOncePerUpdateInOrder) {
  using K = KeyEvent;
  struct Case {
    const char* name;
    std::vector<KeyUpdate> updates;
  };
  const Case cases[] = {
      {"two taps of Down in one frame: two presses over two updates",
       {{{{K::Tap, InputKey::Down}, {K::Tap, InputKey::Down}}, PB::Down, PB::Down}, {{}, PB::Down, 0}, {{}, 0, 0}}},
      {"three presses of Down in one frame",
       {{{{K::Tap, InputKey::Down}, {K::Tap, InputKey::Down}, {K::Press, InputKey::Down}}, PB::Down, PB::Down},
        {{}, PB::Down, PB::Down},
        {{}, PB::Down, PB::Down},
        {{}, 0, PB::Down}}},
      {"a tap shorter than a frame: one press",
       {{{{K::Tap, InputKey::Return}}, PB::Accept, PB::Accept}, {{}, 0, 0}, {{}, 0, 0}}},
      {"Down then Enter in one frame: Down first, then Enter",
       {{{{K::Tap, InputKey::Down}, {K::Tap, InputKey::Return}}, PB::Down, PB::Down | PB::Accept},
        {{}, PB::Accept, 0},
        {{}, 0, 0}}},
      {"a held key presses once (no repeat)",
       {{{{K::Press, InputKey::Left}}, PB::Left, PB::Left},
        {{}, 0, PB::Left},
        {{}, 0, PB::Left},
        {{{K::Release, InputKey::Left}}, 0, 0}}},
      {"a held key released and pressed again within one frame presses again",
       {{{{K::Press, InputKey::Return}}, PB::Accept, PB::Accept},
        {{{K::Release, InputKey::Return}, {K::Press, InputKey::Return}}, PB::Accept, PB::Accept},
        {{}, 0, PB::Accept}}},
      {"Escape tapped: Back and Start together, once",
       {{{{K::Tap, InputKey::Escape}}, PB::Back | PB::Start, PB::Back | PB::Start}, {{}, 0, 0}}},
      {"Right while Left is held gives nothing, as the held Left wins",
       {{{{K::Press, InputKey::Left}}, PB::Left, PB::Left}, {{{K::Press, InputKey::Right}}, 0, PB::Left}}},
      {"numeric-pad 8 while Up is held gives nothing",
       {{{{K::Press, InputKey::Up}}, PB::Up, PB::Up}, {{{K::Press, InputKey::Keypad8}}, 0, PB::Up}}},
      {"the second Enter key while the first is held gives nothing",
       {{{{K::Press, InputKey::Return}}, PB::Accept, PB::Accept},
        {{{K::Press, InputKey::KeypadEnter}}, 0, PB::Accept}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShutdownInput();
    devices.keyboard = platform::KeyboardState{};
    InitInputAndPad(devices);
    pad = GetPad(0);
    for (size_t i = 0; i < c.updates.size(); ++i) {
      for (const KeyEvent& event : c.updates[i].events) {
        if (event.kind == KeyEvent::Press) devices.PressKey(event.key);
        if (event.kind == KeyEvent::Release) devices.ReleaseKey(event.key);
        if (event.kind == KeyEvent::Tap) devices.TapKey(event.key);
      }
      UpdateInputs(kFrame);
      EXPECT_EQ(pad->GetPressed(), c.updates[i].pressed) << "pressed, update " << i;
      EXPECT_EQ(pad->GetHeld(), c.updates[i].held) << "held, update " << i;
    }
  }
}

// Queued presses belong to the moment they were made: input suppression and a
// window without the focus drop them instead of handing them out later, and a
// button held on the controller is not pressed again by its key.
TEST_F(PadTest, QueuedKeyPressesAreDroppedWhereInputIsNotTaken) {
  devices.TapKey(InputKey::Down);
  devices.TapKey(InputKey::Down);
  devices.TapKey(InputKey::Down);
  SetInputSuppressionTimer(kFrame / 2);
  UpdateInputs(kFrame);
  EXPECT_EQ(pad->GetPressed(), 0u);
  UpdateInputs(kFrame);
  EXPECT_EQ(pad->GetPressed(), 0u) << "pressed while suppressed";

  devices.TapKey(InputKey::Up);
  devices.TapKey(InputKey::Up);
  UpdateInputs(kFrame);
  EXPECT_EQ(pad->GetPressed(), PB::Up);
  devices.focused = false;
  UpdateInputs(kFrame);
  devices.focused = true;
  UpdateInputs(kFrame);
  EXPECT_EQ(pad->GetPressed(), 0u) << "pressed for a window that lost the focus";

  devices.controller.buttons = CB::A;
  UpdateInputs(kFrame);
  EXPECT_EQ(pad->GetPressed(), PB::Accept);
  devices.TapKey(InputKey::Return);
  UpdateInputs(kFrame);
  EXPECT_EQ(pad->GetPressed(), 0u) << "Accept is held on the controller";
}

// Regression: the pad handed out one queued press an update and dropped it
// when nobody read it, so a key pressed while one screen went and the next
// came in was lost. An update whose input nobody takes holds its press back:
// it comes out again, ahead of the later ones, at the update that takes input,
// and a press taken comes out once. The queue keeps its 32 (the newest go).
TEST_F(PadTest, APressHeldBackComesOutAgainInOrderAndATakenPressOnlyOnce) {
  devices.TapKey(InputKey::Down);
  devices.TapKey(InputKey::Return);
  UpdateInputs(kFrame);
  ASSERT_EQ(pad->GetPressed(), PB::Down);
  pad->HoldBackKeyPress();  // a screen coming in
  EXPECT_EQ(pad->GetPressed(), 0u) << "a press held back is not pressed in this update";
  pad->HoldBackKeyPress();  // a second call in the update changes nothing
  devices.TapKey(InputKey::Up);
  UpdateInputs(kFrame);
  EXPECT_EQ(pad->GetPressed(), PB::Down);
  pad->HoldBackKeyPress();
  const uint32_t taken[] = {PB::Down, PB::Accept, PB::Up, 0, 0};
  for (size_t i = 0; i < std::size(taken); ++i) {
    UpdateInputs(kFrame);
    EXPECT_EQ(pad->GetPressed(), taken[i]) << "update " << i << " after the screen came in";
  }

  // A controller press is a state: holding a key press back leaves it pressed.
  devices.TapKey(InputKey::Down);
  devices.controller.buttons = CB::A;
  UpdateInputs(kFrame);
  pad->HoldBackKeyPress();
  EXPECT_EQ(pad->GetPressed(), PB::Accept);
  devices.controller.buttons = 0;
  UpdateInputs(kFrame);
  EXPECT_EQ(pad->GetPressed(), PB::Down);

  // The queue holds 32 (a 33rd press goes) and a press held back keeps its
  // place among them: the first out again, then the other 31.
  for (int i = 0; i < kMaxQueuedKeyPresses + 1; ++i) devices.TapKey(i == 0 ? InputKey::Left : InputKey::Right);
  UpdateInputs(kFrame);
  ASSERT_EQ(pad->GetPressed(), PB::Left);
  pad->HoldBackKeyPress();
  int rights = 0;
  UpdateInputs(kFrame);
  EXPECT_EQ(pad->GetPressed(), PB::Left);
  for (int i = 0; i < 2 * kMaxQueuedKeyPresses; ++i) {
    UpdateInputs(kFrame);
    rights += pad->GetPressed() == PB::Right;
  }
  EXPECT_EQ(rights, kMaxQueuedKeyPresses - 1);  // 32 held, less the Left
}

// Presses held back for a screen still belong to their moment: suppression and
// a window that lost the focus drop them as they drop the rest of the queue.
TEST_F(PadTest, PressesHeldBackAreDroppedBySuppressionAndALostFocus) {
  struct Case {
    const char* name;
    std::function<void()> drop;
  };
  const Case cases[] = {
      {"suppressed", [] { SetInputSuppressionTimer(kFrame / 2); }},
      {"lost focus", [this] { devices.focused = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    devices.TapKey(InputKey::Down);
    devices.TapKey(InputKey::Up);
    UpdateInputs(kFrame);
    pad->HoldBackKeyPress();
    c.drop();
    UpdateInputs(kFrame);
    pad->HoldBackKeyPress();
    devices.focused = true;
    for (int i = 0; i < 3; ++i) {
      UpdateInputs(kFrame);
      EXPECT_EQ(pad->GetPressed(), 0u) << "update " << i;
    }
  }
}

// Regression: the save check's 0.2 s pause on leaving cleared the pad, so the
// title lost the keys a quick player pressed as it came in. A hold presses
// nothing for its time and keeps every key pressed meanwhile, in order, for
// the first updates after it; a button held through it does not press again,
// and what a box blocked is live again.
TEST_F(PadTest, HeldInputPressesNothingThenGivesEveryKeyInOrder) {
  SetBlockedButtonsAllPads(PB::Accept);  // a silent box's block ends with it
  SetInputHoldTimer(3 * kFrame + kFrame / 2);
  devices.TapKey(InputKey::Return);
  UpdateInputs(kFrame);
  EXPECT_EQ(pad->GetPressed(), 0u);
  devices.TapKey(InputKey::Down);
  devices.controller.buttons = CB::B;  // a controller button is a state: held through, not pressed after
  UpdateInputs(kFrame);
  EXPECT_EQ(pad->GetPressed(), 0u);
  EXPECT_TRUE(pad->IsHeld(PB::Back));
  UpdateInputs(kFrame);
  UpdateInputs(kFrame);
  EXPECT_EQ(pad->GetPressed(), 0u) << "still held";
  const uint32_t after[] = {PB::Accept, PB::Down, 0};
  for (size_t i = 0; i < std::size(after); ++i) {
    UpdateInputs(kFrame);
    EXPECT_EQ(pad->GetPressed(), after[i]) << "update " << i << " after the hold";
  }
  EXPECT_EQ(pad->GetHeld(), PB::Back);
}

// Regression: a box answered with Enter, over a pause menu busy in the same
// frame, had that Enter held back and handed out again, so the menu chose
// its item and asked again. A press consumed stays consumed.
TEST_F(PadTest, AKeyPressConsumedIsNotHeldBackForAnotherTaker) {
  devices.TapKey(InputKey::Return);
  devices.TapKey(InputKey::Down);
  UpdateInputs(kFrame);
  pad->ClearPressed(PB::Accept);  // the box took it
  pad->HoldBackKeyPress();        // the screen under it is busy
  UpdateInputs(kFrame);
  EXPECT_EQ(pad->GetPressed(), PB::Down);
  UpdateInputs(kFrame);
  EXPECT_EQ(pad->GetPressed(), 0u);
}

// --- Exclusive, blocked, consumed and suppressed presses ---------------------

TEST_F(PadTest, ExclusivePressesCancelEachOther) {
  Apply({.keys = {InputKey::Return, InputKey::Down}});
  EXPECT_FALSE(pad->IsPressed(PB::Accept, true));
  EXPECT_TRUE(pad->IsPressed(PB::Accept));
  EXPECT_TRUE(pad->IsPressed(PB::Accept | PB::Down, true));
  pad->SetBlocked(PB::Down);  // a blocked press does not cancel
  EXPECT_TRUE(pad->IsPressed(PB::Accept, true));
}

TEST_F(PadTest, BlockedButtonsAreIgnoredAndClearUnblocks) {
  Apply({.keys = {InputKey::Return}, .buttons = CB::DpadDown});
  SetBlockedButtonsAllPads(PB::Accept);
  EXPECT_FALSE(pad->IsPressed(PB::Accept));
  EXPECT_FALSE(pad->IsHeld(PB::Accept));
  EXPECT_TRUE(pad->IsPressed(PB::Down));
  EXPECT_TRUE(pad->IsAnyHeld());
  SetBlockedButtonsAllPads(PB::Accept | PB::Down);
  EXPECT_FALSE(pad->IsAnyHeld());
  pad->Clear();
  EXPECT_EQ(pad->GetBlocked(), 0u);
  EXPECT_EQ(pad->GetHeld(), 0u);
}

TEST_F(PadTest, ClearPressedConsumesAndNeverCreatesAPress) {
  Apply({.keys = {InputKey::Return}});
  pad->ClearPressed(PB::Accept);
  EXPECT_FALSE(pad->IsPressed(PB::Accept));
  pad->ClearPressed(PB::Accept);
  EXPECT_FALSE(pad->IsPressed(PB::Accept));
  pad->ClearPressed(PB::Back);
  EXPECT_FALSE(pad->IsPressed(PB::Back));
  EXPECT_TRUE(pad->IsHeld(PB::Accept));
}

TEST_F(PadTest, SuppressionClearsThePadThenAHeldButtonPressesOnce) {
  SetInputSuppressionTimer(4 * kFrame + kFrame / 2);
  std::vector<Frame> frames;
  for (int i = 0; i < 5; ++i) frames.push_back({.keys = {InputKey::Return}, .held = 0});
  frames.push_back({.keys = {InputKey::Return}, .held = PB::Accept, .pressed = PB::Accept});
  frames.push_back({.keys = {InputKey::Return}, .held = PB::Accept});
  Run(frames);
  EXPECT_LT(GetInputSuppressionTimer(), 0.0f);

  // Window reactivation: one second of silence, and it also drops a block.
  SetBlockedButtonsAllPads(PB::Back);
  SetInputSuppressionTimer(1.0f);
  Apply({.keys = {InputKey::Return}});
  EXPECT_EQ(pad->GetBlocked(), 0u);
  EXPECT_FALSE(pad->IsHeld(PB::Accept));
}

// --- The controller ----------------------------------------------------------

TEST_F(PadTest, UnpluggedControllerLeavesNothingStuck) {
  Run({
      {.buttons = CB::A | CB::DpadDown,
       .leftX = 20000,
       .held = PB::Accept | PB::Down | PB::Right,
       .pressed = PB::Accept | PB::Down | PB::Right},
      {.buttons = CB::A | CB::DpadDown,
       .leftX = 20000,
       .attached = false,
       .held = 0,
       .released = PB::Accept | PB::Down | PB::Right},
      {.buttons = CB::A | CB::DpadDown, .attached = false, .held = 0},
      {.keys = {InputKey::Up}, .attached = false, .held = PB::Up, .pressed = PB::Up},
  });
  EXPECT_EQ(pad->GetStickAxis(0, 0), 0.0f);
  EXPECT_TRUE(pad->IsConnected());
  EXPECT_EQ(GetPad(-1), pad);
  EXPECT_EQ(FindConnectedPad(0), 0);
}

TEST_F(PadTest, ControllerAbsentAtStartIsNeverRead) {
  ShutdownInput();
  devices.controllerPresent = false;
  InitInputAndPad(devices);
  pad = GetPad(0);
  devices.controllerPresent = true;  // plugged in later
  Run({{.buttons = CB::A, .held = 0}});
  EXPECT_TRUE(pad->IsConnected());
  EXPECT_EQ(FindConnectedPad(-1), 0);
  EXPECT_EQ(FindConnectedPad(1), -1);
}

TEST_F(PadTest, StickAxesAreScaledAndNegated) {
  Apply({.leftX = 32767, .leftY = 32767, .rightX = -32768, .rightY = 16384});
  EXPECT_NEAR(pad->GetStickAxis(0, 0), -0.99998f, 1e-5f);
  EXPECT_LT(pad->GetStickAxis(0, 1), -0.9f) << "up is negative";
  EXPECT_NEAR(pad->GetStickAxis(1, 0), 1.0000153f, 1e-5f);
  EXPECT_NEAR(pad->GetStickAxis(1, 1), -0.5f, 1e-4f);
  EXPECT_EQ(pad->GetStickAxis(2, 0), 0.0f);
  pad->Clear();
  EXPECT_EQ(pad->GetStickAxis(0, 0), 0.0f);
}

// --- The pointer -------------------------------------------------------------

TEST_F(PadTest, CursorIsNormalisedToTheClientArea) {
  EXPECT_EQ(pad->GetCursorX(), kCursorUnset);
  struct Step {
    int x, y;
    bool focused;
    float cursorX, cursorY;
    bool moved;
  };
  const Step steps[] = {
      {400, 300, true, 0.5f, 0.5f, false},  // first seen: the pointer has not moved
      {400, 300, true, 0.5f, 0.5f, false}, {0, -60, true, 0.0f, -0.1f, true},
      {800, 600, true, 1.0f, 1.0f, true},  {100, 100, false, 1.0f, 1.0f, true},  // unfocused: no read, nothing changes
  };
  for (const Step& step : steps) {
    devices.mouse.x = step.x;
    devices.mouse.y = step.y;
    Apply({.focused = step.focused});
    EXPECT_FLOAT_EQ(pad->GetCursorX(), step.cursorX) << step.x << "," << step.y;
    EXPECT_FLOAT_EQ(pad->GetCursorY(), step.cursorY) << step.x << "," << step.y;
    EXPECT_EQ(pad->HasCursorMoved(), step.moved) << step.x << "," << step.y;
  }
  devices.mouse.clientWidth = 0;  // a minimised window: the cursor stays
  Apply({});
  EXPECT_FLOAT_EQ(pad->GetCursorX(), 1.0f);
}

// Regression: the pointer's first sighting and a window that changed size
// under a resting pointer read as moves, so menus took the pointer as used.
TEST_F(PadTest, OnlyThePointerItselfMovesTheCursor) {
  struct Step {
    const char* what;
    int x, y, clientWidth, clientHeight;
    float cursorX;
    bool moved;
  };
  const Step steps[] = {
      {"first seen", 200, 150, 800, 600, 0.25f, false},
      {"resting", 200, 150, 800, 600, 0.25f, false},
      {"the window grows under it", 200, 150, 1600, 1200, 0.125f, false},
      {"the pointer moves", 400, 150, 1600, 1200, 0.25f, true},
      {"resting again", 400, 150, 1600, 1200, 0.25f, false},
      {"the window shrinks as the pointer moves", 300, 150, 800, 600, 0.375f, false},
      {"moving in the new window", 320, 150, 800, 600, 0.4f, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    devices.mouse.x = step.x;
    devices.mouse.y = step.y;
    devices.mouse.clientWidth = step.clientWidth;
    devices.mouse.clientHeight = step.clientHeight;
    Apply({});
    EXPECT_FLOAT_EQ(pad->GetCursorX(), step.cursorX);
    EXPECT_EQ(pad->HasCursorMoved(), step.moved);
  }
}

TEST_F(PadTest, MouseFlagsAndWheel) {
  devices.mouse.wheel = -240;
  Apply({.keys = {InputKey::Return}, .buttons = CB::B});
  EXPECT_FALSE(pad->IsAcceptFromMouse());
  EXPECT_FALSE(pad->IsBackFromMouse());
  EXPECT_EQ(GetMouseWheelDelta(), -240);
  Apply({.mouseLeft = true, .mouseRight = true});
  EXPECT_TRUE(pad->IsAcceptFromMouse());
  EXPECT_TRUE(pad->IsBackFromMouse());
  EXPECT_EQ(GetMouseWheelDelta(), 0);
}

// --- The input layer ---------------------------------------------------------

TEST(InputLayerTest, ThumbYTurnsUpPositiveWithoutOverflow) {
  struct Case {
    int16_t down, up;
  };
  for (Case c : {Case{-32768, 32767}, Case{32767, -32768}, Case{0, -1}, Case{-7851, 7850}}) {
    EXPECT_EQ(platform::ThumbYUpPositive(c.down), c.up) << c.down;
  }
  // Full up on the device is Up on the pad.
  platform::fake::FakeInputDevices devices;
  devices.controllerPresent = true;
  devices.controller.leftY = platform::ThumbYUpPositive(-32768);
  InitInputAndPad(devices);
  UpdateInputs(kFrame);
  EXPECT_EQ(GetPad(0)->GetHeld(), PB::Up);
  ShutdownInput();
}

TEST(InputLayerTest, SystemDevicesWithoutAWindowGiveNothing) {
  platform::InputDevices& devices = platform::SystemInputDevices();
  InitInputAndPad(devices);
  UpdateInputs(kFrame);
  UpdateInputs(kFrame);
  platform::KeyboardState keys;
  platform::MouseState mouse;
  EXPECT_FALSE(devices.ReadKeyboard(&keys));
  EXPECT_FALSE(devices.ReadMouse(&mouse));
  if (!devices.ControllerPresent()) {
    EXPECT_EQ(GetPad(0)->GetHeld(), 0u);
  }
  ShutdownInput();
}

TEST(InputLayerTest, PadExistsOnlyBetweenInitAndShutdown) {
  platform::fake::FakeInputDevices devices;
  EXPECT_EQ(GetPad(0), nullptr);
  EXPECT_EQ(FindConnectedPad(0), -1);
  UpdateInputs(kFrame);  // a frame before the input layer exists does nothing
  InitInput(devices);
  ASSERT_NE(GetPad(0), nullptr);
  EXPECT_EQ(GetPad(1), nullptr);
  EXPECT_EQ(GetPadCount(), 1);
  EXPECT_EQ(GetPad(0)->GetStickMode(0), StickMode::None) << "InitInput alone leaves both sticks off";
  EXPECT_FALSE(GetPad(0)->IsConnected()) << "not before the first update";
  EXPECT_EQ(GetPad(-1), GetPad(0));
  ShutdownInput();
  EXPECT_EQ(GetPad(0), nullptr);
  EXPECT_EQ(devices.opens, 1);
  EXPECT_EQ(devices.closes, 1);
  SetBlockedButtonsAllPads(PB::Accept);  // harmless without a pad
  EXPECT_EQ(GetMouseWheelDelta(), 0);
}

}  // namespace
