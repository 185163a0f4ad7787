// Test-side helpers the fuzz targets share: the fuzzed bytes served as named
// files through the game's file layer, and inputs split into several files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/input_source.h"

namespace fuzz {

// Named in-memory files, installed as the whole file layer while it lives
// (opens of any other name fail, as a missing file does).
class MemoryFiles : public jynDisk::InputSource {
 public:
  MemoryFiles();
  ~MemoryFiles() override;
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  void Add(const std::string& path, const uint8_t* data, size_t size);
  void Add(const std::string& path, const std::string& text);
  // Adds the game's own file (from the staged game folder) under its name.
  void AddStageFile(const std::string& path);
  // Every other name then opens too, as one of `parts` chosen by the name (the
  // same name always gets the same part), so a reader that names its files
  // itself is served the fuzzed bytes. Names the file layer refuses are not.
  void ServeOthers(std::vector<std::string> parts);

  bool Exists(const std::string& path) override;
  bool Open(const std::string& path) override;
  void Close() override;
  uint32_t Read(void* buffer, uint32_t n) override;
  uint32_t Size() override;
  uint32_t Tell() override;
  void Skip(int32_t n) override;

 private:
  const std::string* Find(const std::string& path) const;

  std::map<std::string, std::string> files_;
  std::vector<std::string> others_;
  const std::string* current_ = nullptr;
  uint32_t position_ = 0;
};

// The bytes of a file of the staged game folder (read once, then kept), or
// empty when it is missing.
const std::string& StageFile(const std::string& path);
// The names of the regular files below a folder of the staged game, relative
// to the game folder, sorted.
std::vector<std::string> StageFilesBelow(const std::string& folder);

// Splits an input into parts at each line "--8<--" (the separator and the
// line feed after it are dropped). At most maxParts parts; the last takes the
// rest. Seeds are written the same way, so the fuzzer keeps the shape.
std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t maxParts);

constexpr char kPartSeparator[] = "\n--8<--\n";

}  // namespace fuzz
