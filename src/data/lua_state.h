// LuaState: the one Lua host of the program. Every Lua 5.1 state the game
// opens (settings readers, scene factories) is one of these, so each gets the
// same four guarantees:
//
// - Allocation: blocks come from the program's allocator (zero-filled, never
//   resized in place) and the state's live bytes are capped; a request beyond
//   the cap fails as a Lua memory error inside the script, never as an abort.
// - Runaway stop: an instruction-count hook stops a run after an instruction
//   budget or a bound on the running thread's CPU time, whichever comes first
//   (a machine busy with other work does not stop a script that would finish
//   in time on its own); the allocator checks the same clock, so a library function that keeps allocating is stopped
//   too. Once a run is stopped every further instruction of it raises again,
//   so a script cannot catch the stop and carry on. The debug library is never
//   opened, so no script can remove the hook.
// - No panic: the host touches the state (registry, tables, strings) only
//   inside protected calls (`Call`), so a script's metatables or a full memory
//   budget give a failed call, not a Lua panic that ends the game.
// - Narrow libraries: only the libraries asked for, each cut to the functions
//   that finish in time bounded by their arguments (below). Precompiled chunks
//   are refused before loading: Lua 5.1 does not verify bytecode.
//
// Libraries (`kLua...` bits):
//   kLuaBase    assert error ipairs next pairs rawequal rawget rawset select
//               getmetatable setmetatable tonumber tostring type unpack _G
//               _VERSION. Never: load, loadstring, loadfile, dofile (would
//               accept bytecode), newproxy (finalisers run without hooks),
//               collectgarbage, gcinfo, getfenv, setfenv, print, pcall, xpcall
//               and coroutine (could catch or escape the stop).
//   kLuaString  byte char format len lower upper rep reverse sub; rep refuses
//               a result beyond the memory cap. Never find, match, gmatch,
//               gsub: their backtracking runs unbounded inside one C call.
//   kLuaMath    every math function except random and randomseed (which
//               would reseed the process-wide C generator).
// A scene factory opens none and registers its own functions.
//
// The remaining library functions take time bounded by their arguments, which
// the memory cap bounds, and the hook runs every 100 instructions, so a run
// ends within about its wall-clock bound. Lua 5.1 runs no hooks inside a
// finaliser: a host must never give scripts a way to make userdata with a
// __gc metamethod (hence no newproxy).
//
// Errors: `RunChunk` and `Call` return false and keep the message, which
// names the chunk and line ("Config.lua:3: '}' expected near ','"), cut to
// 1 KiB with control bytes shown as '?'; the host itself prints nothing.
// Lua 5.1 raises errors with longjmp: a function run through `Call`, and any
// C function registered with `Register`, must hold no object with a
// destructor across a Lua call that can raise.
//
// Main thread only: opened on another thread the state stays closed, and a
// call from another thread fails ("Lua state used off the main thread"); a
// Debug build stops there (app/seam_fault.h). Each LuaState owns its lua_State
// and closes it. Not copyable or movable: registered functions find their host
// through the state's allocator data (`LuaState::From`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;
struct lua_Debug;
extern "C" {
typedef int (*lua_CFunction)(lua_State* state);
}

constexpr uint32_t kLuaBase = 1u << 0;
constexpr uint32_t kLuaString = 1u << 1;
constexpr uint32_t kLuaMath = 1u << 2;

// What one run (a chunk, a call, or closing the state) may spend.
struct LuaLimits {
  size_t memoryBytes = size_t{16} << 20;  // live bytes of the whole state
  uint32_t instructions = 10000000;       // VM instructions per run
  uint32_t milliseconds = 1000;           // the running thread's CPU time per run
};

class LuaState {
 public:
  // A function run inside a protected call: the arguments handed to `Call`
  // are at stack indices 1..n; it returns how many values it pushed as
  // results, as a lua_CFunction does.
  using Protected = int (*)(lua_State* state, void* context);

  // Opens the state with the `kLua...` libraries in `libraries` (0: none).
  // IsOpen() is false when even that failed (out of memory).
  LuaState(uint32_t libraries, const LuaLimits& limits);
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  bool IsOpen() const { return state_ != nullptr; }
  // Closes the state within a fresh run budget; harmless twice.
  void Close();
  // The raw state, for stack reads and for registered functions; null once
  // closed. Touch tables or strings only inside `Call`.
  lua_State* Raw() const { return state_; }

  // Loads `size` bytes of source as a chunk named `chunkName` (a file name:
  // messages read "name:line: ...") and runs it with no arguments. Refuses a
  // precompiled chunk. False on any failure, with the message in LastError.
  bool RunChunk(const char* text, size_t size, const char* chunkName);

  // Runs fn(state, context) in a protected call under a fresh run budget. The
  // top `arguments` values of the stack are its arguments (they are consumed)
  // and are replaced by exactly `results` values: its results, padded with
  // nil, or all nil when it failed (false, message in LastError). Outside a
  // run the caller's stack may hold at most kLuaOuterSlots values with the
  // call's own two; a call past that is refused (its arguments popped, nils
  // pushed while room). Inside a registered function the call takes two plus
  // `results` of the LUA_MINSTACK slots Lua gives that function.
  bool Call(Protected fn, void* context, int arguments = 0, int results = 0);

  // Sets a global C function or light userdata (a borrowed pointer), raw, so
  // the globals' metatable is not consulted. False when the state is closed or
  // out of memory.
  bool Register(const char* name, lua_CFunction fn);
  bool SetGlobalPointer(const char* name, void* pointer);

  // The message of the last failed RunChunk, Call, Register or
  // SetGlobalPointer ("" after a success).
  const std::string& LastError() const { return error_; }
  // Live bytes the state holds now.
  size_t MemoryInUse() const { return used_; }
  const LuaLimits& Limits() const { return limits_; }

  // The host of a raw state opened by a LuaState (null for any other state).
  static LuaState* From(lua_State* state);

  // Stack values a caller may hold outside calls (Lua's guaranteed minimum).
  static constexpr int kLuaOuterSlots = 20;

 private:
  static void* Allocate(void* host, void* block, size_t oldSize, size_t newSize);
  static void StopRunaway(lua_State* state, lua_Debug* where);

  void BeginRun();
  void EndRun();
  bool PastDeadline();
  // Turns a failed call's status and error value into error_.
  void TakeError(int status);

  lua_State* state_ = nullptr;
  LuaLimits limits_;
  size_t used_ = 0;
  int runDepth_ = 0;            // nested runs share the outermost budget
  bool running_ = false;        // a run budget applies
  bool stopped_ = false;        // this run was stopped; every instruction raises
  bool refusedMemory_ = false;  // this run hit the memory cap
  uint32_t instructionsRun_ = 0;
  uint32_t allocationsSinceClock_ = 0;
  int64_t deadlineMicroseconds_ = 0;  // steady clock
  std::string chunkName_;             // the current run's name, for messages
  std::string error_;
};

// Checks on scope exit that the stack holds `expected` values, printing
// "Lua stack error\n" otherwise. Null states are ignored.
class LuaStackGuard {
 public:
  LuaStackGuard(lua_State* state, int expected) : state_(state), expected_(expected) {}
  ~LuaStackGuard();
  LuaStackGuard(const LuaStackGuard&) = delete;
  LuaStackGuard& operator=(const LuaStackGuard&) = delete;
  // The depth the scope must leave, when it depends on the outcome.
  void Expect(int expected) { expected_ = expected; }

 private:
  lua_State* state_;
  int expected_;
};
