// The one durable write every file the game writes goes through.
#include "platform/durable_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class DurableFile : public testing::Test {
 protected:
  void TearDown() override { platform::ResetDurableWriteFaults(); }
  std::string Write(const std::string& text) {
    return platform::WriteFileDurably(path, text.data(), text.size()) ? ReadAll(path) : "<failed>";
  }
  TempDir dir;
  std::string path = dir.path() + "/settings.lua";
  std::string temporary = path + ".tmp";
};

TEST_F(DurableFile, ReplacesTheOldFileWholeAndLeavesNoTemporary) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {{"new file", "first = 1"},
               {"over an old one", "second = 2"},
               {"empty", ""},
               {"large", std::string(1 << 20, 'x')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Write(c.text), c.text);
    EXPECT_FALSE(Exists(temporary));
  }
}

// A write that cannot complete says so and never touches the old file.
TEST_F(DurableFile, AFailedWriteKeepsTheOldFile) {
  ASSERT_EQ(Write("old"), "old");
  const struct {
    const char* name;
    void (*breakIt)(const std::string& path, const std::string& temporary);
    void (*mend)(const std::string& path, const std::string& temporary);
  } cases[] = {
      {"a full disk", [](const std::string&, const std::string& t) { platform::SetDurableWriteError(t, ENOSPC); },
       [](const std::string&, const std::string&) { platform::ResetDurableWriteFaults(); }},
      {"a folder where the temporary goes", [](const std::string&, const std::string& t) { mkdir(t.c_str(), 0755); },
       [](const std::string&, const std::string& t) { rmdir(t.c_str()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.breakIt(path, temporary);
    const std::string text = "new";
    EXPECT_FALSE(platform::WriteFileDurably(path, text.data(), text.size()));
    c.mend(path, temporary);
    EXPECT_EQ(ReadAll(path), "old");
  }
  // Nothing can be renamed over a folder: the write fails and its temporary goes.
  const std::string folder = dir.path() + "/folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  EXPECT_FALSE(platform::WriteFileDurably(folder, "x", 1));
  EXPECT_FALSE(Exists(folder + ".tmp"));
}

// Fault: the temporary was opened following links, so one planted in its
// place made the write land on the file it led to, outside the folder. The
// write now makes its own temporary and leaves what a link leads to alone.
TEST_F(DurableFile, APlantedTemporaryIsNeverWrittenThrough) {
  TempDir outside;
  ASSERT_TRUE(outside.Write("victim", "outside text"));
  const std::string victim = outside.File("victim");
  const std::string missing = outside.File("missing");
  const struct {
    const char* name;
    void (*plant)(const std::string& temporary, const std::string& victim, const std::string& missing);
  } cases[] = {
      {"a link to an outside file", [](const std::string& t, const std::string& v,
                                       const std::string&) { ASSERT_EQ(symlink(v.c_str(), t.c_str()), 0); }},
      {"a link to a missing outside file", [](const std::string& t, const std::string&,
                                              const std::string& m) { ASSERT_EQ(symlink(m.c_str(), t.c_str()), 0); }},
      {"a temporary left behind",
       [](const std::string& t, const std::string&, const std::string&) {
         std::ofstream(t) << "left behind, longer than the new text";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant(temporary, victim, missing);
    EXPECT_EQ(Write("new"), "new");
    EXPECT_EQ(ReadAll(victim), "outside text");
    EXPECT_FALSE(Exists(missing));
    EXPECT_FALSE(Exists(temporary));
    struct stat info;
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the file is no link";
  }
}

// Killed at any step, the file is the old one or the new one, whole.
TEST_F(DurableFile, AKillAtAnyStepLeavesTheOldFileOrTheNewOne) {
  const std::string oldText(5000, 'o'), newText(9000, 'n');
  ASSERT_EQ(Write(oldText), oldText);
  platform::SetDurableWriteStepLimit(-1);
  ASSERT_EQ(Write(newText), newText);
  const int steps = platform::DurableWriteSteps();
  for (int kill = 0; kill <= steps; ++kill) {
    SCOPED_TRACE(testing::Message() << "killed at step " << kill);
    platform::ResetDurableWriteFaults();
    ASSERT_EQ(Write(oldText), oldText);
    platform::SetDurableWriteStepLimit(kill);
    const bool done = platform::WriteFileDurably(path, newText.data(), newText.size());
    platform::ResetDurableWriteFaults();
    const std::string now = ReadAll(path);
    EXPECT_TRUE(now == oldText || now == newText);
    if (done) EXPECT_EQ(now, newText);
    if (kill == steps) EXPECT_TRUE(done);
    unlink(temporary.c_str());
  }
}

}  // namespace
