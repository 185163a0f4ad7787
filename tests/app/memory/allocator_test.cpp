/*
 * Runs GuardedAllocator over test raw memory that records every block it hands out, so each test
 * can read the header, padding and trailer the allocator writes and see what release leaves
 * behind. RawAllocate fills new blocks with a non-zero byte, which makes the allocator's zeroing
 * visible. RawRelease checks every word against kFreedMemoryWord before freeing, which makes the
 * release fill visible. The fixture resets the shared log before each test. Corruption reports are
 * caught from stdout and compared with Hex of the address expected.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/memory.h"

namespace {

// Raw memory whose blocks start on a multiple of 32, or 16 bytes past one: the
// two layouts malloc gives (user offset 64 or 48).
struct RawLog {
  // Guards every field below, because raw memory can be called from any thread.
  std::mutex lock;
  // Maps each block start handed out to its size; RawRelease's at() throws for a pointer it never
  // gave.
  std::map<uint8_t*, size_t> live;
  int allocations = 0;
  int releases = 0;
  // When false, release skips the fill check, for blocks the allocator never filled.
  bool checkFill = true;
  // Cleared by the first word that is not the freed word and never set again within a test.
  bool fillSeen = true;
};
RawLog g_log;

template <size_t kOffset>
void* RawAllocate(size_t bytes) {
  void* base = nullptr;
  // Aligning the base to 32 and adding kOffset gives either a 32-aligned block or one 16 bytes
  // past a multiple of 32. On failure nothing is logged.
  if (posix_memalign(&base, 32, bytes + kOffset) != 0) return nullptr;
  uint8_t* block = static_cast<uint8_t*>(base) + kOffset;
  std::memset(block, 0x5A, bytes);  // the allocator must zero it
  std::lock_guard<std::mutex> guard(g_log.lock);
  g_log.live[block] = bytes;
  ++g_log.allocations;
  return block;
}

template <size_t kOffset>
void RawRelease(void* raw) {
  uint8_t* block = static_cast<uint8_t*>(raw);
  {
    std::lock_guard<std::mutex> guard(g_log.lock);
    // The size comes from the log, not from the block, so a damaged header cannot change how much
    // is checked.
    size_t bytes = g_log.live.at(block);
    if (g_log.checkFill) {
      for (size_t i = 0; i < bytes; i += 4) {
        uint32_t word;
        std::memcpy(&word, block + i, 4);
        if (word != kFreedMemoryWord) g_log.fillSeen = false;
      }
    }
    g_log.live.erase(block);
    ++g_log.releases;
  }
  // The lock is released first; the pointer handed to free is the memalign base, kOffset before
  // the block.
  std::free(block - kOffset);
}

constexpr RawMemory kAligned32{RawAllocate<0>, RawRelease<0>};
constexpr RawMemory kAligned16{RawAllocate<16>, RawRelease<16>};

// memcpy reads a word from any address, aligned or not.
uint32_t Word(const uint8_t* at) {
  uint32_t word;
  std::memcpy(&word, at, 4);
  return word;
}

// Builds the exact line the allocator prints for a corrupt address.
std::string Hex(const void* at) {
  char text[64];
  std::snprintf(text, sizeof(text), "Corrupt memory at %p\n", at);
  return text;
}

class AllocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::lock_guard<std::mutex> guard(g_log.lock);
    g_log.live.clear();
    g_log.allocations = g_log.releases = 0;
    g_log.checkFill = true;
    g_log.fillSeen = true;
  }
};

TEST_F(AllocatorTest, BlockLayoutForBothRawAlignments) {
  struct Case {
    size_t request;
    uint32_t blockSize;
  };
  // Each expected size is the request rounded up to 32, plus 96 for the header, the marker and pad
  // area, and the trailer: 33 rounds to 64, and 64 + 96 = 160. The user pointer sits 64 past a
  // 32-aligned block, or 48 past a block 16 past a multiple of 32, so it is 32-aligned in both
  // layouts.
  const Case cases[] = {{0, 96}, {1, 128}, {32, 128}, {33, 160}, {4096, 4192}};
  struct Layout {
    const char* name;
    RawMemory raw;
    size_t userOffset;
  };
  const Layout layouts[] = {{"aligned 32", kAligned32, 64}, {"aligned 16", kAligned16, 48}};
  for (const Layout& layout : layouts) {
    GuardedAllocator allocator(layout.raw);
    uint32_t serial = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(layout.name) + " request " + std::to_string(c.request));
      EXPECT_EQ(GuardedAllocator::BlockSizeFor(c.request), c.blockSize);
      uint8_t* user = static_cast<uint8_t*>(allocator.Allocate(c.request));
      ASSERT_NE(user, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(user) % 32, 0u);
      uint8_t* block = user - layout.userOffset;
      ASSERT_EQ(g_log.live.count(block), 1u);
      EXPECT_EQ(g_log.live[block], c.blockSize);

      // Header and trailer: guard, size, serial, zeros.
      for (uint8_t* guard : {block, block + c.blockSize - 32}) {
        EXPECT_EQ(Word(guard), kMemoryGuardWord);
        EXPECT_EQ(Word(guard + 4), c.blockSize);
        // The header records the serial before it is counted, so the first block carries 0 and
        // Serial() then reads 1.
        EXPECT_EQ(Word(guard + 8), serial);
        for (int i = 12; i < 32; ++i) EXPECT_EQ(guard[i], 0) << i;
      }
      EXPECT_EQ(block[32], kMemoryMarkerByte);
      for (uint8_t* pad = block + 33; pad < user; ++pad) EXPECT_EQ(*pad, kMemoryPadByte);
      EXPECT_TRUE(user[-1] == kMemoryMarkerByte || user[-1] == kMemoryPadByte);
      // ASSERT stops at the first unzeroed byte instead of reporting every 0x5A left by
      // RawAllocate.
      for (uint8_t* at = user; at < block + c.blockSize - 32; ++at) ASSERT_EQ(*at, 0);

      EXPECT_EQ(allocator.Serial(), serial + 1);
      allocator.Release(user);
      ++serial;
    }
  }
  EXPECT_TRUE(g_log.live.empty());
}

// A 100-byte request costs 128 + 96 = 224 bytes. The two extra blocks add 128 and 160, and both
// are taken back on release.
TEST_F(AllocatorTest, CountersReturnAfterReleaseAndReleaseFillsTheBlock) {
  GuardedAllocator allocator(kAligned16);
  void* keep = allocator.Allocate(100);
  const uint32_t bytes = allocator.AllocatedBytes();
  const uint32_t live = allocator.LiveBlocks();
  EXPECT_EQ(bytes, GuardedAllocator::BlockSizeFor(100));
  EXPECT_EQ(live, 1u);

  void* a = allocator.Allocate(1);
  void* b = allocator.Allocate(33);
  EXPECT_EQ(allocator.AllocatedBytes(), bytes + 128 + 160);
  EXPECT_EQ(allocator.LiveBlocks(), live + 2);
  allocator.Release(b);
  allocator.Release(a);
  // A null release is accepted and counts as nothing: releases stays at 2.
  allocator.Release(nullptr);
  EXPECT_EQ(allocator.AllocatedBytes(), bytes);
  EXPECT_EQ(allocator.LiveBlocks(), live);
  // The serial counts allocations only and does not go back on release.
  EXPECT_EQ(allocator.Serial(), 3u);
  EXPECT_EQ(g_log.releases, 2);
  EXPECT_TRUE(g_log.fillSeen) << "released blocks must read 0x64656164 throughout";
  allocator.Release(keep);
}

TEST_F(AllocatorTest, OneByteOverrunOfA32ByteRequestDependsOnTheSlack) {
  struct Case {
    const char* name;
    RawMemory raw;
    bool reported;
  };
  // Behind a block starting 16 past a multiple of 32 there are 16 bytes of
  // slack; behind a 32-aligned block there are none and the trailer is hit.
  for (const Case& c : {Case{"aligned 16", kAligned16, false}, Case{"aligned 32", kAligned32, true}}) {
    SCOPED_TRACE(c.name);
    GuardedAllocator allocator(c.raw);
    uint8_t* user = static_cast<uint8_t*>(allocator.Allocate(32));
    user[32] = 0x11;
    testing::internal::CaptureStdout();
    allocator.Release(user);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, c.reported ? Hex(user + 32) : "");
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
  }
}

TEST_F(AllocatorTest, BadTrailerIsReportedWithItsAddressAndTheBlockStillGoes) {
  GuardedAllocator allocator(kAligned32);
  uint8_t* user = static_cast<uint8_t*>(allocator.Allocate(40));
  uint8_t* block = user - 64;
  uint8_t* trailer = block + GuardedAllocator::BlockSizeFor(40) - 32;
  // Zeroing the first byte breaks the trailer's guard word.
  trailer[0] = 0;

  testing::internal::CaptureStdout();
  // Check reports the damage and returns false. Release reports it again but still frees and fills
  // the block, and both counters return to zero.
  EXPECT_FALSE(allocator.Check(user));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), Hex(trailer));

  testing::internal::CaptureStdout();
  allocator.Release(user);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), Hex(trailer));
  EXPECT_EQ(allocator.LiveBlocks(), 0u);
  EXPECT_EQ(allocator.AllocatedBytes(), 0u);
  EXPECT_TRUE(g_log.fillSeen);
}

TEST_F(AllocatorTest, UntrustworthyHeaderIsReportedAndTheBlockIsNotTouched) {
  struct Case {
    const char* name;
    size_t offset;  // into the block
    uint32_t value;
    bool reportAtUser;  // else at the block start
  };
  // A bad guard, a size that is not a multiple of 32, a 64-byte size (too small to hold the
  // 64-byte user offset before a trailer) and an erased marker are each reported. In every case
  // the block is left allocated, not freed.
  const Case cases[] = {
      {"guard word", 0, 0x12345678, false},
      {"size not a multiple of 32", 4, 0x81, false},
      {"size too small to hold the user pointer", 4, 64, false},
      {"marker and pad overwritten", 32, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuardedAllocator allocator(kAligned32);
    uint8_t* user = static_cast<uint8_t*>(allocator.Allocate(8));
    uint8_t* block = user - 64;
    if (c.offset == 32) {
      std::memset(block + 32, 0, 32);
    } else {
      std::memcpy(block + c.offset, &c.value, 4);
    }
    testing::internal::CaptureStdout();
    allocator.Release(user);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), Hex(c.reportAtUser ? static_cast<void*>(user) : block));
    EXPECT_EQ(g_log.releases, 0) << "a doubtful block is left allocated";
    EXPECT_EQ(allocator.LiveBlocks(), 1u);
    g_log.checkFill = false;
    // The test frees the block itself. It turns the fill check off because the allocator never
    // filled this block, and resets the release count for the next case.
    RawRelease<0>(block);
    g_log.checkFill = true;
    g_log.releases = 0;
  }
}

TEST_F(AllocatorTest, HugeRequestsFailInsteadOfWrappingToATinyBlock) {
  GuardedAllocator allocator(kAligned32);
  // Each of these would exceed a 32-bit block size once rounded up and given 96 bytes. None of
  // them reaches raw memory or moves the serial.
  const size_t requests[] = {SIZE_MAX, SIZE_MAX - 16, SIZE_MAX - 95, size_t{1} << 32, kMaxGuardedRequest + 1};
  for (size_t request : requests) {
    EXPECT_EQ(GuardedAllocator::BlockSizeFor(request), 0u) << request;
    EXPECT_EQ(allocator.Allocate(request), nullptr) << request;
  }
  EXPECT_EQ(g_log.allocations, 0);
  EXPECT_EQ(allocator.LiveBlocks(), 0u);
  EXPECT_EQ(allocator.Serial(), 0u);
  // At kMaxGuardedRequest the block size is 0xFFFFFFE0, the largest multiple of 32 that fits in 32
  // bits.
  EXPECT_EQ(GuardedAllocator::BlockSizeFor(kMaxGuardedRequest), 0xFFFFFFE0u);
}

TEST_F(AllocatorTest, FailedRawAllocationLeavesCountersAlone) {
  // Raw memory that always fails must give a null result and leave both counters unchanged.
  GuardedAllocator allocator(RawMemory{[](size_t) -> void* { return nullptr; }, [](void*) {}});
  EXPECT_EQ(allocator.Allocate(64), nullptr);
  EXPECT_EQ(allocator.LiveBlocks(), 0u);
  EXPECT_EQ(allocator.AllocatedBytes(), 0u);
}

TEST_F(AllocatorTest, CountersStayExactUnderManyThreads) {
  g_log.checkFill = false;
  // These blocks come from malloc and free, so the log plays no part here.
  GuardedAllocator allocator(RawMemory{&std::malloc, &std::free});
  constexpr int kThreads = 8;
  constexpr int kRounds = 5000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&allocator, t] {
      for (int i = 0; i < kRounds; ++i) {
        // Requests run from 16 to 215 bytes, so many different block sizes are in use at once.
        void* a = allocator.Allocate(static_cast<size_t>(16 + (i + t) % 200));
        void* b = allocator.Allocate(8);
        allocator.Release(a);
        allocator.Release(b);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(allocator.LiveBlocks(), 0u);
  EXPECT_EQ(allocator.AllocatedBytes(), 0u);
  // 8 threads × 5000 rounds × 2 allocations = 80000; any lost update to the serial would show.
  EXPECT_EQ(allocator.Serial(), uint32_t{kThreads * kRounds * 2});
}

}  // namespace
