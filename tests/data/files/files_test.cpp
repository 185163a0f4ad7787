// The file layer: the packed archive, the tool that writes it and loose files
// found ignoring case; damaged archives; the sources' reads and skips, also
// past 2 GB; the names, sizes and links a data file may have; names in
// messages; per-user files.
//
// Sections, in order: Packed and loose files; Damaged archives and a folder
// without data; Reads, skips and opens; Names and sizes a data file may have;
// Names in messages; Per-user files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "data/file_sources.h"
#include "data/folder_fence.h"
#include "data/folder_listings.h"
#include "data/input_source.h"
#include "data/printable_text.h"
#include "data/user_file.h"
#include "memory_source.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

std::string Pattern(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  uint32_t s = seed * 2654435761u + 1;
  for (char& c : bytes) {
    s = s * 1103515245u + 12345u;
    c = static_cast<char>(s >> 16);
  }
  return bytes;
}

std::string Scrambled(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(c ^ 0x5D);
  return out;
}

// Files of any size these tests read whole (the kinds' own limits have their test).
constexpr jynDisk::FileKind kAnyFile{"test file", 0xFFFFFFFFu};

// Reads a file the way every caller does.
bool ReadAll(const std::string& path, std::string& out) {
  std::vector<char> bytes;
  bool ok = jynDisk::ReadWholeFile(path, bytes, kAnyFile);
  out.assign(bytes.data(), bytes.size() - 1);
  return ok;
}

class FileStackTest : public testing::Test {
 protected:
  void TearDown() override { jynDisk::ShutdownFileSystem(); }

  void Pack(const std::vector<archive_tool::ArchiveEntry>& entries) {
    std::string error;
    ASSERT_TRUE(archive_tool::WriteArchive(entries, dir.path(), "Archive", error)) << error;
  }

  testing_support::TempDir dir;
};

// --- Packed and loose files --------------------------------------------------

TEST_F(FileStackTest, PackedEntriesReadBackByteForByteWholeAndOneByteAtATime) {
  std::vector<archive_tool::ArchiveEntry> entries;
  const size_t sizes[] = {0, 1, 65535, 65536, 65537, 200000, 17};
  const char* names[] = {"empty.txt",      "one.bin",       "data/Below.bin", "data/exact.bin",
                         "data/Above.bin", "music/big.raw", "./bare.lua"};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    std::string bytes = Pattern(sizes[i], static_cast<unsigned>(i));
    entries.push_back({names[i], std::vector<uint8_t>(bytes.begin(), bytes.end())});
  }
  Pack(entries);
  // A loose copy with other bytes: the archive entry must win.
  ASSERT_TRUE(dir.Write("data/exact.bin", "loose"));
  jynDisk::InitFileSystemAt(dir.path());

  for (const auto& entry : entries) {
    std::string request = entry.name.rfind("./", 0) == 0 ? entry.name.substr(2) : entry.name;
    std::string whole;
    ASSERT_TRUE(ReadAll(request, whole)) << request;
    EXPECT_EQ(whole, std::string(entry.bytes.begin(), entry.bytes.end())) << request;

    jynDisk::InputSource* source = jynDisk::OpenInputSource(request);
    std::string bytewise;
    for (uint32_t left = source->Size(); left > 0; --left) {
      char c;
      ASSERT_EQ(source->Read(&c, 1), 1u);
      bytewise += c;
      EXPECT_EQ(source->Size(), left - 1);
    }
    jynDisk::CloseInputSource(source);
    EXPECT_EQ(bytewise, whole) << request;
  }

  // The tool's own extraction gives the same files back.
  std::string error;
  ASSERT_TRUE(archive_tool::ExtractArchive(dir.File("Archive"), dir.File("out"), error)) << error;
  EXPECT_EQ(dir.Read("out/music/big.raw"), Pattern(200000, 5));
  EXPECT_EQ(dir.Read("out/bare.lua"), Pattern(17, 6));
}

// The tool packs a folder, lists it, and extracts it; the game reads every
// packed file through its own sources with the same bytes.
TEST_F(FileStackTest, ArchiveToolPacksAFolderTheGameReadsBack) {
  testing_support::TempDir source;
  const std::vector<std::pair<std::string, std::string>> files = {{"content.xml", "<content/>"},
                                                                  {"scripts/Title.lua", "Title = {}"},
                                                                  {"textures/menu/big.tex", Pattern(150000, 4)},
                                                                  {"empty.bin", ""}};
  for (const auto& f : files) ASSERT_TRUE(source.Write(f.first, f.second));
  std::string tool = LYRVAN_ARCHIVE_TOOL;
  ASSERT_EQ(std::system((tool + " pack " + source.path() + " " + dir.path() + " > /dev/null").c_str()), 0);
  ASSERT_EQ(std::system((tool + " list " + dir.File("Archive") + " > " + dir.File("list.txt")).c_str()), 0);
  EXPECT_THAT(dir.Read("list.txt"), HasSubstr("textures/menu/big.tex"));
  ASSERT_EQ(std::system((tool + " extract " + dir.File("Archive") + " " + dir.File("back")).c_str()), 0);
  EXPECT_NE(std::system((tool + " pack " + dir.File("nowhere") + " " + dir.File("x") + " > /dev/null").c_str()), 0);

  jynDisk::InitFileSystemAt(dir.path(), "Archive", /*trace=*/true);
  for (const auto& f : files) {
    std::string text;
    CaptureStdout();
    EXPECT_TRUE(ReadAll(f.first, text)) << f.first;
    EXPECT_THAT(GetCapturedStdout(), HasSubstr("Loading from Archive:"));
    EXPECT_EQ(text, f.second) << f.first;
    EXPECT_EQ(dir.Read("back/" + f.first), f.second) << f.first;
  }
}

