// Display modes, defaults and the settings file over a scripted set of displays.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/fake/fake_render.h"
#include "render/display_settings.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

namespace {

using platform::DisplayFormat;
using platform::DisplayModeInfo;
using platform::fake::FakeDisplayBackend;

using Size = std::pair<uint32_t, uint32_t>;

// Flattens each mode of an adapter to {refresh rate, width, height} in the adapter's own order, so
// a whole enumerated list compares with one EXPECT_EQ and a mismatch prints every row.
std::vector<std::vector<uint32_t>> ModeTable(const DisplayAdapter& adapter) {
  std::vector<std::vector<uint32_t>> rows;
  for (const DisplayMode& m : adapter.modes) rows.push_back({m.refreshRate, m.width, m.height});
  return rows;
}

// One scripted display whose X8R8G8B8 list mixes modes enumeration keeps with ones it must drop or
// rewrite: one too short, one too slow, a duplicate, a 0 Hz entry and a portrait mode. The
// desktop, 1280x1024 at 60 Hz, is also a listed mode.
FakeDisplayBackend::Display DesktopDisplay() {
  FakeDisplayBackend::Display d;
  d.modes[DisplayFormat::X8R8G8B8] = {
      {75, 1280, 1024}, {60, 1920, 1080}, {60, 800, 480},  // too few lines
      {50, 1280, 1024},                                    // too slow
      {60, 1280, 1024}, {75, 1024, 768},  {60, 800, 600},
      {59, 1680, 1050}, {0, 1366, 768},   {60, 1280, 1024},  // listed twice by the system
      {60, 1080, 1920},
  };
  // This 16-bit mode never reaches the expected table below, because the X8R8G8B8 list comes first
  // and has modes, so this format is not used.
  d.modes[DisplayFormat::R5G6B5] = {{60, 640, 480}};
  d.desktop = {60, 1280, 1024, DisplayFormat::X8R8G8B8};
  return d;
}

TEST(DisplayModes, UsableModesInRefreshThenPixelOrder) {
  FakeDisplayBackend backend;
  backend.displays = {DesktopDisplay()};
  DisplaySettings s;
  ASSERT_TRUE(EnumerateDisplayAdapters(&s, backend));
  ASSERT_EQ(s.adapters.size(), 1u);
  // Sorted by refresh rate, then by pixel count. At 60 Hz: 800x600 is 480,000; 1366x768 is
  // 1,049,088; 1280x1024 is 1,310,720. 1080x1920 and 1920x1080 are both 2,073,600, the narrower
  // first. The duplicate 1280x1024 appears once. The 50 Hz and 800x480 entries do not appear.
  const std::vector<std::vector<uint32_t>> want = {
      {59, 1680, 1050},                                                                          // 59.94 Hz reads as 59
      {60, 800, 600},   {60, 1366, 768},  {60, 1280, 1024}, {60, 1080, 1920}, {60, 1920, 1080},  // 0 Hz counts as 60
      {75, 1024, 768},  {75, 1280, 1024},
  };
  EXPECT_EQ(ModeTable(s.adapters[0]), want);

  std::vector<uint32_t> rates;
  // Returns how many distinct rates it wrote, ascending: 59, 60 and 75 from the eight kept modes.
  EXPECT_EQ(s.ListRefreshRates(0, &rates), 3u);
  EXPECT_EQ(rates, (std::vector<uint32_t>{59, 60, 75}));
  std::vector<Size> sizes;
  // Only the two 75 Hz modes, in the sorted table's order, smaller first.
  EXPECT_EQ(s.ListModesAtRefreshRate(0, 75, &sizes), 2u);
  EXPECT_EQ(sizes, (std::vector<Size>{{1024, 768}, {1280, 1024}}));
  // An adapter number past the list gives a count of 0 rather than failing.
  EXPECT_EQ(s.ListModesAtRefreshRate(5, 60, &sizes), 0u);

  // GetModeSize picks a size for a rate and an orientation. In this table only 60 Hz with
  // orientation 0 finds a mode, the portrait 1080x1920. Every other pair gets 800x600, including
  // 75 Hz, whose modes do not include 800x600, and 120 Hz, which no mode has.
  struct {
    uint32_t rate;
    int orientation;
    Size want;
  } sizeCases[] = {
      {60, 0, {1080, 1920}}, {60, 1, {800, 600}}, {60, 7, {800, 600}}, {75, 0, {800, 600}}, {120, 1, {800, 600}},
  };
  for (const auto& c : sizeCases) {
    Size got;
    s.GetModeSize(&got.first, &got.second, 0, c.rate, c.orientation);
    EXPECT_EQ(got, c.want) << c.rate << " Hz, orientation " << c.orientation;
  }
  // HasMode needs size and rate to match one kept mode. 1366x768 is kept only at 60 Hz, its 0 Hz
  // entry read as 60. The 50 Hz 1280x1024 was dropped while enumerating.
  EXPECT_TRUE(s.HasMode(0, 1366, 768, 60));
  EXPECT_FALSE(s.HasMode(0, 1366, 768, 75));
  EXPECT_FALSE(s.HasMode(0, 1280, 1024, 50));
}

TEST(DisplayModes, FormatChoiceAndDisplaysWithoutModesStayListed) {
  FakeDisplayBackend backend;
  FakeDisplayBackend::Display alphaOnly, tooSmall, none;
  // With no X8R8G8B8 list, the A8R8G8B8 mode is used and the larger R5G6B5 one is not.
  alphaOnly.modes[DisplayFormat::A8R8G8B8] = {{60, 1024, 768}};
  alphaOnly.modes[DisplayFormat::R5G6B5] = {{60, 1600, 1200}};
  // The first format with any mode is the one used, even when none is usable.
  tooSmall.modes[DisplayFormat::X8R8G8B8] = {{60, 800, 480}};
  tooSmall.modes[DisplayFormat::A8R8G8B8] = {{60, 1024, 768}};
  backend.displays = {alphaOnly, tooSmall, none};
  DisplaySettings s;
  ASSERT_TRUE(EnumerateDisplayAdapters(&s, backend));
  ASSERT_EQ(s.adapters.size(), 3u) << "a display's number is its place in the list";
  EXPECT_EQ(ModeTable(s.adapters[0]), (std::vector<std::vector<uint32_t>>{{60, 1024, 768}}));
  EXPECT_EQ(s.adapters[0].modes[0].format, DisplayFormat::A8R8G8B8);
  // tooSmall's only X8R8G8B8 mode has too few lines, and its usable A8R8G8B8 mode is never looked
  // at, so the adapter is kept with no modes.
  EXPECT_TRUE(s.adapters[1].modes.empty());
  EXPECT_TRUE(s.adapters[2].modes.empty());
  // A display with no format at all still takes its place, so its ordinal equals its index, 2.
  EXPECT_EQ(s.adapters[2].ordinal, 2u);

  // A backend that cannot start makes enumeration return false, even with settings that already
  // hold adapters.
  backend.startFails = true;
  EXPECT_FALSE(EnumerateDisplayAdapters(&s, backend));
}

// One row of the defaults table: the display's X8R8G8B8 modes and desktop, then the window
// SetDefaultDisplaySettings must choose.
struct DefaultsCase {
  const char* name;
  std::vector<DisplayModeInfo> modes;
  bool hasDesktop;
  DisplayModeInfo desktop;
  bool fullscreen;
  uint32_t width, height, refresh;
};

TEST(DisplayDefaults, TableOfDesktopsAndModeLists) {
  const std::vector<DisplayModeInfo> modes60And75 = {{60, 1080, 1920}, {60, 1280, 1024}, {75, 1280, 1024}};
  // Traces: an 85 Hz desktop falls back to 60 Hz at the same size. An unlisted 1200x1920 desktop
  // takes the listed mode of its portrait shape, 1080x1920. A square 1024x1024 desktop with no
  // mode of that shape still gets 1280x1024. An unknown desktop gets 1280x1024 at 60. A 0 Hz
  // desktop rate reads as 60. With no usable mode the result is a 640x480 window at refresh 0.
  const DefaultsCase cases[] = {
      {"desktop listed", modes60And75, true, {75, 1280, 1024}, true, 1280, 1024, 75},
      {"desktop rate not listed at that size", modes60And75, true, {85, 1280, 1024}, true, 1280, 1024, 60},
      {"portrait desktop", {{60, 1280, 1024}, {60, 1080, 1920}}, true, {60, 1200, 1920}, true, 1080, 1920, 60},
      {"no mode of the desktop's shape", {{60, 1280, 1024}}, true, {60, 1024, 1024}, true, 1280, 1024, 60},
      {"desktop unknown", modes60And75, false, {}, true, 1280, 1024, 60},
      {"desktop rate unknown", {{60, 800, 600}, {60, 1366, 768}}, true, {0, 1366, 768}, true, 1366, 768, 60},
      {"no usable mode", {{60, 1024, 480}}, true, {60, 1024, 480}, false, 640, 480, 0},
      {"no mode at all", {}, true, {60, 1920, 1080}, false, 640, 480, 0},
  };
  for (const DefaultsCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDisplayBackend backend;
    FakeDisplayBackend::Display d;
    // An empty list leaves the display with no format at all, rather than an empty X8R8G8B8 entry.
    if (!c.modes.empty()) d.modes[DisplayFormat::X8R8G8B8] = c.modes;
    d.hasDesktop = c.hasDesktop;
    d.desktop = c.desktop;
    backend.displays = {d};
    DisplaySettings s;
    // vsync and quality start away from their defaults so the checks show the defaults replace
    // them. vsync returns to true, and option 2, stored as 7, becomes the stored 2.
    s.vsync = false;
    s.SetQualityLevel(2);
    ASSERT_TRUE(EnumerateDisplayAdapters(&s, backend));
    SetDefaultDisplaySettings(&s, backend);
    EXPECT_EQ(s.adapter_num, 0u);
    EXPECT_EQ(s.fullscreen, c.fullscreen);
    EXPECT_TRUE(s.vsync);
    EXPECT_EQ(s.quality, 2u);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.refresh_rate, c.refresh);
  }

