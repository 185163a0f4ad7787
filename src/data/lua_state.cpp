#include "data/lua_state.h"

#include <cstdio>
#include <cstring>
#include <iterator>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "app/memory.h"
#include "app/seam_fault.h"
#include "platform/system.h"
#include "platform/threads.h"

namespace {

// The hook runs every this many VM instructions. Small, so that a loop that
// calls one slow library function over and over is still checked often.
constexpr int kHookInterval = 100;  // instructions
// The allocator reads the clock once per this many growths during a run.
constexpr uint32_t kAllocationsPerClockCheck = 64;
constexpr int64_t kMicrosecondsPerMillisecond = 1000;
constexpr size_t kBytesPerMebibyte = size_t{1} << 20;
// A script's error text is printed; it is cut here and its control bytes
// masked, so a script cannot flood the output or drive the terminal.
constexpr size_t kMaxErrorLength = 1024;  // bytes

constexpr const char* kOffMainThreadError = "Lua state used off the main thread";
constexpr const char* kOffMainThreadFix =
    "open and run Lua states on the main thread only (a LuaState, LuaTableReader or scene factory): read the "
    "script there and hand the worker the values it read";

// Lua states are the main thread's; the runaway stop's hook and the memory
// budget assume no two threads ever run one.
bool OnMainThread() {
  if (platform::IsMainThread()) return true;
  ReportSeamFault(kOffMainThreadError, kOffMainThreadFix);
  return false;
}

// Registry key (by address) of the trampoline behind LuaState::Call.
const char kTrampolineKey = 0;

struct Job {
  LuaState::Protected fn;
  void* context;
};

struct Chunk {
  const char* text;
  size_t size;
  const char* name;  // with Lua's "@" prefix
};

int64_t NowMicroseconds() { return platform::GetThreadCpuMicroseconds(); }

const char* const kBaseKept[] = {"assert",   "error",  "ipairs", "next",         "pairs",        "rawequal",
                                 "rawget",   "rawset", "select", "getmetatable", "setmetatable", "tonumber",
                                 "tostring", "type",   "unpack", "_G",           "_VERSION"};
const char* const kStringKept[] = {"byte", "char", "format", "len", "lower", "upper", "rep", "reverse", "sub"};
const char* const kMathDropped[] = {"random", "randomseed"};

// The globals a state keeps: the base library's kept names, "string" and "math".
constexpr size_t kMaxKeptGlobals = std::size(kBaseKept) + 2;

bool Contains(const char* const* names, size_t count, const char* name) {
  for (size_t i = 0; i < count; ++i) {
    if (std::strcmp(names[i], name) == 0) return true;
  }
  return false;
}

// Removes every string key of the table at `index` (absolute or a pseudo
// index) that the `count` names of `kept` do not name. Runs inside a
// protected call, where any Lua call may raise (a full memory budget, a
// passed deadline): so it holds nothing with a destructor, and clears the
// keys as it walks (Lua allows clearing fields during lua_next).
void KeepOnly(lua_State* state, int index, const char* const* kept, size_t count) {
  lua_pushnil(state);
  while (lua_next(state, index) != 0) {
    lua_pop(state, 1);
    if (lua_type(state, -1) == LUA_TSTRING && !Contains(kept, count, lua_tostring(state, -1))) {
      lua_pushvalue(state, -1);
      lua_pushnil(state);
      lua_rawset(state, index);
    }
  }
}

// string.rep whose result must fit the state's memory cap, checked before the
// loop: an empty string repeated 2^62 times would otherwise loop without
// allocating, where neither the hook nor the allocator sees it.
int BoundedRep(lua_State* state) {
  size_t length = 0;
  const char* text = luaL_checklstring(state, 1, &length);
  lua_Integer count = luaL_checkinteger(state, 2);
  if (count <= 0 || length == 0) {
    lua_pushliteral(state, "");
    return 1;
  }
  LuaState* host = LuaState::From(state);
  size_t cap = host ? host->Limits().memoryBytes : 0;
  if (static_cast<size_t>(count) > cap / length) return luaL_error(state, "string.rep result too large");
  luaL_Buffer buffer;
  luaL_buffinit(state, &buffer);
  for (lua_Integer i = 0; i < count; ++i) luaL_addlstring(&buffer, text, length);
  luaL_pushresult(&buffer);
  return 1;
}

void OpenLibrary(lua_State* state, lua_CFunction open) {
  lua_pushcfunction(state, open);
  lua_call(state, 0, 0);
}

// Runs in lua_cpcall while the state is opened. Opening a library can raise
// (memory, deadline), so nothing here has a destructor.
int OpenState(lua_State* state) {
  uint32_t libraries = *static_cast<uint32_t*>(lua_touserdata(state, 1));
  lua_settop(state, 0);
  lua_pushlightuserdata(state, const_cast<char*>(&kTrampolineKey));
  lua_pushcfunction(state, [](lua_State* s) -> int {
    Job* job = static_cast<Job*>(lua_touserdata(s, 1));
    lua_remove(s, 1);
    return job->fn(s, job->context);
  });
  lua_rawset(state, LUA_REGISTRYINDEX);

  const char* globals[kMaxKeptGlobals];
  size_t globalCount = 0;
  if (libraries & kLuaBase) {
    OpenLibrary(state, luaopen_base);
    for (const char* name : kBaseKept) globals[globalCount++] = name;
  }
  if (libraries & kLuaString) {
    OpenLibrary(state, luaopen_string);
    globals[globalCount++] = "string";
    lua_getfield(state, LUA_GLOBALSINDEX, "string");
    KeepOnly(state, lua_gettop(state), kStringKept, std::size(kStringKept));
    lua_pushcfunction(state, BoundedRep);
    lua_setfield(state, -2, "rep");
    lua_pop(state, 1);
  }
  if (libraries & kLuaMath) {
    OpenLibrary(state, luaopen_math);
    globals[globalCount++] = "math";
    lua_getfield(state, LUA_GLOBALSINDEX, "math");
    for (const char* name : kMathDropped) {
      lua_pushnil(state);
      lua_setfield(state, -2, name);
    }
    lua_pop(state, 1);
  }
  KeepOnly(state, LUA_GLOBALSINDEX, globals, globalCount);
  lua_settop(state, 0);
  return 0;
}

int ReportPanic(lua_State* state) {
  const char* message = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : nullptr;
  std::printf("Lua panic: %s\n", message ? message : "(no message)");
  return 0;
}

int LoadAndRun(lua_State* state, void* context) {
  const Chunk* chunk = static_cast<const Chunk*>(context);
  if (luaL_loadbuffer(state, chunk->text, chunk->size, chunk->name) != 0) return lua_error(state);
  lua_call(state, 0, 0);
  return 0;
}

struct GlobalValue {
  const char* name;
  lua_CFunction fn;
  void* pointer;
};

int SetGlobal(lua_State* state, void* context) {
  const GlobalValue* value = static_cast<const GlobalValue*>(context);
  lua_pushstring(state, value->name);
  if (value->fn) {
    lua_pushcfunction(state, value->fn);
  } else {
    lua_pushlightuserdata(state, value->pointer);
  }
  lua_rawset(state, LUA_GLOBALSINDEX);
  return 0;
}

}  // namespace

