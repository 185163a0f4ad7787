#include "data/save_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/shell.h"
#include "platform/durable_file.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Stands in for the player profile: a block with a recognisable pattern and
// counters for the two hooks.
class FakeOwner : public SaveBlockOwner {
 public:
  FakeOwner() : block(kSaveBlockSize) { Fill(1); }
  void Fill(uint8_t seed) {
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 31 + seed + (i >> 11));
  }
  uint8_t* GetSaveBlock() override { return block.data(); }
  void PackTables() override { ++packs; }
  void OnLoaded() override { ++loads; }
  std::vector<uint8_t> block;
  int packs = 0;
  int loads = 0;
};

struct Callbacks {
  std::vector<std::string> order;
  int result = -1;
  int detail = -1;
  int statusCalls = 0;
  int statusArgs[5] = {-1, -1, -1, -1, -1};
};

void OnDone(void* context, int result, int detail) {
  auto* c = static_cast<Callbacks*>(context);
  c->order.push_back("caller");
  c->result = result;
  c->detail = detail;
}

void OnStatus(void* context, int message, int value, int b1, int b2, int b3, SaveStatusReply reply) {
  auto* c = static_cast<Callbacks*>(context);
  c->order.push_back("status");
  ++c->statusCalls;
  int args[5] = {message, value, b1, b2, b3};
  std::memcpy(c->statusArgs, args, sizeof args);
  ASSERT_NE(reply, nullptr);
  reply(context, 0);  // must be harmless
}

using RequestFn = void (*)(SaveRequestCallback, void*);