// Entry lists the index cannot describe, or whose entries the game could not
// all read back, are refused and nothing is written.
TEST(ArchiveToolTest, RefusesEntriesTheGameCouldNotReadBack) {
  std::vector<archive_tool::ArchiveEntry> tooMany;
  for (int i = 0; i < 8193; ++i) tooMany.push_back({"f" + std::to_string(i), {}});
  const struct {
    const char* label;
    std::vector<archive_tool::ArchiveEntry> entries;
    const char* message;
  } cases[] = {
      {"too many files", tooMany, "too many files"},
      {"CR in a name", {{"a\rb", {}}}, "cannot be stored"},
      {"LF in a name", {{"a\nb", {}}}, "cannot be stored"},
      {"NUL in a name", {{"a\0b"s, {}}}, "cannot be stored"},
      {"empty name", {{"", {}}}, "cannot be stored"},
      {"name that ends the index", {{"EOF", {}}}, "cannot be stored"},
      {"names differing only in case", {{"Textures/Menu.tex", {1}}, {"textures/menu.TEX", {2}}}, "only in case"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing_support::TempDir dir;
    std::string error;
    EXPECT_FALSE(archive_tool::WriteArchive(c.entries, dir.path(), "Archive", error));
    EXPECT_THAT(error, HasSubstr(c.message));
    EXPECT_FALSE(std::filesystem::exists(dir.File("Archive.log")));
  }
}

TEST_F(FileStackTest, ArchiveLookupIgnoresCaseAndRetriesBareNamesWithDotSlash) {
  Pack({{"Scripts/Title.LUA", {'a'}}, {"./content.xml", {'b'}}, {"./sub/x.txt", {'c'}}});
  jynDisk::InitFileSystemAt(dir.path());
  std::string text;
  EXPECT_TRUE(ReadAll("scripts/title.lua", text));
  EXPECT_EQ(text, "a");
  EXPECT_TRUE(ReadAll("CONTENT.xml", text));
  EXPECT_EQ(text, "b");
  // A path with "/" is not retried with "./".
  CaptureStdout();
  EXPECT_FALSE(ReadAll("sub/x.txt", text));
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("failed to find sub/x.txt\n"));
  // Only the part after "|" is opened.
  EXPECT_TRUE(ReadAll("whatever|content.xml", text));
  EXPECT_EQ(text, "b");
}

TEST_F(FileStackTest, MissingEntryFallsBackToDiskAndTheArchiveServesAgainAfterwards) {
  Pack({{"first.txt", {'1', '1'}}, {"second.txt", {'2', '2', '2'}}});
  ASSERT_TRUE(dir.Write("loose.txt", "from disk"));
  jynDisk::InitFileSystemAt(dir.path(), "Archive", /*trace=*/true);

  std::string text;
  CaptureStdout();
  EXPECT_TRUE(ReadAll("loose.txt", text));
  std::string out = GetCapturedStdout();
  EXPECT_EQ(text, "from disk");
  EXPECT_THAT(out, HasSubstr("Failed to find in archive, trying disk...\n"));
  EXPECT_THAT(out, HasSubstr("Loading from Disk:\nin=loose.txt\n"));

  // The data file was closed for the loose file; an entry is still found, and
  // at its own offset.
  EXPECT_TRUE(jynDisk::FileExists("second.txt"));
  CaptureStdout();
  EXPECT_TRUE(ReadAll("second.txt", text));
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("Loading from Archive:\nin=second.txt\n"));
  EXPECT_EQ(text, "222");

  // Missing everywhere: the message, an empty read, and the archive still usable.
  CaptureStdout();
  EXPECT_FALSE(ReadAll("nowhere.txt", text));
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("failed to find nowhere.txt\n"));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(ReadAll("first.txt", text));
  EXPECT_EQ(text, "11");
}

TEST_F(FileStackTest, LooseFilesAreFoundIgnoringCaseWithoutAnArchive) {
  ASSERT_TRUE(dir.Write("Strings/LangFiles/Russian_Strings.bin", "ru"));
  ASSERT_TRUE(dir.Write("content.XML", "<x/>"));
  jynDisk::InitFileSystemAt(dir.path());
  std::string text;
  EXPECT_TRUE(ReadAll("strings/langfiles/russian_strings.bin", text));
  EXPECT_EQ(text, "ru");
  EXPECT_TRUE(ReadAll("content.xml", text));
  EXPECT_EQ(text, "<x/>");
  EXPECT_TRUE(ReadAll("strings\\LangFiles\\Russian_Strings.bin", text));
  EXPECT_TRUE(jynDisk::FileExists("STRINGS"));  // folders count
  EXPECT_FALSE(jynDisk::FileExists("strings/missing.bin"));
}

// --- Damaged archives and a folder without data ------------------------------

// A damaged archive never crashes or hangs: the usable part serves, the rest
// comes from disk, and what failed is said on stdout.
struct DamagedCase {
  const char* label;
  std::string index;                                       // before scrambling; "<none>" for no index file
  std::string data;                                        // before scrambling; "<none>" for no data file
  std::vector<std::pair<std::string, std::string>> reads;  // path -> expected bytes ("<loose>" from disk)
  const char* message;                                     // expected on stdout, "" for silence
};

