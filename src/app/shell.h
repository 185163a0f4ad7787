// Process-wide state of the application shell, behind free functions: the quit
// request, the start-up facts other subsystems read, the "Config.lua" switches,
// the per-user folder and the fatal message box.
//
// Main thread only, except where a function says otherwise.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class ShellPlatform;
}

// Debug switches and settings read from "Config.lua".
struct ConfigSwitches {
  bool drawProfiler = false;
  bool drawSafeZone = false;
  bool drawFps = false;
  int pitchDetectionAlgorithm = -1;
};
ConfigSwitches& GetConfigSwitches();

// The quit request: the main loop posts the quit message before its next tick.
void RequestQuit();
bool IsQuitRequested();

// Set by the video system when a decoding thread had to be abandoned; shut-down
// then skips the game shut-down and the release of the sound device.
void SetVideoThreadHung();
bool IsVideoThreadHung();

uint32_t GetShellProcessorCount();  // at least 1; set during start-up
void SetShellProcessorCount(uint32_t count);
bool IsControllerZeroAbsent();
void SetControllerZeroAbsent(bool absent);
bool IsGameInitialised();
void SetGameInitialised(bool initialised);

// The per-user data folder ("Brisel Interactive Studios/Brisel Lyrvan/" below
// the user's data folder), created on demand, with a trailing "/"; "" when no
// home folder can be found (callers then write relative to the current folder).
std::string GetUserDataFolder();

// The platform that shows fatal boxes and receives the quit message. Set by
// RunProgram; not owned.
void SetShellPlatform(platform::ShellPlatform* platform);
// The exit status of a program ended by a fatal message or a failed start-up,
// so scripts and `make run` see the failure.
constexpr int kFatalExitCode = 1;
// Shows the error box (captioned in the user's language), or prints caption and
// text to stdout when no display can show it; then posts the quit message with
// kFatalExitCode.
void ShowFatalErrorMessage(const std::string& text);

// The quit message (WM_QUIT). Once posted it stays posted, so a tick nested in
// a file load cannot swallow it.
void PostQuitMessage(int exitCode);
bool IsQuitMessagePosted();
int QuitExitCode();

// Typed text, fed by the window's text input. Enter and Backspace never type.
struct TypedText {
  std::string lastCharacter;  // UTF-8 of the last code point typed
  bool characterTyped = false;
  bool erasePressed = false;
  // Every character typed while the on-screen keyboard is open and not yet
  // taken, oldest first (UTF-8); the keyboard takes them one at a time.
  std::string queue;
  bool queueOpen = false;
};
TypedText& GetTypedText();

// Resets all of the above to the state of a fresh process (tests).
void ResetShellState();
