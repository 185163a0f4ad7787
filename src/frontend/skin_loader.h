// Skin folders: a folder of scene data whose "world.lua" declares the skin's
// components, and the files those components name.
//
// Loading a skin runs its script into a scene, then collects every resource's
// file requests, sorts them by file name and serves each one the bytes of
// folder + "/" + name. A missing file is served as zero bytes (the file layer
// says which), so a resource always hears back and decides what empty means.
//
// Main thread only. Every file open runs one frame tick of the main loop, so a
// frame may be drawn while the scene is half loaded: resources that have not
// heard back yet draw nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/input_source.h"
#include "data/read_budget.h"

namespace glScene {
class Scene;
}

namespace Frontend {

// What loading one skin folder may take: the resources its script makes are
// served at most this many file reads and bytes, and may hold at most this
// many texels. The game's largest skin (the shared one) makes 70 reads of a
// folder of 878,677 bytes and holds 4,125,676 texels; the limits are about
// 8x those.
inline constexpr uint64_t kMaxSkinFileReads = 576;
inline constexpr uint64_t kMaxSkinFileBytes = 7u * 1024 * 1024;       // bytes
inline constexpr uint64_t kMaxSkinTexturePixels = 34u * 1000 * 1000;  // texels, 136 MB as RGBA

// The folder of the skin every frontend skin builds on.
inline constexpr const char* kSharedSkinFolder = "frontend/skins/shared";
// The scene script of a skin folder.
inline constexpr const char* kSkinScriptName = "world.lua";

// One file a skin resource asked for. Exists only during one load.
struct SkinFileRequest {
  std::string fileName;  // relative to the skin folder
  // Receives the file's bytes, valid only during the call (the receiver copies).
  std::function<void(const uint8_t* bytes, uint32_t count)> complete;
  // A file larger than its kind holds is served as zero bytes.
  jynDisk::FileKind kind = jynDisk::kScriptFile;
};

// Serves requests in ascending byte-wise order of their file names; requests
// for the same file keep the order they were made in. Each file is read whole
// and freed right after its receiver returns. With a budget, each read spends
// one of item `kSkinFileReadItem` before the file is opened and its bytes
// from item `kSkinFileBytesItem`; once the budget is refused, every further
// request is served as zero bytes without reading.
inline constexpr size_t kSkinFileReadItem = 0;
inline constexpr size_t kSkinFileBytesItem = 1;
void ServeSkinFileRequests(const std::string& folder, std::vector<SkinFileRequest> requests,
                           ReadBudget* budget = nullptr);
// The two halves of it: the order, and one request served.
void SortSkinFileRequests(std::vector<SkinFileRequest>& requests);
void ServeSkinFileRequest(const std::string& folder, SkinFileRequest& request, ReadBudget* budget);

// The text of folder + "/world.lua", NUL-terminated; empty (just the NUL) when
// the folder has none, which makes an empty script.
std::vector<char> ReadSkinScript(const std::string& folder);

// Runs folder + "/world.lua" into the scene: its calls create the skin's
// components. Returns the script's error message, empty when it ran.
std::string RunSkinScript(const std::string& folder, glScene::Scene* scene);
// RunSkinScript, then every resource of the scene, in creation order, asks for
// its files, and each file is served to it (ServeSkinFileRequests). Past the
// skin's budget (kMaxSkinFileReads, kMaxSkinFileBytes) further files are
// served as none, and a resource that would pass kMaxSkinTexturePixels is
// unloaded again; one message names the skin and what it exceeded.
void LoadSkinFolder(glScene::Scene* scene, const std::string& folder);

// LoadSkinFolder a piece at a time, so frames can be drawn in between: the
// first step runs the script and collects the requests, each later one serves
// one file. The scene is borrowed and must outlive the load; it is complete
// once Step has returned true. Main thread only.
class SkinFolderLoad {
 public:
  SkinFolderLoad(glScene::Scene* scene, std::string folder);
  ~SkinFolderLoad();
  SkinFolderLoad(const SkinFolderLoad&) = delete;
  SkinFolderLoad& operator=(const SkinFolderLoad&) = delete;

  // One more piece; true once the whole folder is loaded (then it does nothing).
  bool Step();
  void Finish() {
    while (!Step()) {}
  }

 private:
  glScene::Scene* scene_;
  std::string folder_;
  ReadBudget budget_;
  std::vector<SkinFileRequest> requests_;  // in serving order
  size_t served_ = 0;
  bool started_ = false;
  bool done_ = false;
};

}  // namespace Frontend