TEST_F(FileStackTest, DamagedArchivesServeTheirUsablePartAndReportTheRest) {
  const std::string header = "HDR!";
  const std::vector<DamagedCase> cases = {
      {"intact", "a\r\n2\r\nb\r\n3\r\nEOF\r\n", header + "AABBB", {{"a", "AA"}, {"b", "BBB"}}, ""},
      {"lf only, blank lines, nul ends", "a\n\n2\n\nb\0003\0EOF"s, header + "AABBB", {{"a", "AA"}, {"b", "BBB"}}, ""},
      {"EOFX is a name", "EOFX\r\n1\r\nEOF\r\nb\r\n1\r\n", header + "XY", {{"EOFX", "X"}, {"b", "<loose>"}}, ""},
      {"no EOF", "a\r\n2\r\nb\r\n3", header + "AABBB", {{"a", "AA"}, {"b", "BBB"}}, "ends without EOF"},
      {"name without size", "a\r\n2\r\nb", header + "AA", {{"a", "AA"}, {"b", "<loose>"}}, "has no size"},
      {"negative size",
       "a\r\n2\r\nb\r\n-1\r\nc\r\n1\r\nEOF\r\n",
       header + "AAC",
       {{"a", "AA"}, {"b", "<loose>"}, {"c", "<loose>"}},
       "bad size \"-1\""},
      {"non-numeric size", "a\r\nten\r\nEOF\r\n", header + "AA", {{"a", "<loose>"}}, "bad size \"ten\""},
      {"oversized size",
       "a\r\n2\r\nb\r\n4294967297\r\nEOF\r\n",
       header + "AAB",
       {{"a", "AA"}, {"b", "<loose>"}},
       "bad size"},
      {"truncated data", "a\r\n2\r\nb\r\n300\r\nEOF\r\n", header + "AAB", {{"a", "AA"}, {"b", "<loose>"}}, "truncated"},
      {"data shorter than its header", "a\r\n0\r\nEOF\r\n", "HD", {{"a", "<loose>"}}, "truncated"},
      {"missing data file", "a\r\n2\r\nEOF\r\n", "<none>", {{"a", "<loose>"}}, "data file Archive is missing"},
      {"missing index", "<none>", header + "AA", {{"a", "<loose>"}}, ""},
      {"empty index", "", header, {{"a", "<loose>"}}, "ends without EOF"},
      // Damaged names and sizes are shown with their control bytes escaped.
      {"control bytes in a size",
       "a\x1b[31m\r\n2\r\nb\r\n1\x07\r\nEOF\r\n",
       header + "AAB",
       {{"b", "<loose>"}},
       "bad size \"1\\x07\" for entry b;"},
      {"control bytes in a name without size",
       "a\r\n2\r\nz\x1b]0;title\x07",
       header + "AA",
       {{"a", "AA"}},
       "entry z\\x1B]0;title\\x07 has no size"},
      {"control bytes in a truncated entry",
       "a\x01\r\n300\r\nEOF\r\n",
       header + "A",
       {{"b", "<loose>"}},
       "entry a\\x01 and later"},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.label);
    testing_support::TempDir root;
    if (c.index != "<none>") {
      ASSERT_TRUE(root.Write("Archive.log", Scrambled(c.index)));
    }
    if (c.data != "<none>") {
      ASSERT_TRUE(root.Write("Archive", Scrambled(c.data)));
    }
    for (const auto& read : c.reads) ASSERT_TRUE(root.Write(read.first, "loose " + read.first));

    CaptureStdout();
    jynDisk::InitFileSystemAt(root.path());
    std::string mountMessages = GetCapturedStdout();
    if (*c.message) {
      EXPECT_THAT(mountMessages, HasSubstr(c.message));
    } else {
      EXPECT_EQ(mountMessages, "");
    }
    for (char ch : mountMessages)
      EXPECT_TRUE(ch == '\n' || (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F)) << int(ch);
    for (const auto& read : c.reads) {
      std::string text;
      EXPECT_TRUE(ReadAll(read.first, text)) << read.first;
      std::string expected = read.second == "<loose>" ? "loose " + read.first : read.second;
      EXPECT_EQ(text, expected) << read.first;
    }
    jynDisk::ShutdownFileSystem();
  }
}

// A folder without the game's data says so once, plainly, before the list of
// files that cannot be found; a folder with data says nothing.
TEST_F(FileStackTest, AFolderWithoutGameDataSaysSoOnce) {
  struct Case {
    const char* what;
    std::function<void(testing_support::TempDir&)> arrange;
    bool hasData;
  };
  const Case cases[] = {
      {"empty folder", [](testing_support::TempDir&) {}, false},
      {"unrelated files only", [](testing_support::TempDir& d) { d.Write("notes.txt", "x"); }, false},
      {"loose catalogue", [](testing_support::TempDir& d) { d.Write("content.xml", "<r/>"); }, true},
      {"loose catalogue in other case", [](testing_support::TempDir& d) { d.Write("Content.XML", "<r/>"); }, true},
      {"archive",
       [](testing_support::TempDir& d) {
         std::string error;
         archive_tool::WriteArchive({{"Config.lua", {'x'}}}, d.path(), "Archive", error);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir root;
    c.arrange(root);
    jynDisk::InitFileSystemAt(root.path());
    CaptureStdout();
    const bool found = jynDisk::CheckGameData(root.path());
    std::string text;
    ReadAll("Config.lua", text);
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(found, c.hasData);
    const size_t said = out.find("No game data in " + root.path() + ":");
    if (c.hasData) {
      EXPECT_EQ(said, std::string::npos) << out;
    } else {
      ASSERT_NE(said, std::string::npos) << out;
      EXPECT_EQ(out.find("No game data", said + 1), std::string::npos) << out;
      EXPECT_LT(said, out.find("failed to find Config.lua")) << out;
    }
    jynDisk::ShutdownFileSystem();
  }
}

TEST_F(FileStackTest, RandomIndexAndDataBytesNeverCrashOrHang) {
  uint32_t seed = 77;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  const char alphabet[] = "ab/\r\n\0-0123456789EOF \x1b\x07";
  for (int round = 0; round < 200; ++round) {
    testing_support::TempDir root;
    std::string index, data;
    for (uint32_t i = 0, n = next() % 80; i < n; ++i) index += alphabet[next() % (sizeof(alphabet) - 1)];
    for (uint32_t i = 0, n = next() % 40; i < n; ++i) data += static_cast<char>(next());
    ASSERT_TRUE(root.Write("Archive.log", Scrambled(index)));
    ASSERT_TRUE(root.Write("Archive", Scrambled(data)));
    CaptureStdout();
    jynDisk::InitFileSystemAt(root.path());
    for (const char* name : {"a", "b", "ab", "a/b", "EOF", "0", ""}) {
      std::vector<char> out;
      jynDisk::ReadWholeFile(name, out, kAnyFile);
      EXPECT_LE(out.size(), data.size() + 1);
    }
    for (char ch : GetCapturedStdout())
      ASSERT_TRUE(ch == '\n' || (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F)) << "round " << round;
    jynDisk::ShutdownFileSystem();
  }
}

TEST_F(FileStackTest, OnlyTheFirst8192IndexEntriesAreRead) {
  std::string index;
  std::string data = "HDR!";
  for (int i = 0; i < 8193; ++i) {
    index += "f" + std::to_string(i) + "\n1\n";
    data += static_cast<char>('a' + i % 26);
  }
  ASSERT_TRUE(dir.Write("Archive.log", Scrambled(index)));
  ASSERT_TRUE(dir.Write("Archive", Scrambled(data)));
  ASSERT_TRUE(dir.Write("f8192", "loose"));
  CaptureStdout();
  jynDisk::InitFileSystemAt(dir.path());
  EXPECT_EQ(GetCapturedStdout(), "");  // 8192 pairs end the index without "EOF"
  std::string text;
  EXPECT_TRUE(ReadAll("f8191", text));
  EXPECT_EQ(text, std::string(1, static_cast<char>('a' + 8191 % 26)));
  EXPECT_TRUE(ReadAll("f8192", text));
  EXPECT_EQ(text, "loose");
}

// --- Reads, skips and opens --------------------------------------------------

// The same skips over an in-memory file and over a loose file on disk.
void CheckSkips(jynDisk::InputSource& inner, const std::string& bytes) {
  jynDisk::AlignedBufferInputSource buffer(&inner);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.AlignedBlock()) % 32, 0u);
  ASSERT_TRUE(buffer.Open("f"));
  struct Step {
    int32_t skip;
    uint32_t expectPos;
  };
  // Each read is skipped back, so the position after a step is the sum of skips.
  const Step steps[] = {{10, 10},     {1000, 1010},     {100000, 101010}, {-50000, 51010},
                        {-51000, 10}, {250000, 250010}, {-300000, 0},     {400000, 300000}};
  for (const Step& step : steps) {
    buffer.Skip(step.skip);
    EXPECT_EQ(buffer.Tell(), step.expectPos) << "after skip " << step.skip;
    EXPECT_EQ(buffer.Size(), bytes.size() - step.expectPos);
    char got[10];
    uint32_t want = std::min<uint32_t>(10, static_cast<uint32_t>(bytes.size()) - step.expectPos);
    ASSERT_EQ(buffer.Read(got, 10), want);
    EXPECT_EQ(std::string(got, want), bytes.substr(step.expectPos, want)) << "after skip " << step.skip;
    buffer.Skip(-static_cast<int32_t>(want));
  }
  buffer.Close();
}

