#include "sound/event_project.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "data/lua_table_reader.h"
#include "data/read_budget.h"

namespace JynSound {

namespace {

constexpr const char* kProjectTable = "EventProject";

enum ProjectBudgetItem : size_t { kEntries, kBytes };

uint64_t Length(const char* text) { return text ? std::strlen(text) : 0; }

// Reads the event at the top of the stack; false when it has no name or the
// budget refuses it (nothing is copied then).
bool ReadEvent(LuaTableReader& lua, platform::EventDesc& event, ReadBudget& budget) {
  const char* name = lua.GetFieldString("name");
  if (Length(name) == 0) return false;
  const char* file = lua.GetFieldString("file");
  if (!budget.SpendEntry(kEntries, kBytes, sizeof(platform::EventDesc) + Length(name) + Length(file))) return false;
  event.name = name;
  event.file = file ? file : "";
  if (lua.FieldExists("volume")) {
    const float v = lua.GetFieldFloat("volume");
    event.volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
  }
  event.loop = lua.GetFieldBool("loop");
  if (lua.FieldExists("max_playbacks")) {
    const float n = lua.GetFieldFloat("max_playbacks");
    event.maxPlaybacks =
        std::isfinite(n) && n >= 1.0f ? static_cast<uint32_t>(std::min(n, static_cast<float>(kMaxEventPlaybacks))) : 1;
  }
  if (lua.FieldExists("fadeout")) {
    const float f = lua.GetFieldFloat("fadeout");
    event.fadeout = std::isfinite(f) ? std::clamp(f, 0.0f, kMaxEventFadeout) : 0.0f;
  }
  return true;
}

// Reads the group at the top of the stack; false when the budget refused it
// or anything in it, or it holds groups deeper than kMaxGroupDepth (tooDeep
// set); the reading stops there.
bool ReadGroup(LuaTableReader& lua, platform::EventGroupDesc& group, int depth, ReadBudget& budget, bool& tooDeep) {
  const char* name = lua.GetFieldString("name");
  if (!budget.SpendEntry(kEntries, kBytes, sizeof(platform::EventGroupDesc) + Length(name))) return false;
  group.name = name ? name : "";
  if (lua.PushFieldTable("events")) {
    for (int i = 0; !budget.IsRefused() && lua.PushIndexTable(i); ++i) {
      platform::EventDesc event;
      if (ReadEvent(lua, event, budget)) group.events.push_back(std::move(event));
      lua.Pop();
    }
    lua.Pop();
  }
  if (lua.PushFieldTable("groups")) {
    // A list of groups one level too deep refuses the project, even empty:
    // the file says what it nests, and the reader holds two stack slots a level.
    if (depth + 1 >= kMaxGroupDepth) tooDeep = true;
    for (int i = 0; !tooDeep && !budget.IsRefused() && lua.PushIndexTable(i); ++i) {
      group.groups.emplace_back();
      ReadGroup(lua, group.groups.back(), depth + 1, budget, tooDeep);
      lua.Pop();
    }
    lua.Pop();
  }
  return !budget.IsRefused() && !tooDeep;
}

}  // namespace

uint64_t EventGroupBytes(const platform::EventGroupDesc& group) {
  uint64_t bytes = sizeof(platform::EventGroupDesc) + group.name.size();
  for (const platform::EventDesc& e : group.events)
    bytes += sizeof(platform::EventDesc) + e.name.size() + e.file.size();
  for (const platform::EventGroupDesc& sub : group.groups) bytes += EventGroupBytes(sub);
  return bytes;
}

uint64_t EventProjectBytes(const platform::EventProjectDesc& project) {
  uint64_t bytes = sizeof(platform::EventProjectDesc) + project.name.size();
  for (const platform::EventGroupDesc& group : project.groups) bytes += EventGroupBytes(group);
  return bytes;
}

bool ReadEventProject(const char* text, size_t size, const std::string& name, uint64_t poolBytesLeft,
                      platform::EventProjectDesc& out, std::string& error) {
  out = platform::EventProjectDesc{};
  out.name = name;
  // The pool's own room, when it is the tighter bound, is what the message names.
  const bool poolBound = poolBytesLeft < kMaxEventProjectBytes;
  ReadBudget budget(name, {{"events and groups", kMaxEventProjectEntries},
                           {poolBound ? "bytes, the room left in the sound pool" : "bytes of tables",
                            poolBound ? poolBytesLeft : kMaxEventProjectBytes}});
  if (!budget.Spend(kBytes, sizeof(platform::EventProjectDesc) + name.size())) {
    error = "refused: it makes " + budget.Reason();
    return false;
  }
  LuaTableReader lua;
  if (!lua.RunBuffer(text, size, name.c_str())) {
    error = "the script does not run";
    return false;
  }
  if (lua.PushGlobal(kProjectTable)) {
    lua.Pop();
    error = "no EventProject table";
    return false;
  }
  bool tooDeep = false;
  if (lua.PushFieldTable("groups")) {
    for (int i = 0; !tooDeep && !budget.IsRefused() && lua.PushIndexTable(i); ++i) {
      out.groups.emplace_back();
      ReadGroup(lua, out.groups.back(), 0, budget, tooDeep);
      lua.Pop();
    }
    lua.Pop();
  }
  lua.Pop();
  if (tooDeep) {
    out.groups.clear();
    error = "refused: its groups nest more than " + std::to_string(kMaxGroupDepth) + " deep";
    return false;
  }
  if (budget.IsRefused()) {
    out.groups.clear();
    error = "refused: it makes " + budget.Reason();
    return false;
  }
  return true;
}

}  // namespace JynSound
