// Reads an XML file through the file layer into a TinyXML document.
#pragma once

#include <string>

#include <tinyxml.h>

// A missing or malformed file leaves the document empty or partly built; the
// caller finds no elements. True when the file was read and parsed cleanly.
bool LoadXmlDocument(const std::string& path, TiXmlDocument& document);