  // With no display at all, enumeration still succeeds and the defaults fall back to the 640-wide
  // window.
  FakeDisplayBackend noDisplays;
  DisplaySettings s;
  ASSERT_TRUE(EnumerateDisplayAdapters(&s, noDisplays));
  SetDefaultDisplaySettings(&s, noDisplays);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_EQ(s.width, 640u);
}

// Options 0, 1 and 2 store 2, 4 and 7. Any other option (-1, 3 and 7 here) stores 2, like option
// 0.
TEST(DisplayQuality, OptionsAndStoredValues) {
  DisplaySettings s;
  const int options[] = {-1, 0, 1, 2, 3, 7};
  const uint32_t stored[] = {2, 2, 4, 7, 2, 2};
  for (int i = 0; i < 6; ++i) {
    s.SetQualityLevel(options[i]);
    EXPECT_EQ(s.quality, stored[i]) << options[i];
  }
  // GetQualityLevel reads ranges of the stored value: below 3 is option 0, 3 and 4 are option 1,
  // and 5 and above, up to 100 here, are option 2.
  const uint32_t values[] = {0, 2, 3, 4, 5, 7, 100};
  const int wantOption[] = {0, 0, 1, 1, 2, 2, 2};
  for (int i = 0; i < 7; ++i) {
    s.quality = values[i];
    EXPECT_EQ(s.GetQualityLevel(), wantOption[i]) << values[i];
  }
  // The windowed fallback keeps the adapter it is given and sets a 640x480 window, refresh 0 and
  // stored quality 2. This is the same window the defaults table ends in when no mode is usable.
  s.SetWindowedFallback(1);
  EXPECT_EQ(s.adapter_num, 1u);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_EQ(s.width, 640u);
  EXPECT_EQ(s.height, 480u);
  EXPECT_EQ(s.refresh_rate, 0u);
  EXPECT_EQ(s.quality, 2u);
}

