/*
 * Lets Lua scene scripts build components and commands in a Scene. The Factory constructor opens a
 * LuaState and, in a protected call, publishes closures that each carry the factory pointer as
 * their one upvalue. RunString then resets the per-script budget and runs a chunk. Each binding
 * reads its single table argument and charges the budget before making anything; a refusal raises
 * a Lua error. The binding then creates components and commands through C++-only helpers.
 * currentScript_ and scriptDepth_ are shared across calls: StartScript opens a script, every later
 * command joins it, and EndScript closes it.
 */
#include "scene/factory.h"

#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "data/lua_state.h"
#include "platform/message_text.h"

// A note on Lua errors: the Lua library is C, so an error raised inside one
// of the functions below jumps straight back to the protected call, past any
// C++ frame in between. The bindings therefore read their table with raw
// access and type tests only (no conversions or metamethods that could
// raise), keep nothing with a destructor alive across a Lua call, and do all
// C++ work (names, lookups, new components) in calls that never enter Lua.

namespace glScene {

namespace {

constexpr char kFactoryGlobal[] = "__factory";
// Holds the innermost open script while StartScript has one open, and is removed again by
// EndScript.
constexpr char kScriptGlobal[] = "__script";
// The default chunk name, used both for the budget's file name and for Lua's error messages when
// RunString gets none.
constexpr char kChunkName[] = "scene script";
// Stack slot 1, where each binding finds the one table it is called with.
constexpr int kArgument = 1;

// Sets a global without consulting metatables; inside a running chunk only.
void SetRawGlobalPointer(lua_State* L, const char* name, void* pointer) {
  // lua_rawset wants the key below the value; it pops both, so the stack ends as it began.
  lua_pushstring(L, name);
  if (pointer) {
    lua_pushlightuserdata(L, pointer);
  } else {
    // Storing nil under a key removes it, so a null pointer deletes the global.
    lua_pushnil(L);
  }
  lua_rawset(L, LUA_GLOBALSINDEX);
}

// --- Reading the argument table ------------------------------------------------
// `table` is an absolute stack index. Each read leaves the stack as it was.

int PushField(lua_State* L, int table, const char* key) {
  // The value stays on the stack one slot above the previous top; every caller must pop it. A
  // missing key pushes nil, so the result is LUA_TNIL.
  lua_pushstring(L, key);
  lua_rawget(L, table);
  return lua_type(L, -1);
}

// The text stays valid while the table holds it.
const char* FieldString(lua_State* L, int table, const char* key) {
  // Only true strings count: a number under the key gives nullptr, so lua_tostring never converts
  // a number inside the table.
  const char* text = PushField(L, table, key) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
  lua_pop(L, 1);
  return text;
}

bool FieldNumber(lua_State* L, int table, const char* key, double* out) {
  // A numeric string such as "3" is not a number here, so the key keeps its default.
  const bool found = PushField(L, table, key) == LUA_TNUMBER;
  if (found) *out = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return found;
}

bool FieldFloat(lua_State* L, int table, const char* key, float* out) {
  double value = 0.0;
  if (!FieldNumber(L, table, key, &value)) return false;
  *out = static_cast<float>(value);
  return true;
}

bool FieldBool(lua_State* L, int table, const char* key, bool* out) {
  const bool found = PushField(L, table, key) == LUA_TBOOLEAN;
  if (found) *out = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return found;
}

// Each of "x", "y", "z" that is a number replaces that component.
bool FieldVector(lua_State* L, int table, const char* key, Vector3* v) {
  // Nil or any other non-table leaves *v untouched.
  if (PushField(L, table, key) != LUA_TTABLE) {
    lua_pop(L, 1);
    return false;
  }
  // The absolute index is captured because each FieldFloat pushes above the sub-table, which would
  // shift a relative index such as -1.
  const int sub = lua_gettop(L);
  FieldFloat(L, sub, "x", &v->x);
  FieldFloat(L, sub, "y", &v->y);
  FieldFloat(L, sub, "z", &v->z);
  // Returns true even when none of x, y, z was a number, so callers then set the unchanged vector.
  lua_pop(L, 1);
  return true;
}

bool IsCentre(const char* s) {
  // Only these four exact spellings match; "CENTER" is not centre.
  return !strcmp(s, "Center") || !strcmp(s, "Centre") || !strcmp(s, "centre") || !strcmp(s, "center");
}

// Keeps std::string from being built from a null pointer, which is undefined.
const char* OrEmpty(const char* s) { return s ? s : ""; }

// The bytes a C++ copy of the text keeps (up to its first NUL, as the copy).
uint64_t Length(const char* s) { return s ? strlen(s) : 0; }

}  // namespace

ReadBudget SceneScriptBudget(std::string scriptName) {
  // The entries follow SceneBudgetItem's order, whose values are their indices.
  return ReadBudget(std::move(scriptName), {
                                               {"nodes", kSceneMaxNodes},
                                               {"node groups", kSceneMaxGroups},
                                               {"text nodes", kSceneMaxTexts},
                                               {"lines of text", kSceneMaxTextLines},
                                               {"resources", kSceneMaxResources},
                                               {"commands", kSceneMaxCommands},
                                               {"bytes of text", kSceneMaxTextBytes},
                                           });
}

uint32_t PackedColorFromNumber(double value) {
  // Checked first, so every value reaching the cast below is at most 2^32-1 and fits int64_t. +inf
  // also lands here.
  if (value > 4294967295.0) return 0xFFFFFFFFu;
  constexpr double kLowestInt64 = -9223372036854775808.0;
  // NaN fails every comparison, so it needs its own test; -inf is below the bound. The bound,
  // -2^63, is exactly representable, so the cast below never overflows.
  if (std::isnan(value) || value < kLowestInt64) return 0;
  // The value is truncated toward zero, then the low 32 bits are kept: 3.7 gives 3, -1.0 gives
  // 0xFFFFFFFF, and -256.0 gives 0xFFFFFF00.
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)));
}

