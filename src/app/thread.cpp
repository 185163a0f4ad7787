/*
 * Starts native threads through the platform layer. Each thread gets its entry and argument in a
 * heap record, which the new thread copies and frees before running the entry. Once the platform
 * returns a handle, the caller's attributes are copied into the Thread.
 */
#include "app/thread.h"

#include <cstring>
#include <new>

#include "platform/threads.h"

const char* const kSystemThreadName = "Sample Thread";

namespace {

// Each thread carries its own entry and argument, so two threads created back
// to back never run each other's.
struct StartRecord {
  ThreadEntryFunction entry;
  void* argument;
};

void ThreadEntry(void* raw) {
  // The record is copied out before it is deleted, so the entry runs from a stack copy; after a
  // successful start the creator never touches the record again.
  StartRecord record = *static_cast<StartRecord*>(raw);
  delete static_cast<StartRecord*>(raw);
  record.entry(record.argument);
}

}  // namespace

int ThreadAttrInit(ThreadAttributes* attributes) {
  if (attributes == nullptr) return 1;
  attributes->stackSize = kThreadDefaultStackSize;
  return 0;
}

int ThreadCreate(Thread* thread, const ThreadAttributes* attributes, ThreadEntryFunction entry, void* argument) {
  if (thread == nullptr || attributes == nullptr || entry == nullptr) return 1;
  StartRecord* record = new (std::nothrow) StartRecord{entry, argument};
  if (record == nullptr) return 1;

  platform::NativeThreadOptions options;
  options.systemName = kSystemThreadName;
  options.stackBytes = attributes->stackSize;
  options.highPriority = attributes->priority == kThreadPriorityHigh;
  platform::NativeThread* handle = platform::StartThread(ThreadEntry, record, options);
  if (handle == nullptr) {
    delete record;
    return 1;
  }
  thread->handle = handle;
  // The check skips the copy when the caller passed the Thread's own attributes, because memcpy on
  // overlapping memory is undefined.
  if (&thread->attributes != attributes) std::memcpy(&thread->attributes, attributes, sizeof(ThreadAttributes));
  return 0;
}