LuaState::LuaState(uint32_t libraries, const LuaLimits& limits) : limits_(limits) {
  if (!OnMainThread()) {
    error_ = kOffMainThreadError;
    return;
  }
  state_ = lua_newstate(&LuaState::Allocate, this);
  if (!state_) {
    error_ = "Lua state cannot be opened";
    return;
  }
  lua_atpanic(state_, ReportPanic);
  lua_sethook(state_, &LuaState::StopRunaway, LUA_MASKCOUNT, kHookInterval);
  BeginRun();
  int status = lua_cpcall(state_, OpenState, &libraries);
  if (status != 0) TakeError(status);
  EndRun();
  if (status != 0) {
    lua_close(state_);
    state_ = nullptr;
  }
}

LuaState::~LuaState() { Close(); }

void LuaState::Close() {
  if (!state_) return;
  BeginRun();
  lua_close(state_);
  state_ = nullptr;
  EndRun();
}

LuaState* LuaState::From(lua_State* state) {
  if (!state) return nullptr;
  void* host = nullptr;
  lua_Alloc allocate = lua_getallocf(state, &host);
  return allocate == &LuaState::Allocate ? static_cast<LuaState*>(host) : nullptr;
}

void* LuaState::Allocate(void* userData, void* block, size_t oldSize, size_t newSize) {
  LuaState* host = static_cast<LuaState*>(userData);
  const size_t old = block ? oldSize : 0;
  if (newSize == 0) {
    if (block) {
      TheAllocator().Release(block);
      host->used_ -= old;
    }
    return nullptr;
  }
  if (newSize > old) {
    // Growth may be refused (Lua raises a memory error where it asked);
    // shrinking must not fail.
    if (host->used_ - old + newSize > host->limits_.memoryBytes) {
      host->refusedMemory_ = true;
      return nullptr;
    }
    if (host->running_ && ++host->allocationsSinceClock_ >= kAllocationsPerClockCheck && host->PastDeadline()) {
      host->stopped_ = true;
      return nullptr;
    }
  }
  void* fresh = TheAllocator().Allocate(newSize);
  if (!fresh) {
    if (newSize > old) return nullptr;
    host->used_ -= old - newSize;  // Lua now counts the old block at its new size
    return block;
  }
  if (block) {
    std::memcpy(fresh, block, old < newSize ? old : newSize);
    TheAllocator().Release(block);
  }
  host->used_ = host->used_ - old + newSize;
  return fresh;
}