// --- The twenty functions --------------------------------------------------------

struct FactoryBindings {
  // Upvalue 1 is the light userdata pushed for each closure in Register.
  static Factory* Of(lua_State* L) { return static_cast<Factory*>(lua_touserdata(L, lua_upvalueindex(1))); }
  static bool HasTable(lua_State* L) { return lua_type(L, kArgument) == LUA_TTABLE; }

  // --- The script's budget. Every creating function asks before it makes
  // anything; a refusal stops the script (Refuse raises, so the caller holds
  // nothing with a destructor when it calls it).
  static bool Afford(Factory* f, size_t item, uint64_t bytes) {
    // Charges one item and the kept text bytes in a single call; callers turn a false result into
    // Refuse before creating anything.
    return f->budget_.SpendEntry(item, kSceneTextBytes, bytes);
  }
  // A command: its name is kept.
  static bool AffordCommand(lua_State* L) {
    return Afford(Of(L), kSceneCommands, Length(FieldString(L, kArgument, "name")));
  }
  // A resource: its name and file name are kept.
  static bool AffordResource(lua_State* L) {
    return Afford(Of(L), kSceneResources,
                  Length(FieldString(L, kArgument, "name")) + Length(FieldString(L, kArgument, "filename")));
  }
  // luaL_error does not return; the int only fits the lua_CFunction shape.
  static int Refuse(lua_State* L) { return luaL_error(L, "refused: it makes %s", Of(L)->budget_.Reason().c_str()); }
  // The lines "text" gives (a string, or the strings t[1], t[2], ... up to the
  // first entry that is not one) and their bytes.
  static void CountLines(lua_State* L, uint64_t* lines, uint64_t* bytes) {
    *lines = 0;
    *bytes = 0;
    // Counts the same lines CreateText adds, so the charge matches what is kept. For example,
    // {"a", "bc", 5, "d"} gives 2 lines and 3 bytes, and "d" is never reached.
    const int kind = PushField(L, kArgument, "text");
    if (kind == LUA_TSTRING) {
      *lines = 1;
      *bytes = Length(lua_tostring(L, -1));
    } else if (kind == LUA_TTABLE) {
      const int table = lua_gettop(L);
      for (int i = 1;; ++i) {
        lua_rawgeti(L, table, i);
        const bool isString = lua_type(L, -1) == LUA_TSTRING;
        if (isString) {
          ++*lines;
          *bytes += Length(lua_tostring(L, -1));
        }
        lua_pop(L, 1);
        // The first non-string, including the nil after the last entry, ends the list.
        if (!isString) break;
      }
    }
    // Pops the "text" value, whatever its type.
    lua_pop(L, 1);
  }

