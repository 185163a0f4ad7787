// Threads with a C-style interface: every operation returns 0 for success and
// 1 for failure.
//
// A thread has no stop operation: its entry function returns when its owner asks
// it to. The owner waits for the end with MutexLock on the Thread (mutex.h) and
// closes the handle with MutexDestroy on it.
#pragma once

#include <cstdint>

namespace platform {
struct NativeThread;
}

constexpr uint32_t kThreadDefaultStackSize = 0x10000;  // bytes; the system gives at least 1 MiB
constexpr uint32_t kThreadPriorityHigh = 32;           // any other value runs at normal priority
constexpr int kThreadNameSize = 256;

// The name is the creator's own label; it never reaches the system, where every
// thread of the program is called "Sample Thread".
struct ThreadAttributes {
  char name[kThreadNameSize] = {};
  uint32_t priority = 0;
  uint32_t stackSize = kThreadDefaultStackSize;
};

struct Thread {
  platform::NativeThread* handle = nullptr;  // owned; released by MutexDestroy(Thread*)
  ThreadAttributes attributes;
};

using ThreadEntryFunction = void (*)(void* argument);

// Sets the stack size to the default; the name and priority set before stay.
int ThreadAttrInit(ThreadAttributes* attributes);

// Starts entry(argument) on a new thread and stores its handle in *thread;
// on failure returns 1 and leaves *thread untouched.
int ThreadCreate(Thread* thread, const ThreadAttributes* attributes, ThreadEntryFunction entry, void* argument);

// The system name every thread of the program gets.
extern const char* const kSystemThreadName;
