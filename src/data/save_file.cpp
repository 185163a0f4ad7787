#include "data/save_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "app/shell.h"
#include "data/folder_fence.h"
#include "data/printable_text.h"
#include "platform/durable_file.h"

namespace {

// Operation codes, one per request kind.
enum Operation : int {
  kOpWrite = 3,
  kOpRead = 4,
  kOpDelete = 5,
  kOpExists = 6,
  kOpVerify = 7,
  kOpNothing = 8,
};

const char kSaveFileName[] = "file.sav";
const char kChecksumFileName[] = "checksum";

struct SaveState {
  std::string folder;
  std::vector<uint8_t> buffer;  // kSaveBlockSize bytes while initialised
  int kind = kSaveRequestNoOp;
  SaveRequestCallback callback = nullptr;
  void* context = nullptr;
  uint8_t* data = nullptr;
  size_t dataSize = 0;
  uint32_t storedChecksum = 0;
  SaveStatusCallback statusCallback = nullptr;
  void* statusContext = nullptr;
  SaveBlockOwner* owner = nullptr;
  std::set<std::string> refusalsSaid;  // paths refused for where they lead, said once each
};

SaveState& State() {
  static SaveState state;
  return state;
}

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i << 24;
      for (int bit = 0; bit < 8; ++bit) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : (c << 1);
      t[i] = c;
    }
    return t;
  }();
  return table;
}

std::string PathOf(const char* name) { return State().folder + name; }

// A directory or device named "file.sav" is no save.
bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A file of the save to be read: a regular file, reached without leaving the
// per-user folder. A link leading elsewhere reaches no file of the game's; it
// is read as no file, and a new save replaces the link, never what it leads to.
bool IsSaveFileToRead(const std::string& path) {
  if (!IsRegularFile(path)) return false;
  SaveState& s = State();
  // No per-user folder: the save sits in the current folder.
  const jynDisk::FolderFence fence({s.folder.empty() ? std::string(".") : s.folder});
  const jynDisk::FolderFence::Verdict verdict = fence.Check(path).verdict;
  if (verdict == jynDisk::FolderFence::Verdict::kInside) return true;
  if (verdict == jynDisk::FolderFence::Verdict::kOutside && s.refusalsSaid.insert(path).second) {
    std::printf("%s refused: it leads outside the per-user folder\n", jynDisk::NameInMessage(path).c_str());
  }
  return false;
}

