#include "scene/scene.h"

#include <algorithm>
#include <cstdio>

namespace glScene {

namespace {

MissedLookupWatch& LookupWatch() {
  static MissedLookupWatch watch;
  return watch;
}

}  // namespace

void SetMissedLookupWatch(MissedLookupWatch watch) { LookupWatch() = std::move(watch); }

void Scene::NoteMissedLookup(std::string_view name) const {
  // The name is copied only for a watch (tests), so a miss costs no allocation in the game.
  if (LookupWatch()) LookupWatch()(*this, std::string(name));
}

Scene::Scene() {
  Add(std::make_unique<NodeGroup>(kRootName));
  Add(std::make_unique<HermitCurve>(kSpeedUpCurveName));
  Add(std::make_unique<SinCurve>(kSlowDownCurveName));
  Add(std::make_unique<BoingCurve>(kBoingCurveName));
}

Scene::~Scene() {
  for (Command* command : running_) command->Stop();
  running_.clear();
  commands_.clear();
  for (auto& component : components_)
    if (auto* resource = dynamic_cast<Resource*>(component.get())) resource->Unload();
  components_.clear();
}

Component* Scene::AddComponent(std::unique_ptr<Component> component) {
  components_.push_back(std::move(component));
  return components_.back().get();
}

Command* Scene::AddCommand(std::unique_ptr<Command> command) {
  commands_.push_back(std::move(command));
  return commands_.back().get();
}

// The root is found by name, as the scene description sees it: a script that
// makes another "root" group gets the later one.
NodeGroup* Scene::GetRoot() const { return FindComponentAs<NodeGroup>(kRootName); }

void Scene::RunCommands(float dt) {
  // Commands are taken off the list in place; a command's own methods never
  // touch the list, so positions stay valid during the pass.
  size_t kept = 0;
  for (size_t i = 0; i < running_.size(); ++i) {
    Command* command = running_[i];
    if (!command->IsRunning()) command->Start();
    if (command->IsFinished()) command->Stop();
    if (command->IsRunning()) command->Update(dt);
    if (command->IsRunning()) running_[kept++] = command;
  }
  running_.resize(kept);
}

void Scene::Update(float dt) {
  RunCommands(dt);
  for (auto& component : components_) component->Update(dt);
  if (NodeGroup* root = GetRoot()) root->UpdateTransform(Matrix4::Identity());
}

void Scene::Draw() {
  if (NodeGroup* root = GetRoot()) root->Draw();
}

Component* Scene::FindComponent(std::string_view name) const {
  Component* found = nullptr;
  for (const auto& component : components_) {
    if (component->GetName() != name) continue;
    if (found) printf("Duplicate component name : %.*s\n", static_cast<int>(name.size()), name.data());
    found = component.get();
  }
  return found;
}

Command* Scene::FindScript(std::string_view name) const {
  for (const auto& command : commands_)
    if (command->GetName() == name) return command.get();
  return nullptr;
}

bool Scene::IsScriptRunning(std::string_view name) const {
  const Command* command = FindScript(name);
  return command && std::find(running_.begin(), running_.end(), command) != running_.end();
}

bool Scene::StartScript(const std::string& name) {
  Command* command = FindScript(name);
  if (!command) return false;
  if (std::find(running_.begin(), running_.end(), command) == running_.end()) running_.push_back(command);
  return true;
}

bool Scene::StopScript(const std::string& name) {
  Command* command = FindScript(name);
  if (!command) return false;
  if (command->IsRunning()) command->Stop();
  auto entry = std::find(running_.begin(), running_.end(), command);
  if (entry != running_.end()) running_.erase(entry);
  return true;
}

}  // namespace glScene
