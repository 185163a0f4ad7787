// The input layer: the one pad (pad 0) over the system's input devices, the
// blocked buttons and input suppression. Main thread only.
#pragma once

#include <cstdint>

#include "app/pad.h"

namespace platform {
class InputDevices;
}

// The input layer reads the one game window; nothing needs handing over on
// this system, so this only notes that the window exists.
void SetInputWindow();
// Opens the devices (chosen by the program; borrowed, they must outlive the
// layer) and creates pad 0.
void InitInput(platform::InputDevices& devices);
// InitInput, then the left stick of pad 0 acts as the d-pad.
void InitInputAndPad(platform::InputDevices& devices);
void ShutdownInput();

// Once per frame: updates pad 0, then clears it while input is suppressed
// and holds its presses back while input is held.
void UpdateInputs();
void UpdateInputs(float frameDelta);

// Index 0 or above: that pad (only 0 exists); negative: the first connected
// pad, else pad 0. Null before InitInput and after ShutdownInput.
Pad* GetPad(int index);
// 0 when pad 0 is connected and start is 0 or negative; -1 otherwise.
int FindConnectedPad(int start);
int GetPadCount();
void SetBlockedButtonsAllPads(uint32_t mask);
int32_t GetMouseWheelDelta();

// Pad 0 is cleared on every update for this many seconds (1.0 after the window
// is active again, 0.2 after a display reset, 0.4 after settings are saved).
void SetInputSuppressionTimer(float seconds);
float GetInputSuppressionTimer();
// Pad 0 presses nothing for this many seconds (after the start-up save check,
// after a save's busy icon), but the keys pressed meanwhile stay queued and
// come out in order once it is over: the player's first keys on the next
// screen count. Suppression drops them. Both unblock the buttons.
void SetInputHoldTimer(float seconds);
float GetInputHoldTimer();
