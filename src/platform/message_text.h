// Text from outside the game, made fit for a message line on stdout.
//
// Names and lines read from files that may be damaged or hostile reach
// messages in every layer, from the file layer to the movie reader, so the
// one way of quoting them sits here at the bottom, where each layer reaches it.
// Header only; any thread.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

// A name kept whole up to this many bytes; a longer one keeps its start and
// its end (where a file's own name is) around an ellipsis. The game's longest
// data path is some 60 bytes.
constexpr size_t kMaxNameInMessage = 160;  // bytes
constexpr size_t kNameEndInMessage = 60;   // bytes of the end kept
constexpr char kNameEllipsis[] = "...";

// The text with its control bytes shown as \xNN, so a message never carries
// them to a terminal.
inline std::string PrintableText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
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

namespace detail {
inline bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace detail

// A file name (or any name from outside) as a message quotes it: printable,
// and at most kMaxNameInMessage bytes before escaping, cut between UTF-8
// sequences, never inside one.
inline std::string NameInMessage(const std::string& name) {
  if (name.size() <= kMaxNameInMessage) return PrintableText(name);
  size_t headEnd = kMaxNameInMessage - kNameEndInMessage - (sizeof kNameEllipsis - 1);
  while (headEnd > 0 && detail::IsUtf8Continuation(name[headEnd])) --headEnd;
  size_t tailStart = name.size() - kNameEndInMessage;
  while (tailStart < name.size() && detail::IsUtf8Continuation(name[tailStart])) ++tailStart;
  return PrintableText(name.substr(0, headEnd)) + kNameEllipsis + PrintableText(name.substr(tailStart));
}

}  // namespace platform
