// Looking up loose files whose names differ in case from the files on disk:
// 500 such names in a skin folder of 100,000 files, from a fresh file source
// (the first miss there reads the folder's listing), and again from one that
// has read it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/file_sources.h"

namespace {

constexpr int kFolderFiles = 100000;
constexpr int kMissedNames = 500;

struct Fixture {
  std::string root;

  Fixture() {
    char pattern[] = "/tmp/lyrvan-files-bench-XXXXXX";
    root = mkdtemp(pattern);
    std::filesystem::create_directories(root + "/skin");
    for (int i = 0; i < kFolderFiles; ++i) {
      if (FILE* f = std::fopen((root + "/skin/Picture" + std::to_string(i) + ".tex").c_str(), "wb")) std::fclose(f);
    }
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void LookUpMissedNames(jynDisk::FileInputSource& files, benchmark::State& state) {
  for (int i = 0; i < kMissedNames; ++i) {
    benchmark::DoNotOptimize(files.Resolve("skin/PICTURE" + std::to_string(i * 97) + ".TEX"));
  }
  state.counters["listings"] = files.FolderListingsRead();
}

void BM_MissedNamesFreshSource(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) {
    jynDisk::FileInputSource files(fixture.root);
    LookUpMissedNames(files, state);
  }
}
BENCHMARK(BM_MissedNamesFreshSource)->Unit(benchmark::kMillisecond);

void BM_MissedNamesListedFolder(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  jynDisk::FileInputSource files(fixture.root);
  files.Resolve("skin/PICTURE0.TEX");
  for (auto _ : state) LookUpMissedNames(files, state);
}
BENCHMARK(BM_MissedNamesListedFolder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
