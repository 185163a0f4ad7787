// Native threads and recursive mutexes under the program's Thread and Mutex layer.
//
// Threads run detached; their owner waits for the end with WaitThread, which may
// be called any number of times and from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

using ThreadFunction = void (*)(void* argument);

struct NativeThread;  // opaque
struct NativeMutex;   // opaque

// The smallest stack a thread gets, whatever its creator asks (bytes). Video
// decoders run on these threads and need more than a small request allows.
constexpr size_t kMinimumThreadStack = 1024 * 1024;

// The system name of a thread holds 15 bytes at most; longer names are cut.
constexpr size_t kMaxThreadNameBytes = 15;

struct NativeThreadOptions {
  const char* systemName = "";  // shown by debuggers and top
  size_t stackBytes = 0;        // raised to kMinimumThreadStack
  bool highPriority = false;    // best effort: ignored without the privilege
};

// Starts function(argument) on a new thread. Null when the thread cannot start.
// The caller owns the result and releases it with CloseThread.
NativeThread* StartThread(ThreadFunction function, void* argument, const NativeThreadOptions& options);
// Returns once the thread's function has returned.
void WaitThread(NativeThread* thread);
bool HasThreadFinished(NativeThread* thread);
// Releases the handle; a thread still running goes on and cleans up after itself.
void CloseThread(NativeThread* thread);

// Stack size and name the calling thread really got (for checks).
size_t CurrentThreadStackBytes();
bool CurrentThreadName(char* out, size_t outBytes);
// Whether the caller is the process's first thread, the one main() runs on.
bool IsMainThread();

// A recursive mutex owned by the thread that locked it. Null when it cannot be made.
NativeMutex* CreateRecursiveMutex();
bool LockMutex(NativeMutex* mutex);
// False when the calling thread does not hold the mutex.
bool UnlockMutex(NativeMutex* mutex);
void DestroyMutex(NativeMutex* mutex);

}  // namespace platform