  // C++ only from here to the bindings: no Lua calls.
  template <typename T>
  static T* AddComponent(Factory* f, const char* name) {
    // Always created in the factory's own scene, never in an appended one.
    return f->scene_->Add(std::make_unique<T>(OrEmpty(name)));
  }
  static void RegisterCommand(Factory* f, std::unique_ptr<Command> command) {
    Command* raw = f->scene_->AddCommand(std::move(command));
    // A Script passes through here before BeginScript makes it current, so a nested script becomes
    // a command of its enclosing one.
    if (f->currentScript_) f->currentScript_->AddCommand(raw);
  }
  template <typename T, typename... Args>
  static T* AddCommand(Factory* f, Args&&... args) {
    auto command = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move, because the unique_ptr is empty afterwards.
    T* raw = command.get();
    RegisterCommand(f, std::move(command));
    return raw;
  }
  template <typename T>
  static T* Find(Factory* f, const char* name) {
    // A name that finds a component of another type also gives null.
    return dynamic_cast<T*>(f->FindComponent(OrEmpty(name)));
  }

  static void SetTextureOfSprite(Factory* f, Sprite* sprite, const char* textureName) {
    // Searches the whole search list, so a sprite may use a texture from an appended scene.
    Component* found = f->FindComponent(textureName);
    if (!found) {
      printf("Cannot find texture '%s' for sprite '%s'\n", textureName, sprite->GetName().c_str());
    } else if (auto* texture = dynamic_cast<Texture*>(found)) {
      sprite->SetTexture(texture);
    } else {
      printf("Component '%s' for sprite '%s' is not a texture\n", textureName, sprite->GetName().c_str());
    }
  }

  // Keeps the node tree a tree of bounded depth: a node belongs to one group,
  // never to itself, and no deeper than kMaxNodeDepth, so drawing it takes
  // time in proportion to its size and stack in proportion to its depth.
  static void Connect(Factory* f, const char* parentName, const char* childName) {
    // Looks only in the factory's own scene, so nodes of appended scenes can never be connected.
    auto* parent = dynamic_cast<NodeGroup*>(f->scene_->FindComponent(OrEmpty(parentName)));
    auto* child = dynamic_cast<Node*>(f->scene_->FindComponent(OrEmpty(childName)));
    // A missing or wrongly typed name does nothing, without a message.
    if (!parent || !child) return;
    if (parent->WouldCreateCycle(child)) {
      printf("Cannot connect '%s' below '%s': it would contain itself\n", childName, parentName);
    } else if (child->GetParent()) {
      printf("Cannot connect '%s' below '%s': it is already below '%s'\n", childName, parentName,
             child->GetParent()->GetName().c_str());
    } else if (parent->DepthFromTop() + NodeGroup::Height(child) > kMaxNodeDepth) {
      printf("Cannot connect '%s' below '%s': groups nest at most %d deep\n", childName, parentName, kMaxNodeDepth);
    } else {
      parent->AddChild(child);
    }
  }

