// Writes, lists and extracts the game's scrambled archive pair: a data file
// and its index (the data file's name followed by ".log"), every byte XORed
// with one constant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archive_tool {

constexpr uint8_t kScrambleByte = 0x5D;
constexpr uint32_t kMaxEntries = 8192;
constexpr uint64_t kMaxEntrySize = 0x7FFFFFFF;    // bytes: sizes are signed 32-bit in the index
constexpr uint64_t kMaxArchiveSize = 0xFFFFFFFF;  // bytes: positions are unsigned 32-bit
constexpr uint32_t kHeaderSize = 4;               // bytes before the first entry

struct ArchiveEntry {
  std::string name;  // the path the game asks for, "/" separated
  std::vector<uint8_t> bytes;
};

struct IndexEntry {
  std::string name;
  uint64_t offset;  // bytes from the start of the data file
  uint64_t size;
};

// Every regular file below folder, sorted by path, with "/" separated
// relative names. False with a message when the folder cannot be read.
bool CollectFolder(const std::string& folder, std::vector<ArchiveEntry>& entries, std::string& error);

// Writes "<outFolder>/<name>" and "<outFolder>/<name>.log". Refuses more than
// kMaxEntries entries, names with CR, LF or NUL, names that differ only in
// case, and sizes the index cannot hold.
bool WriteArchive(const std::vector<ArchiveEntry>& entries, const std::string& outFolder, const std::string& name,
                  std::string& error);

// Reads an index; false with a message when it is missing or damaged.
bool ReadIndex(const std::string& indexPath, std::vector<IndexEntry>& entries, std::string& error);

// Writes every entry of the archive below outFolder.
bool ExtractArchive(const std::string& archivePath, const std::string& outFolder, std::string& error);

}  // namespace archive_tool
