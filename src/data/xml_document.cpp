#include "data/xml_document.h"

#include <cstdio>
#include <vector>

#include "data/input_source.h"

bool ParseXmlDocument(const char* text, size_t size, const std::string& name, XmlDocument& document) {
  // Parse takes the length, so text cut inside a UTF-8 sequence or a tag is
  // never read beyond its end.
  const tinyxml2::XMLError result = document.Parse(text, size);
  if (result == tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED) {
    std::printf("XML file %s is nested too deeply\n", name.c_str());
  }
  // On any error tinyxml2 has already dropped the half-built tree, so the
  // caller finds no elements, and the error stays readable.
  return result == tinyxml2::XML_SUCCESS;
}

bool LoadXmlDocument(const std::string& path, XmlDocument& document) {
  std::vector<char> text;
  const bool read = jynDisk::ReadWholeFile(path, text, jynDisk::kXmlFile);
  // text ends with the NUL ReadWholeFile appends; it is not part of the file.
  const bool parsed = ParseXmlDocument(text.data(), text.size() - 1, path, document);
  return read && parsed;
}
