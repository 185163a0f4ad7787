#include "sound/event_project.h"

#include <algorithm>
#include <cmath>

#include "data/lua_table_reader.h"

namespace JynSound {

namespace {

constexpr const char* kProjectTable = "EventProject";

std::string StringField(LuaTableReader& lua, const char* key) {
  const char* text = lua.GetFieldString(key);
  return text ? text : "";
}

// Reads the event at the top of the stack.
bool ReadEvent(LuaTableReader& lua, platform::EventDesc& event) {
  event.name = StringField(lua, "name");
  if (event.name.empty()) return false;
  event.file = StringField(lua, "file");
  if (lua.FieldExists("volume")) {
    const float v = lua.GetFieldFloat("volume");
    event.volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
  }
  event.loop = lua.GetFieldBool("loop");
  if (lua.FieldExists("max_playbacks")) {
    const float n = lua.GetFieldFloat("max_playbacks");
    event.maxPlaybacks = std::isfinite(n) && n >= 1.0f
                             ? static_cast<uint32_t>(std::min(n, static_cast<float>(kMaxEventPlaybacks)))
                             : 1;
  }
  if (lua.FieldExists("fadeout")) {
    const float f = lua.GetFieldFloat("fadeout");
    event.fadeout = std::isfinite(f) ? std::clamp(f, 0.0f, kMaxEventFadeout) : 0.0f;
  }
  return true;
}

// Reads the group at the top of the stack.
void ReadGroup(LuaTableReader& lua, platform::EventGroupDesc& group, int depth) {
  group.name = StringField(lua, "name");
  if (lua.PushFieldTable("events")) {
    for (int i = 0; lua.PushIndexTable(i); ++i) {
      platform::EventDesc event;
      if (ReadEvent(lua, event)) group.events.push_back(std::move(event));
      lua.Pop();
    }
    lua.Pop();
  }
  if (depth + 1 < kMaxGroupDepth && lua.PushFieldTable("groups")) {
    for (int i = 0; lua.PushIndexTable(i); ++i) {
      group.groups.emplace_back();
      ReadGroup(lua, group.groups.back(), depth + 1);
      lua.Pop();
    }
    lua.Pop();
  }
}

}  // namespace

bool ReadEventProject(const char* text, size_t size, const std::string& name, platform::EventProjectDesc& out,
                      std::string& error) {
  out = platform::EventProjectDesc{};
  out.name = name;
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
  if (lua.PushFieldTable("groups")) {
    for (int i = 0; lua.PushIndexTable(i); ++i) {
      out.groups.emplace_back();
      ReadGroup(lua, out.groups.back(), 0);
      lua.Pop();
    }
    lua.Pop();
  }
  lua.Pop();
  return true;
}

}  // namespace JynSound
