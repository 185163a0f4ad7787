// The heap's set-up: large blocks stay mapped on their own however large a
// block was freed before them, so what a load frees goes back to the system.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system.h"

namespace {

// Blocks mapped on their own right now.
size_t OwnMappings() { return mallinfo2().hblks; }

TEST(ProcessHeap, LargeBlocksAreMappedOnTheirOwnAfterALargerOneIsFreed) {
  if (!platform::ConfigureHeap()) GTEST_SKIP() << "this heap takes no such setting (a sanitizer's)";
  // glibc on its own would raise its threshold to this block's size once it is freed.
  constexpr size_t kPictureBytes = size_t{8} << 20;
  void* picture = std::malloc(kPictureBytes);
  ASSERT_NE(picture, nullptr);
  std::memset(picture, 1, kPictureBytes);
  std::free(picture);

  const size_t before = OwnMappings();
  struct Case {
    const char* name;
    size_t bytes;
  };
  const Case cases[] = {
      {"at the threshold", platform::kOwnMappingBytes},
      {"a 640 x 360 RGBA picture", size_t{640} * 360 * 4},
      {"a 1280 x 720 RGBA picture", size_t{1280} * 720 * 4},
  };
  for (const Case& row : cases) {
    void* block = std::malloc(row.bytes);
    ASSERT_NE(block, nullptr) << row.name;
    EXPECT_EQ(OwnMappings(), before + 1) << row.name;
    std::free(block);
    EXPECT_EQ(OwnMappings(), before) << row.name << ": given back when freed";
  }
  // A small block stays in the heap.
  void* small = std::malloc(platform::kOwnMappingBytes / 4);
  EXPECT_EQ(OwnMappings(), before);
  std::free(small);
}

// Whether the page holding an address is in memory.
bool PageResident(const void* address) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  unsigned char state = 0;
  if (mincore(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(address) & ~(page - 1)), page, &state) != 0)
    return true;
  return (state & 1) != 0;
}

// Small blocks freed under a block still held leave pages the heap keeps (it
// gives back only what lies free at its top): asked, it gives them back, and
// the held block keeps its contents.
TEST(ProcessHeap, FreePagesUnderAHeldBlockGoBackWhenAsked) {
  if (!platform::ConfigureHeap()) GTEST_SKIP() << "this heap takes no such setting (a sanitizer's)";
  constexpr size_t kBlockBytes = 1024, kBlocks = 4096;  // 4 MB of small pictures' and records' blocks
  std::vector<char*> blocks(kBlocks);
  for (char*& block : blocks) {
    block = static_cast<char*>(std::malloc(kBlockBytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kBlockBytes);
  }
  char* held = static_cast<char*>(std::malloc(kBlockBytes));  // above them: the top cannot come down past it
  ASSERT_NE(held, nullptr);
  std::memset(held, 7, kBlockBytes);
  const char* middle = blocks[kBlocks / 2];
  for (char* block : blocks) std::free(block);
  EXPECT_TRUE(PageResident(middle)) << "freed, and still the process's";
  platform::GiveBackFreeHeap();
  EXPECT_FALSE(PageResident(middle)) << "given back";
  EXPECT_EQ(held[0], 7);
  EXPECT_EQ(held[kBlockBytes - 1], 7);
  std::free(held);
}

}  // namespace