// --- The settings file ------------------------------------------------------------

class SettingsFile : public ::testing::Test {
 protected:
  // Two identical displays make adapter numbers 0 and 1 valid, so 2 equals the count, which the
  // damaged-file table relies on.
  void SetUp() override {
    FakeDisplayBackend backend;
    backend.displays = {DesktopDisplay(), DesktopDisplay()};
    ASSERT_TRUE(EnumerateDisplayAdapters(&settings_, backend));
  }
  // Default settings carrying only the enumerated adapters, so a read or parse can check
  // adapter_num against them while every other field starts from its default.
  DisplaySettings Fresh() const {
    DisplaySettings s;
    s.adapters = settings_.adapters;
    return s;
  }
  testing_support::TempDir dir_;
  DisplaySettings settings_;
};

// The text uses tab indents and one field a line, and writes the quality option rather than its
// stored value. No newline follows the closing brace.
TEST_F(SettingsFile, ExactTextWithTheQualityOption) {
  settings_.adapter_num = 1;
  settings_.fullscreen = false;
  settings_.vsync = true;
  settings_.width = 1280;
  settings_.height = 720;
  settings_.refresh_rate = 60;
  settings_.SetQualityLevel(1);
  const std::string want =
      "Display_Settings =\n{\n\tadapter_num = 1;\n\tfullscreen = false;\n\tvsync = true;\n\twidth = 1280;\n"
      "\theight = 720;\n\trefresh_rate = 60;\n\tquality = 1;\n};";
  // The write goes through a sibling .tmp file, which must be gone once it succeeds.
  ASSERT_TRUE(WriteDisplaySettings(settings_, dir_.File("DisplaySettings.lua")));
  EXPECT_EQ(dir_.Read("DisplaySettings.lua"), want);
  EXPECT_FALSE(std::ifstream(dir_.File("DisplaySettings.lua.tmp")).good()) << "no temporary file is left";

  // Option 1 read back is stored as 4 again.
  DisplaySettings back = Fresh();
  ASSERT_TRUE(ReadDisplaySettings(&back, dir_.File("DisplaySettings.lua")));
  EXPECT_EQ(back.adapter_num, 1u);
  EXPECT_FALSE(back.fullscreen);
  EXPECT_TRUE(back.vsync);
  EXPECT_EQ(back.width, 1280u);
  EXPECT_EQ(back.height, 720u);
  EXPECT_EQ(back.refresh_rate, 60u);
  EXPECT_EQ(back.quality, 4u);
}