TEST(AlignedBufferTest, SkipsGiveTheBytesOfTheNewPositionAndInnerReadsStayBlockAligned) {
  const std::string bytes = Pattern(300000, 9);
  MemoryInputSource memory;
  memory.files["f"] = bytes;
  CheckSkips(memory, bytes);
  for (uint32_t start : memory.readStarts) EXPECT_EQ(start % 65536, 0u);

  testing_support::TempDir dir;
  ASSERT_TRUE(dir.Write("f", bytes));
  jynDisk::FileInputSource files(dir.path());
  CheckSkips(files, bytes);
}

TEST(AlignedBufferTest, AReadErrorInTheMiddleEndsTheReadShortInsteadOfSpinning) {
  MemoryInputSource inner;
  inner.files["f"] = Pattern(200000, 3);
  inner.failFrom = 70000;
  jynDisk::AlignedBufferInputSource buffer(&inner);
  jynDisk::InstallInputSource(&buffer);
  jynDisk::SetInputSourceFactory(nullptr);

  std::vector<char> out;
  CaptureStdout();
  EXPECT_FALSE(jynDisk::ReadWholeFile("f", out, kAnyFile));
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("read stopped after 70000 of 200000 bytes"));
  EXPECT_EQ(out.size(), 70000u + 1);
  jynDisk::InstallInputSource(nullptr);
}

TEST(ArchiveSourceTest, AReadErrorInsideAnEntryEndsTheRead) {
  MemoryInputSource inner;
  inner.files["Archive.log"] = Scrambled("a\r\n100\r\nEOF\r\n");
  inner.files["Archive"] = Scrambled("HDR!" + std::string(100, 'x'));
  inner.failFrom = 50;
  jynDisk::ArchiveInputSource archive(&inner);
  archive.Mount("Archive", false);
  ASSERT_EQ(archive.EntryCount(), 1u);
  jynDisk::InstallInputSource(&archive);
  jynDisk::SetInputSourceFactory(nullptr);
  std::vector<char> out;
  CaptureStdout();
  EXPECT_FALSE(jynDisk::ReadWholeFile("a", out, kAnyFile));
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("read stopped after 46 of 100 bytes"));
  EXPECT_EQ(std::string(out.data()), std::string(46, 'x'));
  jynDisk::InstallInputSource(nullptr);
}

TEST(ArchiveSourceTest, AReadNeverRunsIntoTheNextEntry) {
  MemoryInputSource inner;
  inner.files["Archive.log"] = Scrambled("a\r\n2\r\nb\r\n3\r\nEOF\r\n");
  inner.files["Archive"] = Scrambled("HDR!AABBB");
  jynDisk::ArchiveInputSource archive(&inner);
  archive.Mount("Archive", false);
  ASSERT_TRUE(archive.Open("a"));
  char buffer[16] = {};
  EXPECT_EQ(archive.Read(buffer, sizeof(buffer)), 2u);
  EXPECT_EQ(std::string(buffer), "AA");
  EXPECT_EQ(archive.Size(), 0u);
  EXPECT_EQ(archive.Read(buffer, sizeof(buffer)), 0u);
  archive.Close();
}

// A data file of several GB without the storage: the byte at position p is
// ByteAt(p). Other files are held in memory.
class LargeDataSource : public MemoryInputSource {
 public:
  static uint8_t ByteAt(uint64_t p) { return static_cast<uint8_t>((p * 2654435761u) >> 13); }

  uint64_t largeSize = 0;  // bytes of the file named "Archive"

