// glScene::Scene: the components and commands of one screen or one skin, the
// commands it advances each frame and the node tree it draws.
//
// A new scene holds four components, in this order: the NodeGroup "root" and
// the curves "speed_up_curve", "slow_down_curve" and "boing_curve". Everything
// else is added by the scene description (factory.h). Screen code finds
// components by name, and starts and stops commands (usually scripts) by name.
//
// Owns every component and command added to it; the running list only refers
// to commands of the command list. Destruction stops the running commands,
// deletes the commands, unloads every resource and then deletes the components.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/command.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "scene/time_curve.h"

namespace glScene {

constexpr char kRootName[] = "root";

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Runs the commands, updates every component, then recomputes the world
  // matrices from the root. dt in seconds.
  void Update(float dt);
  // Draws the root group and everything connected below it.
  void Draw();
  // The last NodeGroup named "root".
  NodeGroup* GetRoot() const;

  // Takes ownership; returns the component.
  Component* AddComponent(std::unique_ptr<Component> component);
  template <typename T>
  T* Add(std::unique_ptr<T> component) {
    T* raw = component.get();
    AddComponent(std::move(component));
    return raw;
  }
  Command* AddCommand(std::unique_ptr<Command> command);

  // The last component of that exact name, null when none; every match after
  // the first prints "Duplicate component name : <name>".
  Component* FindComponent(std::string_view name) const;
  // FindComponent, then null unless the component is a T (which the missed
  // lookup watch hears of).
  template <typename T>
  T* FindComponentAs(std::string_view name) const {
    T* found = dynamic_cast<T*>(FindComponent(name));
    if (!found) NoteMissedLookup(name);
    return found;
  }
  // The first command of that name (of any class), null when none.
  Command* FindScript(std::string_view name) const;
  bool HasScript(std::string_view name) const { return FindScript(name) != nullptr; }
  // Whether that command is in the running list (the scene advances it).
  // Not the same as the command's own IsRunning flag.
  bool IsScriptRunning(std::string_view name) const;

  // Puts the named command on the running list; the runner starts it at the
  // next Update. A command already on the list is not added again (it would
  // be advanced twice a frame). False when there is no such command.
  bool StartScript(const std::string& name);
  // Stops the named command when it runs and takes it off the running list.
  // False when there is no such command.
  bool StopScript(const std::string& name);

  const std::vector<std::unique_ptr<Component>>& GetComponents() const { return components_; }
  const std::vector<std::unique_ptr<Command>>& GetCommands() const { return commands_; }
  const std::vector<Command*>& GetRunning() const { return running_; }

 private:
  void RunCommands(float dt);
  void NoteMissedLookup(std::string_view name) const;

  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<Command>> commands_;
  std::vector<Command*> running_;  // not owned
};

// Told of every FindComponentAs that found nothing of the class asked for:
// the names code looks up that a scene lacks (the layout check of the screens
// lists them). Empty: nobody is told. Main thread only.
using MissedLookupWatch = std::function<void(const Scene& scene, const std::string& name)>;
void SetMissedLookupWatch(MissedLookupWatch watch);

}  // namespace glScene