void PutLe32(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLe32(const uint8_t* in) {
  return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

bool ChecksumMatches() {
  SaveState& s = State();
  if (!s.data) return false;
  return Crc32(s.data, static_cast<long>(s.dataSize)) == s.storedChecksum;
}

// Reads "file.sav" whole into block; false when it is missing or short.
bool ReadSaveFile(std::vector<uint8_t>& block) {
  const std::string savePath = PathOf(kSaveFileName);
  if (!IsSaveFileToRead(savePath)) return false;
  FILE* file = std::fopen(savePath.c_str(), "rb");
  if (!file) return false;
  // Bytes beyond the block are not read.
  const size_t got = std::fread(block.data(), 1, block.size(), file);
  std::fclose(file);
  return got == block.size();
}

// The 4 bytes of a checksum file; false when it is no plain file or short.
bool ReadChecksumFile(const std::string& path, uint32_t& value) {
  // A pipe or device in its place would block or never end.
  FILE* file = IsSaveFileToRead(path) ? std::fopen(path.c_str(), "rb") : nullptr;
  if (!file) return false;
  uint8_t bytes[4];
  const size_t got = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  if (got != sizeof bytes) return false;
  value = GetLe32(bytes);
  return true;
}

std::string PendingChecksumPath() { return PathOf(kChecksumFileName) + platform::kTemporaryFileSuffix; }

// A save stopped between its two renames leaves the new "file.sav" beside the
// old "checksum", with the new checksum still in its temporary file. When that
// one matches "file.sav" the save was complete: it is finished now (the
// checksum committed). A temporary that does not match belongs to a save that
// never replaced "file.sav" and is dropped. Runs before every save and load,
// so a second save can never overwrite the only good checksum of the first.
void FinishPendingSave() {
  const std::string sumPath = PathOf(kChecksumFileName);
  if (!IsRegularFile(PendingChecksumPath())) return;
  uint32_t pendingSum = 0;
  std::vector<uint8_t> block(kSaveBlockSize);
  const bool matches = ReadChecksumFile(PendingChecksumPath(), pendingSum) && ReadSaveFile(block) &&
                       Crc32(block.data(), static_cast<long>(block.size())) == pendingSum;
  if (matches) {
    platform::CommitTemporaryFile(sumPath);
  } else {
    platform::DiscardTemporaryFile(sumPath);
  }
}

int WriteBoth() {
  SaveState& s = State();
  if (!s.data) return kSaveResultWriteFailed;
  FinishPendingSave();
  const std::string savePath = PathOf(kSaveFileName);
  const std::string sumPath = PathOf(kChecksumFileName);
  const uint32_t crc = Crc32(s.data, static_cast<long>(s.dataSize));
  uint8_t sumBytes[4];
  PutLe32(sumBytes, crc);
  // Both files are complete on disk before either replaces its old copy.
  if (!platform::WriteTemporaryFile(savePath, s.data, s.dataSize)) return kSaveResultWriteFailed;
  if (!platform::WriteTemporaryFile(sumPath, sumBytes, sizeof sumBytes)) {
    platform::DiscardTemporaryFile(savePath);
    return kSaveResultWriteFailed;
  }
  if (!platform::CommitTemporaryFile(savePath)) {
    platform::DiscardTemporaryFile(savePath);
    platform::DiscardTemporaryFile(sumPath);
    return kSaveResultWriteFailed;
  }
  s.storedChecksum = crc;
  // "file.sav" is already the new one: if the checksum cannot follow, it stays
  // in its temporary file, where the next load or save finishes it.
  if (!platform::CommitTemporaryFile(sumPath)) return kSaveResultWriteFailed;
  return kSaveResultOk;
}

// A save that fails is said on stdout, whatever the screens make of it.
int Write() {
  const int result = WriteBoth();
  if (result != kSaveResultOk) {
    std::printf("The game could not be saved: %s%s and %s%s were not written\n", State().folder.c_str(), kSaveFileName,
                State().folder.c_str(), kChecksumFileName);
    std::fflush(stdout);
  }
  return result;
}

int Read() {
  SaveState& s = State();
  if (!s.data) return kSaveResultReadFailed;
  FinishPendingSave();
  std::vector<uint8_t> block(s.dataSize);
  if (!ReadSaveFile(block)) return kSaveResultReadFailed;
  std::memcpy(s.data, block.data(), block.size());
  // A finished save whose checksum could not be committed (something in the
  // way of the rename) still has it in the temporary file.
  for (const std::string& sum : {PathOf(kChecksumFileName), PendingChecksumPath()}) {
    uint32_t stored = 0;
    if (!ReadChecksumFile(sum, stored)) continue;
    s.storedChecksum = stored;
    if (ChecksumMatches()) return kSaveResultOk;
  }
  return kSaveResultReadFailed;
}

int Delete() {
  const std::string savePath = PathOf(kSaveFileName);
  if (!IsRegularFile(savePath)) return kSaveResultWriteFailed;
  // A save that cannot be removed would be found again, so say so.
  if (unlink(savePath.c_str()) != 0) return kSaveResultWriteFailed;
  const std::string sumPath = PathOf(kChecksumFileName);
  if (!IsRegularFile(sumPath)) return kSaveResultWriteFailed;
  if (unlink(sumPath.c_str()) != 0) return kSaveResultWriteFailed;
  return kSaveResultOk;
}

int Exists() {
  const std::string path = PathOf(kSaveFileName);
  if (!IsSaveFileToRead(path)) return kSaveResultNoSave;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return kSaveResultNoSave;
  std::fclose(file);
  return kSaveResultOk;
}

void IgnoreReply(void*, int) {}

}  // namespace

// Internal steps of a request, named as the rest of the save layer knows them.
namespace SaveFile {

void Complete(int result, int detail);

void Execute(int operation) {
  int result = kSaveResultOk;
  switch (operation) {
    case kOpWrite:
      result = Write();
      break;
    case kOpRead:
      result = Read();
      break;
    case kOpDelete:
      result = Delete();
      break;
    case kOpExists:
      result = Exists();
      break;
    case kOpVerify:
      result = ChecksumMatches() ? kSaveResultOk : kSaveResultReadFailed;
      break;
    default:
      result = kSaveResultOk;
      break;
  }
  Complete(result, 0);
}

void RunRequest() {
  switch (State().kind) {
    case kSaveRequestSave:
      Execute(kOpWrite);
      break;
    case kSaveRequestExists:
      Execute(kOpExists);
      break;
    case kSaveRequestLoad:
      Execute(kOpRead);
      break;
    case kSaveRequestDelete:
      Execute(kOpDelete);
      break;
    case kSaveRequestVerify:
      Execute(kOpVerify);
      break;
    default:
      Execute(kOpNothing);
      break;
  }
}

}  // namespace SaveFile

namespace {

void SaveRequestCompleted(void* context, int result, int detail) {
  SaveState& s = State();
  if (s.kind == kSaveRequestLoad && result == kSaveResultOk && s.owner && s.buffer.size() == kSaveBlockSize) {
    std::memcpy(s.owner->GetSaveBlock(), s.buffer.data(), kSaveBlockSize);
    s.owner->OnLoaded();
  }
  if (s.callback) s.callback(context, result, detail);
}

void Request(int kind, SaveRequestCallback callback, void* context, uint8_t* data, size_t size) {
  SaveState& s = State();
  s.kind = kind;
  s.callback = callback;
  s.context = context;
  s.data = data;
  s.dataSize = size;
  SaveFile::RunRequest();
}

uint8_t* BufferOrNull() {
  SaveState& s = State();
  return s.buffer.size() == kSaveBlockSize ? s.buffer.data() : nullptr;
}

}  // namespace

void SaveFile::Complete(int result, int detail) {
  SaveState& s = State();
  if (s.statusCallback) s.statusCallback(s.statusContext, 0, 0, 0, 0, 0, IgnoreReply);
  SaveRequestCompleted(s.context, result, detail);
}

uint32_t Crc32(const void* data, long length) {
  if (length < 1 || !data) return 0;
  const auto& table = CrcTable();
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t crc = 0;
  for (long i = 0; i < length; ++i) crc = (crc << 8) ^ table[(bytes[i] ^ (crc >> 24)) & 0xFF];
  return crc;
}

void SetSaveBlockOwner(SaveBlockOwner* owner) { State().owner = owner; }

void InitSaveSystem() { InitSaveSystemInFolder(GetUserDataFolder()); }

void InitSaveSystemInFolder(const std::string& folder) {
  SaveState& s = State();
  s.folder = folder;
  s.refusalsSaid.clear();
  s.buffer.assign(kSaveBlockSize, 0);
  s.data = nullptr;
  s.dataSize = 0;
  s.storedChecksum = 0;
}

void ShutdownSaveSystem() {
  SaveState& s = State();
  s.buffer.clear();
  s.buffer.shrink_to_fit();
  s.data = nullptr;
  s.dataSize = 0;
}

void SaveProfile(SaveRequestCallback callback, void* context) {
  SaveState& s = State();
  uint8_t* buffer = BufferOrNull();
  if (s.owner && buffer) {
    s.owner->PackTables();
    std::memcpy(buffer, s.owner->GetSaveBlock(), kSaveBlockSize);
  } else {
    buffer = nullptr;  // nothing to save: the write reports failure
  }
  Request(kSaveRequestSave, callback, context, buffer, buffer ? kSaveBlockSize : 0);
}

void RequestCheckSaveExists(SaveRequestCallback callback, void* context) {
  Request(kSaveRequestExists, callback, context, nullptr, 0);
}

void RequestLoadProfile(SaveRequestCallback callback, void* context) {
  uint8_t* buffer = BufferOrNull();
  Request(kSaveRequestLoad, callback, context, buffer, buffer ? kSaveBlockSize : 0);
}

void RequestDeleteSave(SaveRequestCallback callback, void* context) {
  Request(kSaveRequestDelete, callback, context, nullptr, 0);
}

void RequestSaveNoOp(SaveRequestCallback callback, void* context) {
  SaveState& s = State();
  Request(kSaveRequestNoOp, callback, context, s.data, s.dataSize);
}

void RequestVerifySave(SaveRequestCallback callback, void* context) {
  Request(kSaveRequestVerify, callback, context, nullptr, kSaveBlockSize);
}

void SetSaveStatusCallback(SaveStatusCallback callback, void* context) {
  State().statusCallback = callback;
  State().statusContext = context;
}

uint32_t GetStoredChecksum() { return State().storedChecksum; }
