/*
 * Covers the heap stack, a fixed number of levels that may each hold a private heap, and the two
 * alternating frame scratch buffers. Before each test the fixture destroys every heap and creates
 * the first, so level 0 holds a heap and is the current level. The heap tests push and pop levels
 * and allocate from whichever level is current. The fixture does not reset the frame scratch
 * buffers, and their test expects that nothing has allocated them yet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/frame_scratch.h"
#include "app/heap_stack.h"

namespace {

class HeapStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DestroyAllHeaps();
    CreateFirstHeap();
  }
  void TearDown() override { DestroyAllHeaps(); }
};

TEST_F(HeapStackTest, PushThreePopToTheSecondLeavesLevelOne) {
  EXPECT_EQ(PushHeap(), 1u);
  EXPECT_EQ(PushHeap(), 2u);
  EXPECT_EQ(PushHeap(), 3u);
  // The argument is the lowest level removed, so popping to 2 removes levels 2 and 3 and leaves
  // level 1.
  PopHeaps(2);
  EXPECT_EQ(GetHeapLevel(), 1u);
  EXPECT_TRUE(HeapLevelHasHeap(0));
  EXPECT_TRUE(HeapLevelHasHeap(1));
  EXPECT_FALSE(HeapLevelHasHeap(2));
  EXPECT_FALSE(HeapLevelHasHeap(3));
  // The freed slot is reused by the next push.
  EXPECT_EQ(PushHeap(), 2u);
  DestroyAllHeaps();
  EXPECT_EQ(GetHeapLevel(), 0u);
  for (uint32_t level = 0; level < kHeapStackLevels; ++level) EXPECT_FALSE(HeapLevelHasHeap(level)) << level;
}

TEST_F(HeapStackTest, CallerErrorsAreRefusedWithoutMovingTheLevel) {
  PushHeap();
  struct Case {
    uint32_t level;
  };
  // Popping level 0, or any level above the current one, prints a message and changes nothing.
  for (Case c : {Case{0}, Case{2}, Case{9}, Case{100}}) {
    testing::internal::CaptureStdout();
    PopHeaps(c.level);
    EXPECT_NE(testing::internal::GetCapturedStdout(), "") << c.level;
    EXPECT_EQ(GetHeapLevel(), 1u) << c.level;
    EXPECT_TRUE(HeapLevelHasHeap(1));
  }
  // Pushes fill every level up to kHeapStackLevels − 1. One more push prints, returns 0 as its
  // failure value, and leaves the level at the top.
  for (uint32_t expected = 2; expected < kHeapStackLevels; ++expected) EXPECT_EQ(PushHeap(), expected);
  testing::internal::CaptureStdout();
  EXPECT_EQ(PushHeap(), 0u);
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(GetHeapLevel(), kHeapStackLevels - 1);
}

TEST_F(HeapStackTest, AllocationsAreZeroedAlignedAndFromTheCurrentLevel) {
  // Sizes include zero, the exact initial chunk size, and one larger than three chunks.
  const size_t sizes[] = {0, 1, 15, 16, 17, 4000, kPrivateHeapInitialSize, 3 * kPrivateHeapInitialSize + 5};
  PushHeap();
  for (size_t size : sizes) {
    uint8_t* memory = static_cast<uint8_t*>(HeapAllocZeroed(size));
    ASSERT_NE(memory, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % kPrivateHeapAlignment, 0u) << size;
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(memory[i], 0) << size << " at " << i;
    // Filling each block with 0xEE means a later block that overlapped an earlier one would fail
    // the zero check.
    std::fill(memory, memory + size, uint8_t{0xEE});  // must not overlap the next one
  }
  EXPECT_EQ(HeapAllocZeroed(SIZE_MAX), nullptr);
  PopHeaps(1);
  DestroyAllHeaps();
  // After DestroyAllHeaps the current level is 0 and has no heap, so allocation fails.
  EXPECT_EQ(HeapAllocZeroed(16), nullptr) << "no heap at the current level";
}

TEST(PrivateHeapTest, GrowsByChunksOfAtLeastTheInitialSize) {
  PrivateHeap heap(4096);
  EXPECT_EQ(heap.ReservedBytes(), 4096u);
  uint8_t* a = static_cast<uint8_t*>(heap.AllocZeroed(4000));
  // 4000 leaves 96 bytes in the first chunk, so 200 opens a second chunk of the initial 4096.
  // 10000 fits in neither and gets a chunk of its own size, which makes 18192 bytes in all.
  uint8_t* b = static_cast<uint8_t*>(heap.AllocZeroed(200));  // does not fit: a new chunk
  uint8_t* c = static_cast<uint8_t*>(heap.AllocZeroed(10000));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(heap.ReservedBytes(), 4096u + 4096u + 10000u);
}

TEST(FrameScratchTest, TwoBuffersAlternate) {
  // Null here depends on nothing earlier in the process having allocated the buffers.
  EXPECT_EQ(GetFrameScratchBuffer(), nullptr);
  AllocateFrameScratchBuffers();
  uint8_t* first = GetFrameScratchBuffer();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetFrameScratchIndex(), 0u);
  EXPECT_EQ(GetFrameScratchSize(), 0x89000u);
  first[GetFrameScratchSize() - 1] = 1;  // the whole size is usable
  // Each flip switches to the other buffer, so two flips return to the first.
  FlipFrameScratchBuffers();
  uint8_t* second = GetFrameScratchBuffer();
  EXPECT_EQ(GetFrameScratchIndex(), 1u);
  EXPECT_NE(second, first);
  FlipFrameScratchBuffers();
  EXPECT_EQ(GetFrameScratchBuffer(), first);
  AllocateFrameScratchBuffers();  // a second call keeps the buffers
  EXPECT_EQ(GetFrameScratchBuffer(), first);
}

}  // namespace
