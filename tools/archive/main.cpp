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
#include "data/printable_text.h"
#include "tool_input.h"

namespace {

const char kUsage[] =
    "usage: lyrvan-archive pack <folder> <out-folder> [name]\n"
    "       lyrvan-archive list <archive>\n"
    "       lyrvan-archive extract <archive> <folder>\n"
    "  <archive> is the data file (\"Archive\"); its index is the same name with \".log\" appended.\n";

// Wrong arguments exit with 2; a failed operation exits with 1 through Fail.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int Fail(const std::string& error) {
  std::fprintf(stderr, "lyrvan-archive: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Help goes to stdout with exit 0, before any argument count is checked.
  if (tool_input::WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 3) return Usage();
  std::string command = argv[1];
  std::string error;
  if (command == "pack" && (argc == 4 || argc == 5)) {
    std::vector<archive_tool::ArchiveEntry> entries;
    // Without a fifth argument the pair is named Archive and Archive.log.
    std::string name = argc == 5 ? argv[4] : "Archive";
    if (!archive_tool::CollectFolder(argv[2], entries, error) ||
        !archive_tool::WriteArchive(entries, argv[3], name, error)) {
      return Fail(error);
    }
    std::printf("%zu files packed into %s/%s\n", entries.size(), argv[3], name.c_str());
    return 0;
  }
  if (command == "list" && argc == 3) {
    std::vector<archive_tool::IndexEntry> entries;
    // Entries read before an index error are still printed, and the error is reported after them.
    bool ok = archive_tool::ReadIndex(std::string(argv[2]) + ".log", entries, error);
    for (const auto& entry : entries) {
      // Prints the offset and size right-aligned in 10 columns each, then the name passed through
      // PrintableText.
      std::printf("%10llu %10llu  %s\n", static_cast<unsigned long long>(entry.offset),
                  static_cast<unsigned long long>(entry.size), jynDisk::PrintableText(entry.name).c_str());
    }
    return ok ? 0 : Fail(jynDisk::PrintableText(error));
  }
  if (command == "extract" && argc == 4) {
    if (!archive_tool::ExtractArchive(argv[2], argv[3], error)) return Fail(jynDisk::PrintableText(error));
    return 0;
  }
  // Unknown commands, and known ones with the wrong argument count, fall through to the usage
  // text.
  return Usage();
}