// Numbers are cut toward zero: 0.7 gives adapter 0, 1024.9 width 1024, and 75.5 a 75 Hz refresh.
// Quality "2.9" is option 2, stored as 7 and written as 2. "5" and "-3" are out of range, stored
// as 2 and written back as option 0.
TEST_F(SettingsFile, ValuesAreTruncatedAndQualityMapped) {
  struct Case {
    const char* quality;
    uint32_t stored;
    int written;
  } cases[] = {{"1", 4, 1}, {"5", 2, 0}, {"2.9", 7, 2}, {"-3", 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    const std::string text = std::string("Display_Settings = { adapter_num = 0.7; fullscreen = true; vsync = false;") +
                             " width = 1024.9; height = 768.2; refresh_rate = 75.5; quality = " + c.quality + " }";
    DisplaySettings s = Fresh();
    ASSERT_TRUE(ParseDisplaySettings(&s, text, "test"));
    EXPECT_EQ(s.adapter_num, 0u);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_FALSE(s.vsync);
    EXPECT_EQ(s.width, 1024u);
    EXPECT_EQ(s.height, 768u);
    EXPECT_EQ(s.refresh_rate, 75u);
    EXPECT_EQ(s.quality, c.stored);
    EXPECT_NE(FormatDisplaySettings(s).find("\tquality = " + std::to_string(c.written) + ";\n"), std::string::npos);
  }
}

// The good text must parse first, so each refused case below fails only by its own change.
TEST_F(SettingsFile, DamagedFilesAreRefused) {
  const std::string good =
      "Display_Settings = { adapter_num = 0; fullscreen = false; vsync = true; width = 800; height = 600;"
      " refresh_rate = 60; quality = 0; }";
  DisplaySettings check = Fresh();
  ASSERT_TRUE(ParseDisplaySettings(&check, good, "good"));

  // Replaces the first occurrence of from in the good text; every caller passes text that occurs
  // there.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // Each case breaks one rule. The text may not parse, lack the table, or not be one. A field may
  // be missing. The adapter may be 2 (the count), -1 or NaN. Width may be a string, zero or 1e12,
  // and height negative. Full screen may ask for 0 Hz. The script may raise an error or loop
  // forever, and this test only returns if parsing stops the endless loop.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"syntax error", "Display_Settings = { width = }"},
      {"no table", "Other = {}"},
      {"not a table", "Display_Settings = 3"},
      {"missing adapter", replace("adapter_num = 0;", "")},
      {"missing fullscreen", replace("fullscreen = false;", "")},
      {"missing vsync", replace("vsync = true;", "")},
      {"missing width", replace("width = 800;", "")},
      {"missing height", replace("height = 600;", "")},
      {"missing refresh", replace("refresh_rate = 60;", "")},
      {"missing quality", replace("quality = 0;", "")},
      {"adapter equals the count", replace("adapter_num = 0", "adapter_num = 2")},
      {"negative adapter", replace("adapter_num = 0", "adapter_num = -1")},
      {"adapter not a number", replace("adapter_num = 0", "adapter_num = 0/0")},
      {"width as a string", replace("width = 800", "width = 'wide'")},
      {"zero width", replace("width = 800", "width = 0")},
      {"negative height", replace("height = 600", "height = -600")},
      {"huge width", replace("width = 800", "width = 1e12")},
      {"full screen at 0 Hz", replace("fullscreen = false; vsync = true; width = 800; height = 600; refresh_rate = 60",
                                      "fullscreen = true; vsync = true; width = 800; height = 600; refresh_rate = 0")},
      {"runs forever", "while true do end"},
      {"raises an error", "error('no')"},
  };
  // Each case parses into fresh settings, so no earlier case's values carry into it.
  for (const Case& c : cases) {
    DisplaySettings s = Fresh();
    EXPECT_FALSE(ParseDisplaySettings(&s, c.text, c.name)) << c.name;
  }

  // A missing file, an empty one and binary bytes are all refused by the read itself.
  DisplaySettings s = Fresh();
  EXPECT_FALSE(ReadDisplaySettings(&s, dir_.File("missing.lua")));
  ASSERT_TRUE(dir_.Write("empty.lua", ""));
  EXPECT_FALSE(ReadDisplaySettings(&s, dir_.File("empty.lua")));
  ASSERT_TRUE(dir_.Write("binary.lua", std::string("\x89PNG\r\n\x1a\n\0\0", 10)));
  EXPECT_FALSE(ReadDisplaySettings(&s, dir_.File("binary.lua")));
}

