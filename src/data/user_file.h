// Reading a per-user file (the display settings, the microphone choice): the
// files the game writes for the player in the per-user folder, read back whole
// at start-up.
//
// Such a file is the player's to change or break: it may have become a link
// to a device that never ends (/dev/zero), a pipe that blocks the reader, a
// folder, or a file of gigabytes. So it is read as the save is: only a plain
// file of a size its kind may hold, else it is left unread with one message
// and the caller keeps its defaults. A missing file says nothing (the first
// start has none).
//
// Main thread only.
#pragma once

#include <string>

#include "data/input_source.h"

enum class UserFileRead {
  kRead,     // text holds the whole file
  kMissing,  // there is no such file
  kRefused,  // not a plain file, too large, or unreadable; said on stdout
};

// Reads the file at path whole into text (empty unless kRead). Never blocks on
// a pipe or device and never reads more than kind.maxBytes.
UserFileRead ReadUserFile(const std::string& path, const jynDisk::FileKind& kind, std::string& text);
