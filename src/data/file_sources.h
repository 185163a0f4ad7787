// The three sources the file stack is made of.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/folder_fence.h"
#include "data/folder_listings.h"
#include "data/input_source.h"

namespace jynDisk {

// Reads loose files below a root folder. (The Windows build's name for it
// carried the platform word; the source is plain C stdio here.)
//
// A path not found with its exact case is looked up one folder level at a
// time ignoring case, as the game's data was authored on a case-insensitive
// file system; "\" is taken as a separator too. A name that would leave the
// root (IsGameDataName) is neither found nor opened, and neither is a name
// that leads out of the root through a link: what is opened must resolve
// inside the root, itself taken with its links followed. Opening such a name
// says so in one line (and reports it, OpenFailureReported); Exists and
// Resolve only answer no.
class FileInputSource : public InputSource {
 public:
  // Files larger than this cannot be described by the 32-bit Size. Readers
  // bound each kind of file far lower (FileKind, data/input_source.h).
  static constexpr uint64_t kMaxFileSize = 0xFFFFFFFFu;  // bytes

  explicit FileInputSource(std::string root);
  ~FileInputSource() override;

  bool Exists(const std::string& path) override;
  bool Open(const std::string& path) override;
  void Close() override;
  uint32_t Read(void* buffer, uint32_t n) override;
  uint32_t Size() override;
  uint32_t Tell() override;
  // Clamped to the file: a skip never leaves the position before its start or
  // after its end.
  void Skip(int32_t n) override;

  bool OpenFailureReported() const override { return refusalReported_; }

  // The full path, every link followed, of an existing file or folder for a
  // relative path, found ignoring case where the exact name is missing; ""
  // when there is none or it resolves outside the root.
  std::string Resolve(const std::string& path);
  // Resolve, also telling a name that resolves outside the root (outside is
  // then set and "" returned).
  std::string Resolve(const std::string& path, bool& outside) { return Find(path, outside); }

  // Folder listings read for names missed with their exact case (one per
  // folder for as long as this source lives; the root is the game's data,
  // which the game never writes).
  uint32_t FolderListingsRead() const { return listings_.ListingsRead(); }

 private:
  // Resolve, also telling a name that resolves outside the root.
  std::string Find(const std::string& path, bool& outside);

  std::string root_;
  FolderFence fence_;
  FolderListings listings_;
  bool refusalReported_ = false;  // the last Open failed and said why
  std::FILE* file_ = nullptr;
  uint32_t size_ = 0;      // bytes, read at open
  uint32_t position_ = 0;  // bytes, counted by this source
};

// Buffers its inner source in aligned blocks; inner reads always start at a
// multiple of the block size, skips become block-aligned seeks.
class AlignedBufferInputSource : public InputSource {
 public:
  static constexpr uint32_t kDefaultBlockSize = 65536;  // bytes
  static constexpr uint32_t kDefaultAlignment = 32;     // bytes

  // inner is not owned and must outlive this source.
  AlignedBufferInputSource(InputSource* inner, uint32_t blockSize = kDefaultBlockSize,
                           uint32_t alignment = kDefaultAlignment);
  ~AlignedBufferInputSource() override;
  AlignedBufferInputSource(const AlignedBufferInputSource&) = delete;
  AlignedBufferInputSource& operator=(const AlignedBufferInputSource&) = delete;

  bool Exists(const std::string& path) override { return inner_->Exists(path); }
  bool Open(const std::string& path) override;
  void Close() override;
  // Stops early when the inner source yields nothing more.
  uint32_t Read(void* buffer, uint32_t n) override;
  uint32_t Size() override;
  uint32_t Tell() override;
  void Skip(int32_t n) override;
  std::string MapPath(const std::string& path) override { return inner_->MapPath(path); }
  bool OpenFailureReported() const override { return inner_->OpenFailureReported(); }

  const uint8_t* AlignedBlock() const { return block_; }

 private:
  void Discard(uint32_t n);

  InputSource* inner_;
  uint32_t blockSize_;
  uint32_t alignment_;
  std::unique_ptr<uint8_t[]> raw_;
  uint8_t* block_ = nullptr;
  uint32_t fill_ = 0;
  uint32_t readPos_ = 0;
};

// Serves the entries of a scrambled archive pair ("<name>" and its index
// "<name>.log", every byte XORed with kScrambleByte) and falls back to the
// loose file on its inner source when an entry is missing.
//
// The index is checked when mounted: an entry with a negative, non-numeric or
// oversized size, or one that runs past the end of the data file, ends the
// usable part of the index (later offsets depend on it); the entries before it
// stay usable. A missing data file leaves the archive unmounted.
class ArchiveInputSource : public InputSource {
 public:
  static constexpr uint8_t kScrambleByte = 0x5D;
  static constexpr uint32_t kMaxEntries = 8192;
  static constexpr uint32_t kHeaderSize = 4;  // bytes before entry 0
  // The largest index read: kMaxEntries pairs of a name (a path of up to 260
  // characters) and a size line take some 2.3 MB; a larger index is refused
  // unread and the archive left unmounted.
  static constexpr uint32_t kMaxIndexBytes = 4u * 1024 * 1024;

  // inner is not owned and must outlive this source.
  explicit ArchiveInputSource(InputSource* inner);

  // Ends an earlier mount, then reads the index and opens the data file.
  // Nothing is printed when the index is missing.
  void Mount(const std::string& name, bool trace);

  bool Exists(const std::string& path) override;
  bool Open(const std::string& path) override;
  void Close() override;
  // Never reads past the current entry's end.
  uint32_t Read(void* buffer, uint32_t n) override;
  uint32_t Size() override;
  uint32_t Tell() override;
  void Skip(int32_t n) override;
  // A loose file refused for where it leads (the entries never are).
  bool OpenFailureReported() const override { return openFailureReported_; }

  uint32_t EntryCount() const { return static_cast<uint32_t>(entries_.size()); }
  bool IsMounted() const { return mounted_; }
  bool IsEntryOpen() const { return entryOpen_; }

 private:
  struct Entry {
    std::string name;
    std::string folded;  // name lower-cased, for lookups
    uint64_t offset;     // bytes from the start of the data file
    uint32_t size;       // bytes
  };

  void Unmount();
  void ParseIndex(const std::vector<uint8_t>& index);
  // The entry for a path, retried as "./" + path when it has no "/"; -1 when none.
  int32_t Lookup(const std::string& path) const;
  int32_t FindEntry(const std::string& folded) const;

  InputSource* inner_;
  std::vector<Entry> entries_;
  // Folded name to the first entry of that name, so opening costs the same
  // however many entries the index holds.
  std::unordered_map<std::string, int32_t> byName_;
  std::string dataName_;
  bool mounted_ = false;  // an index and its data file are usable
  bool trace_ = false;
  bool dataOpen_ = false;
  bool entryOpen_ = false;
  bool diskOpen_ = false;
  bool openFailureReported_ = false;
  int32_t current_ = -1;
  uint32_t remaining_ = 0;  // bytes of the current entry not yet read
};

}  // namespace jynDisk
