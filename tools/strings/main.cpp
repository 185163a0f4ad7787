// lyrvan-strings: builds the game's string files and key script from the
// editable string source.
//
//   lyrvan-strings <source.tsv> <game-folder>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "string_table.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::printf("usage: lyrvan-strings <source.tsv> <game-folder>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::printf("lyrvan-strings: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  string_tool::StringSource source;
  std::string error;
  if (!string_tool::ParseSource(text.str(), source, error) ||
      !string_tool::WriteStringFiles(source, argv[2], error)) {
    std::printf("lyrvan-strings: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
