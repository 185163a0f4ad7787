// A process-wide named recursive mutex made on first use, usable with
// std::lock_guard. Never destroyed: threads may still hold it at exit.
#pragma once

#include <cstdio>
#include <cstring>

#include "app/mutex.h"

namespace Audio {

class NamedLock {
 public:
  explicit NamedLock(const char* name) {
    MutexAttributes attributes;
    std::strncpy(attributes.name, name, sizeof(attributes.name) - 1);
    if (MutexCreate(&mutex_, &attributes) != 0) {
      std::printf("Failed to create mutex %s\n", name);
      // An unnamed one still keeps the threads apart.
      MutexAttributes unnamed;
      MutexCreate(&mutex_, &unnamed);
    }
  }
  void lock() { MutexLock(&mutex_); }
  void unlock() { MutexUnlock(&mutex_); }

 private:
  Mutex mutex_;
};

}  // namespace Audio
