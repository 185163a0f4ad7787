#include "render/texture_file.h"

#include "data/input_source.h"

bool ReadTextureFile(const char* fileName, std::vector<uint8_t>* bytes) {
  std::vector<char> text;
  const bool ok = jynDisk::ReadWholeFile(fileName, text, jynDisk::kTextureFile) && text.size() > 1;
  // The file layer ends what it read with one NUL byte, which is no part of the file.
  bytes->assign(text.begin(), text.empty() ? text.end() : text.end() - 1);
  return ok;
}