  bool Open(const std::string& path) override {
    large_ = path == "Archive";
    pos_ = 0;
    return large_ || MemoryInputSource::Open(path);
  }
  void Close() override {
    large_ = false;
    MemoryInputSource::Close();
  }
  uint32_t Read(void* buffer, uint32_t n) override {
    if (!large_) return MemoryInputSource::Read(buffer, n);
    uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(n, largeSize - pos_));
    uint8_t* out = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < count; ++i) out[i] = ByteAt(pos_ + i);
    pos_ += count;
    return count;
  }
  uint32_t Size() override { return large_ ? static_cast<uint32_t>(largeSize - pos_) : MemoryInputSource::Size(); }
  uint32_t Tell() override { return large_ ? static_cast<uint32_t>(pos_) : MemoryInputSource::Tell(); }
  void Skip(int32_t n) override {
    if (!large_) return MemoryInputSource::Skip(n);
    pos_ =
        static_cast<uint64_t>(std::clamp<int64_t>(static_cast<int64_t>(pos_) + n, 0, static_cast<int64_t>(largeSize)));
  }

 private:
  bool large_ = false;
  uint64_t pos_ = 0;
};

// Skips are signed 32-bit, so moving more than 2 GB back must not wrap into a
// jump forward.
TEST(ArchiveSourceTest, EntriesBeyond2GBAreReachedInBothDirections) {
  LargeDataSource inner;
  inner.files["Archive.log"] = Scrambled("a\r\n16\r\nfill1\r\n2000000000\r\nfill2\r\n1000000000\r\nz\r\n16\r\nEOF\r\n");
  const uint64_t zOffset = 4 + 16 + 3000000000ull;
  inner.largeSize = zOffset + 16;
  jynDisk::AlignedBufferInputSource buffer(&inner);
  jynDisk::ArchiveInputSource archive(&buffer);
  archive.Mount("Archive", false);
  ASSERT_EQ(archive.EntryCount(), 4u);

  auto expect = [](uint64_t offset, uint32_t n) {
    std::string bytes(n, '\0');
    for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(LargeDataSource::ByteAt(offset + i) ^ 0x5D);
    return bytes;
  };
  struct {
    const char* name;
    uint64_t offset;
  } order[] = {{"z", zOffset}, {"a", 4}, {"z", zOffset}, {"fill2", 4 + 16 + 2000000000ull}, {"a", 4}};
  for (const auto& step : order) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(archive.Open(step.name));
    EXPECT_TRUE(archive.IsEntryOpen());
    char got[16];
    ASSERT_EQ(archive.Read(got, 16), 16u);
    EXPECT_EQ(std::string(got, 16), expect(step.offset, 16));
    archive.Close();
  }

  // The buffered source alone: a full negative 32-bit skip from past 2 GB.
  ASSERT_TRUE(buffer.Open("Archive"));
  const uint64_t far = 2500000000ull;
  buffer.Skip(0x7FFFFFFF);
  buffer.Skip(static_cast<int32_t>(far - 0x7FFFFFFF));
  EXPECT_EQ(buffer.Tell(), far);
  uint8_t byte = 0;
  ASSERT_EQ(buffer.Read(&byte, 1), 1u);
  EXPECT_EQ(byte, LargeDataSource::ByteAt(far));
  buffer.Skip(std::numeric_limits<int32_t>::min());
  const uint64_t back = far + 1 - 0x80000000ull;
  EXPECT_EQ(buffer.Tell(), back);
  ASSERT_EQ(buffer.Read(&byte, 1), 1u);
  EXPECT_EQ(byte, LargeDataSource::ByteAt(back));
  buffer.Close();
}

TEST(FactoryTest, EveryOpenRunsTheLoadTickThenTheLoadStepAndNothingIsOpenedWithoutAStack) {
  // Each open appends 't' for the tick and 's' for the step.
  static std::string calls;
  calls.clear();
  jynDisk::SetLoadTickHook([] { calls += 't'; });
  jynDisk::SetLoadStepCallback([] { calls += 's'; });
  MemoryInputSource memory;
  memory.files["x"] = "1";
  jynDisk::InstallInputSource(&memory);
  jynDisk::SetInputSourceFactory(jynDisk::DefaultInputSourceFactory);
  std::vector<char> out;
  EXPECT_TRUE(jynDisk::ReadWholeFile("x", out, kAnyFile));
  EXPECT_FALSE(jynDisk::ReadWholeFile("y", out, kAnyFile));
  EXPECT_EQ(calls, "tsts");
  jynDisk::SetLoadStepCallback(nullptr);
  jynDisk::SetLoadTickHook(nullptr);

  jynDisk::InstallInputSource(nullptr);
  CaptureStdout();
  EXPECT_FALSE(jynDisk::ReadWholeFile("x", out, kAnyFile));
  EXPECT_EQ(GetCapturedStdout(), "failed to find x\n");
  EXPECT_EQ(out.size(), 1u);
  EXPECT_FALSE(jynDisk::FileExists("x"));
}

// --- Names and sizes a data file may have ----------------------------------------

