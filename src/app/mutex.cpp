/*
 * Wraps the platform's recursive mutexes behind calls that return 0 on success and 1 on a null
 * argument, a missing handle, a taken name or a platform failure. A process-wide registry maps
 * each live handle to its name. MutexCreate refuses a non-empty name already registered, and
 * MutexDestroy removes the entry so the name can be reused. The Thread overloads wait for and
 * close a thread handle instead.
 */
#include "app/mutex.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/threads.h"

namespace {

// The names of the mutexes that exist in the process, by handle, so destroy can
// free a name for reuse. Never destroyed, so threads still running at exit can
// use it.
struct NameRegistry {
  std::mutex lock;
  std::map<platform::NativeMutex*, std::string> byHandle;

  bool InUse(const std::string& name) const {
    for (const auto& entry : byHandle) {
      if (entry.second == name) return true;
    }
    return false;
  }
};

NameRegistry& Registry() {
  // C++ runs this initialiser once, even when threads race to the first call.
  static NameRegistry* registry = new NameRegistry;
  return *registry;
}

std::string NameOf(const MutexAttributes* attributes) {
  size_t length = 0;
  while (length < sizeof(attributes->name) && attributes->name[length] != '\0') ++length;
  return std::string(attributes->name, length);
}

}  // namespace

int MutexCreate(Mutex* mutex, const MutexAttributes* attributes) {
  if (mutex == nullptr || attributes == nullptr) return 1;
  std::string name = NameOf(attributes);
  NameRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.lock);
  // Empty names skip the check, so any number of unnamed mutexes may exist.
  if (!name.empty() && registry.InUse(name)) return 1;
  platform::NativeMutex* native = platform::CreateRecursiveMutex();
  if (native == nullptr) return 1;
  // The registry lock is held from the name check through this insertion, so two threads cannot
  // both claim one name.
  registry.byHandle[native] = name;
  mutex->handle = native;
  // Skips the copy when the caller passed the mutex's own attributes.
  if (&mutex->attributes != attributes) mutex->attributes = *attributes;
  return 0;
}

int MutexLock(Mutex* mutex) {
  if (mutex == nullptr || mutex->handle == nullptr) return 1;
  return platform::LockMutex(mutex->handle) ? 0 : 1;
}

int MutexUnlock(Mutex* mutex) {
  if (mutex == nullptr || mutex->handle == nullptr) return 1;
  return platform::UnlockMutex(mutex->handle) ? 0 : 1;
}

int MutexDestroy(Mutex* mutex) {
  if (mutex == nullptr || mutex->handle == nullptr) return 1;
  NameRegistry& registry = Registry();
  {
    std::lock_guard<std::mutex> guard(registry.lock);
    // The entry goes before the native mutex is destroyed; from here a new mutex may take the
    // name.
    registry.byHandle.erase(mutex->handle);
  }
  platform::DestroyMutex(mutex->handle);
  mutex->handle = nullptr;
  return 0;
}

int MutexLock(Thread* thread) {
  if (thread == nullptr || thread->handle == nullptr) return 1;
  // Waits for the thread to end; the wait's own result is not reported.
  platform::WaitThread(thread->handle);
  return 0;
}

int MutexDestroy(Thread* thread) {
  if (thread == nullptr || thread->handle == nullptr) return 1;
  platform::CloseThread(thread->handle);
  // With the handle cleared, a second destroy returns 1.
  thread->handle = nullptr;
  return 0;
}
