#include "data/xml_document.h"

#include <vector>

#include "data/input_source.h"

bool LoadXmlDocument(const std::string& path, TiXmlDocument& document) {
  std::vector<char> text;
  bool read = jynDisk::ReadWholeFile(path, text);
  document.Parse(text.data(), nullptr, TIXML_ENCODING_UNKNOWN);
  return read && !document.Error();
}
