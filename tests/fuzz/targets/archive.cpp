// The scrambled archive: its index ("Archive.log") and the entries read
// through it. Input: the index file, a "--8<--" line, then the data file.
#include <string>
#include <vector>

#include "data/file_sources.h"
#include "fuzz_files.h"
#include "fuzz_target.h"

LYRVAN_FUZZ_TARGET(archive) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  fuzz::MemoryFiles files;
  files.Add("Archive.log", parts[0]);
  if (parts.size() > 1) files.Add("Archive", parts[1]);
  files.Add("loose.txt", "a loose file");

  jynDisk::ArchiveInputSource archive(&files);
  archive.Mount("Archive", false);
  // Every line of the index may name an entry; open each and read it whole,
  // with skips both ways on the way.
  std::string index = parts[0];
  for (char& c : index) c = static_cast<char>(c ^ jynDisk::ArchiveInputSource::kScrambleByte);
  std::vector<std::string> names{"loose.txt", "missing"};
  size_t start = 0;
  while (start < index.size() && names.size() < 64) {
    size_t end = index.find_first_of("\r\n", start);
    if (end == std::string::npos) end = index.size();
    if (end > start) names.push_back(index.substr(start, end - start));
    start = end + 1;
  }
  char buffer[4096];
  for (const std::string& name : names) {
    archive.Exists(name);
    if (!archive.Open(name)) continue;
    archive.Skip(3);
    archive.Skip(-2);
    uint32_t total = archive.Size();
    while (total > 0) {
      const uint32_t got = archive.Read(buffer, sizeof buffer);
      if (got == 0) break;
      total -= got < total ? got : total;
    }
    archive.Tell();
    archive.Close();
  }
}
