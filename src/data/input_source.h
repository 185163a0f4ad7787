// Byte sources every data file of the game is read through.
//
// One stack is built at start-up: loose files below the program's folder, a
// 64 KB block buffer over them, and the scrambled archive on top, which falls
// back to the loose file when an entry is missing. There is one stack and one
// current file: a file is opened, read whole, and closed before the next opens.
//
// The reading pattern of every caller: OpenInputSource, Size, allocate,
// ReadFully, CloseInputSource, then parse (ReadWholeFile does all of it).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jynDisk {

class InputSource {
 public:
  virtual ~InputSource() = default;

  // True when the path can be opened (folders count).
  virtual bool Exists(const std::string& path) = 0;
  virtual bool Open(const std::string& path) = 0;
  virtual void Close() = 0;
  // Copies up to n bytes; returns the count (0 at the end or on a read error).
  virtual uint32_t Read(void* buffer, uint32_t n) = 0;
  // Bytes still to be read in the current file (not its total length).
  virtual uint32_t Size() = 0;
  virtual uint32_t Tell() = 0;
  virtual void Skip(int32_t n) = 0;
  virtual std::string MapPath(const std::string& path) { return path; }

  void SetTag(uint32_t value) { tag_ = value; }
  uint32_t GetTag() const { return tag_; }

 private:
  uint32_t tag_ = 0;
};

// (archive part, file part) -> the source to open the file part on. Not owned
// by the caller.
using InputSourceFactory = InputSource* (*)(const std::string& archive, const std::string& file);

// Builds the stack over the current folder and mounts "Archive" (silently
// absent when missing); when the folder holds no game data at all it says so
// once (CheckGameData). Calling it again rebuilds the stack.
void InitFileSystem();
// True when the stack finds the game's data: a mounted archive or a loose
// "content.xml". Otherwise prints one plain message naming the folder, so the
// "failed to find" lines that follow are explained, and returns false.
bool CheckGameData(const std::string& root);
// As InitFileSystem with an explicit root folder and archive name.
void InitFileSystemAt(const std::string& root, const std::string& archiveName = "Archive", bool trace = false);
// Frees the stack; opens then fail until the next InitFileSystem.
void ShutdownFileSystem();

// The top of the stack. Not owned: InitFileSystem's stack, or a source a test
// installs (it must outlive its use).
void InstallInputSource(InputSource* source);
InputSource* GetInstalledSource();

void SetInputSourceFactory(InputSourceFactory factory);
// Splits "archive|file" at the first "|"; without one the archive part is empty.
InputSource* CreateInputSource(const std::string& path);
// Runs the load tick, then the load-step callback, and returns the installed
// source; the archive part is ignored.
InputSource* DefaultInputSourceFactory(const std::string& archive, const std::string& file);

// The main loop's tick every open runs first, so long loads keep the window
// answering. The file layer sits below the loop: the program installs the tick
// at start-up. Null (the default) runs nothing.
using LoadTickHook = void (*)();
void SetLoadTickHook(LoadTickHook hook);

// Called by the default factory after its frame tick on every open: the
// load/save busy icon registers its step here, and the step itself does
// nothing while the game window is inactive. Null clears it.
using LoadStepCallback = void (*)();
void SetLoadStepCallback(LoadStepCallback callback);

// Never null. On failure prints "failed to find %s\n" and returns a handle
// whose Size is 0.
InputSource* OpenInputSource(const std::string& path);
// Reads until n bytes are in or the source yields nothing more; returns the
// count read. A short read is reported on stdout and the rest of the buffer is
// zero-filled, so a caller that trusts n sees zeros, never stale bytes.
uint32_t ReadFully(InputSource* handle, void* buffer, uint32_t n);
void CloseInputSource(InputSource* handle);
bool FileExists(const std::string& path);

// The whole reading pattern for one file: out receives its bytes followed by
// one NUL, so out.size() - 1 bytes were read and out.data() is a C string.
// False when the file is missing or reading stopped early; out then holds what
// was read.
bool ReadWholeFile(const std::string& path, std::vector<char>& out);

}  // namespace jynDisk
