// Named mutexes with a C-style interface: every operation returns 0 for success
// and 1 for failure.
//
// Mutexes are recursive: the thread that holds one may lock it again, and must
// unlock it as many times. A name can be created once in the process: while a
// mutex of that name exists, creating it again fails. The lock waits without a
// timeout; there is no try-lock.
#pragma once

#include "app/thread.h"

namespace platform {
struct NativeMutex;
}

constexpr int kMutexNameSize = 256;

struct MutexAttributes {
  char name[kMutexNameSize] = {};  // "" makes a mutex without a name
};

struct Mutex {
  platform::NativeMutex* handle = nullptr;  // null until created and after MutexDestroy
  MutexAttributes attributes;
};

// 1 when the name exists already (the handle then stays null) or the mutex
// cannot be made.
int MutexCreate(Mutex* mutex, const MutexAttributes* attributes);

// Lock, unlock and destroy return 1 without doing anything when the handle is
// null. Destroy clears the handle, so later calls through the holder fail too.
int MutexLock(Mutex* mutex);
int MutexUnlock(Mutex* mutex);  // 1 also when the calling thread does not hold it
int MutexDestroy(Mutex* mutex);

// The same operations on a thread: lock waits until the thread's entry function
// has returned (it may be called again afterwards and returns at once); destroy
// releases the handle, and a thread still running finishes by itself.
int MutexLock(Thread* thread);
int MutexDestroy(Thread* thread);
