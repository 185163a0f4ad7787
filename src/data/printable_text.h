// PrintableText: a name or line read from a file that may be damaged, with its
// control bytes shown as \xNN, so a message never carries them to a terminal.
// Used by the archive reader's messages and by the archive tool's listing.
#pragma once

#include <cstdio>
#include <string>

namespace jynDisk {

inline std::string PrintableText(const std::string& text) {
  std::string out;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace jynDisk