int RunRequest(RequestFn request) {
  Callbacks c;
  request(OnDone, &c);
  EXPECT_EQ(c.detail, 0);
  return c.result;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class SaveFileTest : public ::testing::Test {
 public:
  void SetUp() override {
    folder = dir.path() + "/";
    InitSaveSystemInFolder(folder);
    SetSaveBlockOwner(&owner);
    SetSaveStatusCallback(nullptr, nullptr);
  }
  void TearDown() override {
    platform::ResetDurableWriteFaults();
    SetSaveBlockOwner(nullptr);
    SetSaveStatusCallback(nullptr, nullptr);
    ShutdownSaveSystem();
  }
  std::string Path(const char* name) const { return folder + name; }
  // Moves a file of the save out of the per-user folder and links it back.
  void LinkOut(const char* name) {
    const std::string moved = outside.File(name);
    ASSERT_EQ(rename(Path(name).c_str(), moved.c_str()), 0);
    ASSERT_EQ(symlink(moved.c_str(), Path(name).c_str()), 0);
  }

  TempDir dir;
  TempDir outside;
  std::string folder;
  FakeOwner owner;
};

TEST(SaveCrc, KnownValues) {
  struct Case {
    std::string bytes;
    uint32_t crc;
  } cases[] = {
      {"abc", 0x2C17398Cu},
      {"123456789", 0x89A1897Fu},
      {std::string(16, '\0'), 0u},  // initial value 0: leading zeros change nothing
      {"", 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(Crc32(c.bytes.data(), long(c.bytes.size())), c.crc) << c.bytes;
  EXPECT_EQ(Crc32("abc", -1), 0u);
}

// Each case prepares the folder, then runs one request and checks its result
// and what the profile ended with.
TEST_F(SaveFileTest, RequestTable) {
  struct Case {
    const char* name;
    std::function<void(SaveFileTest&)> prepare;
    RequestFn request;
    int expected;
    bool profileReplaced;  // the loaded block reached the owner
  } cases[] = {
      {"save then load", [](SaveFileTest&) {}, RequestLoadProfile, 0, true},
      {"one byte of file.sav changed",
       [](SaveFileTest& t) {
         std::string bytes = ReadAll(t.Path("file.sav"));
         bytes[200000] ^= 0x40;
         WriteAll(t.Path("file.sav"), bytes);
       },
       RequestLoadProfile, 7, false},
      {"checksum missing: exists", [](SaveFileTest& t) { unlink(t.Path("checksum").c_str()); }, RequestCheckSaveExists,
       0, false},
      {"checksum missing: load", [](SaveFileTest& t) { unlink(t.Path("checksum").c_str()); }, RequestLoadProfile, 7,
       false},
      {"checksum short", [](SaveFileTest& t) { WriteAll(t.Path("checksum"), "ab"); }, RequestLoadProfile, 7, false},
      {"a pipe named checksum does not block the load",
       [](SaveFileTest& t) {
         unlink(t.Path("checksum").c_str());
         mkfifo(t.Path("checksum").c_str(), 0644);
       },
       RequestLoadProfile, 7, false},
      {"file.sav short",
       [](SaveFileTest& t) { WriteAll(t.Path("file.sav"), ReadAll(t.Path("file.sav")).substr(0, 1000)); },
       RequestLoadProfile, 7, false},
      {"file.sav longer: extra bytes ignored",
       [](SaveFileTest& t) { WriteAll(t.Path("file.sav"), ReadAll(t.Path("file.sav")) + "tail"); }, RequestLoadProfile,
       0, true},
      {"no file.sav: exists", [](SaveFileTest& t) { unlink(t.Path("file.sav").c_str()); }, RequestCheckSaveExists, 1,
       false},
      {"a folder named file.sav is no save",
       [](SaveFileTest& t) {
         unlink(t.Path("file.sav").c_str());
         mkdir(t.Path("file.sav").c_str(), 0755);
       },
       RequestCheckSaveExists, 1, false},
      // What a link leads to counts, not its name: the files of a save are
      // read only where they lie inside the per-user folder.
      {"file.sav linked out of the folder: exists", [](SaveFileTest& t) { t.LinkOut("file.sav"); },
       RequestCheckSaveExists, 1, false},
      {"file.sav linked out of the folder: load", [](SaveFileTest& t) { t.LinkOut("file.sav"); }, RequestLoadProfile, 7,
       false},
      {"checksum linked out of the folder", [](SaveFileTest& t) { t.LinkOut("checksum"); }, RequestLoadProfile, 7,
       false},
      {"file.sav linked within the folder",
       [](SaveFileTest& t) {
         mkdir(t.Path("kept").c_str(), 0755);
         rename(t.Path("file.sav").c_str(), t.Path("kept/file.sav").c_str());
         symlink("kept/file.sav", t.Path("file.sav").c_str());
       },
       RequestLoadProfile, 0, true},
      {"delete both", [](SaveFileTest&) {}, RequestDeleteSave, 0, false},
      {"delete without file.sav", [](SaveFileTest& t) { unlink(t.Path("file.sav").c_str()); }, RequestDeleteSave, 5,
       false},
      {"delete without checksum", [](SaveFileTest& t) { unlink(t.Path("checksum").c_str()); }, RequestDeleteSave, 5,
       false},
      {"verify with a good save", [](SaveFileTest&) {}, RequestVerifySave, 7, false},
      {"verify after a load", [](SaveFileTest&) { RunRequest(RequestLoadProfile); }, RequestVerifySave, 7, false},
      {"no-op", [](SaveFileTest&) {}, RequestSaveNoOp, 0, false},
      {"stale temporary file from a crashed save",
       [](SaveFileTest& t) { WriteAll(t.Path("file.sav.tmp"), "half written"); }, RequestLoadProfile, 0, true},
      // A save stopped after "file.sav" was renamed into place, before "checksum" was.
      {"stopped between the renames: the pending checksum completes the save",
       [](SaveFileTest& t) {
         WriteAll(t.Path("checksum.tmp"), ReadAll(t.Path("checksum")));
         WriteAll(t.Path("checksum"), std::string("\x12\x34\x56\x78", 4));
       },
       RequestLoadProfile, 0, true},
      {"first save stopped between the renames",
       [](SaveFileTest& t) { rename(t.Path("checksum").c_str(), t.Path("checksum.tmp").c_str()); }, RequestLoadProfile,
       0, true},
      {"a pending checksum of other data does not excuse a changed byte",
       [](SaveFileTest& t) {
         std::string bytes = ReadAll(t.Path("file.sav"));
         bytes[5] ^= 1;
         WriteAll(t.Path("file.sav"), bytes);
         WriteAll(t.Path("checksum.tmp"), ReadAll(t.Path("checksum")));
       },
       RequestLoadProfile, 7, false},
      {"a short pending checksum is ignored",
       [](SaveFileTest& t) {
         WriteAll(t.Path("checksum.tmp"), "ab");
         WriteAll(t.Path("checksum"), "abcd");
       },
       RequestLoadProfile, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(Path("file.sav.tmp").c_str());
    unlink(Path("checksum.tmp").c_str());
    unlink(Path("checksum").c_str());  // a pipe left by an earlier case
    rmdir(Path("file.sav").c_str());
    unlink(Path("file.sav").c_str());  // a link left by an earlier case
    owner.Fill(3);
    ASSERT_EQ(RunRequest(SaveProfile), 0);
    const std::vector<uint8_t> saved = owner.block;
    c.prepare(*this);
    owner.Fill(9);  // the profile changed since the save
    const std::vector<uint8_t> before = owner.block;
    const int loadsBefore = owner.loads;
    EXPECT_EQ(RunRequest(c.request), c.expected);
    if (c.profileReplaced) {
      EXPECT_TRUE(owner.block == saved);
      EXPECT_EQ(owner.loads, loadsBefore + 1);
    } else {
      EXPECT_TRUE(owner.block == before);
      EXPECT_EQ(owner.loads, loadsBefore);
    }
  }
}

// A per-user folder reached through a link (a home on another disk) keeps its
// saves; a file linked out of it is named once, its contents never read, and
// the next save replaces the link, leaving what it led to alone.
TEST(SaveFileLinks, APerUserFolderBehindALinkWorksAndALinkOutOfItIsRefusedOnce) {
  TempDir disk, outside;
  const std::string real = disk.File("real");
  ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
  const std::string linked = disk.File("linked");
  ASSERT_EQ(symlink(real.c_str(), linked.c_str()), 0);
  FakeOwner owner;
  InitSaveSystemInFolder(linked + "/");
  SetSaveBlockOwner(&owner);
  owner.Fill(4);
  ASSERT_EQ(RunRequest(SaveProfile), 0);
  const std::vector<uint8_t> saved = owner.block;
  owner.Fill(8);
  EXPECT_EQ(RunRequest(RequestLoadProfile), 0);
  EXPECT_TRUE(owner.block == saved);

  ASSERT_TRUE(outside.Write("file.sav", ReadAll(real + "/file.sav")));
  ASSERT_EQ(unlink((real + "/file.sav").c_str()), 0);
  ASSERT_EQ(symlink(outside.File("file.sav").c_str(), (real + "/file.sav").c_str()), 0);
  const std::string outsideBytes = outside.Read("file.sav");
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunRequest(RequestCheckSaveExists), 1);
  EXPECT_EQ(RunRequest(RequestLoadProfile), 7);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            linked + "/file.sav refused: it leads outside the per-user folder\n");
  owner.Fill(5);
  ASSERT_EQ(RunRequest(SaveProfile), 0);
  EXPECT_EQ(outside.Read("file.sav"), outsideBytes);
  struct stat info;
  ASSERT_EQ(lstat((real + "/file.sav").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode)) << "the save took the link's place";
  SetSaveBlockOwner(nullptr);
  ShutdownSaveSystem();
}

TEST_F(SaveFileTest, SaveWritesBlockAndLittleEndianChecksum) {
  Callbacks c;
  SaveProfile(OnDone, &c);
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(owner.packs, 1);
  const std::string file = ReadAll(Path("file.sav"));
  ASSERT_EQ(file.size(), kSaveBlockSize);
  EXPECT_EQ(0, std::memcmp(file.data(), owner.block.data(), kSaveBlockSize));
  const std::string sum = ReadAll(Path("checksum"));
  ASSERT_EQ(sum.size(), 4u);
  const uint32_t crc = Crc32(owner.block.data(), long(kSaveBlockSize));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(uint8_t(sum[i]), uint8_t(crc >> (8 * i)));
  EXPECT_EQ(GetStoredChecksum(), crc);
  EXPECT_FALSE(access(Path("file.sav.tmp").c_str(), F_OK) == 0);
  EXPECT_FALSE(access(Path("checksum.tmp").c_str(), F_OK) == 0);
}

TEST_F(SaveFileTest, DeleteWithoutSaveLeavesChecksumAlone) {
  ASSERT_EQ(RunRequest(SaveProfile), 0);
  unlink(Path("file.sav").c_str());
  EXPECT_EQ(RunRequest(RequestDeleteSave), 5);
  EXPECT_EQ(access(Path("checksum").c_str(), F_OK), 0);
  // With only the checksum gone, delete still removes file.sav.
  ASSERT_EQ(RunRequest(SaveProfile), 0);
  unlink(Path("checksum").c_str());
  EXPECT_EQ(RunRequest(RequestDeleteSave), 5);
  EXPECT_NE(access(Path("file.sav").c_str(), F_OK), 0);
}

TEST_F(SaveFileTest, StatusCallbackRunsOnceBeforeCaller) {
  RequestFn requests[] = {SaveProfile,       RequestCheckSaveExists, RequestLoadProfile,
                          RequestDeleteSave, RequestSaveNoOp,        RequestVerifySave};
  for (RequestFn request : requests) {
    Callbacks c;
    SetSaveStatusCallback(OnStatus, &c);
    request(OnDone, &c);
    EXPECT_EQ(c.order, (std::vector<std::string>{"status", "caller"}));
    for (int arg : c.statusArgs) EXPECT_EQ(arg, 0);
    SetSaveStatusCallback(nullptr, nullptr);
    Callbacks alone;
    request(OnDone, &alone);
    EXPECT_EQ(alone.order, std::vector<std::string>{"caller"});
  }
  // No caller callback at all is fine.
  RequestCheckSaveExists(nullptr, nullptr);
}

// A disk that fills up mid-write: the temporary file's writes fail as a full
// disk's do.
TEST_F(SaveFileTest, FailedWriteReportsFiveAndKeepsOldSave) {
  owner.Fill(4);
  ASSERT_EQ(RunRequest(SaveProfile), 0);
  const std::vector<uint8_t> good = owner.block;
  const std::string oldFile = ReadAll(Path("file.sav"));
  platform::SetDurableWriteError(Path("file.sav.tmp"), ENOSPC);
  owner.Fill(8);
  EXPECT_EQ(RunRequest(SaveProfile), 5);
  platform::ResetDurableWriteFaults();
  EXPECT_EQ(ReadAll(Path("file.sav")), oldFile);
  EXPECT_EQ(RunRequest(RequestLoadProfile), 0);
  EXPECT_TRUE(owner.block == good);
}

// The checksum's write fails after file.sav's temporary copy was complete:
// neither real file may change.
TEST_F(SaveFileTest, FailedChecksumWriteKeepsOldPair) {
  owner.Fill(4);
  ASSERT_EQ(RunRequest(SaveProfile), 0);
  const std::vector<uint8_t> good = owner.block;
  platform::SetDurableWriteError(Path("checksum.tmp"), ENOSPC);
  owner.Fill(8);
  EXPECT_EQ(RunRequest(SaveProfile), 5);
  platform::ResetDurableWriteFaults();
  EXPECT_NE(access(Path("file.sav.tmp").c_str(), F_OK), 0);
  EXPECT_EQ(RunRequest(RequestLoadProfile), 0);
  EXPECT_TRUE(owner.block == good);
}

// Fault: the save opened its temporaries following links, so one planted in
// the per-user folder made a save overwrite the file it led to. The save
// still succeeds, into files of its own, and the outside files keep their text.
TEST_F(SaveFileTest, PlantedTemporaryLinksLeaveTheirOutsideFilesAlone) {
  TempDir elsewhere;
  for (const char* name : {"file.sav.tmp", "checksum.tmp"}) {
    ASSERT_TRUE(elsewhere.Write(name, "outside text"));
    ASSERT_EQ(symlink(elsewhere.File(name).c_str(), Path(name).c_str()), 0);
  }
  owner.Fill(7);
  const std::vector<uint8_t> saved = owner.block;
  EXPECT_EQ(RunRequest(SaveProfile), 0);
  for (const char* name : {"file.sav.tmp", "checksum.tmp"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadAll(elsewhere.File(name)), "outside text");
    EXPECT_NE(access(Path(name).c_str(), F_OK), 0);
  }
  owner.Fill(1);
  EXPECT_EQ(RunRequest(RequestLoadProfile), 0);
  EXPECT_TRUE(owner.block == saved);
}

// The checksum cannot replace its old copy after "file.sav" already did: the
// write reports 5, and the next load still finds a whole save, the new one.
TEST_F(SaveFileTest, FailedChecksumRenameLeavesALoadableSave) {
  owner.Fill(4);
  ASSERT_EQ(RunRequest(SaveProfile), 0);
  ASSERT_EQ(unlink(Path("checksum").c_str()), 0);
  ASSERT_EQ(mkdir(Path("checksum").c_str(), 0755), 0);  // nothing can be renamed over it
  owner.Fill(8);
  const std::vector<uint8_t> newer = owner.block;
  EXPECT_EQ(RunRequest(SaveProfile), 5);
  ASSERT_EQ(rmdir(Path("checksum").c_str()), 0);
  owner.Fill(1);
  EXPECT_EQ(RunRequest(RequestLoadProfile), 0);
  EXPECT_TRUE(owner.block == newer);
  // The load finished the save: the checksum is in place, the temporary gone.
  EXPECT_EQ(ReadAll(Path("checksum")).size(), 4u);
  EXPECT_NE(access(Path("checksum.tmp").c_str(), F_OK), 0);
  EXPECT_EQ(GetStoredChecksum(), Crc32(newer.data(), long(kSaveBlockSize)));
}

// Every file of the save folder, temporaries included.
using FolderImage = std::map<std::string, std::string>;

FolderImage TakeImage(const std::string& folder) {
  FolderImage image;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    image[entry.path().filename().string()] = ReadAll(entry.path().string());
  return image;
}

void RestoreImage(const std::string& folder, const FolderImage& image) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path());
  for (const auto& [name, bytes] : image) WriteAll(folder + name, bytes);
}

