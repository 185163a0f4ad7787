// Reads an XML file through the file layer into a tinyxml2 document.
//
// Every XML reader of the game (the catalogue, note tracks) goes through these
// two calls, so the parser and its limits are chosen in one place. tinyxml2
// never reads past the text it is given and refuses elements nested deeper
// than kMaxXmlDepth without descending further. What would make its parse
// slow is bounded before it runs: tinyxml2 compares each new attribute of an
// element with all the earlier ones, so a 1 MB file of 100,000 attributes on
// one element took two minutes; an element may carry kMaxXmlAttributes.
#pragma once

#include <cstddef>
#include <string>

#include <tinyxml2.h>

using XmlElement = tinyxml2::XMLElement;

// Element text is read with runs of blanks collapsed, as the game's files are
// laid out for people (a lyric split over two lines is one syllable).
class XmlDocument : public tinyxml2::XMLDocument {
 public:
  XmlDocument() : tinyxml2::XMLDocument(true, tinyxml2::COLLAPSE_WHITESPACE) {}
};

// The deepest element nesting read; deeper documents are refused. The
// parser's own bound also counts the document and the element being opened.
// The game's XML is a few levels deep.
constexpr int kMaxXmlDepth = TINYXML2_MAX_ELEMENT_DEPTH - 2;
// The most attributes one element may carry; a document with an element of
// more is refused unparsed. The game's files have at most 6 on an element;
// at 64 the parser's comparisons stay under 64 per attribute of the file.
constexpr size_t kMaxXmlAttributes = 64;

// A missing or malformed file leaves the document empty (the caller finds no
// elements). True when the file was read and parsed cleanly. Text is taken as
// UTF-8; runs of blanks in element text collapse to one space and leading and
// trailing blanks are dropped, attribute values are kept as written.
// Whatever stops a document is said here, in one line naming the file, so a
// caller adds no message of its own for a document that does not parse.
bool LoadXmlDocument(const std::string& path, XmlDocument& document);
// The same for text already in memory; name is used in messages only.
bool ParseXmlDocument(const char* text, size_t size, const std::string& name, XmlDocument& document);

// The line (from 1) of the first element with more than kMaxXmlAttributes
// attributes, 0 when there is none. Reads the text once, as far as size;
// quoted values, comments, CDATA sections and declarations are stepped over,
// so only the attributes of element tags are counted.
int FindCrowdedXmlElement(const char* text, size_t size);
