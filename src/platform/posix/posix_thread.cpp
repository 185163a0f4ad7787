// Threads and mutexes over pthreads.
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/threads.h"

namespace platform {

// Shared by the handle and the running thread; whichever lets go last frees it.
struct NativeThread {
  ThreadFunction function = nullptr;
  void* argument = nullptr;
  bool highPriority = false;
  // The extra byte stays zero from the initializer, because strncpy in StartThread copies at most
  // kMaxThreadNameBytes.
  char systemName[kMaxThreadNameBytes + 1] = {};

  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t ended = PTHREAD_COND_INITIALIZER;
  // Guarded by lock; set only after the function has returned.
  bool finished = false;
  // One reference belongs to the caller's handle and one to ThreadMain, so CloseThread may come
  // before or after the thread ends.
  std::atomic<int> references{2};
};

namespace {

void Release(NativeThread* thread) {
  // fetch_sub returns the old count, so 1 means the last holder; acq_rel makes the other holder's
  // writes visible before the free.
  if (thread->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    pthread_cond_destroy(&thread->ended);
    pthread_mutex_destroy(&thread->lock);
    delete thread;
  }
}

void* ThreadMain(void* raw) {
  NativeThread* thread = static_cast<NativeThread*>(raw);
  // The result is not checked: a refused name leaves the thread running under its inherited one.
  pthread_setname_np(pthread_self(), thread->systemName);
  if (thread->highPriority) {
    // Raising priority needs CAP_SYS_NICE or a nice limit; without them the
    // thread simply runs at normal priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), -5);
  }
  thread->function(thread->argument);
  // finished is set under the lock before the broadcast, so a waiter between its check and
  // pthread_cond_wait cannot miss it.
  pthread_mutex_lock(&thread->lock);
  thread->finished = true;
  pthread_cond_broadcast(&thread->ended);
  pthread_mutex_unlock(&thread->lock);
  // After this the block may already be freed, so the thread must not touch it again.
  Release(thread);
  return nullptr;
}

}  // namespace

NativeThread* StartThread(ThreadFunction function, void* argument, const NativeThreadOptions& options) {
  if (function == nullptr) return nullptr;
  // With nothrow, an allocation failure returns null instead of throwing.
  NativeThread* thread = new (std::nothrow) NativeThread;
  if (thread == nullptr) return nullptr;
  thread->function = function;
  thread->argument = argument;
  thread->highPriority = options.highPriority;
  if (options.systemName != nullptr) {
    std::strncpy(thread->systemName, options.systemName, kMaxThreadNameBytes);
  }

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // Nothing joins a detached thread; WaitThread relies on the finished flag and the condition
  // instead.
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  // Requests below kMinimumThreadStack are raised to it.
  pthread_attr_setstacksize(&attributes, std::max(options.stackBytes, kMinimumThreadStack));
  pthread_t id;
  int result = pthread_create(&id, &attributes, ThreadMain, thread);
  pthread_attr_destroy(&attributes);
  // ThreadMain never ran, so neither reference was taken up and the block is deleted directly.
  if (result != 0) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void WaitThread(NativeThread* thread) {
  if (thread == nullptr) return;
  pthread_mutex_lock(&thread->lock);
  while (!thread->finished) pthread_cond_wait(&thread->ended, &thread->lock);
  pthread_mutex_unlock(&thread->lock);
}

bool HasThreadFinished(NativeThread* thread) {
  if (thread == nullptr) return true;
  pthread_mutex_lock(&thread->lock);
  bool finished = thread->finished;
  pthread_mutex_unlock(&thread->lock);
  return finished;
}

// Drops only the handle's reference; it does not wait for the thread or stop it.
void CloseThread(NativeThread* thread) {
  if (thread != nullptr) Release(thread);
}

size_t CurrentThreadStackBytes() {
  pthread_attr_t attributes;
  // Returns 0 when the attributes cannot be read.
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  size_t bytes = 0;
  pthread_attr_getstacksize(&attributes, &bytes);
  pthread_attr_destroy(&attributes);
  return bytes;
}

bool CurrentThreadName(char* out, size_t outBytes) { return pthread_getname_np(pthread_self(), out, outBytes) == 0; }

// On Linux the first thread's id is the process id.
bool IsMainThread() { return static_cast<pid_t>(syscall(SYS_gettid)) == getpid(); }

// The owner is tracked here so an unlock by another thread is refused before it
// reaches pthreads, which leaves such an unlock undefined for some mutex kinds.
struct NativeMutex {
  pthread_mutex_t mutex;
  std::atomic<pthread_t> owner{0};
  uint32_t depth = 0;  // written by the owner only
};

NativeMutex* CreateRecursiveMutex() {
  NativeMutex* mutex = new (std::nothrow) NativeMutex;
  if (mutex == nullptr) return nullptr;
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  int result = pthread_mutex_init(&mutex->mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  if (result != 0) {
    delete mutex;
    return nullptr;
  }
  return mutex;
}

bool LockMutex(NativeMutex* mutex) {
  if (mutex == nullptr || pthread_mutex_lock(&mutex->mutex) != 0) return false;
  // depth changes only while the mutex is held, so only the owner writes it; the owner is recorded
  // on the outermost lock.
  if (mutex->depth++ == 0) mutex->owner.store(pthread_self(), std::memory_order_relaxed);
  return true;
}

bool UnlockMutex(NativeMutex* mutex) {
  if (mutex == nullptr) return false;
  // A thread that does not hold the mutex sees another owner and is refused without touching
  // depth.
  if (!pthread_equal(mutex->owner.load(std::memory_order_relaxed), pthread_self())) return false;
  // The owner is cleared before the final unlock, so the next thread to lock records itself.
  if (--mutex->depth == 0) mutex->owner.store(0, std::memory_order_relaxed);
  return pthread_mutex_unlock(&mutex->mutex) == 0;
}

void DestroyMutex(NativeMutex* mutex) {
  if (mutex == nullptr) return;
  pthread_mutex_destroy(&mutex->mutex);
  delete mutex;
}

}  // namespace platform
