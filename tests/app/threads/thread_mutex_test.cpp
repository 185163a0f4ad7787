/*
 * Tests the mutex and thread layers against their return codes, where 0 means success and 1 means
 * failure. Named mutexes may exist only once until destroyed, and locks nest for their owner.
 * Holders that failed to create or were destroyed refuse every later call. Threads are created
 * through ThreadCreate with attributes prepared by ThreadAttrInit. The tests then call MutexLock
 * and MutexDestroy on the thread holders and check that each thread's entry ran exactly once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/mutex.h"
#include "app/thread.h"
#include "platform/threads.h"

namespace {

// snprintf truncates a name longer than the buffer and always terminates it, so any test name
// fits.
MutexAttributes Named(const char* name) {
  MutexAttributes attributes;
  std::snprintf(attributes.name, sizeof(attributes.name), "%s", name);
  return attributes;
}

ThreadAttributes DefaultThread(const char* label, uint32_t priority = 0) {
  ThreadAttributes attributes;
  std::snprintf(attributes.name, sizeof(attributes.name), "%s", label);
  attributes.priority = priority;
  // Runs after name and priority are set, because ThreadAttrInit keeps those two but resets
  // stackSize. Callers that want a particular stack set it after this returns.
  ThreadAttrInit(&attributes);
  return attributes;
}

TEST(MutexTest, ANameCanExistOnlyOnceUntilDestroyed) {
  MutexAttributes attributes = Named("test_name_once");
  Mutex first, second;
  ASSERT_EQ(MutexCreate(&first, &attributes), 0);
  // The second create reuses the same name while the first still exists, so it fails and leaves
  // the holder's handle null.
  EXPECT_EQ(MutexCreate(&second, &attributes), 1);
  EXPECT_EQ(second.handle, nullptr);
  // The failed holder does nothing and reports it.
  EXPECT_EQ(MutexLock(&second), 1);
  EXPECT_EQ(MutexUnlock(&second), 1);
  EXPECT_EQ(MutexDestroy(&second), 1);

  EXPECT_EQ(MutexDestroy(&first), 0);
  EXPECT_EQ(first.handle, nullptr);
  // Once the first mutex is destroyed its name is free again, and the same holder that failed
  // before now succeeds.
  EXPECT_EQ(MutexCreate(&second, &attributes), 0);
  EXPECT_EQ(MutexDestroy(&second), 0);
}

TEST(MutexTest, UnnamedMutexesNeverClash) {
  MutexAttributes attributes;
  Mutex a, b;
  EXPECT_EQ(MutexCreate(&a, &attributes), 0);
  EXPECT_EQ(MutexCreate(&b, &attributes), 0);
  EXPECT_EQ(MutexDestroy(&a), 0);
  EXPECT_EQ(MutexDestroy(&b), 0);
}

TEST(MutexTest, DestroyedHolderFailsInsteadOfLockingAFreedMutex) {
  MutexAttributes attributes = Named("test_destroyed_holder");
  Mutex mutex;
  ASSERT_EQ(MutexCreate(&mutex, &attributes), 0);
  ASSERT_EQ(MutexDestroy(&mutex), 0);
  EXPECT_EQ(MutexLock(&mutex), 1);
  EXPECT_EQ(MutexUnlock(&mutex), 1);
  EXPECT_EQ(MutexDestroy(&mutex), 1);
}

TEST(MutexTest, OwnerCanLockAgainAndOthersWaitForTheLastUnlock) {
  MutexAttributes attributes = Named("test_recursion");
  Mutex mutex;
  ASSERT_EQ(MutexCreate(&mutex, &attributes), 0);
  ASSERT_EQ(MutexLock(&mutex), 0);
  // The owner now holds the lock twice. The test expects it to stay held until both locks are
  // undone.
  ASSERT_EQ(MutexLock(&mutex), 0);  // nested, as the microphone layer's calls do

  std::atomic<bool> acquired{false};
  std::atomic<int> strangerUnlock{-1};
  std::thread other([&] {
    // This unlock is expected to return 1 and release nothing, because the calling thread does not
    // own the mutex. The thread then blocks in MutexLock.
    strangerUnlock = MutexUnlock(&mutex);  // not the owner
    MutexLock(&mutex);
    acquired = true;
    MutexUnlock(&mutex);
  });
  // The 30 ms sleeps only give the other thread a chance to take the lock too early. A pass cannot
  // prove it would never do so.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(acquired);
  ASSERT_EQ(MutexUnlock(&mutex), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(acquired) << "one unlock of two must keep the lock";
  ASSERT_EQ(MutexUnlock(&mutex), 0);
  other.join();
  EXPECT_TRUE(acquired);
  EXPECT_EQ(strangerUnlock, 1);
  EXPECT_EQ(MutexUnlock(&mutex), 1) << "unlocking a mutex nobody holds";
  MutexDestroy(&mutex);
}

struct Counter {
  Mutex* mutex;
  int value = 0;
  static void Add(void* raw) {
    Counter* counter = static_cast<Counter*>(raw);
    // Each loop adds 20000, so four threads must reach 80000. An increment made outside the lock
    // could be lost to a race and leave the total short.
    for (int i = 0; i < 20000; ++i) {
      MutexLock(counter->mutex);
      counter->value += 1;
      MutexUnlock(counter->mutex);
    }
  }
};

TEST(MutexTest, LockSerialisesThreadsCreatedThroughTheLayer) {
  MutexAttributes attributes = Named("test_counter");
  Mutex mutex;
  ASSERT_EQ(MutexCreate(&mutex, &attributes), 0);
  Counter counter{&mutex};
  ThreadAttributes threadAttributes = DefaultThread("adder");
  Thread threads[4];
  for (Thread& thread : threads) ASSERT_EQ(ThreadCreate(&thread, &threadAttributes, Counter::Add, &counter), 0);
  for (Thread& thread : threads) {
    EXPECT_EQ(MutexLock(&thread), 0);
    EXPECT_EQ(MutexDestroy(&thread), 0);
  }
  // This total only holds if the MutexLock calls on the thread holders above returned after each
  // Add loop had finished.
  EXPECT_EQ(counter.value, 4 * 20000);
  MutexDestroy(&mutex);
}

struct Seen {
  std::atomic<int> first{0};
  std::atomic<int> second{0};
};
struct Job {
  Seen* seen;
  int tag;
};
// The two entries add to separate sums, so a thread that ran the other entry, or ran twice,
// changes a total.
void FirstEntry(void* raw) { static_cast<Job*>(raw)->seen->first += static_cast<Job*>(raw)->tag; }
void SecondEntry(void* raw) { static_cast<Job*>(raw)->seen->second += static_cast<Job*>(raw)->tag; }

TEST(ThreadTest, ThreadsCreatedBackToBackRunTheirOwnEntries) {
  constexpr int kPairs = 200;
  Seen seen;
  // Sized once up front, so the pointers handed to ThreadCreate stay valid while the threads run.
  std::vector<Job> jobs(2 * kPairs);
  std::vector<Thread> threads(2 * kPairs);
  ThreadAttributes attributes = DefaultThread("pair");
  int expectFirst = 0, expectSecond = 0;
  for (int i = 0; i < kPairs; ++i) {
    jobs[2 * i] = {&seen, 1};
    // Tags 1 and 1000 keep the sums apart: with 200 pairs the totals must be 200 and 200000.
    jobs[2 * i + 1] = {&seen, 1000};
    expectFirst += 1;
    expectSecond += 1000;
    ASSERT_EQ(ThreadCreate(&threads[2 * i], &attributes, FirstEntry, &jobs[2 * i]), 0);
    ASSERT_EQ(ThreadCreate(&threads[2 * i + 1], &attributes, SecondEntry, &jobs[2 * i + 1]), 0);
  }
  for (Thread& thread : threads) {
    MutexLock(&thread);
    MutexDestroy(&thread);
  }
  EXPECT_EQ(seen.first, expectFirst);
  EXPECT_EQ(seen.second, expectSecond);
}

void Nothing(void*) {}

TEST(ThreadTest, WaitingForAFinishedThreadReturnsEveryTimeFromAnyThread) {
  ThreadAttributes attributes = DefaultThread("short");
  Thread thread;
  ASSERT_EQ(ThreadCreate(&thread, &attributes, Nothing, nullptr), 0);
  // Two threads wait on the same finished thread at once, and the main thread then waits twice
  // more. Every one of these waits must return 0.
  std::thread a([&] { EXPECT_EQ(MutexLock(&thread), 0); });
  std::thread b([&] { EXPECT_EQ(MutexLock(&thread), 0); });
  a.join();
  b.join();
  EXPECT_EQ(MutexLock(&thread), 0);
  EXPECT_EQ(MutexLock(&thread), 0);
  EXPECT_EQ(MutexDestroy(&thread), 0);
  // After MutexDestroy, the holder refuses both another wait and another destroy.
  EXPECT_EQ(MutexLock(&thread), 1);
  EXPECT_EQ(MutexDestroy(&thread), 1);
}

TEST(ThreadTest, ClosingARunningThreadLetsItFinish) {
  std::atomic<bool> release{false};
  std::atomic<bool> done{false};
  struct Args {
    std::atomic<bool>* release;
    std::atomic<bool>* done;
  } args{&release, &done};
  ThreadAttributes attributes = DefaultThread("detached");
  Thread thread;
  ASSERT_EQ(ThreadCreate(
                &thread, &attributes,
                [](void* raw) {
                  Args* a = static_cast<Args*>(raw);
                  while (!*a->release) std::this_thread::yield();
                  *a->done = true;
                },
                &args),
            0);
  // The holder is destroyed while the thread is still spinning, before release is set. done must
  // still become true afterwards.
  EXPECT_EQ(MutexDestroy(&thread), 0);
  release = true;
  // The thread runs when the machine lets it: only a hang runs out of this.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(done);
}

struct Observed {
  size_t stackBytes = 0;
  char name[32] = {};
};
void Observe(void* raw) {
  Observed* observed = static_cast<Observed*>(raw);
  observed->stackBytes = platform::CurrentThreadStackBytes();
  platform::CurrentThreadName(observed->name, sizeof(observed->name));
}

TEST(ThreadTest, SmallStackRequestsGetAtLeastOneMebibyteAndTheProgramsName) {
  struct Case {
    uint32_t requested;
    size_t atLeast;
  };
  // 64 KiB and 0 must both be raised to at least kMinimumThreadStack, and a 4 MiB request must be
  // honoured in full.
  for (Case c : {Case{0x10000, platform::kMinimumThreadStack}, Case{0, platform::kMinimumThreadStack},
                 Case{4 * 1024 * 1024, 4 * 1024 * 1024}}) {
    ThreadAttributes attributes = DefaultThread("microphone_thread", kThreadPriorityHigh);
    attributes.stackSize = c.requested;
    Observed observed;
    Thread thread;
    ASSERT_EQ(ThreadCreate(&thread, &attributes, Observe, &observed), 0);
    MutexLock(&thread);
    MutexDestroy(&thread);
    EXPECT_GE(observed.stackBytes, c.atLeast) << c.requested;
    // The observed name is expected to be "Sample Thread" whatever attributes.name holds.
    EXPECT_STREQ(observed.name, "Sample Thread");
  }
}

TEST(ThreadTest, SystemNamesAreCutToFifteenBytes) {
  Observed observed;
  platform::NativeThreadOptions options;
  options.systemName = "load_video_thread_with_a_long_name";
  platform::NativeThread* thread = platform::StartThread(Observe, &observed, options);
  ASSERT_NE(thread, nullptr);
  platform::WaitThread(thread);
  EXPECT_TRUE(platform::HasThreadFinished(thread));
  platform::CloseThread(thread);
  // The 34-character system name comes back as its first 15 bytes, even though the buffer has room
  // for 31.
  EXPECT_STREQ(observed.name, "load_video_thre");
}

TEST(ThreadTest, AttrInitKeepsNameAndPriorityAndFailedCreateLeavesTheHolder) {
  ThreadAttributes attributes;
  std::strcpy(attributes.name, "label");
  attributes.priority = kThreadPriorityHigh;
  attributes.stackSize = 12345;
  EXPECT_EQ(ThreadAttrInit(&attributes), 0);
  EXPECT_STREQ(attributes.name, "label");
  EXPECT_EQ(attributes.priority, kThreadPriorityHigh);
  // Only stackSize is reset. The 12345 set above is replaced by kThreadDefaultStackSize.
  EXPECT_EQ(attributes.stackSize, kThreadDefaultStackSize);

  Thread thread;
  // A non-null sentinel shows that the failed create with a null entry leaves the holder's handle
  // untouched instead of overwriting it.
  platform::NativeThread* sentinel = reinterpret_cast<platform::NativeThread*>(0x1);
  thread.handle = sentinel;
  EXPECT_EQ(ThreadCreate(&thread, &attributes, nullptr, nullptr), 1);
  EXPECT_EQ(thread.handle, sentinel);
  thread.handle = nullptr;
}

}  // namespace
