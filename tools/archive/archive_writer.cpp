/*
 * Packs files into the game's archive pair and reads the pair back. CollectFolder gathers a
 * folder's files in sorted order. WriteArchive checks them against the index's limits, then writes
 * a data file (a zeroed header, then each entry's bytes back to back) and a text index of name and
 * size lines ending in EOF, both passed through Scramble. ReadIndex undoes the XOR and rebuilds
 * each offset as a running sum of sizes, which ExtractArchive uses to cut entries out of the data
 * file. Offsets are never stored, so index order must match data order.
 */
#include "archive_writer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "tool_input.h"

namespace archive_tool {
namespace {

namespace fs = std::filesystem;

// An index is text of at most 8192 pairs of short lines; anything far larger
// is no index.
constexpr uint64_t kMaxIndexFileSize = 64ull * 1024 * 1024;  // bytes

// Wraps tool_input::ReadRegularFile so every read here passes a size cap and reports failure
// through the same error out-parameter.
bool ReadFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes, std::string& error) {
  return tool_input::ReadRegularFile(path, maxBytes, &bytes, &error);
}

// Truncates any existing file. The stream is checked after close, so a failed write or flush also
// returns false.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

// XOR with one byte both scrambles and unscrambles, so writing and reading share this function.
void Scramble(std::vector<uint8_t>& bytes) {
  for (uint8_t& b : bytes) b ^= kScrambleByte;
}

}  // namespace

bool CollectFolder(const std::string& folder, std::vector<ArchiveEntry>& entries, std::string& error) {
  std::error_code ec;
  std::vector<std::string> names;
  // Errors arrive through ec rather than exceptions, so an unreadable folder ends here with a
  // message.
  fs::recursive_directory_iterator it(fs::path(folder), ec);
  if (ec) {
    error = "cannot read folder " + folder;
    return false;
  }
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) {
      error = "cannot walk folder " + folder;
      return false;
    }
    if (!it->is_regular_file(ec)) continue;
    // Names are relative to folder and use '/' separators on every platform.
    names.push_back(fs::relative(it->path(), fs::path(folder), ec).generic_string());
  }
  // Sorting makes entry order, and so the archive's bytes, independent of the directory walk
  // order.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    ArchiveEntry entry{name, {}};
    // Each file is capped at kMaxEntrySize so its size fits the index's signed 32-bit field.
    if (!ReadFile(folder + "/" + name, kMaxEntrySize, entry.bytes, error)) return false;
    entries.push_back(std::move(entry));
  }
  return true;
}

bool WriteArchive(const std::vector<ArchiveEntry>& entries, const std::string& outFolder, const std::string& name,
                  std::string& error) {
  if (entries.size() > kMaxEntries) {
    error = "too many files: " + std::to_string(entries.size()) + " (at most 8192)";
    return false;
  }
  // total counts the header plus every entry so it can be checked against kMaxArchiveSize before
  // anything is written.
  uint64_t total = kHeaderSize;
  std::string index;
  // The game looks names up ignoring case and takes the first match, so of two
  // names that differ only in case the second could never be read.
  std::set<std::string> folded;
  for (const ArchiveEntry& entry : entries) {
    std::string lower = entry.name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!folded.insert(lower).second) {
      error = "names differ only in case, the game would read one of them: \"" + entry.name + "\"";
      return false;
    }
    // CR and LF would split the name across lines, and NUL ends a line when read back. ReadIndex
    // skips blank lines, so an empty name would vanish, and EOF would end the index early.
    if (entry.name.empty() || entry.name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos ||
        entry.name == "EOF") {
      error = "name cannot be stored in the index: \"" + entry.name + "\"";
      return false;
    }
    if (entry.bytes.size() > kMaxEntrySize) {
      error = "file too large for the index: " + entry.name;
      return false;
    }
    total += entry.bytes.size();
    // Example: a 5-byte entry a.txt adds "a.txt\r\n5\r\n"; its data starts at offset 4, after the
    // header.
    index += entry.name + "\r\n" + std::to_string(entry.bytes.size()) + "\r\n";
  }
  if (total > kMaxArchiveSize) {
    error = "archive would exceed 4 GB";
    return false;
  }
  index += "EOF\r\n";

  std::error_code ec;
  fs::create_directories(fs::path(outFolder), ec);
  // The kHeaderSize zero bytes are scrambled along with the entries.
  std::vector<uint8_t> data(kHeaderSize, 0);
  data.reserve(total);
  for (const ArchiveEntry& entry : entries) data.insert(data.end(), entry.bytes.begin(), entry.bytes.end());
  Scramble(data);
  std::vector<uint8_t> indexBytes(index.begin(), index.end());
  Scramble(indexBytes);
  // The index has the data file's name with .log appended.
  if (!WriteFile(outFolder + "/" + name, data) || !WriteFile(outFolder + "/" + name + ".log", indexBytes)) {
    error = "cannot write the archive in " + outFolder;
    return false;
  }
  return true;
}

