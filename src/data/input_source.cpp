/*
 * Owns the one reader stack (loose files, aligned buffer, archive) and the globals naming the
 * installed source, the factory and the load hooks, and routes every open through them.
 * OpenInputSource checks the name, gets a source from CreateInputSource and hands back the absent
 * source on any failure, so callers never get null. ReadFully and ReadWholeFile finish the open,
 * read and close pattern. Opens find nothing until InitFileSystemAt installs the stack.
 */
#include "data/input_source.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "data/file_sources.h"
#include "data/printable_text.h"

namespace jynDisk {
namespace {

constexpr size_t kMaxRootLength = 1024;            // characters of the current folder
constexpr char kGameDataMarker[] = "content.xml";  // every game folder has its catalogue

// Stands in when no stack is installed: every open fails, so readers read nothing.
class AbsentInputSource : public InputSource {
 public:
  bool Exists(const std::string&) override { return false; }
  bool Open(const std::string&) override { return false; }
  void Close() override {}
  uint32_t Read(void*, uint32_t) override { return 0; }
  uint32_t Size() override { return 0; }
  uint32_t Tell() override { return 0; }
  void Skip(int32_t) override {}
};

// Owned layers in build order; each is built over the one before, so ShutdownFileSystem frees them
// from the top down.
struct FileStack {
  std::unique_ptr<FileInputSource> files;
  std::unique_ptr<AlignedBufferInputSource> buffer;
  std::unique_ptr<ArchiveInputSource> archive;
};

FileStack g_stack;
InputSource* g_installed = nullptr;
InputSourceFactory g_factory = nullptr;
LoadStepCallback g_loadStep = nullptr;
LoadTickHook g_loadTick = nullptr;

AbsentInputSource& Absent() {
  static AbsentInputSource absent;
  return absent;
}

}  // namespace

void InitFileSystemAt(const std::string& root, const std::string& archiveName, bool trace) {
  // Tearing down first lets a second call rebuild; the old archive is uninstalled before it is
  // freed.
  ShutdownFileSystem();
  g_stack.files = std::make_unique<FileInputSource>(root);
  g_stack.buffer = std::make_unique<AlignedBufferInputSource>(g_stack.files.get());
  g_stack.archive = std::make_unique<ArchiveInputSource>(g_stack.buffer.get());
  InstallInputSource(g_stack.archive.get());
  g_stack.archive->Mount(archiveName, trace);
  SetInputSourceFactory(DefaultInputSourceFactory);
}

void InitFileSystem() {
  std::error_code ec;
  const std::string root = std::filesystem::current_path(ec).string();
  // An error, an empty path or one over 1024 characters falls back to the relative ".".
  const std::string used = ec || root.empty() || root.size() > kMaxRootLength ? std::string(".") : root;
  InitFileSystemAt(used);
  CheckGameData(used);
}

bool CheckGameData(const std::string& root) {
  // Either a mounted archive or a loose catalogue that the installed source can find counts as
  // game data.
  if (g_stack.archive && g_stack.archive->IsMounted()) return true;
  if (FileExists(kGameDataMarker)) return true;
  printf(
      "No game data in %s: neither the archive \"Archive\" nor the file \"%s\" is there. The game reads its data "
      "from its own folder; start the copy the build puts beside its data (build/release/game/lyrvan, or make "
      "run). Every file it cannot find is listed below.\n",
      root.c_str(), kGameDataMarker);
  return false;
}

void ShutdownFileSystem() {
  // A source installed by a test stays installed; only the stack's own archive is dropped.
  if (g_installed == g_stack.archive.get()) g_installed = nullptr;
  g_stack.archive.reset();
  g_stack.buffer.reset();
  g_stack.files.reset();
}

void InstallInputSource(InputSource* source) { g_installed = source; }

InputSource* GetInstalledSource() { return g_installed; }

void SetInputSourceFactory(InputSourceFactory factory) { g_factory = factory; }

void SetLoadStepCallback(LoadStepCallback callback) { g_loadStep = callback; }

void SetLoadTickHook(LoadTickHook hook) { g_loadTick = hook; }

InputSource* DefaultInputSourceFactory(const std::string& /*archive*/, const std::string& /*file*/) {
  if (g_loadTick) g_loadTick();
  if (g_loadStep) g_loadStep();
  return g_installed;
}

InputSource* CreateInputSource(const std::string& path) {
  // For "songs|a.xml" the archive part is "songs" and the file "a.xml"; only the first bar splits,
  // so the file part may hold more bars.
  size_t bar = path.find('|');
  std::string archive = bar == std::string::npos ? std::string() : path.substr(0, bar);
  std::string file = bar == std::string::npos ? path : path.substr(bar + 1);
  // Without a factory the installed source is used directly; a null from either becomes the absent
  // source.
  InputSource* source = g_factory ? g_factory(archive, file) : g_installed;
  return source ? source : &Absent();
}

InputSource* OpenInputSource(const std::string& path) {
  size_t bar = path.find('|');
  std::string file = bar == std::string::npos ? path : path.substr(bar + 1);
  // Only the file part is checked; the archive part before the bar is not.
  if (!IsGameDataName(file)) {
    printf("file name refused: %s (a data file's name must stay inside the game's folder)\n",
           NameInMessage(path).c_str());
    return &Absent();
  }
  InputSource* source = CreateInputSource(path);
  if (!source->Open(file)) {
    if (!source->OpenFailureReported()) printf("failed to find %s\n", NameInMessage(path).c_str());
    // The handle must read as empty even if the source kept an earlier file.
    return &Absent();
  }
  return source;
}

uint32_t ReadFully(InputSource* handle, void* buffer, uint32_t n) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t got = 0;
  // Loops because a source may return fewer bytes than asked; a zero return ends it.
  while (got < n) {
    uint32_t count = handle->Read(out + got, n - got);
    if (count == 0) break;
    got += count;
  }
  if (got < n) {
    printf("read stopped after %u of %u bytes\n", got, n);
    std::memset(out + got, 0, n - got);
  }
  return got;
}

void CloseInputSource(InputSource* handle) { handle->Close(); }

bool FileExists(const std::string& path) { return g_installed && g_installed->Exists(path); }

bool ReadWholeFile(const std::string& path, std::vector<char>& out, const FileKind& kind) {
  InputSource* source = OpenInputSource(path);
  // A missing or refused file yields the absent source, whose Size of 0 makes the rest read
  // nothing and return false.
  bool opened = source != &Absent();
  uint32_t size = source->Size();
  if (size > kind.maxBytes) {
    printf("%s refused: %u bytes, more than a %s may hold (%u)\n", NameInMessage(path).c_str(), size, kind.name,
           kind.maxBytes);
    CloseInputSource(source);
    out.assign(1, 0);
    return false;
  }
  // One extra zero byte keeps the data NUL-terminated; after a short read the vector is cut to the
  // bytes read plus that NUL.
  out.assign(static_cast<size_t>(size) + 1, 0);
  uint32_t got = ReadFully(source, out.data(), size);
  CloseInputSource(source);
  out.resize(static_cast<size_t>(got) + 1);
  return opened && got == size;
}

}  // namespace jynDisk