TEST(GameDataNames, OnlyNamesInsideTheGameFolderAreDataNames) {
  const struct {
    std::string name;
    bool inside;
  } cases[] = {
      {"content.xml", true},
      {"songs/lantern_song/solo.xml", true},
      {"frontend\\skins\\shared\\world.lua", true},
      {"./scripts/title.lua", true},
      {"a..b/..c/d..", true},
      {"...", true},
      {"", true},
      {"..", false},
      {"../secret.txt", false},
      {"songs/../../secret.txt", false},
      {"songs/..", false},
      {"songs\\..\\..\\secret.txt", false},
      {"/etc/passwd", false},
      {"\\server\\share", false},
      {"content.xml\0.tex"s, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(jynDisk::IsGameDataName(c.name), c.inside);
  }
}

// The file layer opened "../" names and absolute paths, so a skin, a sound
// project or a catalogue could read any file the player can.
TEST_F(FileStackTest, NamesThatLeaveTheGameFolderAreRefusedWithOrWithoutTheArchive) {
  ASSERT_TRUE(dir.Write("secret.txt", "not the game's"));
  ASSERT_TRUE(dir.Write("game/content.xml", "<Content/>"));
  const std::string game = dir.File("game");
  for (bool archive : {false, true}) {
    SCOPED_TRACE(archive ? "with the archive" : "loose files");
    if (archive) {
      std::string error;
      ASSERT_TRUE(archive_tool::WriteArchive({{"../secret.txt", {'x'}}, {"a", {'A'}}}, game, "Archive", error))
          << error;
    }
    jynDisk::InitFileSystemAt(game);
    for (const std::string& name :
         {"../secret.txt"s, dir.File("secret.txt"), "songs/../../secret.txt"s, "content.xml\0../../secret.txt"s}) {
      SCOPED_TRACE(name);
      EXPECT_FALSE(jynDisk::FileExists(name));
      std::vector<char> out;
      CaptureStdout();
      EXPECT_FALSE(jynDisk::ReadWholeFile(name, out, kAnyFile));
      const std::string said = GetCapturedStdout();
      EXPECT_THAT(said, HasSubstr("file name refused"));
      EXPECT_THAT(said, testing::Not(HasSubstr("failed to find"))) << "one message";
      EXPECT_EQ(out.size(), 1u) << "nothing read";
      EXPECT_FALSE(jynDisk::GetInstalledSource()->Open(name)) << "the source refuses it too";
    }
    std::string content;
    EXPECT_TRUE(ReadAll("content.xml", content)) << "names inside still read";
    EXPECT_EQ(content, "<Content/>");
    jynDisk::ShutdownFileSystem();
  }
  jynDisk::FileInputSource loose(dir.File("game"));
  EXPECT_FALSE(loose.Exists("../secret.txt"));
  EXPECT_FALSE(loose.Open("../secret.txt"));
  EXPECT_EQ(loose.Resolve("../SECRET.TXT"), "") << "nor found ignoring case";
}

// A file is read whole into memory, so each kind of file has a size past
// which it is refused unread rather than taking up to 4 GB.
TEST_F(FileStackTest, AFileLargerThanItsKindHoldsIsRefusedUnread) {
  const jynDisk::FileKind kind{"thing", 1000};
  ASSERT_TRUE(dir.Write("fits.lua", std::string(1000, 'a')));
  ASSERT_TRUE(dir.Write("big.lua", std::string(1001, 'b')));
  jynDisk::InitFileSystemAt(dir.path());
  std::vector<char> out;
  EXPECT_TRUE(jynDisk::ReadWholeFile("fits.lua", out, kind));
  EXPECT_EQ(out.size(), 1001u);
  CaptureStdout();
  EXPECT_FALSE(jynDisk::ReadWholeFile("big.lua", out, kind));
  EXPECT_EQ(GetCapturedStdout(), "big.lua refused: 1001 bytes, more than a thing may hold (1000)\n");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], '\0') << "empty, as a missing file";
  // The kinds stay far below the 32-bit size and above the game's own files.
  for (const jynDisk::FileKind* k :
       {&jynDisk::kScriptFile, &jynDisk::kXmlFile, &jynDisk::kTextureFile, &jynDisk::kFontFile,
        &jynDisk::kSoundSampleFile, &jynDisk::kStringTableFile, &jynDisk::kWordListFile}) {
    EXPECT_LE(k->maxBytes, 4u << 20) << k->name;
  }
}

TEST_F(FileStackTest, AnArchiveIndexLargerThanEightThousandEntriesCanHoldIsRefused) {
  ASSERT_TRUE(dir.Write("Archive.log", std::string(jynDisk::ArchiveInputSource::kMaxIndexBytes + 1, '\n')));
  ASSERT_TRUE(dir.Write("Archive", "HDR!"));
  ASSERT_TRUE(dir.Write("loose.txt", "loose"));
  CaptureStdout();
  jynDisk::InitFileSystemAt(dir.path());
  EXPECT_THAT(GetCapturedStdout(), HasSubstr("Archive index Archive.log refused"));
  std::string text;
  EXPECT_TRUE(ReadAll("loose.txt", text)) << "loose files still read";
  EXPECT_EQ(text, "loose");
}

