#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/memory.h"
#include "app/seam_fault.h"
#include "data/lua_state.h"

namespace {

constexpr size_t kSmallCap = size_t{1} << 20;  // bytes
constexpr uint32_t kNoInstructionLimit = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kShortRun = 50;    // milliseconds
constexpr uint32_t kLongRun = 60000;  // milliseconds: only the instruction budget stops

bool RunText(LuaState& state, const std::string& text) { return state.RunChunk(text.data(), text.size(), "t.lua"); }

// Whether the global `name` holds anything, read inside a protected call.
bool HasGlobal(LuaState& state, const char* name) {
  struct Query {
    const char* name;
    bool present;
  } query{name, false};
  EXPECT_TRUE(state.Call(
      [](lua_State* s, void* context) {
        Query* q = static_cast<Query*>(context);
        lua_pushstring(s, q->name);
        lua_rawget(s, LUA_GLOBALSINDEX);
        q->present = !lua_isnil(s, -1);
        return 0;
      },
      &query));
  return query.present;
}

TEST(LuaStateTest, ChunksThatFailNameTheirFileAndLine) {
  const struct {
    const char* label;
    std::string text;
    bool ok;
    const char* error;
  } cases[] = {
      {"good", "x = 1", true, ""},
      {"empty", "", true, ""},
      {"syntax", "x = = 1", false, "t.lua:1: unexpected symbol near '='"},
      {"run time, third line", "\n\nerror('broken')", false, "t.lua:3: broken"},
      {"error object not a string", "error({})", false, "t.lua: error object is a table value"},
      {"precompiled", std::string("\x1bLuaQ\0\x01\x04", 8), false, "t.lua: precompiled chunks are not accepted"},
      {"memory cap", "local s = 'x' while true do s = s .. s end", false, "t.lua: script needs more than 1 MiB"},
      {"instruction budget", "local n = 0\nwhile true do n = n + 1 end", false, "t.lua:2: script runs too long"},
      {"repeat beyond the cap", "s = string.rep('ab', 2^40)", false, "t.lua:1: string.rep result too large"},
      {"empty repeat returns at once", "s = string.rep('', 2^53)", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LuaState state(kLuaBase | kLuaString, LuaLimits{kSmallCap, 1000000, kLongRun});
    ASSERT_TRUE(state.IsOpen());
    EXPECT_EQ(RunText(state, c.text), c.ok);
    EXPECT_EQ(state.LastError(), c.error);
    EXPECT_EQ(lua_gettop(state.Raw()), 0);
    // A failed run spoils nothing: the next one has a fresh budget.
    EXPECT_TRUE(RunText(state, "after = 1"));
    EXPECT_TRUE(HasGlobal(state, "after"));
  }
}

TEST(LuaStateTest, LuaNamePrefixesAreNotDoubled) {
  LuaState state(kLuaBase, LuaLimits{});
  std::string text = "error('x')";
  EXPECT_FALSE(state.RunChunk(text.data(), text.size(), "@scripts/title.lua"));
  EXPECT_EQ(state.LastError(), "scripts/title.lua:1: x");
}

// Counts its calls, then loops for ever making garbage strings: time is spent
// inside one C function, where no instruction hook fires.
int Churn(lua_State* state) {
  for (unsigned i = 0;; ++i) {
    lua_pushfstring(state, "garbage %d", static_cast<int>(i));
    lua_pop(state, 1);
  }
}

// Calls its argument in a protected call, as a host function that runs a
// script callback would, and swallows any error.
int Try(lua_State* state) {
  lua_pushvalue(state, 1);
  lua_pushboolean(state, lua_pcall(state, 0, 0, 0) == 0);
  return 1;
}

TEST(LuaStateTest, TheTimeBoundStopsLuaCodeAndLibraryCalls) {
  const struct {
    const char* label;
    const char* text;
    const char* error;
  } cases[] = {
      {"endless loop", "while true do end", "t.lua:1: script runs too long"},
      {"one C call that keeps allocating", "churn()", "t.lua: script runs too long"},
      {"the stop caught by a host callback", "while true do try(function() while true do end end) end",
       "t.lua:1: script runs too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LuaState state(kLuaBase, LuaLimits{kSmallCap, kNoInstructionLimit, kShortRun});
    ASSERT_TRUE(state.Register("churn", Churn));
    ASSERT_TRUE(state.Register("try", Try));
    EXPECT_FALSE(RunText(state, c.text));
    EXPECT_EQ(state.LastError(), c.error);
    EXPECT_TRUE(RunText(state, "after = 1"));
  }
}

// Waits four times a short run's bound without working, as a thread a loaded
// machine leaves unscheduled does.
int WaitUnscheduled(lua_State*) {
  std::this_thread::sleep_for(std::chrono::milliseconds(4 * kShortRun));
  return 0;
}

// Regression: the bound was the wall clock, so a run that a busy machine held
// up was stopped as a runaway (a shipped skin layout refused under load). Only
// the thread's own work counts against it.
TEST(LuaStateTest, ARunTheMachineHoldsUpIsNotStopped) {
  LuaState state(kLuaBase, LuaLimits{kSmallCap, kNoInstructionLimit, kShortRun});
  ASSERT_TRUE(state.Register("wait", WaitUnscheduled));
  EXPECT_TRUE(RunText(state, "wait() local n = 0 for i = 1, 1000 do n = n + i end wait() done = n"));
  EXPECT_EQ(state.LastError(), "");
}

// Reads a global the ordinary way, so the globals' metatable is consulted.
int ReadThroughMetatable(lua_State* state, void*) {
  lua_getfield(state, LUA_GLOBALSINDEX, "missing");
  return 1;
}

// Keeps new strings in a table until memory runs out.
int FillMemory(lua_State* state, void*) {
  lua_newtable(state);
  for (int i = 1;; ++i) {
    lua_pushfstring(state, "string number %d", i);
    lua_rawseti(state, -2, i);
  }
}

TEST(LuaStateTest, AHostileScriptMakesCallsFailNotPanic) {
  LuaState state(kLuaBase | kLuaString, LuaLimits{kSmallCap, 1000000, kLongRun});
  ASSERT_TRUE(RunText(state,
                      "setmetatable(_G, { __index = function() error('boom') end, "
                      "__newindex = function() error('boom') end })"));
  // Raw access does not see the metatable.
  EXPECT_TRUE(state.SetGlobalPointer("__factory", &state));
  EXPECT_TRUE(state.Register("churn", Churn));
  EXPECT_TRUE(HasGlobal(state, "__factory"));
  EXPECT_FALSE(state.Call(ReadThroughMetatable, nullptr, 0, 1));
  EXPECT_EQ(state.LastError(), "t.lua:1: boom");
  EXPECT_EQ(lua_gettop(state.Raw()), 1);
  EXPECT_TRUE(lua_isnil(state.Raw(), -1));
  lua_settop(state.Raw(), 0);

  // Memory running out inside a host call fails that call; the state stays
  // usable.
  EXPECT_FALSE(state.Call(FillMemory, nullptr));
  EXPECT_EQ(state.LastError(), "t.lua: script needs more than 1 MiB");
  EXPECT_LE(state.MemoryInUse(), kSmallCap);
  EXPECT_EQ(lua_gettop(state.Raw()), 0);
  EXPECT_TRUE(HasGlobal(state, "__factory"));
}

int ReturnThree(lua_State* state, void*) {
  lua_pushinteger(state, lua_gettop(state));  // the arguments it was given
  lua_pushinteger(state, 2);
  lua_pushinteger(state, 3);
  return 3;
}

int Fail(lua_State* state, void*) { return luaL_error(state, "failed"); }

TEST(LuaStateTest, CallsConsumeTheirArgumentsAndLeaveTheirResults) {
  LuaState state(0, LuaLimits{});
  lua_State* raw = state.Raw();
  lua_pushinteger(raw, 10);
  lua_pushinteger(raw, 20);
  lua_pushinteger(raw, 30);
  ASSERT_TRUE(state.Call(ReturnThree, nullptr, 2, 1));
  ASSERT_EQ(lua_gettop(raw), 2);
  EXPECT_EQ(lua_tointeger(raw, 1), 10);
  EXPECT_EQ(lua_tointeger(raw, 2), 2);  // two arguments, first result kept

  ASSERT_TRUE(state.Call(ReturnThree, nullptr, 0, 4));
  EXPECT_EQ(lua_gettop(raw), 6);
  EXPECT_TRUE(lua_isnil(raw, 6));  // padded

  lua_settop(raw, 1);
  EXPECT_FALSE(state.Call(Fail, nullptr, 1, 2));
  EXPECT_EQ(state.LastError(), "failed");
  ASSERT_EQ(lua_gettop(raw), 2);
  EXPECT_TRUE(lua_isnil(raw, 1));
  EXPECT_TRUE(lua_isnil(raw, 2));

  // A caller that already holds the guaranteed slots is refused before the
  // call touches the stack beyond them.
  lua_settop(raw, 0);
  for (int i = 0; i < LuaState::kLuaOuterSlots - 1; ++i) lua_pushinteger(raw, i);
  EXPECT_FALSE(state.Call(ReturnThree, nullptr, 1, 1));
  EXPECT_EQ(state.LastError(), "Lua stack is full");
  EXPECT_EQ(lua_gettop(raw), LuaState::kLuaOuterSlots - 1);
  EXPECT_TRUE(lua_isnil(raw, -1));
}

TEST(LuaStateTest, OnlyTheLibrariesAskedForAreOpen) {
  const struct {
    uint32_t libraries;
    const char* name;
    bool present;
  } cases[] = {
      {0, "pairs", false},          {0, "string", false},          {kLuaBase, "pairs", true},
      {kLuaBase, "string", false},  {kLuaBase, "newproxy", false}, {kLuaBase, "coroutine", false},
      {kLuaString, "string", true}, {kLuaString, "pairs", false},  {kLuaMath, "math", true},
      {kLuaMath, "string", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " with libraries " + std::to_string(c.libraries));
    LuaState state(c.libraries, LuaLimits{});
    EXPECT_EQ(HasGlobal(state, c.name), c.present);
  }
}

// A host function called with many arguments can still use the host, as a
// scene function that records the current script does.
TEST(LuaStateTest, HostCallsWorkInsideAFunctionGivenManyArguments) {
  LuaState state(0, LuaLimits{});
  ASSERT_TRUE(state.Register("mark", [](lua_State* s) -> int {
    LuaState* host = LuaState::From(s);
    lua_pushboolean(s, host->SetGlobalPointer("__marked", host));
    return 1;
  }));
  std::string args;
  for (int i = 0; i < 3 * LuaState::kLuaOuterSlots; ++i) args += (i ? ", " : "") + std::to_string(i);
  ASSERT_TRUE(RunText(state, "ok = mark(" + args + ")")) << state.LastError();
  EXPECT_TRUE(HasGlobal(state, "__marked"));
}

TEST(LuaStateTest, RegisteredFunctionsFindTheirHost) {
  LuaState state(0, LuaLimits{});
  ASSERT_TRUE(state.Register("whoami", [](lua_State* s) -> int {
    lua_pushboolean(s, LuaState::From(s) != nullptr);
    lua_setfield(s, LUA_GLOBALSINDEX, "found");
    return 0;
  }));
  EXPECT_EQ(LuaState::From(state.Raw()), &state);
  ASSERT_TRUE(RunText(state, "whoami()"));
  EXPECT_TRUE(HasGlobal(state, "found"));
  lua_State* foreign = luaL_newstate();
  EXPECT_EQ(LuaState::From(foreign), nullptr);
  lua_close(foreign);
}

TEST(LuaStateTest, EveryBlockIsReturnedOnClose) {
  const uint32_t before = TheAllocator().LiveBlocks();
  LuaState state(kLuaBase | kLuaString | kLuaMath, LuaLimits{});
  ASSERT_TRUE(RunText(state, "t = {} for i = 1, 1000 do t[i] = string.rep('x', i) end"));
  EXPECT_GT(state.MemoryInUse(), size_t{500000});
  state.Close();
  EXPECT_EQ(state.MemoryInUse(), size_t{0});
  EXPECT_EQ(TheAllocator().LiveBlocks(), before);
  EXPECT_FALSE(RunText(state, "x = 1"));
  EXPECT_EQ(state.LastError(), "t.lua: Lua state is closed");
  state.Close();
}

// Opening the libraries runs Lua code that may raise (a memory budget or a
// deadline that runs out part-way), and a raise jumps past any C++ object in
// between: the opening held the list of kept globals in a std::vector, which
// such a raise leaked (found by fuzzing on a loaded machine). Every budget
// from too small to open anything to enough for all libraries either opens
// the state or leaves nothing behind (AddressSanitizer's leak check, at exit).
TEST(LuaStateTest, AStateWhoseLibrariesCannotOpenLeavesNothingBehind) {
  const uint32_t before = TheAllocator().LiveBlocks();
  int opened = 0, refused = 0;
  for (size_t cap = 512; cap <= 48 * 1024; cap += 64) {
    LuaLimits limits;
    limits.memoryBytes = cap;
    LuaState state(kLuaBase | kLuaString | kLuaMath, limits);
    if (state.IsOpen()) {
      ++opened;
      EXPECT_FALSE(HasGlobal(state, "loadstring")) << "opened whole, or not at all";
    } else {
      ++refused;
    }
  }
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
  EXPECT_EQ(TheAllocator().LiveBlocks(), before);
}

// A state is the main thread's: the instruction hook and the memory budget
// assume one thread runs it. Opened or called from a worker it refuses, so
// the worker's read fails as a broken file would.
TEST(LuaStateThreads, AStateOffTheMainThreadRefusesToOpenOrRun) {
  SeamFaultsKeepGoing keepGoing;
  bool workerOpened = true;
  std::string workerError;
  std::thread([&] {
    LuaState state(kLuaBase, LuaLimits{});
    workerOpened = state.IsOpen();
    workerError = state.LastError();
  }).join();
  EXPECT_FALSE(workerOpened);
  EXPECT_EQ(workerError, "Lua state used off the main thread");

  LuaState state(kLuaBase, LuaLimits{});
  ASSERT_TRUE(state.IsOpen());
  ASSERT_TRUE(RunText(state, "x = 1"));
  lua_State* raw = state.Raw();
  lua_pushinteger(raw, 7);
  bool workerRan = true;
  std::thread([&] { workerRan = RunText(state, "x = 2") || state.Call(ReturnThree, nullptr, 1, 2); }).join();
  EXPECT_FALSE(workerRan);
  EXPECT_EQ(state.LastError(), "Lua state used off the main thread");
  // The refused call kept its promise to the stack: its argument taken, two
  // nils in place of its results.
  ASSERT_EQ(lua_gettop(raw), 2);
  EXPECT_TRUE(lua_isnil(raw, 1));
  EXPECT_TRUE(lua_isnil(raw, 2));
  lua_settop(raw, 0);
  // The main thread's runs go on, and the worker's assignment never ran.
  ASSERT_TRUE(RunText(state, "assert(x == 1)"));
}

TEST(LuaStateThreadsDeathTest, ADebugBuildStopsAtTheFirstUseOffTheMainThreadAndNamesTheFix) {
  if (!SeamFaultsStop()) GTEST_SKIP() << "a release build refuses and carries on";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(std::thread([] { LuaState state(0, LuaLimits{}); }).join(),
               "Lua state used off the main thread\nFix: open and run Lua states on the main thread");
  EXPECT_DEATH(
      {
        LuaState state(0, LuaLimits{});
        std::thread([&] { RunText(state, "x = 1"); }).join();
      },
      "Fix: open and run Lua states on the main thread");
}

}  // namespace
