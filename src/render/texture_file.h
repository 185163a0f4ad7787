// Reading a texture's file whole through the game's file layer.
#pragma once

#include <cstdint>
#include <vector>

// False when the file cannot be opened or read whole.
bool ReadTextureFile(const char* fileName, std::vector<uint8_t>* bytes);