  // Node keys in their order: "name" (already read), "pos", "scale", "rot",
  // "visible", "color" (applied last).
  static void ReadNodeKeys(lua_State* L, Node* node) {
    // Each key starts from the node's current value, so an absent "pos" or "scale", or a missing
    // x, y or z, keeps what the node had.
    Vector3 v = node->GetPosition();
    if (FieldVector(L, kArgument, "pos", &v)) node->SetPosition(v);
    v = node->GetScale();
    if (FieldVector(L, kArgument, "scale", &v)) node->SetScale(v);
    float rotation = 0.0f;
    if (FieldFloat(L, kArgument, "rot", &rotation)) node->SetRotation(rotation);
    bool visible = true;
    if (FieldBool(L, kArgument, "visible", &visible)) node->SetVisible(visible);
    double colour = 0.0;
    if (FieldNumber(L, kArgument, "color", &colour)) node->SetColor(PackedColorFromNumber(colour));
  }

  // Duration keys in their order: "name" (already read), "duration" (0 when
  // absent), "node", "timeCurve" ("slow_down_curve" when absent).
  static void ReadDurationKeys(lua_State* L, Factory* f, DurationCommand* command) {
    float duration = 0.0f;
    FieldFloat(L, kArgument, "duration", &duration);
    // The duration is always set, to 0 when the key is absent or not a number.
    command->SetDuration(duration);
    const char* node = FieldString(L, kArgument, "node");
    // Set even when null: a missing node gives a command that moves nothing.
    command->SetNode(Find<Node>(f, node));
    const char* curve = FieldString(L, kArgument, "timeCurve");
    command->SetCurve(Find<TimeCurve>(f, curve ? curve : kSlowDownCurveName));
  }

  static int CreateTexture(lua_State* L) {
    // A non-table argument returns no results and creates nothing.
    if (!HasTable(L)) return 0;
    // The budget is checked before any component exists, so a refusal leaves the scene unchanged.
    if (!AffordResource(L)) return Refuse(L);
    Texture* texture = AddComponent<Texture>(Of(L), FieldString(L, kArgument, "name"));
    texture->SetFileName(OrEmpty(FieldString(L, kArgument, "filename")));
    return 0;
  }

  static int CreateFont(lua_State* L) {
    if (!HasTable(L)) return 0;
    if (!AffordResource(L)) return Refuse(L);
    Font* font = AddComponent<Font>(Of(L), FieldString(L, kArgument, "name"));
    font->SetFileName(OrEmpty(FieldString(L, kArgument, "filename")));
    return 0;
  }

  static int CreateUserData(lua_State* L) {
    if (!HasTable(L)) return 0;
    if (!AffordResource(L)) return Refuse(L);
    UserDataResource* data = AddComponent<UserDataResource>(Of(L), FieldString(L, kArgument, "name"));
    data->SetFileName(OrEmpty(FieldString(L, kArgument, "filename")));
    return 0;
  }

  static int CreateSprite(lua_State* L) {
    if (!HasTable(L)) return 0;
    Factory* f = Of(L);
    // A sprite counts as a node, and only its name is charged as text.
    if (!Afford(f, kSceneNodes, Length(FieldString(L, kArgument, "name")))) return Refuse(L);
    Sprite* sprite = AddComponent<Sprite>(f, FieldString(L, kArgument, "name"));
    ReadNodeKeys(L, sprite);
    const char* texture = FieldString(L, kArgument, "texture");
    // A missing or wrong texture prints a message rather than stopping the script.
    if (texture) SetTextureOfSprite(f, sprite, texture);
    Vector3 size = sprite->GetSize();
    if (FieldVector(L, kArgument, "size", &size)) sprite->SetSize(size);
    const char* origin = FieldString(L, kArgument, "drawOrigin");
    // Any other string, such as "bottom", gives top-left.
    if (origin) sprite->SetDrawOrigin(IsCentre(origin) ? kDrawOriginCentre : kDrawOriginTopLeft);
    return 0;
  }