bool LuaState::PastDeadline() {
  allocationsSinceClock_ = 0;
  return NowMicroseconds() >= deadlineMicroseconds_;
}

void LuaState::StopRunaway(lua_State* state, lua_Debug* where) {
  LuaState* host = From(state);
  if (!host || !host->running_) return;
  if (!host->stopped_) {
    host->instructionsRun_ += kHookInterval;
    if (host->instructionsRun_ >= host->limits_.instructions || host->PastDeadline()) host->stopped_ = true;
  }
  if (!host->stopped_) return;
  // From now on every instruction of this thread raises, so a stop caught by
  // the script cannot be carried past.
  lua_sethook(state, &LuaState::StopRunaway, LUA_MASKCOUNT, 1);
  lua_getinfo(state, "Sl", where);
  lua_pushfstring(state, "%s:%d: script runs too long", where->short_src, where->currentline);
  lua_error(state);
}

void LuaState::BeginRun() {
  if (runDepth_++ > 0) return;  // a nested call spends its caller's budget
  running_ = true;
  stopped_ = false;
  refusedMemory_ = false;
  instructionsRun_ = 0;
  allocationsSinceClock_ = 0;
  deadlineMicroseconds_ = NowMicroseconds() + int64_t{limits_.milliseconds} * kMicrosecondsPerMillisecond;
}

void LuaState::EndRun() {
  if (runDepth_ > 0 && --runDepth_ > 0) return;
  running_ = false;
  if (state_) lua_sethook(state_, &LuaState::StopRunaway, LUA_MASKCOUNT, kHookInterval);
}

