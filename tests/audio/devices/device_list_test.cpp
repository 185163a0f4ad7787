/*
 * Tests the capture-device list and the saved microphone choice built on it. Backend device names
 * are made unique with " (n)" suffixes, then ranked by keyword. A process-wide list is rebuilt
 * from the backend installed with SetCaptureBackend and is looked up by index or name. A Lua-style
 * "microphones" file records the names bound to the two global mic devices: it is formatted,
 * parsed, saved through a temporary file and loaded back to bind devices, with a fallback to the
 * first ranked devices. The backend, the list and both mic slots are shared, so every test that
 * touches them installs a backend first and removes it before the backend is destroyed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/capture_devices.h"
#include "audio/mic_choice.h"
#include "audio/mic_device.h"
#include "audio/mic_factory.h"
#include "platform/fake/fake_capture.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

namespace {

using Audio::CaptureDevice;
using Names = std::vector<std::string>;

// Reduces a device list to its display names in list order, so a whole list can be compared with
// one EXPECT_EQ.
Names NamesOf(const std::vector<CaptureDevice>& list) {
  Names names;
  for (const CaptureDevice& d : list) names.push_back(d.name);
  return names;
}

TEST(CaptureDeviceList, NamesAreMadeUniqueAndRanked) {
  struct Case {
    const char* what;
    Names enumerated;
    Names want;
  };
  // In "numbers skip names taken already" the third "D" cannot take "D (2)" because the second
  // entry already holds it, so it becomes "D (3)". Ranking is stable: names matching a keyword
  // come first in keyword order, ties keep enumeration order, and unmatched names follow in
  // enumeration order.
  const Case cases[] = {
      {"empty", {}, {}},
      {"one device is left alone", {"Line In"}, {"Line In"}},
      {"a repeated name gets a number", {"D", "D"}, {"D", "D (2)"}},
      {"numbers skip names taken already", {"D", "D (2)", "D"}, {"D", "D (2)", "D (3)"}},
      {"microphones and headsets first",
       {"Line In", "Headset Microphone", "USB Headset"},
       {"Headset Microphone", "USB Headset", "Line In"}},
      {"keyword order, then enumeration order",
       {"Logitech Cam", "Stereo Mix", "my headset", "Microphone (USB)"},
       {"Microphone (USB)", "my headset", "Logitech Cam", "Stereo Mix"}},
      {"a name with two keywords appears once",
       {"Line", "Microphone Headset", "HEADSET"},
       {"Microphone Headset", "HEADSET", "Line"}},
      {"keywords are case-sensitive", {"Line", "MicroPhone", "LOGITECH mic"}, {"LOGITECH mic", "Line", "MicroPhone"}},
      {"repeats rank as their own devices",
       {"Mic", "USB Microphone", "USB Microphone"},
       {"USB Microphone", "USB Microphone (2)", "Mic"}},
  };
  // Naming runs before ranking, so suffix numbers follow enumeration order, not rank. In the last
  // case the second "USB Microphone" becomes "(2)", and both copies still rank ahead of "Mic".
  for (const Case& c : cases) {
    EXPECT_EQ(NamesOf(Audio::RankCaptureDevices(Audio::NameCaptureDevices(c.enumerated))), c.want) << c.what;
  }
}

// Twelve copies of "D": numbering stops at 10, so the tenth entry (index 9) and the eleventh
// (index 10) both end up named "D (10)".
TEST(CaptureDeviceList, MoreThanTenRepeatsKeepTheLastNumberTried) {
  const auto list = Audio::NameCaptureDevices(Names(12, "D"));
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list[9].name, "D (10)");
  EXPECT_EQ(list[10].name, "D (10)");
  // Each keeps its own identity, so ranking keeps every one of them.
  EXPECT_EQ(Audio::RankCaptureDevices(list).size(), 12u);
  // systemName keeps the backend's enumerated name without the suffix.
  EXPECT_EQ(list[11].systemName, "D");
}

// The backend is a local, so it is uninstalled at the end before it goes out of scope.
TEST(CaptureDeviceList, RebuildReadsTheBackendAndLooksUpByName) {
  platform::fake::FakeCaptureBackend backend;
  backend.devices = {"Line In", "Headset Microphone"};
  Audio::SetCaptureBackend(&backend);
  Audio::RebuildCaptureDeviceList();
  EXPECT_EQ(Audio::GetCaptureDeviceCount(), 2);
  // Index 0 is "Headset Microphone" because ranking moved it ahead of "Line In". FindCaptureDevice
  // returns the ranked index, or -1 for an unknown name.
  EXPECT_EQ(Audio::GetCaptureDevice(0).name, "Headset Microphone");
  EXPECT_EQ(Audio::FindCaptureDevice("Line In"), 1);
  EXPECT_EQ(Audio::FindCaptureDevice("Nothing"), -1);
  // An out-of-range index yields a device with an empty name instead of failing.
  EXPECT_EQ(Audio::GetCaptureDevice(7).name, "");
  Audio::SetCaptureBackend(nullptr);
}

TEST(CaptureDeviceList, WithoutAnInstalledBackendNoDeviceIsListedOrOpened) {
  Audio::SetCaptureBackend(nullptr);
  Audio::RebuildCaptureDeviceList();
  EXPECT_EQ(Audio::GetCaptureDeviceCount(), 0);
  // GetCaptureBackend still returns a reference when none is installed, and its OpenDuplex yields
  // nullptr.
  EXPECT_EQ(Audio::GetCaptureBackend().OpenDuplex("Mic", platform::PcmFormat{}, 16384, 16384), nullptr);
}

// --- "microphones.lua" ---------------------------------------------------------

TEST(MicrophoneChoiceFile, WrittenExactlyAndOddNamesRoundTrip) {
  // The exact bytes: CRLF line ends, tab indentation, a semicolon after each field and after the
  // closing brace, and "" for an unassigned slot.
  EXPECT_EQ(Audio::FormatMicrophoneChoice({"USB Mic", ""}),
            "microphones =\r\n{\r\n\tmicrophone_1 = \"USB Mic\";\r\n\tmicrophone_2 = \"\";\r\n};");
  // Quotes, backslashes (including a trailing one), control characters, Cyrillic text, Lua long
  // brackets and text that would end the string and add a statement must all come back unchanged
  // after format then parse.
  const std::string odd[] = {
      "Quote \" inside",      "Back\\slash",    "Ends in backslash \\", "Line\nbreak",          "Tab\tand\rCR",
      "Bell \a and DEL \x7f", "Микрофон (USB)", "]] long bracket [[",   "\"; os = nil; x = \"", "'single'",
  };
  for (const std::string& name : odd) {
    Audio::MicrophoneChoice parsed;
    ASSERT_TRUE(Audio::ParseMicrophoneChoice(Audio::FormatMicrophoneChoice({name, "Other"}), &parsed)) << name;
    EXPECT_EQ(parsed.microphone1, name);
    EXPECT_EQ(parsed.microphone2, "Other");
  }
}

TEST(MicrophoneChoiceFile, BrokenFilesAreRefused) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not Lua", "microphones = {"},
      {"not a table", "microphones = 1"},
      {"no table at all", "other = { microphone_1 = \"a\"; microphone_2 = \"b\" }"},
      {"a key missing", "microphones = { microphone_1 = \"a\" }"},
      {"a table is not a name", "microphones = { microphone_1 = {}; microphone_2 = \"b\" }"},
      {"a script that errors", "error('boom')"},
      {"a script that calls out", "os.execute('true') microphones = { microphone_1 = \"a\"; microphone_2 = \"b\" }"},
  };
  for (const Case& c : cases) {
    Audio::MicrophoneChoice parsed;
    // Only the return value is checked; what a failed parse leaves in parsed is not tested.
    EXPECT_FALSE(Audio::ParseMicrophoneChoice(c.text, &parsed)) << c.what;
  }
}

// The factory's binding from the file, against a fake device list.
class MicrophoneChoiceTest : public ::testing::Test {
 protected:
  // XDG_DATA_HOME is pointed at the fixture's temporary directory before anything asks for
  // MicrophoneChoicePath. The list is then rebuilt so indices follow the ranked order: 0 "Headset
  // Microphone", 1 "USB Headset", 2 "Line In".
  void SetUp() override {
    testing_support::SetEnv("XDG_DATA_HOME", home_.path());
    backend_.devices = {"Line In", "Headset Microphone", "USB Headset"};
    Audio::SetCaptureBackend(&backend_);
    Audio::RebuildCaptureDeviceList();
  }
  // Both mic slots are global and outlive each test, so they are closed and unassigned here. The
  // backend is removed before backend_ is destroyed.
  void TearDown() override {
    for (int i = 0; i < 2; ++i) {
      Audio::GetMicDevice(i).Close();
      Audio::GetMicDevice(i).SetUnassigned();
    }
    Audio::SetCaptureBackend(nullptr);
  }
  void WriteChoice(const std::string& text) { ASSERT_TRUE(WriteFileAt(Audio::MicrophoneChoicePath(), text)); }
  // Returns false when the file cannot be opened or closing it fails.
  static bool WriteFileAt(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fwrite(text.data(), 1, text.size(), f);
    return std::fclose(f) == 0;
  }
  // Binary mode returns the CRLF bytes exactly as written; a missing file reads as an empty
  // string.
  std::string ReadChoice() {
    std::string text;
    FILE* f = std::fopen(Audio::MicrophoneChoicePath().c_str(), "rb");
    if (!f) return text;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
  }

  testing_support::TempDir home_;
  platform::fake::FakeCaptureBackend backend_;
};

TEST_F(MicrophoneChoiceTest, SavedChoiceReadsBack) {
  // Index 2 is "Line In" because both headset entries rank ahead of it.
  Audio::GetMicDevice(0).SetDevice(Audio::GetCaptureDevice(2));  // "Line In"
  Audio::GetMicDevice(1).SetUnassigned();
  ASSERT_TRUE(Audio::SaveMicrophoneChoice());
  EXPECT_EQ(ReadChoice(), "microphones =\r\n{\r\n\tmicrophone_1 = \"Line In\";\r\n\tmicrophone_2 = \"\";\r\n};");
  // The slots are scrambled before loading, so the load itself must rebind slot 0 and, from the
  // empty name, unassign slot 1.
  Audio::GetMicDevice(0).SetUnassigned();
  Audio::GetMicDevice(1).SetDevice(Audio::GetCaptureDevice(0));
  ASSERT_TRUE(Audio::LoadMicrophoneChoice());
  EXPECT_EQ(Audio::GetMicDevice(0).GetName(), "Line In");
  // The name matched a listed device, so the binding carries that device's identity, not only its
  // name.
  EXPECT_TRUE(Audio::GetMicDevice(0).GetDevice().HasIdentity());
  EXPECT_FALSE(Audio::GetMicDevice(1).IsAssigned());
  EXPECT_EQ(Audio::GetMicDevice(1).GetName(), "");
}

// "microphones.lua" linked to /dev/zero, a FIFO, a folder or a 3 GB file: not
// read, one line, and no microphone bound (the player is asked as on a first
// start), without growing or blocking.
TEST_F(MicrophoneChoiceTest, AChoiceFileThatIsNoPlainFileOfItsSizeIsNotReadAndSaidOnce) {
  for (const auto& c : testing_support::HostileFileCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = Audio::MicrophoneChoicePath();
    // Clears whatever the previous case left, whether a file (remove) or a folder (rmdir), so
    // PlaceHostileFile starts from nothing.
    std::remove(path.c_str());
    rmdir(path.c_str());
    ASSERT_TRUE(testing_support::PlaceHostileFile(c.kind, path));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Audio::LoadMicrophoneChoice());
    const std::string said = testing::internal::GetCapturedStdout();
    // Exactly one newline, at the very end of the output.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    // The message must begin with the path followed by " is not read: ".
    EXPECT_EQ(said.rfind(path + " is not read: ", 0), 0u) << said;
    EXPECT_FALSE(Audio::GetMicDevice(0).IsAssigned());
    EXPECT_FALSE(Audio::GetMicDevice(1).IsAssigned());
    std::remove(path.c_str());
    rmdir(path.c_str());
  }
}

TEST_F(MicrophoneChoiceTest, TheSameDeviceTwiceBindsOnlyMicrophoneOne) {
  // Both slots name the same device: only slot 0 binds it and slot 1 stays unassigned.
  WriteChoice("microphones = { microphone_1 = \"USB Headset\"; microphone_2 = \"USB Headset\" }");
  ASSERT_TRUE(Audio::LoadMicrophoneChoice());
  EXPECT_EQ(Audio::GetMicDevice(0).GetName(), "USB Headset");
  EXPECT_FALSE(Audio::GetMicDevice(1).IsAssigned());
}

// "Studio Mic" is not listed, so slot 0 binds the name alone. EnsureOpen does nothing until a
// rebuilt list contains the device; after that it opens and starts it on the backend.
TEST_F(MicrophoneChoiceTest, AnAbsentDeviceIsBoundByNameAndOpensOnceListed) {
  WriteChoice("microphones = { microphone_1 = \"Studio Mic\"; microphone_2 = \"Line In\" }");
  ASSERT_TRUE(Audio::LoadMicrophoneChoice());
  Audio::MicDevice& mic = Audio::GetMicDevice(0);
  EXPECT_EQ(mic.GetName(), "Studio Mic");
  EXPECT_FALSE(mic.GetDevice().HasIdentity());
  mic.EnsureOpen();
  EXPECT_FALSE(mic.IsOpen());
  backend_.devices.push_back("Studio Mic");
  Audio::RebuildCaptureDeviceList();
  mic.EnsureOpen();
  EXPECT_TRUE(mic.IsOpen());
  EXPECT_TRUE(mic.IsStarted());
  EXPECT_TRUE(mic.GetDevice().HasIdentity());
  ASSERT_NE(backend_.Stream("Studio Mic"), nullptr);
}

// The want column gives the expected names for slots 0 and 1. With no file, the first two ranked
// devices are bound. With one device, slot 1 stays empty. With no devices, both slots are empty,
// even when the file is good.
TEST_F(MicrophoneChoiceTest, MissingOrBrokenFilesFallBackToTheFirstDevices) {
  struct Case {
    const char* what;
    const char* text;
    Names devices;
    Names want;
  };
  const Case cases[] = {
      {"no file", nullptr, {"Line In", "Headset Microphone", "USB Headset"}, {"Headset Microphone", "USB Headset"}},
      {"empty file", "", {"Line In", "Headset Microphone"}, {"Headset Microphone", "Line In"}},
      {"not a table", "microphones = \"x\"", {"Line In"}, {"Line In", ""}},
      {"garbage", "\x01\x02 not lua", {}, {"", ""}},
      {"good file but no devices", "microphones = { microphone_1 = \"a\"; microphone_2 = \"b\" }", {}, {"", ""}},
  };
  for (const Case& c : cases) {
    // Removes the file from the previous case; a null text means the case runs with no file at
    // all.
    std::remove(Audio::MicrophoneChoicePath().c_str());
    if (c.text) WriteChoice(c.text);
    backend_.devices = c.devices;
    // Constructing the factory runs the load, or the fallback, and binds the slots.
    Audio::MicFactoryUniversal factory;  // binds without opening
    EXPECT_EQ(Audio::GetMicDevice(0).GetName(), c.want[0]) << c.what;
    EXPECT_EQ(Audio::GetMicDevice(1).GetName(), c.want[1]) << c.what;
    // A slot counts as assigned exactly when its expected name is non-empty.
    EXPECT_EQ(Audio::GetMicDevice(1).IsAssigned(), !c.want[1].empty()) << c.what;
  }
}

TEST_F(MicrophoneChoiceTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
  WriteChoice("microphones = { microphone_1 = \"Line In\"; microphone_2 = \"\" }");
  // The temporary file cannot be made where a folder of its name stands.
  ASSERT_EQ(::mkdir((Audio::MicrophoneChoicePath() + ".tmp").c_str(), 0755), 0);
  Audio::GetMicDevice(0).SetDevice(Audio::GetCaptureDevice(0));
  EXPECT_FALSE(Audio::SaveMicrophoneChoice());
  // The old file keeps its original bytes; it is not rewritten in the formatted layout.
  EXPECT_EQ(ReadChoice(), "microphones = { microphone_1 = \"Line In\"; microphone_2 = \"\" }");
}

}  // namespace