  static int CreateNodeGroup(lua_State* L) {
    if (!HasTable(L)) return 0;
    // A group is charged both as a node and as a group.
    if (!Afford(Of(L), kSceneNodes, Length(FieldString(L, kArgument, "name"))) ||
        !Of(L)->budget_.Spend(kSceneGroups, 1))
      return Refuse(L);
    NodeGroup* group = AddComponent<NodeGroup>(Of(L), FieldString(L, kArgument, "name"));
    ReadNodeKeys(L, group);
    return 0;
  }

  static int ConnectChild(lua_State* L) {
    if (!HasTable(L)) return 0;
    // Charges no budget because connecting creates nothing.
    const char* parent = FieldString(L, kArgument, "parent");
    const char* child = FieldString(L, kArgument, "child");
    Connect(Of(L), parent, child);
    return 0;
  }

  static int SetNodeCommand(lua_State* L) {
    if (!HasTable(L)) return 0;
    if (!AffordCommand(L)) return Refuse(L);
    Factory* f = Of(L);
    SetNode* command = AddCommand<SetNode>(f, OrEmpty(FieldString(L, kArgument, "name")));
    command->SetNodeTarget(Find<Node>(f, FieldString(L, kArgument, "node")));
    float rotation = 0.0f;
    if (FieldFloat(L, kArgument, "rot", &rotation)) command->SetRotation(rotation);
    // "pos" starts at zero and "scale" at one, so {x = 2} gives position (2, 0, 0) but scale (2,
    // 1, 1).
    Vector3 v{0.0f, 0.0f, 0.0f};
    if (FieldVector(L, kArgument, "pos", &v)) command->SetPosition(v);
    v = {1.0f, 1.0f, 1.0f};
    if (FieldVector(L, kArgument, "scale", &v)) command->SetScale(v);
    return 0;
  }

  static int CreateText(lua_State* L) {
    if (!HasTable(L)) return 0;
    Factory* f = Of(L);
    uint64_t lineCount = 0, lineBytes = 0;
    // Counted before anything is made, so text that would pass the limits is refused with nothing
    // created.
    CountLines(L, &lineCount, &lineBytes);
    if (!Afford(f, kSceneNodes, Length(FieldString(L, kArgument, "name")) + lineBytes) ||
        !f->budget_.Spend(kSceneTexts, 1) || !f->budget_.Spend(kSceneTextLines, lineCount))
      return Refuse(L);
    Text* text = AddComponent<Text>(f, FieldString(L, kArgument, "name"));
    ReadNodeKeys(L, text);
    // Reads "text" a second time with the same loop as CountLines. No Lua code runs between the
    // two reads, so the same lines are added.
    const int kind = PushField(L, kArgument, "text");
    if (kind == LUA_TSTRING) {
      text->AddLine(lua_tostring(L, -1));
    } else if (kind == LUA_TTABLE) {
      const int lines = lua_gettop(L);
      for (int i = 1;; ++i) {
        lua_rawgeti(L, lines, i);
        const bool isString = lua_type(L, -1) == LUA_TSTRING;
        if (isString) text->AddLine(lua_tostring(L, -1));
        lua_pop(L, 1);
        if (!isString) break;
      }
    }
    lua_pop(L, 1);
    // Stays null when "font" is missing or names no font.
    text->SetFont(Find<Font>(f, FieldString(L, kArgument, "font")));
    float fontSize = 0.0f;
    if (FieldFloat(L, kArgument, "fontSize", &fontSize)) text->SetFontSize(fontSize);
    Vector3 size = text->GetBoxSize();
    if (FieldVector(L, kArgument, "size", &size)) text->SetBoxSize(size);
    // Starts from the current alignment; each axis only changes its own two bits. For example,
    // right-aligned with xAlign "centre" sets kAlignCentreX and clears kAlignRight. An unknown
    // word such as "middle" changes nothing.
    int flags = text->GetAlignment();
    const char* x = FieldString(L, kArgument, "xAlign");
    if (x) {
      if (!strcmp(x, "Left") || !strcmp(x, "left")) flags &= ~(kAlignCentreX | kAlignRight);
      if (!strcmp(x, "Right") || !strcmp(x, "right")) flags = (flags | kAlignRight) & ~kAlignCentreX;
      if (IsCentre(x)) flags = (flags | kAlignCentreX) & ~kAlignRight;
    }
    const char* y = FieldString(L, kArgument, "yAlign");
    if (y) {
      if (!strcmp(y, "Top") || !strcmp(y, "top")) flags &= ~(kAlignCentreY | kAlignBottom);
      if (!strcmp(y, "Bottom") || !strcmp(y, "bottom")) flags = (flags | kAlignBottom) & ~kAlignCentreY;
      if (IsCentre(y)) flags = (flags | kAlignCentreY) & ~kAlignBottom;
    }
    text->SetAlignment(flags);
    return 0;
  }