bool ReadIndex(const std::string& indexPath, std::vector<IndexEntry>& entries, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(indexPath, kMaxIndexFileSize, bytes, error)) return false;
  Scramble(bytes);
  std::vector<std::string> lines;
  size_t pos = 0;
  // Runs of CR and LF count as one break and blank lines are skipped. A NUL also ends a line and
  // is consumed like a break.
  while (pos < bytes.size()) {
    while (pos < bytes.size() && (bytes[pos] == '\r' || bytes[pos] == '\n')) ++pos;
    if (pos >= bytes.size()) break;
    size_t start = pos;
    while (pos < bytes.size() && bytes[pos] != '\r' && bytes[pos] != '\n' && bytes[pos] != 0) ++pos;
    lines.emplace_back(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(pos));
    if (pos < bytes.size()) ++pos;
  }
  uint64_t offset = kHeaderSize;
  // Lines are read as name/size pairs, with offsets summed from kHeaderSize. For example, sizes 5
  // and 7 give offsets 4 and 9.
  for (size_t i = 0; i < lines.size() && entries.size() < kMaxEntries; i += 2) {
    if (lines[i] == "EOF") return true;
    if (i + 1 >= lines.size()) break;
    const std::string& sizeText = lines[i + 1];
    // Allowing at most 10 digits keeps stoull in range before the value is compared with
    // kMaxEntrySize.
    if (sizeText.empty() || sizeText.size() > 10 || sizeText.find_first_not_of("0123456789") != std::string::npos ||
        std::stoull(sizeText) > kMaxEntrySize) {
      error = "bad size \"" + sizeText + "\" for " + lines[i];
      return false;
    }
    uint64_t size = std::stoull(sizeText);
    entries.push_back(IndexEntry{lines[i], offset, size});
    offset += size;
  }
  // Reaching kMaxEntries entries also counts as complete without an EOF line.
  if (entries.size() == kMaxEntries) return true;
  error = "index ends without EOF";
  return false;
}

bool ExtractArchive(const std::string& archivePath, const std::string& outFolder, std::string& error) {
  std::vector<IndexEntry> entries;
  if (!ReadIndex(archivePath + ".log", entries, error)) return false;
  std::vector<uint8_t> data;
  if (!ReadFile(archivePath, kMaxArchiveSize, data, error)) return false;
  Scramble(data);
  for (const IndexEntry& entry : entries) {
    // An entry running past the end of the data stops extraction; the entries before it are
    // already written.
    if (entry.offset + entry.size > data.size()) {
      error = "archive is truncated at " + entry.name;
      return false;
    }
    // A leading "./" is dropped. Names containing "..", empty names and names starting with '/'
    // are then rejected before a path is built.
    std::string name = entry.name.rfind("./", 0) == 0 ? entry.name.substr(2) : entry.name;
    if (name.find("..") != std::string::npos || name.empty() || name[0] == '/') {
      error = "refusing to extract outside the folder: " + entry.name;
      return false;
    }
    fs::path target = fs::path(outFolder) / name;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    std::vector<uint8_t> body(data.begin() + static_cast<long>(entry.offset),
                              data.begin() + static_cast<long>(entry.offset + entry.size));
    if (!WriteFile(target.string(), body)) {
      error = "cannot write " + target.string();
      return false;
    }
  }
  return true;
}

}  // namespace archive_tool
