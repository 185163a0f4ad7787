#include <cstdio>

#include "frontend/skin_loader.h"
#include "scene/factory.h"
#include "scene/resource.h"
#include "scene/scene.h"

namespace Frontend {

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
  std::vector<SkinFileRequest> requests;
  requests.reserve(sceneRequests.size());
  for (const glScene::LoadRequest& request : sceneRequests) {
    glScene::LoadCompletion complete = request.complete;
    glScene::Resource* resource = request.resource;
    requests.push_back({request.fileName, [complete, resource](const uint8_t* bytes, uint32_t count) {
                          if (complete) complete(bytes, count, resource);
                        }});
  }
  ServeSkinFileRequests(folder, std::move(requests));
}

}  // namespace Frontend
