// Replays every input kept in regressions/<target>/ through its fuzz target
// once: each of them once crashed, hung or overran a reader. Run under the
// sanitizer build, a reader that breaks again fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_target.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = fs::path(LYRVAN_TEST_DIR) / "regressions";

std::vector<std::string> TargetNames() {
  std::vector<std::string> names;
  for (const fuzz::Target& target : fuzz::Targets()) names.push_back(target.name);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzReplay : public testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, EveryKeptInputIsReadSafely) {
  const fuzz::TargetFunction target = fuzz::FindTarget(GetParam());
  ASSERT_NE(target, nullptr);
  const fs::path folder = kRegressions / GetParam();
  if (!fs::is_directory(folder)) return;  // nothing has broken this reader yet
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.filename().string());
    const std::vector<uint8_t> bytes = ReadBytes(input);
    // A copy of exactly the file's size, so reading past the end is caught.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    target(exact.get(), bytes.size());
  }
}

// Every kept input belongs to a target that exists, so none is silently skipped.
TEST(FuzzReplayFolders, EachFolderNamesATarget) {
  const std::vector<std::string> names = TargetNames();
  for (const auto& entry : fs::directory_iterator(kRegressions)) {
    if (!entry.is_directory()) continue;
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(std::find(names.begin(), names.end(), name) != names.end()) << name << " is no fuzz target";
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(TargetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
