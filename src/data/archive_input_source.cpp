/*
 * Reads game files either from a packed archive or as loose files, all through one inner source
 * that holds one file at a time. Mount reads the index file, unscrambles it with kScrambleByte and
 * parses name and size pairs into entries laid back to back after the header. It then drops
 * entries that run past the data file's end and maps case-folded names to entries. Open skips the
 * data file to the found entry and limits reads to its size, unscrambling them. An unknown name
 * closes the data file and opens the loose file instead, passing its calls straight through.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

#include "data/file_sources.h"
#include "data/printable_text.h"

namespace jynDisk {
namespace {

// The index is the data file's name with this suffix appended.
constexpr char kIndexSuffix[] = ".log";
constexpr char kEndLine[] = "EOF";

// Names are compared ignoring case byte by byte; both sides are folded once.
std::string Folded(const std::string& text) {
  std::string out = text;
  // The unsigned char cast keeps tolower defined for bytes above 127.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A size line: optional blanks, optional "+", decimal digits, optional blanks,
// no larger than a signed 32-bit value.
bool ParseSize(const std::string& text, uint32_t& size) {
  // For example, " +120 " gives 120, while "+", "" and "12x" fail; the check at each digit refuses
  // "2147483648" before the 64-bit value could grow further.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  size_t digitsStart = i;
  uint64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    ++i;
  }
  if (i == digitsStart) return false;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i != text.size()) return false;
  size = static_cast<uint32_t>(value);
  return true;
}

// Index lines end at CR, LF or NUL; CR and LF before a line's first character
// are skipped, so CR LF pairs and blank lines separate lines.
class IndexLines {
 public:
  explicit IndexLines(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  bool Next(std::string& line) {
    while (pos_ < bytes_.size() && (bytes_[pos_] == '\r' || bytes_[pos_] == '\n')) ++pos_;
    if (pos_ >= bytes_.size()) return false;
    size_t start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n' && bytes_[pos_] != 0) ++pos_;
    line.assign(reinterpret_cast<const char*>(bytes_.data()) + start, pos_ - start);
    // The terminator is consumed, so a NUL at a line's start yields one empty line rather than
    // stopping.
    if (pos_ < bytes_.size()) ++pos_;
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
};

}  // namespace

ArchiveInputSource::ArchiveInputSource(InputSource* inner) : inner_(inner) {}

void ArchiveInputSource::Unmount() {
  // The inner source holds only one file, so one Close ends an open entry, loose file or data file
  // alike.
  if (entryOpen_ || diskOpen_ || dataOpen_) inner_->Close();
  entries_.clear();
  byName_.clear();
  dataName_.clear();
  mounted_ = false;
  dataOpen_ = false;
  entryOpen_ = false;
  diskOpen_ = false;
  current_ = -1;
  remaining_ = 0;
}

void ArchiveInputSource::ParseIndex(const std::vector<uint8_t>& index) {
  IndexLines lines(index);
  // Offsets accumulate in 64 bits: sizes 100 and 50 give offsets kHeaderSize and kHeaderSize +
  // 100, with no wrap however many sizes are summed.
  uint64_t offset = kHeaderSize;
  bool ended = false;
  while (entries_.size() < kMaxEntries) {
    std::string name;
    if (!lines.Next(name)) break;
    if (name == kEndLine) {
      ended = true;
      break;
    }
    std::string sizeText;
    if (!lines.Next(sizeText)) {
      printf("Archive index: entry %s has no size\n", NameInMessage(name).c_str());
      break;
    }
    uint32_t size = 0;
    if (!ParseSize(sizeText, size)) {
      printf("Archive index: bad size \"%s\" for entry %s; it and later entries are ignored\n",
             NameInMessage(sizeText).c_str(), NameInMessage(name).c_str());
      ended = true;  // already reported
      break;
    }
    entries_.push_back(Entry{name, Folded(name), offset, size});
    offset += size;
  }
  // A full table of kMaxEntries is not counted as a missing EOF.
  if (!ended && entries_.size() < kMaxEntries) printf("Archive index ends without EOF\n");
}

void ArchiveInputSource::Mount(const std::string& name, bool trace) {
  Unmount();
  trace_ = trace;
  // Without an index nothing is mounted, and every Open reads loose files.
  if (!inner_->Open(name + kIndexSuffix)) return;
  // The size is checked before the buffer is allocated.
  if (inner_->Size() > kMaxIndexBytes) {
    printf("Archive index %s%s refused: %u bytes, more than an index of %u entries holds (%u); reading loose files\n",
           name.c_str(), kIndexSuffix, inner_->Size(), kMaxEntries, kMaxIndexBytes);
    inner_->Close();
    return;
  }
  std::vector<uint8_t> index(inner_->Size());
  uint32_t got = 0;
  // Read may return fewer bytes than asked, and a zero read ends the loop; a short index is parsed
  // as far as it was read.
  while (got < index.size()) {
    uint32_t count = inner_->Read(index.data() + got, static_cast<uint32_t>(index.size()) - got);
    if (count == 0) break;
    got += count;
  }
  inner_->Close();
  if (got < index.size()) {
    printf("Archive index %s%s could not be read whole\n", name.c_str(), kIndexSuffix);
    index.resize(got);
  }
  for (uint8_t& b : index) b ^= kScrambleByte;
  ParseIndex(index);

  if (!inner_->Open(name)) {
    if (!inner_->OpenFailureReported()) printf("Archive data file %s is missing; reading loose files\n", name.c_str());
    // With no entries and mounted_ still false, the source behaves as unmounted.
    entries_.clear();
    return;
  }
  uint64_t dataLength = inner_->Size();
  for (size_t i = 0; i < entries_.size(); ++i) {
    // Each entry ends where the next starts, so ends never decrease and cutting at the first
    // overrun removes exactly the entries past the end.
    if (entries_[i].offset + entries_[i].size > dataLength) {
      printf("Archive %s is truncated: entry %s and later entries are ignored\n", NameInMessage(name).c_str(),
             NameInMessage(entries_[i].name).c_str());
      entries_.resize(i);
      break;
    }
  }
  byName_.reserve(entries_.size());
  // emplace keeps the first of several names that fold alike; the later ones cannot be found.
  for (size_t i = 0; i < entries_.size(); ++i) byName_.emplace(entries_[i].folded, static_cast<int32_t>(i));
  dataName_ = name;
  dataOpen_ = true;
  mounted_ = true;
}

int32_t ArchiveInputSource::FindEntry(const std::string& folded) const {
  auto it = byName_.find(folded);
  return it == byName_.end() ? -1 : it->second;
}

int32_t ArchiveInputSource::Lookup(const std::string& path) const {
  std::string folded = Folded(path);
  int32_t found = FindEntry(folded);
  // A bare name also matches an entry stored with a leading "./".
  if (found < 0 && path.find('/') == std::string::npos) found = FindEntry("./" + folded);
  return found;
}

bool ArchiveInputSource::Exists(const std::string& path) {
  if (!IsGameDataName(path)) return false;
  // The index is consulted whenever one is mounted, also while the data file
  // is closed after a loose-file read.
  if (mounted_ && Lookup(path) >= 0) return true;
  return inner_->Exists(path);
}

bool ArchiveInputSource::Open(const std::string& path) {
  if (entryOpen_ || diskOpen_) Close();
  openFailureReported_ = false;
  // Neither an entry nor a loose file: names stay inside the game's folder.
  if (!IsGameDataName(path)) return false;
  if (!mounted_) {
    diskOpen_ = inner_->Open(path);
    openFailureReported_ = !diskOpen_ && inner_->OpenFailureReported();
    return diskOpen_;
  }
  // The data file is closed after a loose-file open and reopened here.
  if (!dataOpen_) dataOpen_ = inner_->Open(dataName_);
  if (dataOpen_) {
    int32_t index = Lookup(path);
    if (index >= 0) {
      const Entry& entry = entries_[static_cast<size_t>(index)];
      // Skip in signed 32-bit steps: the data file may be up to 4 GB long.
      int64_t distance = static_cast<int64_t>(entry.offset) - inner_->Tell();
      while (distance != 0) {
        int64_t step =
            std::clamp<int64_t>(distance, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        uint32_t before = inner_->Tell();
        inner_->Skip(static_cast<int32_t>(step));
        // A skip that no longer moves leaves distance nonzero, which reports the entry and falls
        // back to disk.
        if (inner_->Tell() == before) break;
        distance = static_cast<int64_t>(entry.offset) - inner_->Tell();
      }
      if (distance == 0) {
        current_ = index;
        entryOpen_ = true;
        remaining_ = entry.size;
        if (trace_) printf("Loading from Archive:\nin=%s\n", path.c_str());
        return true;
      }
      printf("Archive %s: cannot reach entry %s\n", NameInMessage(dataName_).c_str(),
             NameInMessage(entry.name).c_str());
    }
  }

  // The data file must close so that the inner source can open the loose file.
  inner_->Close();
  dataOpen_ = false;
  if (trace_) printf("Failed to find in archive, trying disk...\n");
  if (inner_->Open(path)) {
    diskOpen_ = true;
    if (trace_) printf("Loading from Disk:\nin=%s\n", path.c_str());
    return true;
  }
  // The failure flag is taken before the data file reopens, since that reopen changes the inner
  // source's state.
  openFailureReported_ = inner_->OpenFailureReported();
  dataOpen_ = inner_->Open(dataName_);
  return false;
}

uint32_t ArchiveInputSource::Read(void* buffer, uint32_t n) {
  if (diskOpen_) return inner_->Read(buffer, n);
  if (!entryOpen_) return 0;
  // remaining_ stops reads at the entry's end; later reads return 0.
  uint32_t want = std::min(n, remaining_);
  uint32_t got = inner_->Read(buffer, want);
  remaining_ -= got;
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  for (uint32_t i = 0; i < got; ++i) bytes[i] ^= kScrambleByte;
  return got;
}

uint32_t ArchiveInputSource::Size() {
  if (diskOpen_) return inner_->Size();
  return entryOpen_ ? remaining_ : 0;
}

// Position is kept only for loose files: for an entry Tell gives 0 and Skip does nothing.
uint32_t ArchiveInputSource::Tell() { return diskOpen_ ? inner_->Tell() : 0; }

void ArchiveInputSource::Skip(int32_t n) {
  if (diskOpen_) inner_->Skip(n);
}

void ArchiveInputSource::Close() {
  if (diskOpen_) {
    diskOpen_ = false;
    inner_->Close();
    return;
  }
  // Closing an entry leaves the data file open for the next lookup.
  entryOpen_ = false;
  remaining_ = 0;
  current_ = -1;
}

}  // namespace jynDisk
