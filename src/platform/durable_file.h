// Files the game writes (the save, the display settings, the microphone
// choice): written whole to a temporary file beside the target ("<path>.tmp"),
// flushed to the disk, read back and compared, and only then renamed over the
// old file, with the folder synced so the rename itself lasts. A write that
// fails at any step leaves the old file as it was and says so (false).
//
// A file made of two parts that must change together (the save and its
// checksum) uses the steps one by one: both temporaries first, then both
// commits, with a pending temporary finished by whoever comes next.
//
// Any thread; one writer per path at a time.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

constexpr char kTemporaryFileSuffix[] = ".tmp";

// The whole durable write of one file.
bool WriteFileDurably(const std::string& path, const void* bytes, size_t size);

// Step 1: path + ".tmp" holds exactly the bytes, on the disk. False (and no
// temporary left) on any failure. The temporary is made anew, never written
// through a link or file already in its place.
bool WriteTemporaryFile(const std::string& path, const void* bytes, size_t size);
// Step 2: path + ".tmp" replaces path; the folder is synced. False when the
// rename fails (the temporary then stays).
bool CommitTemporaryFile(const std::string& path);
// Removes path + ".tmp" if it is there.
void DiscardTemporaryFile(const std::string& path);

// Fault injection for tests: the process "dies" after the given number of
// file-system steps (create, write, flush, close, read back, rename, folder
// sync, remove): the step at the limit does nothing (a write writes half its
// bytes) and fails, and so does every later one, as if nothing ran after a
// kill, until ResetDurableWriteFaults. A negative limit never dies.
void SetDurableWriteStepLimit(int steps);
// Fault injection for tests: every write into the temporary file `temporary`
// (a path + ".tmp") fails with `error` (ENOSPC: a full disk) and is reported
// as such, until ResetDurableWriteFaults.
void SetDurableWriteError(const std::string& temporary, int error);
// Steps taken since the last reset (counting the one that died).
int DurableWriteSteps();
void ResetDurableWriteFaults();

}  // namespace platform
