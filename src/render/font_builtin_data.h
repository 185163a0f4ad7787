// The built-in font's page image and descriptor, generated at build time by
// the font builder (tools/fontbuilder) and compiled into the program.
#pragma once

#include <cstddef>
#include <cstdint>

extern const uint8_t kBuiltInFontPage[];
extern const size_t kBuiltInFontPageSize;
extern const char kBuiltInFontDescriptor[];  // NUL-terminated