  // Scripts start, update and stop their nested scripts recursively, so
  // nesting is bounded; a script past the bound is not made and the commands
  // that follow join the innermost one. The first one refused in a file is
  // said, once for the file.
  static Script* BeginScript(Factory* f, const char* name) {
    // A refused script leaves currentScript_ and scriptDepth_ as they were, so the commands that
    // follow join the innermost script.
    if (f->currentScript_ && f->scriptDepth_ >= kMaxScriptNesting) {
      if (!f->nestingReported_) {
        printf("Script '%s' in %s is not made: scripts nest at most %d deep, and none deeper there is made\n",
               platform::NameInMessage(OrEmpty(name)).c_str(), platform::NameInMessage(f->budget_.File()).c_str(),
               kMaxScriptNesting);
      }
      // Cleared again by RunString for each new file.
      f->nestingReported_ = true;
      return nullptr;
    }
    Script* script = AddCommand<Script>(f, OrEmpty(name));
    // The first script opened gives depth 1, and each nested one adds 1.
    f->scriptDepth_ = f->currentScript_ ? f->scriptDepth_ + 1 : 1;
    f->currentScript_ = script;
    return script;
  }

  static int StartScript(lua_State* L) {
    if (!HasTable(L)) return 0;
    if (!AffordCommand(L)) return Refuse(L);
    Factory* f = Of(L);
    const char* name = FieldString(L, kArgument, "name");
    Script* script = BeginScript(f, name);
    // A script refused for nesting was still charged as a command, since AffordCommand ran first.
    if (script) SetRawGlobalPointer(L, kScriptGlobal, script);
    return 0;
  }

  static int EndScript(lua_State* L) {
    // Closes every open script at once, not only the innermost. EndScript takes no table, so it
    // has no HasTable test.
    Of(L)->currentScript_ = nullptr;
    Of(L)->scriptDepth_ = 0;
    SetRawGlobalPointer(L, kScriptGlobal, nullptr);
    return 0;
  }

  template <typename T>
  static T* AddDurationCommand(lua_State* L) {
    Factory* f = Of(L);
    // The command is registered before its keys are read, so it joins the open script either way.
    T* command = AddCommand<T>(f, OrEmpty(FieldString(L, kArgument, "name")));
    ReadDurationKeys(L, f, command);
    return command;
  }

  static int Move(lua_State* L) {
    if (!HasTable(L)) return 0;
    if (!AffordCommand(L)) return Refuse(L);
    Translation* move = AddDurationCommand<Translation>(L);
    // Starts from the command's own offset, so absent components keep it.
    Vector3 offset = move->GetOffset();
    if (FieldVector(L, kArgument, "translation", &offset)) move->SetOffset(offset);
    return 0;
  }

  static int Rotate(lua_State* L) {
    if (!HasTable(L)) return 0;
    if (!AffordCommand(L)) return Refuse(L);
    RotateCommand* rotate = AddDurationCommand<RotateCommand>(L);
    float angle = 0.0f;
    if (FieldFloat(L, kArgument, "rotation", &angle)) rotate->SetAngle(angle);
    return 0;
  }

