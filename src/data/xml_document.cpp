#include "data/xml_document.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "data/input_source.h"
#include "data/printable_text.h"

namespace {

// Walks the text once, line by line, as far as tinyxml2 tells markup apart:
// comments, CDATA sections, declarations and closing tags are stepped over
// whole, and in an element tag every "=" outside a quoted value starts one
// attribute.
class AttributeScan {
 public:
  AttributeScan(const char* text, size_t size) : text_(text, size) {}

  int FindCrowdedElement() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c != '<') {
        if (c == '\n') ++line_;
        ++at_;
        continue;
      }
      const std::string_view rest = text_.substr(at_);
      if (rest.starts_with("<!--")) {
        SkipPast(4, "-->");
      } else if (rest.starts_with("<![CDATA[")) {
        SkipPast(9, "]]>");
      } else if (rest.starts_with("<?")) {
        SkipPast(2, "?>");
      } else if (rest.starts_with("<!") || rest.starts_with("</")) {
        SkipPast(2, ">");
      } else if (!ElementTagFits()) {
        return line_;
      }
    }
    return 0;
  }

 private:
  // Moves past `skip` bytes and then past the next `closing`, or to the end.
  void SkipPast(size_t skip, std::string_view closing) {
    const size_t from = std::min(at_ + skip, text_.size());
    const size_t found = text_.find(closing, from);
    const size_t to = found == std::string_view::npos ? text_.size() : found + closing.size();
    line_ += static_cast<int>(std::count(text_.begin() + from, text_.begin() + to, '\n'));
    at_ = to;
  }

  // Reads the tag at at_ to its ">"; false, with line_ on the tag's first
  // line, when it has more than kMaxXmlAttributes attributes.
  bool ElementTagFits() {
    const int tagLine = line_;
    size_t attributes = 0;
    ++at_;
    while (at_ < text_.size() && text_[at_] != '>') {
      const char c = text_[at_];
      if (c == '"' || c == '\'') {
        SkipPast(1, std::string_view(&text_[at_], 1));
        continue;
      }
      if (c == '=' && ++attributes > kMaxXmlAttributes) {
        line_ = tagLine;
        return false;
      }
      if (c == '\n') ++line_;
      ++at_;
    }
    ++at_;
    return true;
  }

  std::string_view text_;
  size_t at_ = 0;
  int line_ = 1;
};

}  // namespace

int FindCrowdedXmlElement(const char* text, size_t size) { return AttributeScan(text, size).FindCrowdedElement(); }

bool ParseXmlDocument(const char* text, size_t size, const std::string& name, XmlDocument& document) {
  const std::string quoted = jynDisk::NameInMessage(name);
  // Refused before the parser sees it: the parse itself is what would stall.
  if (const int line = FindCrowdedXmlElement(text, size)) {
    document.Clear();
    std::printf("XML file %s refused: the element on line %d has more than %zu attributes\n", quoted.c_str(), line,
                kMaxXmlAttributes);
    return false;
  }
  // Parse takes the length, so text cut inside a UTF-8 sequence or a tag is
  // never read beyond its end.
  const tinyxml2::XMLError result = document.Parse(text, size);
  if (result == tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED) {
    std::printf("XML file %s is nested too deeply (more than %d levels)\n", quoted.c_str(), kMaxXmlDepth);
  } else if (result != tinyxml2::XML_SUCCESS) {
    std::printf("XML file %s cannot be parsed (%s, line %d)\n", quoted.c_str(), document.ErrorName(),
                document.ErrorLineNum());
  }
  // On any error tinyxml2 has already dropped the half-built tree, so the
  // caller finds no elements, and the error stays readable.
  return result == tinyxml2::XML_SUCCESS;
}

bool LoadXmlDocument(const std::string& path, XmlDocument& document) {
  std::vector<char> text;
  // A file that is missing, refused or cut short has been reported already;
  // it is not parsed, so it gives no second message.
  if (!jynDisk::ReadWholeFile(path, text, jynDisk::kXmlFile)) {
    document.Clear();
    return false;
  }
  // text ends with the NUL ReadWholeFile appends; it is not part of the file.
  return ParseXmlDocument(text.data(), text.size() - 1, path, document);
}
