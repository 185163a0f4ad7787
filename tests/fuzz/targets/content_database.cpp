// The catalogue "content.xml": the XML parser and every table read from it.
#include <string>

#include "content/content_database.h"
#include "fuzz_files.h"
#include "fuzz_target.h"

LYRVAN_FUZZ_TARGET(content_database) {
  fuzz::MemoryFiles files;
  files.Add("content.xml", data, size);
  ContentDatabase database;
  if (!database.Load("content.xml")) return;
  // Lookups walk what was read.
  for (const char* id : {"1", "2", "1000", "", "-1"}) database.FindSong(id);
}
