/*
 * Loads a skin folder into a scene, either all at once or one file per step. The first Step runs
 * the folder's script, has every resource in the scene collect its file requests, and wraps each
 * request's completion so that any texels a resource gains are charged to the budget's pixel item.
 * It then sorts the requests. Each later Step serves one request, spending file reads and bytes.
 * Once every request is served, the requests are dropped and the budget reports. LoadSkinFolder
 * just drives Step until it returns true.
 */
#include <cstdio>

#include "data/read_budget.h"
#include "frontend/skin_loader.h"
#include "platform/message_text.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "scene/factory.h"
#include "scene/resource.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

// Index into the item list built in the constructor: 0 is file reads, 1 is bytes of files, 2 is
// texture pixels.
constexpr size_t kSkinPixelItem = 2;  // after the file reads and bytes

uint64_t PixelsOf(const TextureHandle* handle) {
  return handle ? uint64_t{handle->textureWidth} * handle->textureHeight : 0;
}

// The texels a resource holds on the device now (its textures, its font's pages).
uint64_t HeldPixels(const glScene::Resource* resource) {
  // A texture counts its handle's width times height, widened to 64 bits before multiplying; a
  // font sums that over every page of its chain; any other resource counts as holding none.
  if (const auto* texture = dynamic_cast<const glScene::Texture*>(resource)) return PixelsOf(texture->GetHandle());
  uint64_t pixels = 0;
  if (const auto* font = dynamic_cast<const glScene::Font*>(resource))
    for (const ::Font* page = font->GetChain(); page; page = page->next) pixels += PixelsOf(page->page);
  return pixels;
}

}  // namespace

std::string RunSkinScript(const std::string& folder, glScene::Scene* scene) {
  if (!scene) return "no scene";
  const std::vector<char> text = ReadSkinScript(folder);
  glScene::Factory factory(scene);
  return factory.RunString(std::string(text.data()), (folder + "/" + kSkinScriptName).c_str());
}

void LoadSkinFolder(glScene::Scene* scene, const std::string& folder) {
  if (!scene) return;
  SkinFolderLoad(scene, folder).Finish();
}

SkinFolderLoad::SkinFolderLoad(glScene::Scene* scene, std::string folder)
    : scene_(scene),
      folder_(std::move(folder)),
      // Past the skin's budget every further file is served as none, and a
      // resource that would hold more texels than it allows is unloaded.
      budget_(folder_, {{"file reads", kMaxSkinFileReads},
                        {"bytes of files", kMaxSkinFileBytes},
                        {"texture pixels", kMaxSkinTexturePixels}}),
      done_(scene == nullptr) {}

SkinFolderLoad::~SkinFolderLoad() = default;

bool SkinFolderLoad::Step() {
  // A null scene starts done (see the constructor), so Step never dereferences it.
  if (done_) return true;
  if (!started_) {
    started_ = true;
    const std::string error = RunSkinScript(folder_, scene_);
    if (!error.empty()) std::printf("Skin %s: %s\n", platform::NameInMessage(folder_).c_str(), error.c_str());
    glScene::LoadRequestList sceneRequests;
    for (const auto& component : scene_->GetComponents())
      if (auto* resource = dynamic_cast<glScene::Resource*>(component.get())) resource->Load(&sceneRequests);
    requests_.reserve(sceneRequests.size());
    for (const glScene::LoadRequest& request : sceneRequests) {
      glScene::LoadCompletion complete = request.complete;
      glScene::Resource* resource = request.resource;
      ReadBudget* budget = &budget_;  // lives as long as the requests
      requests_.push_back({request.fileName,
                           [complete, resource, budget](const uint8_t* bytes, uint32_t count) {
                             if (!complete) return;
                             // Texels are measured before and after the completion, so only growth
                             // is charged. When the pixel item refuses that growth, the resource
                             // is unloaded; a completion that keeps or lowers its texels spends
                             // nothing.
                             const uint64_t before = HeldPixels(resource);
                             complete(bytes, count, resource);
                             const uint64_t after = HeldPixels(resource);
                             if (after > before && !budget->Spend(kSkinPixelItem, after - before)) resource->Unload();
                           },
                           request.kind});
    }
    SortSkinFileRequests(requests_);
  } else if (served_ < requests_.size()) {
    ServeSkinFileRequest(folder_, requests_[served_++], &budget_);
  }
  // Also reached on the first step: a scene whose resources asked for no files finishes within
  // that same step.
  if (served_ < requests_.size()) return false;
  done_ = true;
  // Clearing drops the wrapped completions, which hold raw pointers to resources and to budget_.
  requests_.clear();
  budget_.Report();
  return true;
}

}  // namespace Frontend
