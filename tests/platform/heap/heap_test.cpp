// The heap's set-up: large blocks stay mapped on their own however large a
// block was freed before them, so what a load frees goes back to the system.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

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

}  // namespace
