// SIGTERM and SIGINT: the game ends within a second of either.
//
// The handler only notes the signal and wakes a watchdog thread; the main
// loop sees the note as a window close and shuts the game down as usual. A
// long load (a slow parse, hundreds of textures) runs inside one call and
// looks at no flag, so when the program has not begun its shut-down within
// kQuitGraceMs of the signal, the watchdog says so, flushes stdout and ends
// the process with the signal's exit status (128 + its number). Nothing is
// lost by that: every file the game writes goes to a temporary first and is
// renamed over the old one whole (durable_file.h).
//
// Installed once, by the program, before its window opens; SDL then leaves
// the two signals to it.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t kQuitGraceMs = 700;  // milliseconds from the signal to the forced end

// Installs the handler for SIGTERM and SIGINT and starts the watchdog thread;
// a second call does nothing. Call after the program clock is set up.
void InstallQuitSignals();
// True once either signal has arrived. Any thread.
bool QuitSignalArrived();
// The program has taken the quit and is shutting down: the watchdog lets the
// ordinary shut-down finish.
void MarkShutdownBegun();
// Tests: the signal is forgotten, as if none had arrived. A shut-down once
// begun stays begun, so the watchdog of that signal still stands down.
void ForgetQuitSignal();

}  // namespace platform
