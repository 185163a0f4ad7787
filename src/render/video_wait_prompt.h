// The frame shown while the game waits for a missing video file (for example
// on removed media): the localised request to put it back, each line centred
// on its own and kept inside the layout's width.
#pragma once

#include <cstdint>

constexpr uint32_t kVideoWaitPromptString = 135;  // localised string id
constexpr float kVideoWaitPromptSize = 60.0f;
constexpr float kVideoWaitPromptTop = 440.0f;    // layout units
constexpr float kVideoWaitPromptMargin = 60.0f;  // layout units left free either side

// Draws and presents one whole frame with the prompt on the 2D layer's device.
void DrawVideoWaitPrompt();