// Two saves in a row, each killed at every file-system step it takes (and
// once let run to its end), with a restart of the game after each: the next
// load always finds a whole profile, one that was saved. A save cut between
// its two renames is finished by the next save before that one writes, so the
// second save can never leave the first one's data without its checksum.
TEST_F(SaveFileTest, TwoSavesKilledAtEveryStepNeverLoseTheProfile) {
  auto restart = [this] {
    platform::ResetDurableWriteFaults();
    InitSaveSystemInFolder(folder);
  };
  // Runs a save of the pattern seed, killed after `steps` steps (-1: never);
  // returns the steps it took.
  auto save = [&](uint8_t seed, int steps) {
    owner.Fill(seed);
    platform::SetDurableWriteStepLimit(steps);
    RunRequest(SaveProfile);
    const int taken = platform::DurableWriteSteps();
    restart();
    return taken;
  };
  std::vector<std::vector<uint8_t>> saved;
  for (uint8_t seed : {4, 5, 6}) {
    owner.Fill(seed);
    saved.push_back(owner.block);
  }

  ASSERT_GT(save(4, -1), 0);  // the first profile, saved whole
  const FolderImage first = TakeImage(folder);
  const int firstSteps = save(5, -1);
  for (int kill1 = 0; kill1 <= firstSteps; ++kill1) {
    RestoreImage(folder, first);
    save(5, kill1);
    const FolderImage between = TakeImage(folder);
    const int secondSteps = save(6, -1);
    for (int kill2 = 0; kill2 <= secondSteps; ++kill2) {
      SCOPED_TRACE(testing::Message() << "first save killed at step " << kill1 << ", second at " << kill2);
      RestoreImage(folder, between);
      save(6, kill2);
      owner.Fill(0);
      ASSERT_EQ(RunRequest(RequestLoadProfile), 0);
      EXPECT_TRUE(std::find(saved.begin(), saved.end(), owner.block) != saved.end()) << "not a saved profile";
      if (kill2 == secondSteps) EXPECT_TRUE(owner.block == saved[2]) << "a whole save is the one loaded";
    }
  }
}

