#include "data/xml_document.h"

#include <cstdio>
#include <vector>

#include "data/input_source.h"

namespace {

// The parser descends once per nested element, so a damaged file of endless
// opening tags would exhaust the stack. The game's XML is a few levels deep.
constexpr int kMaxXmlDepth = 256;

// An upper bound of the element nesting: opening tags that do not close
// themselves count one level in, closing tags one level out. Markup inside
// comments and sections is counted too, which can only overstate the depth.
int NestingDepth(const char* text, size_t size) {
  int depth = 0;
  int deepest = 0;
  size_t i = 0;
  while (i < size) {
    if (text[i] != '<' || i + 1 >= size) {
      ++i;
      continue;
    }
    char next = text[i + 1];
    if (next == '/') {
      if (depth > 0) --depth;
      i += 2;
      continue;
    }
    if (next == '!' || next == '?') {
      i += 2;
      continue;
    }
    // Find the end of the opening tag; a ">" inside a quoted attribute value
    // (a quote that follows "=") does not end it.
    size_t end = i + 1;
    char quote = 0;
    char lastMark = 0;  // the last character of the tag that is not a blank
    while (end < size && (quote || text[end] != '>')) {
      char c = text[end];
      if (quote) {
        if (c == quote) quote = 0;
      } else if ((c == '"' || c == '\'') && lastMark == '=') {
        quote = c;
      }
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') lastMark = c;
      ++end;
    }
    bool selfClosing = end < size && text[end - 1] == '/';
    if (!selfClosing && ++depth > deepest) deepest = depth;
    if (deepest > kMaxXmlDepth) break;
    i = end;
  }
  return deepest;
}

}  // namespace

bool LoadXmlDocument(const std::string& path, TiXmlDocument& document) {
  std::vector<char> text;
  bool read = jynDisk::ReadWholeFile(path, text);
  if (NestingDepth(text.data(), text.size() - 1) > kMaxXmlDepth) {
    printf("XML file %s is nested too deeply\n", path.c_str());
    return false;
  }
  document.Parse(text.data(), nullptr, TIXML_ENCODING_UNKNOWN);
  return read && !document.Error();
}
