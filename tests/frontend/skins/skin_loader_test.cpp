/*
 * Tests the skin loader's file serving and script reading against a temporary folder. SetUp writes
 * the files under "skin" and points the disk file system at the folder. Each test then hands
 * ServeSkinFileRequests a list of requests whose callbacks append to served. The order of entries
 * in served is what the tests check, so it shows both the order files are read in and the order in
 * which requests sharing one file are called back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/input_source.h"
#include "frontend/skin_loader.h"
#include "support/temp_dir.h"

namespace {

using Frontend::SkinFileRequest;

// What one receiver was handed.
struct Served {
  // Label of the request whose callback ran; bytes is a copy of what that callback was handed.
  std::string who;
  std::string bytes;
  bool operator==(const Served&) const = default;
};

class SkinLoaderTest : public ::testing::Test {
 protected:
  // The files are written before InitFileSystemAt so the file system sees them. B.tex is upper
  // case to test byte-wise name order, and empty.tex holds zero bytes.
  void SetUp() override {
    ASSERT_TRUE(dir.Write("skin/a.tex", "AAAA"));
    ASSERT_TRUE(dir.Write("skin/c.tex", "C"));
    ASSERT_TRUE(dir.Write("skin/B.tex", "upper"));
    ASSERT_TRUE(dir.Write("skin/fonts/title.fnt", "info face=x"));
    ASSERT_TRUE(dir.Write("skin/empty.tex", ""));
    jynDisk::InitFileSystemAt(dir.path());
  }
  void TearDown() override { jynDisk::ShutdownFileSystem(); }

  // The callback captures who by value, because the reference argument does not outlive Ask. It
  // copies exactly count bytes into a string, so the record keeps nothing from the buffer after
  // the call.
  SkinFileRequest Ask(const std::string& who, const std::string& file) {
    return {file, [this, who](const uint8_t* bytes, uint32_t count) {
              served.push_back({who, std::string(reinterpret_cast<const char*>(bytes), count)});
            }};
  }

  testing_support::TempDir dir;
  std::vector<Served> served;
};

TEST_F(SkinLoaderTest, FilesAreServedInNameOrderAndSharedFilesInRequestOrder) {
  std::vector<SkinFileRequest> requests;
  requests.push_back(Ask("first", "c.tex"));
  requests.push_back(Ask("second", "a.tex"));
  requests.push_back(Ask("third", "fonts/title.fnt"));
  requests.push_back(Ask("fourth", "a.tex"));
  requests.push_back(Ask("fifth", "B.tex"));
  Frontend::ServeSkinFileRequests("skin", std::move(requests));
  // Byte-wise: upper case sorts before lower case, "c" before "f".
  const std::vector<Served> expected = {
      {"fifth", "upper"}, {"second", "AAAA"}, {"fourth", "AAAA"}, {"first", "C"}, {"third", "info face=x"}};
  // Traced: 'B' (0x42) sorts before 'a' (0x61), then "c.tex", then "fonts/". The two requests for
  // a.tex are called back second then fourth, as they were asked.
  EXPECT_EQ(served, expected);
}

TEST_F(SkinLoaderTest, MissingAndEmptyFilesAreServedAsZeroBytes) {
  std::vector<SkinFileRequest> requests;
  requests.push_back(Ask("missing", "nowhere.tex"));
  requests.push_back(Ask("empty", "empty.tex"));
  requests.push_back(Ask("present", "c.tex"));
  requests.push_back({"a.tex", nullptr});  // a request nobody waits for is read and dropped
  testing::internal::CaptureStdout();
  Frontend::ServeSkinFileRequests("skin", std::move(requests));
  const std::string out = testing::internal::GetCapturedStdout();
  // Name order again: "c.tex", "empty.tex", "nowhere.tex". The request with a null callback leaves
  // no entry.
  const std::vector<Served> expected = {{"present", "C"}, {"empty", ""}, {"missing", ""}};
  EXPECT_EQ(served, expected);
  EXPECT_NE(out.find("failed to find skin/nowhere.tex"), std::string::npos) << out;
}

TEST_F(SkinLoaderTest, ScriptTextIsTerminatedAndEmptyWhenTheFolderHasNone) {
  ASSERT_TRUE(dir.Write("skin/world.lua", "CreateTexture{name='a'}"));
  // Initialised again after writing world.lua, as SetUp did for its own files.
  jynDisk::InitFileSystemAt(dir.path());
  std::vector<char> text = Frontend::ReadSkinScript("skin");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\0');
  EXPECT_STREQ(text.data(), "CreateTexture{name='a'}");

  testing::internal::CaptureStdout();
  // The "failed to find" output is captured only to keep it off the console. The single '\0' keeps
  // text.data() a valid empty C string.
  text = Frontend::ReadSkinScript("noskin");
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0], '\0');
}

}  // namespace
