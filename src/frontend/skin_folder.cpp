#include <cstdio>

#include "data/read_budget.h"
#include "frontend/skin_loader.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "scene/factory.h"
#include "scene/resource.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

constexpr size_t kSkinPixelItem = 2;  // after the file reads and bytes

uint64_t PixelsOf(const TextureHandle* handle) {
  return handle ? uint64_t{handle->textureWidth} * handle->textureHeight : 0;
}

// The texels a resource holds on the device now (its textures, its font's pages).
uint64_t HeldPixels(const glScene::Resource* resource) {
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
  const std::string error = RunSkinScript(folder, scene);
  if (!error.empty()) std::printf("Skin %s: %s\n", folder.c_str(), error.c_str());
  glScene::LoadRequestList sceneRequests;
  for (const auto& component : scene->GetComponents())
    if (auto* resource = dynamic_cast<glScene::Resource*>(component.get())) resource->Load(&sceneRequests);
  // Past the skin's budget every further file is served as none, and a
  // resource that would hold more texels than it allows is unloaded.
  ReadBudget budget(folder, {{"file reads", kMaxSkinFileReads},
                             {"bytes of files", kMaxSkinFileBytes},
                             {"texture pixels", kMaxSkinTexturePixels}});
  std::vector<SkinFileRequest> requests;
  requests.reserve(sceneRequests.size());
  for (const glScene::LoadRequest& request : sceneRequests) {
    glScene::LoadCompletion complete = request.complete;
    glScene::Resource* resource = request.resource;
    requests.push_back({request.fileName,
                        [complete, resource, &budget](const uint8_t* bytes, uint32_t count) {
                          if (!complete) return;
                          const uint64_t before = HeldPixels(resource);
                          complete(bytes, count, resource);
                          const uint64_t after = HeldPixels(resource);
                          if (after > before && !budget.Spend(kSkinPixelItem, after - before)) resource->Unload();
                        },
                        request.kind});
  }
  ServeSkinFileRequests(folder, std::move(requests), &budget);
  budget.Report();
}

}  // namespace Frontend
