// Replays every input kept in regressions/<target>/ (and those the build
// generates from tests/fuzz/generate_regressions.sh) through its fuzz target
// once: each of them once crashed, hung, overran or swelled a reader. Run under
// the sanitizer build, a reader that breaks again fails here.
//
// Under AddressSanitizer the replay also counts every block the process holds:
// a kept input may make the reader hold at most kReplayMemoryLimit more than
// before it started (a small file that makes the game hold gigabytes is a
// finding like a crash). Past kReplayMemoryAbort the run stops at once, naming
// the input, rather than take the machine's memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_memory.h"
#include "fuzz_target.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = fs::path(LYRVAN_TEST_DIR) / "regressions";
const fs::path kGenerated = fs::path(LYRVAN_GENERATED_REGRESSIONS);

constexpr int64_t kReplayMemoryLimit = int64_t{100} << 20;  // bytes more than before the input
constexpr int64_t kReplayMemoryAbort = int64_t{1} << 30;    // bytes more: the run stops

// --- The replay -------------------------------------------------------------------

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

std::vector<fs::path> KeptInputs(const std::string& target) {
  std::vector<fs::path> inputs;
  for (const fs::path& root : {kRegressions, kGenerated}) {
    const fs::path folder = root / target;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

class FuzzReplay : public testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, EveryKeptInputIsReadSafelyAndWithinItsMemory) {
  const fuzz::TargetFunction target = fuzz::FindTarget(GetParam());
  ASSERT_NE(target, nullptr);
  for (const fs::path& input : KeptInputs(GetParam())) {
    SCOPED_TRACE(input.filename().string());
    const std::vector<uint8_t> bytes = ReadBytes(input);
    // A copy of exactly the file's size, so reading past the end is caught.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    fuzz::MemoryWatch watch(GetParam() + "/" + input.filename().string(), kReplayMemoryAbort);
    target(exact.get(), bytes.size());
    if (fuzz::CountsMemory()) {
      EXPECT_LE(watch.Growth(), kReplayMemoryLimit) << "bytes held at most while the reader read it";
    }
  }
}

// Every kept input belongs to a target that exists, so none is silently skipped.
TEST(FuzzReplayFolders, EachFolderNamesATarget) {
  const std::vector<std::string> names = TargetNames();
  for (const fs::path& root : {kRegressions, kGenerated}) {
    if (!fs::is_directory(root)) continue;
    for (const auto& entry : fs::directory_iterator(root)) {
      if (!entry.is_directory()) continue;
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(std::find(names.begin(), names.end(), name) != names.end()) << name << " is no fuzz target";
    }
  }
}

// The generated inputs are there: a build that lost them would replay less.
TEST(FuzzReplayFolders, TheGeneratedInputsWereMade) {
  ASSERT_TRUE(fs::is_directory(kGenerated)) << kGenerated;
  size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kGenerated)) count += entry.is_regular_file() ? 1 : 0;
  EXPECT_GT(count, 0u);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(TargetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
