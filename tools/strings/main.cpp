// lyrvan-strings: builds the game's string files and key script from the
// editable string source.
//
//   lyrvan-strings <source.tsv> <game-folder>
#include <cstdio>
#include <string>
#include <vector>

#include "string_table.h"
#include "tool_input.h"

namespace {

const char kUsage[] = "usage: lyrvan-strings <source.tsv> <game-folder>\n";

// The string source is a small text file; anything far larger is not one.
constexpr uint64_t kMaxSourceBytes = 64ull * 1024 * 1024;

}  // namespace

int main(int argc, char** argv) {
  if (tool_input::WantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!tool_input::ReadRegularFile(argv[1], kMaxSourceBytes, &bytes, &error)) {
    std::fprintf(stderr, "lyrvan-strings: %s\n", error.c_str());
    return 1;
  }
  string_tool::StringSource source;
  if (!string_tool::ParseSource(std::string(bytes.begin(), bytes.end()), source, error) ||
      !string_tool::WriteStringFiles(source, argv[2], error)) {
    std::fprintf(stderr, "lyrvan-strings: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
