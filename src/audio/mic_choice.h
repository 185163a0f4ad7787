// The microphone choice remembered in "microphones.lua" in the per-user folder:
// which listed capture device each microphone takes.
//
// Main thread (the factory's construction and the option screens).
#pragma once

#include <string>

#include "data/input_source.h"

namespace Audio {

// The saved choice: the two names, "" for an unassigned microphone.
struct MicrophoneChoice {
  std::string microphone1;
  std::string microphone2;
};
// Reads "microphones.lua" text; false when it is empty, does not run, or lacks the
// table or either key.
bool ParseMicrophoneChoice(const std::string& text, MicrophoneChoice* choice);
// The file's text for a choice; names are escaped so that any name reads back.
std::string FormatMicrophoneChoice(const MicrophoneChoice& choice);
// The file in the per-user folder.
std::string MicrophoneChoicePath();

// Two device names and the table around them: the file the game writes is some
// 100 bytes; 16 KB holds any two names a system gives and refuses what is no
// choice file.
inline constexpr jynDisk::FileKind kMicrophoneChoiceFile{"microphone choice file", 16u * 1024};

// Binds the two microphone devices from the saved file; false (nothing bound)
// when no device is listed or the file is missing or unreadable. Only a plain
// file of at most kMicrophoneChoiceFile's size is read (ReadUserFile).
bool LoadMicrophoneChoice();
// Writes the two devices' names; false (reported on stdout) when the write fails.
bool SaveMicrophoneChoice();

}  // namespace Audio