// What a name leads to is checked, not only how it is spelled: a link that
// leaves the game's folder is refused in one line that quotes nothing of the
// outside file, while links kept inside the folder, and a game folder that is
// itself a link, work as before.
TEST(LinkedFiles, OnlyWhatResolvesInsideTheGameFolderIsOpened) {
  namespace fs = std::filesystem;
  testing_support::TempDir t;
  ASSERT_TRUE(t.Write("outside/passwd", "root:SECRET-LINE:0:0\n"));
  ASSERT_TRUE(t.Write("outside/tex/menu.png", "outside picture"));
  ASSERT_TRUE(t.Write("game/content.xml", "<Content/>"));
  ASSERT_TRUE(t.Write("game/real/inner.lua", "inner"));
  ASSERT_TRUE(t.Write("game/real/deep/Skin.lua", "skin"));
  fs::create_symlink(t.File("outside/passwd"), t.File("game/Config.lua"));
  fs::create_symlink(t.File("outside/tex"), t.File("game/textures"));
  fs::create_symlink("../outside/passwd", t.File("game/relative.lua"));
  fs::create_symlink("real/inner.lua", t.File("game/inner.lua"));
  fs::create_symlink("real", t.File("game/linked"));
  fs::create_symlink("nowhere", t.File("game/dangling.lua"));
  fs::create_symlink(t.File("game"), t.File("gamelink"));
  fs::create_symlink(t.File("gamelink"), t.File("gamelink2"));

  const char* const kRefusal = "refused: it leads outside the game's folder";
  struct Case {
    const char* label;
    const char* root;  // below t
    const char* path;
    const char* expect;  // the bytes read, or nullptr when refused
  } cases[] = {
      {"a file linked outside", "game", "Config.lua", nullptr},
      {"the same ignoring case", "game", "CONFIG.LUA", nullptr},
      {"a relative link climbing out", "game", "relative.lua", nullptr},
      {"a file in a folder linked outside", "game", "textures/menu.png", nullptr},
      {"the same ignoring case", "game", "Textures/MENU.PNG", nullptr},
      {"a file linked inside", "game", "inner.lua", "inner"},
      {"a folder linked inside", "game", "linked/deep/skin.lua", "skin"},
      {"the game folder itself a link", "gamelink", "real/inner.lua", "inner"},
      {"a link inside a linked game folder", "gamelink2", "LINKED/deep/Skin.lua", "skin"},
      {"outside from a linked game folder", "gamelink", "Config.lua", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + ": " + c.path);
    jynDisk::InitFileSystemAt(t.File(c.root));
    std::string text;
    CaptureStdout();
    const bool read = ReadAll(c.path, text);
    const std::string said = GetCapturedStdout();
    EXPECT_THAT(said, testing::Not(HasSubstr("SECRET"))) << "nothing of the outside file is quoted";
    if (c.expect) {
      EXPECT_TRUE(read);
      EXPECT_EQ(text, c.expect);
      EXPECT_TRUE(jynDisk::FileExists(c.path));
      EXPECT_EQ(said, "");
    } else {
      EXPECT_FALSE(read);
      EXPECT_EQ(text, "") << "nothing read";
      EXPECT_FALSE(jynDisk::FileExists(c.path));
      EXPECT_EQ(said, std::string(c.path) + " " + kRefusal + "\n") << "one line";
    }
    jynDisk::ShutdownFileSystem();
  }

  // Nothing there to lead anywhere: missing as before, not refused.
  jynDisk::InitFileSystemAt(t.File("game"));
  std::string text;
  CaptureStdout();
  EXPECT_FALSE(ReadAll("dangling.lua", text));
  EXPECT_EQ(GetCapturedStdout(), "failed to find dangling.lua\n");
  jynDisk::ShutdownFileSystem();

  // A folder linked outside is not even listed to look a name up in it.
  jynDisk::FileInputSource files(t.File("game"));
  CaptureStdout();
  EXPECT_FALSE(files.Open("TEXTURES/menu.png"));
  EXPECT_TRUE(files.OpenFailureReported());
  GetCapturedStdout();
  EXPECT_EQ(files.FolderListingsRead(), 1u) << "the game folder only";
  EXPECT_EQ(files.Resolve("Linked/Inner.LUA"), fs::canonical(t.File("game/real/inner.lua")).string());
}

// Saves and settings live in the per-user folder, which may itself sit behind
// a link (a home on another disk); its files are admitted, links leading out
// of it are not, and a folder made after the fence admits its files too.
TEST(LinkedFiles, TheFenceAdmitsTheGameAndPerUserFoldersThroughTheirOwnLinks) {
  namespace fs = std::filesystem;
  testing_support::TempDir t;
  ASSERT_TRUE(t.Write("disk/user/file.sav", "save"));
  ASSERT_TRUE(t.Write("game/content.xml", "<Content/>"));
  ASSERT_TRUE(t.Write("outside/secret", "x"));
  ASSERT_TRUE(t.Write("userfolder-sibling/file.sav", "x"));
  fs::create_symlink(t.File("disk/user"), t.File("user"));
  fs::create_symlink(t.File("outside/secret"), t.File("disk/user/checksum"));
  const jynDisk::FolderFence fence({t.File("game"), t.File("user/"), t.File("later/made")});
  ASSERT_TRUE(fs::create_directories(t.File("later/made")));
  ASSERT_TRUE(t.Write("later/made/settings.lua", "x"));
  using V = jynDisk::FolderFence::Verdict;
  struct Case {
    const char* path;
    V verdict;
  } cases[] = {
      {"user/file.sav", V::kInside},    {"disk/user/file.sav", V::kInside},           {"user", V::kInside},
      {"game/content.xml", V::kInside}, {"later/made/settings.lua", V::kInside},      {"user/checksum", V::kOutside},
      {"outside/secret", V::kOutside},  {"userfolder-sibling/file.sav", V::kOutside}, {"user/missing.sav", V::kMissing},
  };
  for (const Case& c : cases) {
    const jynDisk::FolderFence::Admission got = fence.Check(t.File(c.path));
    EXPECT_EQ(got.verdict, c.verdict) << c.path;
    EXPECT_EQ(got.real.empty(), c.verdict != V::kInside) << c.path;
  }
  EXPECT_EQ(fence.Admit(t.File("user/file.sav")), fs::canonical(t.File("disk/user/file.sav")).string());
}

// A name missed with its exact case is looked up in one listing of its folder,
// read once, however many names are missed there.
TEST(FolderListingsTest, ManyMissedNamesInAFolderOfManyFilesCostOneListing) {
  testing_support::TempDir t;
  constexpr int kFiles = 2000;
  for (int i = 0; i < kFiles; ++i) ASSERT_TRUE(t.Write("skin/Picture" + std::to_string(i) + ".tex", "p"));
  jynDisk::FileInputSource files(t.path());
  for (int i = 0; i < kFiles; i += 4) {
    const std::string name = "SKIN/picture" + std::to_string(i) + ".TEX";
    ASSERT_EQ(files.Resolve(name), std::filesystem::canonical(t.File("skin/Picture" + std::to_string(i) + ".tex")))
        << name;
  }
  for (int i = 0; i < 100; ++i) EXPECT_EQ(files.Resolve("skin/absent" + std::to_string(i) + ".tex"), "");
  // The root once (for "SKIN"), the skin folder once.
  EXPECT_EQ(files.FolderListingsRead(), 2u);
  ASSERT_TRUE(files.Open("Skin/PICTURE7.tex"));
  EXPECT_EQ(files.FolderListingsRead(), 2u);
}