  static int Scale(lua_State* L) {
    if (!HasTable(L)) return 0;
    if (!AffordCommand(L)) return Refuse(L);
    ScaleCommand* scale = AddDurationCommand<ScaleCommand>(L);
    Vector3 change = scale->GetChange();
    if (FieldVector(L, kArgument, "scale", &change)) scale->SetChange(change);
    return 0;
  }

  static int Visibility(lua_State* L, bool visible) {
    if (!HasTable(L)) return 0;
    if (!AffordCommand(L)) return Refuse(L);
    Factory* f = Of(L);
    // The visible flag goes to the constructor; Hide and Show differ only in it.
    SetVisibility* command = AddCommand<SetVisibility>(f, OrEmpty(FieldString(L, kArgument, "name")), visible);
    command->SetNode(Find<Node>(f, FieldString(L, kArgument, "node")));
    return 0;
  }
  static int Hide(lua_State* L) { return Visibility(L, false); }
  static int Show(lua_State* L) { return Visibility(L, true); }

  static int SleepCommand(lua_State* L) {
    if (!HasTable(L)) return 0;
    if (!AffordCommand(L)) return Refuse(L);
    Sleep* sleep = AddCommand<Sleep>(Of(L), OrEmpty(FieldString(L, kArgument, "name")));
    float duration = 0.0f;
    if (FieldFloat(L, kArgument, "duration", &duration)) sleep->SetDuration(duration);
    return 0;
  }

  static int WaitCommand(lua_State* L) {
    if (!HasTable(L)) return 0;
    if (!AffordCommand(L)) return Refuse(L);
    Factory* f = Of(L);
    Wait* wait = AddCommand<Wait>(f, OrEmpty(FieldString(L, kArgument, "name")));
    // Looks up a script across the whole search list; a name that finds nothing leaves the Wait
    // without a target.
    wait->SetCommand(f->FindScript(OrEmpty(FieldString(L, kArgument, "command"))));
    return 0;
  }

  static int FadeTo(lua_State* L, bool fixed, float alpha) {
    if (!HasTable(L)) return 0;
    if (!AffordCommand(L)) return Refuse(L);
    Fade* fade = AddDurationCommand<Fade>(L);
    // FadeIn and FadeOut ignore "alpha"; Fade uses it, or 0 when it is absent.
    if (!fixed) FieldFloat(L, kArgument, "alpha", &alpha);
    fade->SetTargetAlpha(alpha);
    return 0;
  }
  static int FadeCommand(lua_State* L) { return FadeTo(L, false, 0.0f); }
  static int FadeIn(lua_State* L) { return FadeTo(L, true, 1.0f); }
  static int FadeOut(lua_State* L) { return FadeTo(L, true, 0.0f); }

  // Run inside a protected call: publishes the twenty functions. They reach
  // their factory through an upvalue rather than the "__factory" global,
  // which a script may overwrite.
  static int Register(lua_State* L, void* context) {
    struct Entry {
      const char* name;
      lua_CFunction function;
    };
    static const Entry kFunctions[] = {
        {"CreateTexture", &CreateTexture},
        {"CreateFont", &CreateFont},
        {"CreateSprite", &CreateSprite},
        {"CreateNodeGroup", &CreateNodeGroup},
        {"CreateUserData", &CreateUserData},
        {"ConnectChild", &ConnectChild},
        {"SetNode", &SetNodeCommand},
        {"CreateText", &CreateText},
        {"StartScript", &StartScript},
        {"EndScript", &EndScript},
        {"Move", &Move},
        {"Rotate", &Rotate},
        {"Scale", &Scale},
        {"Hide", &Hide},
        {"Show", &Show},
        {"Sleep", &SleepCommand},
        {"Wait", &WaitCommand},
        {"Fade", &FadeCommand},
        {"FadeIn", &FadeIn},
        {"FadeOut", &FadeOut},
    };
    for (const Entry& e : kFunctions) {
      lua_pushstring(L, e.name);
      // Each closure keeps the factory as its single upvalue, which Of reads.
      lua_pushlightuserdata(L, context);
      lua_pushcclosure(L, e.function, 1);
      // Raw set, so a metatable on the globals table cannot intercept or raise here.
      lua_rawset(L, LUA_GLOBALSINDEX);
    }
    SetRawGlobalPointer(L, kFactoryGlobal, context);
    return 0;
  }
};