// The settings file linked to /dev/zero grew the game past 3.7 GB before any
// window, and a FIFO blocked it: whatever the file has become, it is left
// unread with one line and the caller keeps its defaults.
TEST_F(SettingsFile, ASettingsFileThatIsNoPlainFileOfItsSizeIsNotReadAndSaidOnce) {
  // Each hostile kind is placed at the settings path in a fresh home. Reading must fail and print
  // one line that starts with the path and " is not read: ". The caller's size must stay as it
  // was.
  for (const auto& c : testing_support::HostileFileCases()) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir home;
    const std::string path = home.File("DisplaySettings.lua");
    ASSERT_TRUE(testing_support::PlaceHostileFile(c.kind, path));
    DisplaySettings s = Fresh();
    const DisplaySettings before = s;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ReadDisplaySettings(&s, path));
    const std::string said = testing::internal::GetCapturedStdout();
    // Together with the next check: one newline, at the last position, means exactly one line, and
    // that line begins with the path.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    EXPECT_EQ(said.rfind(path + " is not read: ", 0), 0u) << said;
    EXPECT_EQ(s.width, before.width);
    EXPECT_EQ(s.height, before.height);
  }
  // Just past its limit, a plain file is refused too.
  ASSERT_TRUE(dir_.Write("big.lua", std::string(kDisplaySettingsFile.maxBytes + 1, ' ')));
  DisplaySettings s = Fresh();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ReadDisplaySettings(&s, dir_.File("big.lua")));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            dir_.File("big.lua") + " is not read: 16385 bytes, more than a display settings file may hold (16384)\n");
}

// The old text must survive a write that cannot even make its temporary file.
TEST_F(SettingsFile, AFailedWriteLeavesTheOldFileAndSaysSo) {
  ASSERT_TRUE(dir_.Write("DisplaySettings.lua", "old"));
  // The temporary file cannot be made where a folder of its name stands.
  ASSERT_TRUE(dir_.Write("DisplaySettings.lua.tmp/blocker", "x"));
  EXPECT_FALSE(WriteDisplaySettings(settings_, dir_.File("DisplaySettings.lua")));
  EXPECT_EQ(dir_.Read("DisplaySettings.lua"), "old");
  // A folder that does not exist and an empty path both make the write return false.
  EXPECT_FALSE(WriteDisplaySettings(settings_, dir_.File("no/such/folder/DisplaySettings.lua")));
  EXPECT_FALSE(WriteDisplaySettings(settings_, ""));
}

}  // namespace
