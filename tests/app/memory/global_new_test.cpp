// The program's new and delete are the guarded allocator (this test links the
// replacement).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/memory.h"

namespace {

// Each new[] costs the same block size the allocator computes (1 and 32 give 128, 33 gives 160).
// Counters are read before each case because the test framework allocates too.
TEST(GlobalNewTest, NewAndDeleteGoThroughTheGuardedAllocator) {
  struct Case {
    size_t request;
    uint32_t blockSize;
  };
  for (Case c : {Case{1, 128}, Case{32, 128}, Case{33, 160}}) {
    const uint32_t bytes = GetAllocatedBytes();
    const uint32_t live = TheAllocator().LiveBlocks();
    const uint32_t serial = TheAllocator().Serial();
    uint8_t* user = new uint8_t[c.request];
    EXPECT_EQ(GetAllocatedBytes(), bytes + c.blockSize) << c.request;
    EXPECT_EQ(TheAllocator().LiveBlocks(), live + 1);
    EXPECT_EQ(TheAllocator().Serial(), serial + 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(user) % 32, 0u);
    // The address goes through a volatile integer, as in the trailer test below, so the byte
    // before the array is read as a plain address.
    volatile uintptr_t address = reinterpret_cast<uintptr_t>(user);
    const uint8_t before = reinterpret_cast<const uint8_t*>(address)[-1];
    EXPECT_TRUE(before == kMemoryMarkerByte || before == kMemoryPadByte);
    delete[] user;
    EXPECT_EQ(GetAllocatedBytes(), bytes) << c.request;
    EXPECT_EQ(TheAllocator().LiveBlocks(), live);
  }
}

TEST(GlobalNewTest, ObjectsAndLibraryContainersGetZeroedAlignedBlocks) {
  struct Plain {
    int values[7];
  };
  // The language leaves the values of a default-initialised int array unspecified, so zeros here
  // can only come from the allocator.
  Plain* plain = new Plain;  // default-initialised: the allocator's zeros show
  for (int value : plain->values) EXPECT_EQ(value, 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(plain) % 32, 0u);
  delete plain;

  // Reused small blocks and fresh large ones both come back cleared.
  for (size_t size : {size_t{48}, size_t{200 * 1024}, size_t{48}, size_t{200 * 1024}}) {
    uint8_t* block = new uint8_t[size];
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(block[i], 0) << size << " at " << i;
    std::memset(block, 0x77, size);
    delete[] block;
  }

  std::vector<std::string> strings;
  // Many string sizes and a shared vector must work through the replaced new and delete.
  for (int i = 0; i < 200; ++i) strings.push_back(std::string(static_cast<size_t>(i), 'x'));
  auto shared = std::make_shared<std::vector<int>>(1000, 7);
  EXPECT_EQ(strings[199].size(), 199u);
  EXPECT_EQ((*shared)[999], 7);
}

TEST(GlobalNewTest, CheckMemoryBlockReportsAnOverwrittenTrailer) {
  uint8_t* user = new uint8_t[40];
  testing::internal::CaptureStdout();
  // An intact block prints nothing.
  CheckMemoryBlock(user);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  // Through an integer, so the checker does not hold the walk to the 40 bytes.
  volatile uintptr_t address = reinterpret_cast<uintptr_t>(user);
  uint8_t* marker = reinterpret_cast<uint8_t*>(address) - 1;
  while (*marker != kMemoryMarkerByte) --marker;
  uint8_t* block = marker - 32;
  uint32_t blockSize;
  std::memcpy(&blockSize, block + 4, 4);
  uint8_t* trailer = block + blockSize - 32;
  // Flipping byte 1 breaks the trailer's guard word, and a second XOR puts it back.
  trailer[1] ^= 0xFF;
  testing::internal::CaptureStdout();
  CheckMemoryBlock(user);
  char expected[64];
  std::snprintf(expected, sizeof(expected), "Corrupt memory at %p\n", static_cast<void*>(trailer));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  trailer[1] ^= 0xFF;  // mended, so the release below is clean
  testing::internal::CaptureStdout();
  delete[] user;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(GlobalNewTest, HugeRequestsThrowOrReturnNull) {
  const uint32_t live = TheAllocator().LiveBlocks();
  const size_t requests[] = {SIZE_MAX, SIZE_MAX - 16, size_t{1} << 33};
  for (size_t request : requests) {
    // The throwing forms must raise bad_alloc and the nothrow forms must return null.
    EXPECT_THROW((void)::operator new(request), std::bad_alloc) << request;
    EXPECT_THROW((void)::operator new[](request), std::bad_alloc) << request;
    EXPECT_EQ(::operator new(request, std::nothrow), nullptr) << request;
    EXPECT_EQ(::operator new[](request, std::nothrow), nullptr) << request;
  }
  volatile size_t count = SIZE_MAX / 4;
  // 8 · (SIZE_MAX / 4) does not fit in size_t. The language makes such an array new throw
  // bad_array_new_length, a kind of bad_alloc, and the volatile count keeps this from being
  // settled at compile time.
  EXPECT_THROW(delete[] new uint64_t[count], std::bad_alloc);
  EXPECT_EQ(TheAllocator().LiveBlocks(), live);
}

}  // namespace