// --- Factory ---------------------------------------------------------------------

Factory::Factory(Scene* scene)
    : scene_(scene), budget_(SceneScriptBudget(kChunkName)), lua_(std::make_unique<LuaState>(0, LuaLimits{})) {
  // The own scene comes first, so its components win over same-named ones in appended scenes.
  searchList_.push_back(scene);
  // Register runs inside the state's protected call; if it fails, the state is closed and no
  // script can run.
  if (!lua_->IsOpen() || !lua_->Call(&FactoryBindings::Register, this)) {
    printf("Scene scripts cannot run: %s\n", lua_->LastError().c_str());
    lua_->Close();
  }
}

Factory::~Factory() {
  // The state is closed before the borrowed scenes are dropped from the list.
  lua_->Close();
  searchList_.clear();
}

lua_State* Factory::State() const { return lua_->Raw(); }

void Factory::AppendScene(Scene* scene) {
  // Null scenes are skipped, so the search loops never dereference null.
  if (scene) searchList_.push_back(scene);
}

Component* Factory::FindComponent(const std::string& name) const {
  for (Scene* scene : searchList_)
    if (Component* found = scene->FindComponent(name)) return found;
  return nullptr;
}

Command* Factory::FindScript(const std::string& name) const {
  for (Scene* scene : searchList_)
    if (Command* found = scene->FindScript(name)) return found;
  return nullptr;
}

std::string Factory::RunString(const std::string& text, const char* chunkName) {
  // The budget is reset per run, so the limits apply to each script alone and not to the factory's
  // lifetime.
  budget_.Reset(chunkName ? chunkName : kChunkName);
  nestingReported_ = false;
  // Success gives an empty string; any failure gives the state's last error message.
  if (lua_->RunChunk(text.data(), text.size(), chunkName ? chunkName : kChunkName)) return {};
  return lua_->LastError();
}

std::string Factory::RunBuffer(const UserDataResource* data) {
  // A resource with no bytes returns an empty string, the same as a successful run.
  if (!data || !data->GetData()) return {};
  // The bytes run as text: up to the first NUL, as a terminated copy would.
  const char* bytes = reinterpret_cast<const char*>(data->GetData());
  // strnlen never reads past GetSize, so an unterminated buffer is safe to measure. For example,
  // 10 bytes with a NUL at offset 4 run as a 4-byte script.
  return RunString(std::string(bytes, strnlen(bytes, data->GetSize())), data->GetName().c_str());
}

bool Factory::RunScriptResource(const std::string& name, std::string* error) {
  // Only user data counts: a texture with that name gives false.
  auto* data = dynamic_cast<UserDataResource*>(FindComponent(name));
  if (!data) return false;
  std::string message = RunBuffer(data);
  // The message is only written when the resource was found.
  if (error) *error = std::move(message);
  return true;
}

std::unique_ptr<Scene> BuildSceneFromScripts(const std::vector<std::string>& scriptNames,
                                             const std::vector<Scene*>& searchScenes) {
  auto scene = std::make_unique<Scene>();
  // The factory is destroyed on return, closing its Lua state; the scene it filled is returned.
  Factory factory(scene.get());
  for (Scene* s : searchScenes) factory.AppendScene(s);
  // Each script's error message is dropped, and a script whose name finds nothing is skipped.
  for (const std::string& name : scriptNames) factory.RunScriptResource(name);
  return scene;
}

}  // namespace glScene
