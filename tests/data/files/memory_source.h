// An in-memory source of named files for tests: records where each read
// starts, and can fail every read past a given position.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/input_source.h"

class MemoryInputSource : public jynDisk::InputSource {
 public:
  std::map<std::string, std::string> files;
  std::vector<uint32_t> readStarts;  // position of every Read call
  uint32_t failFrom = 0xFFFFFFFF;    // reads at or past this position return 0

  bool Exists(const std::string& path) override { return files.count(path) != 0; }
  bool Open(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return false;
    current_ = &it->second;
    pos_ = 0;
    return true;
  }
  void Close() override { current_ = nullptr; }
  uint32_t Read(void* buffer, uint32_t n) override {
    if (!current_) return 0;
    readStarts.push_back(pos_);
    if (pos_ >= failFrom) return 0;
    uint32_t limit = std::min<uint32_t>(static_cast<uint32_t>(current_->size()), failFrom);
    uint32_t count = std::min(n, limit > pos_ ? limit - pos_ : 0);
    std::memcpy(buffer, current_->data() + pos_, count);
    pos_ += count;
    return count;
  }
  uint32_t Size() override { return current_ ? static_cast<uint32_t>(current_->size()) - pos_ : 0; }
  uint32_t Tell() override { return pos_; }
  void Skip(int32_t n) override {
    int64_t target = static_cast<int64_t>(pos_) + n;
    pos_ = static_cast<uint32_t>(std::clamp<int64_t>(target, 0, current_ ? current_->size() : 0));
  }

 private:
  std::string* current_ = nullptr;
  uint32_t pos_ = 0;
};
