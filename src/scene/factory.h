// glScene::Factory: builds a scene from Lua scene scripts.
//
// The factory opens a private Lua 5.1 state with no standard library (no
// print, pairs, string or math: only the core language) and publishes twenty
// global functions, each called with one table (EndScript with none):
//   CreateTexture CreateFont CreateSprite CreateNodeGroup CreateUserData
//   ConnectChild SetNode CreateText StartScript EndScript Move Rotate Scale
//   Hide Show Sleep Wait Fade FadeIn FadeOut
// Everything they create goes into the factory's scene. Names a script gives
// ("node", "texture", "font", "timeCurve", "command") are looked up in that
// scene first, then in the scenes appended with AppendScene. The keys and
// their defaults are described next to the scripts, in
// assets/frontend/scene_scripts.md.
//
// A script with an error keeps what it made before the error; a key of the
// wrong type leaves its default; a call whose argument is not a table does
// nothing; a name that finds nothing gives a command that changes nothing.
//
// The Lua state is the program's one Lua host (data/lua_state.h): its memory
// cap, runaway stop and refusal of precompiled chunks apply to scene scripts.
//
// A factory lives only while its scripts run. It borrows its scene and the
// appended scenes, which must outlive whatever they are searched for.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/scene.h"

class LuaState;
struct lua_State;

namespace glScene {

// How deep StartScript may nest scripts inside one another.
constexpr int kMaxScriptNesting = 64;  // levels

class Factory {
 public:
  // Borrows the scene.
  explicit Factory(Scene* scene);
  ~Factory();
  Factory(const Factory&) = delete;
  Factory& operator=(const Factory&) = delete;

  Scene* GetScene() const { return scene_; }
  // Borrows a scene whose components and commands the scripts may name.
  void AppendScene(Scene* scene);
  const std::vector<Scene*>& GetSearchList() const { return searchList_; }

  // The first hit of Scene::FindComponent over the search list.
  Component* FindComponent(const std::string& name) const;
  // The first hit of Scene::FindScript over the search list.
  Command* FindScript(const std::string& name) const;

  // Runs the text as a Lua chunk; returns the Lua error message (naming the
  // chunk and line), empty when it loaded and ran.
  std::string RunString(const std::string& text, const char* chunkName = nullptr);
  // Runs the bytes the resource holds (nothing when it holds none).
  std::string RunBuffer(const UserDataResource* data);
  // Finds the user-data resource of that name over the search list and runs
  // it; false when no scene holds it as user data (the script is skipped).
  bool RunScriptResource(const std::string& name, std::string* error = nullptr);

  // The script commands are being added to (set by StartScript, cleared by
  // EndScript); null for none.
  Script* GetCurrentScript() const { return currentScript_; }
  void SetCurrentScript(Script* script);

  // Null when the state could not be opened.
  lua_State* State() const;

 private:
  friend struct FactoryBindings;

  Scene* scene_;                   // not owned
  std::vector<Scene*> searchList_;  // not owned; scene_ first
  Script* currentScript_ = nullptr;
  int scriptDepth_ = 0;  // scripts open around the current one, itself included
  std::unique_ptr<LuaState> lua_;  // no standard library
};

// A "color" number as a packed 0xRRGGBBAA word: above 4294967295 (and +inf)
// is 0xFFFFFFFF; NaN, -inf and anything below -2^63 is 0; everything else is
// truncated to a 64-bit integer whose low 32 bits are taken (-1 is white).
uint32_t PackedColorFromNumber(double value);

// Builds a scene the usual way: a factory on a new scene, the given scenes
// appended for lookups, then each named script resource run in order.
std::unique_ptr<Scene> BuildSceneFromScripts(const std::vector<std::string>& scriptNames,
                                             const std::vector<Scene*>& searchScenes);

}  // namespace glScene
