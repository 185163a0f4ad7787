// Internal to the platform layer: every SDL audio device open and close goes
// through this one lock, because SDL2 opens devices racily when two threads open
// at once (the capture thread reopens microphones while the main thread may open
// the output).
#pragma once

#include <mutex>

namespace platform::sdl {

std::recursive_mutex& AudioDeviceOpenLock();

}  // namespace platform::sdl
