// The game skin's layout script ("Skin" table), read through the file layer
// as a game start reads it.
#include <string>

#include "frontend/skin_layout.h"
#include "fuzz_files.h"
#include "fuzz_target.h"

LYRVAN_FUZZ_TARGET(skin_layout_script) {
  const std::string path = std::string(Frontend::kDefaultGameSkinFolder) + "/" + Frontend::kGameSkinLayoutScript;
  fuzz::MemoryFiles files;
  files.Add(path, data, size);
  Frontend::SkinLayout layout;
  Frontend::LoadSkinLayout(layout, path);
}