TEST_F(SaveFileTest, UnwritableFolderReportsFive) {
  // A folder that cannot be created, even by an all-powerful user.
  TempDir other;
  ASSERT_TRUE(other.Write("plainfile", "x"));
  InitSaveSystemInFolder(other.path() + "/plainfile/");
  EXPECT_EQ(RunRequest(SaveProfile), 5);
  EXPECT_EQ(RunRequest(RequestCheckSaveExists), 1);
  EXPECT_EQ(RunRequest(RequestLoadProfile), 7);
}

// A disk that takes no more than a few bytes of a file (the file-size limit
// holds for every user, root included): the save fails part-way, reports 5 and
// leaves the old save and checksum as they were, with no temporary behind.
TEST_F(SaveFileTest, AWriteThatFailsPartWayReportsFiveAndKeepsOldSave) {
  owner.Fill(4);
  ASSERT_EQ(RunRequest(SaveProfile), 0);
  const std::vector<uint8_t> good = owner.block;
  const std::string goodSum = ReadAll(Path("checksum"));

  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 4096;                               // bytes; far below a save block
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  owner.Fill(8);
  const int result = RunRequest(SaveProfile);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, 5);
  EXPECT_NE(access(Path("file.sav.tmp").c_str(), F_OK), 0);
  EXPECT_EQ(ReadAll(Path("checksum")), goodSum);
  owner.Fill(1);
  EXPECT_EQ(RunRequest(RequestLoadProfile), 0);
  EXPECT_TRUE(owner.block == good);
}

