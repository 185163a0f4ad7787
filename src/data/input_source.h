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

#include "data/game_data_name.h"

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
  // True when the last Open failed and printed why (a file refused for where
  // it leads), so the caller adds no message of its own.
  virtual bool OpenFailureReported() const { return false; }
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

// What one file of a kind may hold at most; a larger file is refused before
// anything is allocated for it. Each limit is picked from the largest file of
// its kind the game ships, with a wide margin (figures beside each).
struct FileKind {
  const char* name;   // for messages: "texture"
  uint32_t maxBytes;  // bytes
};
// Lua scripts of every kind (screens, skins, layouts, particles, sound
// projects, settings, the string keys): the largest shipped, a screen script
// (songSel.lua), is 14,033 bytes; 128 KB is 9x that.
inline constexpr FileKind kScriptFile{"script", 128u * 1024};
// The catalogue and the note tracks: content.xml is 10,704 bytes for 31 songs
// (about 350 bytes a song), a track 9,498 bytes. The catalogue grows with every
// song added, so 1 MB (about 3,000 songs; a note track of a long song is some
// 50 KB) keeps a wide margin for both.
inline constexpr FileKind kXmlFile{"XML file", 1024u * 1024};
// PNG textures: the largest shipped (a font page) is 301,949 bytes; 2.5 MB is 8.7x.
inline constexpr FileKind kTextureFile{"texture", 2560u * 1024};
// Bitmap-font descriptors: the largest shipped is 35,761 bytes; 288 KB is 8.2x.
inline constexpr FileKind kFontFile{"font descriptor", 288u * 1024};
// Sound-event samples: the largest shipped is 149,984 bytes. No sample can
// decode into more than the 2 MB sound pool, and a WAV file holds its samples
// as they are, so the pool's size bounds the file: 2 MB (14x).
inline constexpr FileKind kSoundSampleFile{"sound sample", 2048u * 1024};
// The string table of one language: Russian_Strings.bin is 10,717 bytes;
// 128 KB is 12x, room for a language that takes more bytes per letter.
inline constexpr FileKind kStringTableFile{"string table", 128u * 1024};
// The word list player names are checked against: the shipped list is a stub
// of 87 bytes; 64 KB holds some thousands of words.
inline constexpr FileKind kWordListFile{"word list", 64u * 1024};

// Never null. On failure prints "failed to find %s\n" and returns a handle
// whose Size is 0; a name IsGameDataName refuses is reported as refused
// instead and never reaches a source.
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
// was read. A file larger than its kind's maxBytes is refused unread with one
// message ("<path> refused: <n> bytes, more than a <kind> may hold (<max>)");
// out is then empty (just the NUL), as for a missing file.
bool ReadWholeFile(const std::string& path, std::vector<char>& out, const FileKind& kind);

}  // namespace jynDisk
