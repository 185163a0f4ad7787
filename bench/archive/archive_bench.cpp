// Reading every entry of a generated archive of about 300 MB through the file
// stack, against the same files loose; and opening entries of an index of
// 8192 names (the last one, and every one).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "data/input_source.h"

namespace {

// The fixture writes this many files, both as loose files and packed into one archive.
constexpr size_t kFileCount = 600;
constexpr size_t kBaseFileSize = 512 * 1024;  // bytes; sizes vary from 0.5x to 1.5x

struct Fixture {
  std::string root;
  std::vector<std::string> names;
  uint64_t totalBytes = 0;

  Fixture() {
    char pattern[] = "/tmp/lyrvan-archive-bench-XXXXXX";
    root = mkdtemp(pattern);
    std::vector<archive_tool::ArchiveEntry> entries;
    uint32_t seed = 12345;
    for (size_t i = 0; i < kFileCount; ++i) {
      // Each size is half the base plus a step that wraps at the base, so sizes run from 262144 to
      // 786431 bytes; file 0 is 262144 bytes and file 1 is 262144 + 7919 = 270063 bytes.
      size_t size = kBaseFileSize / 2 + (i * 7919) % kBaseFileSize;
      archive_tool::ArchiveEntry entry{"data/folder" + std::to_string(i % 8) + "/file" + std::to_string(i) + ".bin",
                                       std::vector<uint8_t>(size)};
      for (uint8_t& b : entry.bytes) {
        // A 32-bit linear congruential step that wraps mod 2^32, from a fixed seed, so every run
        // writes the same bytes; each byte is bits 16 to 23 of the state.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
      }
      // The loose copy keeps the entry's relative name under "loose", so the same name list
      // resolves in both folders.
      std::filesystem::path loose = std::filesystem::path(root) / "loose" / entry.name;
      std::filesystem::create_directories(loose.parent_path());
      FILE* f = std::fopen(loose.c_str(), "wb");
      std::fwrite(entry.bytes.data(), 1, entry.bytes.size(), f);
      std::fclose(f);
      names.push_back(entry.name);
      totalBytes += size;
      entries.push_back(std::move(entry));
    }
    std::string error;
    // A failed write is only printed; the fixture goes on and builds the second archive anyway.
    if (!archive_tool::WriteArchive(entries, root + "/packed", "Archive", error)) std::printf("%s\n", error.c_str());

    std::vector<archive_tool::ArchiveEntry> many;
    // The index archive holds 8192 one-byte entries, so opening an entry costs little beyond the
    // name lookup.
    for (size_t i = 0; i < 8192; ++i) many.push_back({"scripts/entry" + std::to_string(i) + ".lua", {'x'}});
    archive_tool::WriteArchive(many, root + "/many", "Archive", error);
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

// The function-local static is built on first use and shared by every benchmark. It is destroyed
// at exit, which removes the temporary tree.
Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// The bench's files are read whole whatever their size.
constexpr jynDisk::FileKind kAnyFile{"bench file", 0xFFFFFFFFu};

// The file system is rooted at the chosen folder, so the same names read either the packed archive
// or the loose files. The buffer is reused across reads.
void ReadEverything(benchmark::State& state, const std::string& folder) {
  Fixture& fixture = TheFixture();
  jynDisk::InitFileSystemAt(fixture.root + folder);
  std::vector<char> bytes;
  for (auto _ : state) {
    for (const std::string& name : fixture.names) {
      if (!jynDisk::ReadWholeFile(name, bytes, kAnyFile)) state.SkipWithError("read failed");
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  // Each iteration reads every name once, so it handles totalBytes bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.totalBytes));
  // Shutting down here lets the next benchmark initialise at another folder.
  jynDisk::ShutdownFileSystem();
}

void BM_ReadAllFromArchive(benchmark::State& state) { ReadEverything(state, "/packed"); }
void BM_ReadAllLoose(benchmark::State& state) { ReadEverything(state, "/loose"); }

void BM_OpenLastOf8192Entries(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  jynDisk::InitFileSystemAt(fixture.root + "/many");
  for (auto _ : state) {
    // The name is asked for in upper case ("SCRIPTS"), while the entries were written under
    // "scripts/".
    jynDisk::InputSource* source = jynDisk::OpenInputSource("SCRIPTS/entry8191.lua");
    // Reading Size keeps the open from being optimised away.
    benchmark::DoNotOptimize(source->Size());
    jynDisk::CloseInputSource(source);
  }
  jynDisk::ShutdownFileSystem();
}

// Opening every entry once: the whole cost grows with the number of entries,
// not with its square.
void BM_OpenEveryOf8192Entries(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  jynDisk::InitFileSystemAt(fixture.root + "/many");
  std::vector<std::string> names;
  // The names are built before timing, so only the opens are measured.
  for (size_t i = 0; i < 8192; ++i) names.push_back("scripts/entry" + std::to_string(i) + ".lua");
  for (auto _ : state) {
    for (const std::string& name : names) {
      jynDisk::InputSource* source = jynDisk::OpenInputSource(name);
      benchmark::DoNotOptimize(source->Size());
      jynDisk::CloseInputSource(source);
    }
  }
  // Each iteration opens all 8192 names.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
  jynDisk::ShutdownFileSystem();
}

// Benchmarks run in the order they are registered here.
BENCHMARK(BM_ReadAllFromArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEveryOf8192Entries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllLoose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLastOf8192Entries)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
