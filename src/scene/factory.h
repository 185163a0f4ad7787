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
// Each script run (RunString, RunBuffer) has a budget (kSceneScriptBudget):
// the nodes, texts, groups, resources and commands it creates and the bytes
// of text they keep. A call that would pass it creates nothing and stops the
// script with the error "refused: it makes more than <limit> <what>", which
// names the script and line like any other error; what the script made before
// stays, as after any error.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/read_budget.h"
#include "scene/scene.h"

class LuaState;
struct lua_State;

namespace glScene {

// How deep StartScript may nest scripts inside one another.
constexpr int kMaxScriptNesting = 64;  // levels

// What one scene script may build, item by item (the ReadBudget indices).
// The largest needs among the game's own scripts (every skin's "world.lua"
// and every screen script, each counted on its own) are beside each limit;
// the limits are about 8x those.
enum SceneBudgetItem : size_t {
  kSceneNodes,      // sprites, texts and node groups
  kSceneGroups,     // node groups
  kSceneTexts,      // text nodes
  kSceneTextLines,  // lines of text nodes
  kSceneResources,  // textures, fonts and user data
  kSceneCommands,   // commands, scripts included
  kSceneTextBytes,  // bytes of every name, file name and text line kept
};
constexpr uint64_t kSceneMaxNodes = 640;            // the game's scripts need 80 at most
constexpr uint64_t kSceneMaxGroups = 208;           // 26
constexpr uint64_t kSceneMaxTexts = 224;            // 28
constexpr uint64_t kSceneMaxTextLines = 96;         // 12
constexpr uint64_t kSceneMaxResources = 520;        // 65
constexpr uint64_t kSceneMaxCommands = 552;         // 69
constexpr uint64_t kSceneMaxTextBytes = 28 * 1024;  // bytes; 3,547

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

  // Null when the state could not be opened.
  lua_State* State() const;
  // The budget of the script running now, or of the last one run.
  const ReadBudget& GetBudget() const { return budget_; }

 private:
  friend struct FactoryBindings;

  Scene* scene_;                    // not owned
  std::vector<Scene*> searchList_;  // not owned; scene_ first
  Script* currentScript_ = nullptr;
  int scriptDepth_ = 0;            // scripts open around the current one, itself included
  bool nestingReported_ = false;   // a script too deep was said for the file running
  ReadBudget budget_;              // of the script running now
  std::unique_ptr<LuaState> lua_;  // no standard library
};

// A fresh budget of one scene script.
ReadBudget SceneScriptBudget(std::string scriptName);

// A "color" number as a packed 0xRRGGBBAA word: above 4294967295 (and +inf)
// is 0xFFFFFFFF; NaN, -inf and anything below -2^63 is 0; everything else is
// truncated to a 64-bit integer whose low 32 bits are taken (-1 is white).
uint32_t PackedColorFromNumber(double value);

// Builds a scene the usual way: a factory on a new scene, the given scenes
// appended for lookups, then each named script resource run in order.
std::unique_ptr<Scene> BuildSceneFromScripts(const std::vector<std::string>& scriptNames,
                                             const std::vector<Scene*>& searchScenes);

}  // namespace glScene
