// lyrvan-archive: packs a folder into the game's archive pair, lists it, and
// extracts it again.
//
//   lyrvan-archive pack <folder> <out-folder> [name]     (name defaults to "Archive")
//   lyrvan-archive list <out-folder>/Archive
//   lyrvan-archive extract <out-folder>/Archive <folder>
#include <cstdio>
#include <string>
#include <vector>

#include "archive_writer.h"

namespace {

int Usage() {
  std::printf(
      "usage: lyrvan-archive pack <folder> <out-folder> [name]\n"
      "       lyrvan-archive list <archive>\n"
      "       lyrvan-archive extract <archive> <folder>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  std::string error;
  if (command == "pack" && (argc == 4 || argc == 5)) {
    std::vector<archive_tool::ArchiveEntry> entries;
    std::string name = argc == 5 ? argv[4] : "Archive";
    if (!archive_tool::CollectFolder(argv[2], entries, error) ||
        !archive_tool::WriteArchive(entries, argv[3], name, error)) {
      std::printf("lyrvan-archive: %s\n", error.c_str());
      return 1;
    }
    std::printf("%zu files packed into %s/%s\n", entries.size(), argv[3], name.c_str());
    return 0;
  }
  if (command == "list" && argc == 3) {
    std::vector<archive_tool::IndexEntry> entries;
    bool ok = archive_tool::ReadIndex(std::string(argv[2]) + ".log", entries, error);
    for (const auto& entry : entries) {
      std::printf("%10llu %10llu  %s\n", static_cast<unsigned long long>(entry.offset),
                  static_cast<unsigned long long>(entry.size), entry.name.c_str());
    }
    if (!ok) std::printf("lyrvan-archive: %s\n", error.c_str());
    return ok ? 0 : 1;
  }
  if (command == "extract" && argc == 4) {
    if (!archive_tool::ExtractArchive(argv[2], argv[3], error)) {
      std::printf("lyrvan-archive: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  return Usage();
}