void LuaState::TakeError(int status) {
  const std::string name = chunkName_.empty() ? std::string("Lua") : chunkName_;
  if (status == LUA_ERRMEM) {
    if (stopped_) {
      error_ = name + ": script runs too long";
    } else if (refusedMemory_) {
      char text[64];
      std::snprintf(text, sizeof text, ": script needs more than %zu MiB", limits_.memoryBytes / kBytesPerMebibyte);
      error_ = name + text;
    } else {
      error_ = name + ": not enough memory";
    }
    return;
  }
  // Only a string is read as it is: converting a number here would allocate
  // outside a protected call.
  switch (lua_type(state_, -1)) {
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(state_, -1, &length);
      error_.assign(text, length < kMaxErrorLength ? length : kMaxErrorLength);
      for (char& c : error_) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
      }
      break;
    }
    case LUA_TNUMBER: {
      char text[64];
      std::snprintf(text, sizeof text, "%.14g", lua_tonumber(state_, -1));
      error_ = text;
      break;
    }
    default:
      error_ = name + ": error object is a " + lua_typename(state_, lua_type(state_, -1)) + " value";
      break;
  }
}

bool LuaState::Call(Protected fn, void* context, int arguments, int results) {
  error_.clear();
  if (!state_) {
    error_ = "Lua state is closed";
    return false;
  }
  const int top = lua_gettop(state_);
  // Inside a registered function the stack is that function's frame, whose
  // own LUA_MINSTACK slots lie above its arguments however many they are.
  const bool outer = runDepth_ == 0;
  const bool offMainThread = !OnMainThread();
  if (offMainThread || arguments < 0 || results < 0 || arguments > top ||
      (outer && (top + 2 > kLuaOuterSlots || top - arguments + results > kLuaOuterSlots))) {
    error_ = offMainThread ? kOffMainThreadError : "Lua stack is full";
    if (arguments > 0 && arguments <= top) lua_settop(state_, top - arguments);
    for (int i = 0; i < results && lua_gettop(state_) < kLuaOuterSlots; ++i) lua_pushnil(state_);
    return false;
  }
  const int base = top - arguments;
  Job job{fn, context};
  lua_pushlightuserdata(state_, const_cast<char*>(&kTrampolineKey));
  lua_rawget(state_, LUA_REGISTRYINDEX);
  lua_insert(state_, base + 1);
  lua_pushlightuserdata(state_, &job);
  lua_insert(state_, base + 2);
  BeginRun();
  const int status = lua_pcall(state_, arguments + 1, results, 0);
  if (status != 0) TakeError(status);
  EndRun();
  if (status != 0) {
    lua_settop(state_, base);
    for (int i = 0; i < results; ++i) lua_pushnil(state_);
    return false;
  }
  return true;
}

bool LuaState::RunChunk(const char* text, size_t size, const char* chunkName) {
  chunkName_ = chunkName ? chunkName : "?";
  if (!chunkName_.empty() && (chunkName_[0] == '@' || chunkName_[0] == '=')) chunkName_.erase(0, 1);
  error_.clear();
  if (!state_) {
    error_ = chunkName_ + ": Lua state is closed";
    return false;
  }
  // Lua 5.1 loads bytecode unchecked: a crafted chunk can make it read and
  // write anywhere, or ask for gigabytes before any hook runs.
  if (size > 0 && text[0] == LUA_SIGNATURE[0]) {
    error_ = chunkName_ + ": precompiled chunks are not accepted";
    return false;
  }
  const std::string luaName = "@" + chunkName_;  // messages then read "name:line:"
  Chunk chunk{text, size, luaName.c_str()};
  return Call(&LoadAndRun, &chunk);
}

bool LuaState::Register(const char* name, lua_CFunction fn) {
  GlobalValue value{name, fn, nullptr};
  return fn && Call(&SetGlobal, &value);
}

bool LuaState::SetGlobalPointer(const char* name, void* pointer) {
  GlobalValue value{name, nullptr, pointer};
  return Call(&SetGlobal, &value);
}

LuaStackGuard::~LuaStackGuard() {
  if (state_ && lua_gettop(state_) != expected_) std::printf("Lua stack error\n");
}