TEST_F(SaveFileTest, ReadOnlyFolderReportsFiveAndKeepsOldSave) {
  owner.Fill(4);
  ASSERT_EQ(RunRequest(SaveProfile), 0);
  const std::vector<uint8_t> good = owner.block;
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  if (access(dir.path().c_str(), W_OK) == 0) {
    chmod(dir.path().c_str(), 0755);
    GTEST_SKIP() << "this user can write to read-only folders";
  }
  owner.Fill(8);
  const int result = RunRequest(SaveProfile);
  chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(result, 5);
  EXPECT_EQ(RunRequest(RequestLoadProfile), 0);
  EXPECT_TRUE(owner.block == good);
}

// Fault: a save that failed on a full disk said nothing at all. Every failed
// save says on stdout that the game was not saved, and why.
TEST_F(SaveFileTest, EveryFailedSaveSaysWhyOnStdout) {
  TempDir other;
  ASSERT_TRUE(other.Write("plainfile", "x"));
  const struct {
    const char* what;
    std::function<void(SaveFileTest&)> breakIt;
    const char* reason;
  } cases[] = {
      {"a full disk", [](SaveFileTest& t) { platform::SetDurableWriteError(t.Path("file.sav.tmp"), ENOSPC); },
       "No space left on device"},
      {"the save folder taken by a file",
       [&other](SaveFileTest&) { InitSaveSystemInFolder(other.path() + "/plainfile/"); }, "Not a directory"},
      {"a folder where the save is written",
       [](SaveFileTest& t) { ASSERT_EQ(mkdir(t.Path("file.sav.tmp").c_str(), 0755), 0); }, "File exists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InitSaveSystemInFolder(folder);
    std::filesystem::remove_all(Path("file.sav.tmp"));
    platform::ResetDurableWriteFaults();
    c.breakIt(*this);
    testing::internal::CaptureStdout();
    const int result = RunRequest(SaveProfile);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 5);
    EXPECT_NE(said.find("The game could not be saved"), std::string::npos) << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
  }
  std::filesystem::remove_all(Path("file.sav.tmp"));
  platform::ResetDurableWriteFaults();
  InitSaveSystemInFolder(folder);
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunRequest(SaveProfile), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a good save says nothing";
}

TEST_F(SaveFileTest, SaveWithoutOwnerFails) {
  SetSaveBlockOwner(nullptr);
  EXPECT_EQ(RunRequest(SaveProfile), 5);
  EXPECT_NE(access(Path("file.sav").c_str(), F_OK), 0);
}

TEST(SaveFileUserFolder, InitUsesPerUserFolder) {
  TempDir home;
  testing_support::SetEnv("XDG_DATA_HOME", home.path());
  InitSaveSystem();
  FakeOwner owner;
  SetSaveBlockOwner(&owner);
  EXPECT_EQ(RunRequest(SaveProfile), 0);
  SetSaveBlockOwner(nullptr);
  ShutdownSaveSystem();
  const std::string folder = GetUserDataFolder();
  EXPECT_EQ(folder.rfind(home.path(), 0), 0u) << folder;
  EXPECT_EQ(access((folder + "file.sav").c_str(), F_OK), 0);
}

}  // namespace