TEST(FolderListingsTest, AFolderOfAbsurdlyManyEntriesIsListedOnlyUpToItsBoundAndSaysSoOnce) {
  testing_support::TempDir t;
  constexpr uint32_t kFiles = jynDisk::FolderListings::kMaxListedEntries + 50;
  for (uint32_t i = 0; i < kFiles; ++i) ASSERT_TRUE(t.Write("many/f" + std::to_string(i), ""));
  jynDisk::FolderListings listings;
  CaptureStdout();
  uint32_t found = 0;
  for (uint32_t i = 0; i < kFiles; ++i) found += listings.Find(t.File("many"), "F" + std::to_string(i)).empty() ? 0 : 1;
  const std::string said = GetCapturedStdout();
  EXPECT_EQ(found, jynDisk::FolderListings::kMaxListedEntries);
  EXPECT_EQ(said, "folder " + t.File("many") + " holds more than 4096 entries: names past them are found only with " +
                      "their exact case\n");
  EXPECT_EQ(listings.ListingsRead(), 1u);
  // Exact names past the bound still open.
  jynDisk::FileInputSource files(t.path());
  for (uint32_t i = 0; i < kFiles; i += 97) EXPECT_TRUE(files.Exists("many/f" + std::to_string(i)));
}

// --- Names in messages --------------------------------------------------------------

// "failed to find" once printed a 4,000-byte name whole. Every message quotes a
// name through NameInMessage: control bytes shown, a long name cut around an
// ellipsis keeping its start and its end, never inside a UTF-8 sequence.
TEST(NamesInMessages, LongNamesAreCutAroundAnEllipsisAndControlBytesShown) {
  const std::string longAscii = "songs/" + std::string(4000, 'a') + "/cover.tex";
  std::string longCyrillic;
  for (int i = 0; i < 2000; ++i) longCyrillic += "\xD1\x8F";  // "я", two bytes each
  const struct {
    const char* what;
    std::string name;
    std::string expected;  // empty: checked by its shape below
  } cases[] = {
      {"short", "textures/a.tex", "textures/a.tex"},
      {"control bytes", "a\nb\x1b", "a\\x0Ab\\x1B"},
      {"at the limit", std::string(platform::kMaxNameInMessage, 'x'), std::string(platform::kMaxNameInMessage, 'x')},
      {"4,000 bytes", longAscii, ""},
      {"4,000 bytes of two-byte letters", longCyrillic, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string quoted = jynDisk::NameInMessage(c.name);
    if (!c.expected.empty()) {
      EXPECT_EQ(quoted, c.expected);
      continue;
    }
    EXPECT_LE(quoted.size(), platform::kMaxNameInMessage);
    const size_t dots = quoted.find(platform::kNameEllipsis);
    ASSERT_NE(dots, std::string::npos);
    EXPECT_EQ(c.name.compare(0, dots, quoted, 0, dots), 0) << "the start is kept";
    const std::string tail = quoted.substr(dots + 3);
    EXPECT_GE(tail.size(), platform::kNameEndInMessage - 1);
    EXPECT_EQ(c.name.compare(c.name.size() - tail.size(), tail.size(), tail), 0) << "the end is kept";
    // Cut only between sequences: the head ends and the tail starts on a lead byte.
    if (c.name == longCyrillic) {
      EXPECT_EQ(dots % 2, 0u) << "the head ends between letters";
    }
    EXPECT_NE(static_cast<unsigned char>(tail[0]) & 0xC0, 0x80u);
  }
}

TEST_F(FileStackTest, AMissingFileOfAVeryLongNameIsSaidInOneShortLine) {
  MemoryInputSource memory;
  jynDisk::InstallInputSource(&memory);
  jynDisk::SetInputSourceFactory(nullptr);
  const std::string name = "skins/" + std::string(4000, 'n') + ".tex";
  std::vector<char> out;
  CaptureStdout();
  EXPECT_FALSE(jynDisk::ReadWholeFile(name, out, kAnyFile));
  const std::string said = GetCapturedStdout();
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line";
  EXPECT_THAT(said, HasSubstr("failed to find skins/nnn"));
  EXPECT_THAT(said, HasSubstr("nnn...nnn"));
  EXPECT_THAT(said, testing::EndsWith("nnn.tex\n"));
  EXPECT_LT(said.size(), 200u);
  jynDisk::InstallInputSource(nullptr);
}

// --- Per-user files ------------------------------------------------------------------

// A per-user file that became a link to /dev/zero grew the game past 3.7 GB,
// a FIFO blocked it before any window, and a 2 GB file peaked at 4.2 GB: each
// is now left unread with one line, quickly, and a missing file says nothing.
TEST(UserFiles, OnlyAPlainFileOfASizeThatFitsIsRead) {
  testing_support::TempDir dir;
  constexpr jynDisk::FileKind kSettings{"settings file", 1024};
  for (const auto& c : testing_support::HostileFileCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string("hostile") + std::to_string(static_cast<int>(c.kind)));
    ASSERT_TRUE(testing_support::PlaceHostileFile(c.kind, path));
    std::string text = "stale";
    CaptureStdout();
    EXPECT_EQ(ReadUserFile(path, kSettings, text), UserFileRead::kRefused);
    const std::string said = GetCapturedStdout();
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    EXPECT_THAT(said, HasSubstr(path + " is not read: "));
    EXPECT_EQ(text, "");
  }
  const struct {
    const char* what;
    std::string bytes;
    UserFileRead result;
  } files[] = {
      {"empty", "", UserFileRead::kRead},
      {"at its limit", std::string(1024, 'x'), UserFileRead::kRead},
      {"a byte past it", std::string(1025, 'x'), UserFileRead::kRefused},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    ASSERT_TRUE(dir.Write("plain.lua", f.bytes));
    std::string text;
    CaptureStdout();
    EXPECT_EQ(ReadUserFile(dir.File("plain.lua"), kSettings, text), f.result);
    const std::string said = GetCapturedStdout();
    if (f.result == UserFileRead::kRead) {
      EXPECT_EQ(text, f.bytes);
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(said, dir.File("plain.lua") + " is not read: 1025 bytes, more than a settings file may hold (1024)\n");
    }
  }
  std::string text;
  CaptureStdout();
  EXPECT_EQ(ReadUserFile(dir.File("missing.lua"), kSettings, text), UserFileRead::kMissing);
  EXPECT_EQ(GetCapturedStdout(), "");
}

}  // namespace
