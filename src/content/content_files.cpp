// The catalogue and the note tracks read through the file layer.
#include <cstdio>

#include "content/content_database.h"
#include "content/song_track.h"
#include "data/printable_text.h"
#include "data/xml_document.h"

namespace {

// A file that did not parse cleanly is not used at all: a half-built tree
// would give a catalogue or track missing whatever followed the fault. The
// file layer and the parser have said what stopped it.
bool LoadDocument(const std::string& path, const char* what, XmlDocument& document) {
  if (!LoadXmlDocument(path, document)) return false;
  if (document.FirstChildElement()) return true;
  std::printf("%s %s: no root element\n", what, jynDisk::NameInMessage(path).c_str());
  return false;
}

}  // namespace

bool ContentDatabase::Load(const std::string& path) {
  Clear();
  XmlDocument document;
  if (!LoadDocument(path, "content database", document)) return false;
  LoadMainTables(document.FirstChildElement());
  return true;
}

bool LoadSongTrack(const std::string& path, SongTrack& track) {
  track.pages.clear();
  XmlDocument document;
  if (!LoadDocument(path, "note track", document)) return false;
  LoadSongTrackFromRoot(document.FirstChildElement(), path, track);
  return true;
}
