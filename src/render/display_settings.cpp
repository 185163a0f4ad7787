/*
 * Builds the list of displays and their modes from the platform backend, chooses default settings,
 * answers mode queries from that list, and reads and writes the settings file as a Lua table.
 * EnumerateDisplayAdapters has to run first: the queries, the defaults and the file reader all
 * check adapter numbers and modes against settings->adapters. The file is run by a LuaTableReader
 * and its Display_Settings table read key by key, every value range-checked before it is stored;
 * writing formats the same seven keys and hands the text to a durable write.
 */
#include "render/display_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/shell.h"
#include "data/lua_table_reader.h"
#include "data/user_file.h"
#include "platform/durable_file.h"
#include "platform/message_text.h"

namespace {

// Tried in this order for each display; the first format that reports any mode is the only one
// used, even when all its modes are then filtered out, which leaves that display with an empty
// list.
const platform::DisplayFormat kCandidateFormats[] = {
    platform::DisplayFormat::X8R8G8B8, platform::DisplayFormat::A8R8G8B8, platform::DisplayFormat::A2R10G10B10,
    platform::DisplayFormat::X1R5G5B5, platform::DisplayFormat::A1R5G5B5, platform::DisplayFormat::R5G6B5,
};

uint32_t KnownRefreshRate(uint32_t hz) { return hz == 0 ? kAssumedRefreshRate : hz; }

// Rate first, then pixel count: at 60 Hz, 1024 x 768 (786432 pixels) comes before 1280 x 720
// (921600), and every 60 Hz mode comes before any 75 Hz one.
bool ModeLess(const DisplayMode& a, const DisplayMode& b) {
  if (a.refreshRate != b.refreshRate) return a.refreshRate < b.refreshRate;
  const uint64_t pa = uint64_t{a.width} * a.height, pb = uint64_t{b.width} * b.height;
  if (pa != pb) return pa < pb;
  return a.width < b.width;  // equal pixel counts: a fixed order all the same
}

}  // namespace

// --- DisplaySettings ---------------------------------------------------------

uint32_t DisplaySettings::ListRefreshRates(uint32_t adapter, std::vector<uint32_t>* out) const {
  // An unknown adapter gives an empty list and 0; rates appear in first-seen order, which is
  // ascending because each adapter's modes are sorted by rate first.
  out->clear();
  if (const DisplayAdapter* a = Adapter(adapter))
    for (const DisplayMode& m : a->modes)
      if (std::find(out->begin(), out->end(), m.refreshRate) == out->end()) out->push_back(m.refreshRate);
  return static_cast<uint32_t>(out->size());
}

uint32_t DisplaySettings::ListModesAtRefreshRate(uint32_t adapter, uint32_t refreshRate,
                                                 std::vector<std::pair<uint32_t, uint32_t>>* out) const {
  out->clear();
  if (const DisplayAdapter* a = Adapter(adapter))
    for (const DisplayMode& m : a->modes)
      if (m.refreshRate == refreshRate) out->emplace_back(m.width, m.height);
  return static_cast<uint32_t>(out->size());
}

void DisplaySettings::GetModeSize(uint32_t* width, uint32_t* height, uint32_t adapter, uint32_t refreshRate,
                                  int orientation) const {
  *width = 800;
  *height = 600;
  const DisplayAdapter* a = Adapter(adapter);
  if (!a) return;
  for (const DisplayMode& m : a->modes) {
    if (m.refreshRate != refreshRate) continue;
    // A square mode fits both orientations; since modes are sorted by pixel count within a rate,
    // the first fit is the smallest such mode.
    const bool fits = orientation == 0 ? m.width <= m.height : orientation == 1 ? m.width >= m.height : true;
    if (fits) {
      *width = m.width;
      *height = m.height;
      return;
    }
  }
}

bool DisplaySettings::HasMode(uint32_t adapter, uint32_t w, uint32_t h, uint32_t refreshRate) const {
  if (const DisplayAdapter* a = Adapter(adapter))
    for (const DisplayMode& m : a->modes)
      if (m.width == w && m.height == h && m.refreshRate == refreshRate) return true;
  return false;
}

void DisplaySettings::SetWindowedFallback(uint32_t adapter) {
  adapter_num = adapter;
  fullscreen = false;
  vsync = true;
  SetQualityLevel(0);
  width = 640;
  height = 480;
  refresh_rate = 0;
}

// Round trip with GetQualityLevel: stored 2, 4 and 7 read as 0, 1 and 2, and setting those options
// stores 2, 4 and 7 again.
void DisplaySettings::SetQualityLevel(int option) { quality = option == 1 ? 4 : option == 2 ? 7 : 2; }

int DisplaySettings::GetQualityLevel() const {
  if (quality > 4) return 2;
  if (quality >= 3) return 1;
  return 0;
}

// --- Enumeration and defaults -------------------------------------------------

bool EnumerateDisplayAdapters(DisplaySettings* settings, platform::DisplayBackend& backend) {
  if (!backend.Start()) return false;
  settings->adapters.clear();
  const int count = backend.DisplayCount();
  for (int i = 0; i < count; ++i) {
    DisplayAdapter adapter;
    adapter.ordinal = static_cast<uint32_t>(i);
    adapter.description = backend.DisplayName(i);
    for (platform::DisplayFormat format : kCandidateFormats) {
      std::vector<platform::DisplayModeInfo> modes = backend.Modes(i, format);
      if (modes.empty()) continue;
      for (const platform::DisplayModeInfo& info : modes) {
        // Unknown rates (0) are taken as 60 Hz and 59 Hz is 59.94 rounded
        // down: rejecting them would leave ordinary desktops with no mode.
        const uint32_t hz = KnownRefreshRate(info.refreshRate);
        // Modes under 600 lines or below 59 Hz are left out; 59 Hz passes.
        if (info.height < kMinModeHeight || hz < kLowestAcceptedRefreshRate) continue;
        DisplayMode mode{hz, info.width, info.height, format};
        // The same rate and size listed again within a format is kept once, the first time it
        // appears.
        bool duplicate = false;
        for (const DisplayMode& m : adapter.modes)
          duplicate = duplicate || (m.refreshRate == hz && m.width == info.width && m.height == info.height);
        if (!duplicate) adapter.modes.push_back(mode);
      }
      // Only the first format that reports modes is used.
      break;
    }
    // Sorting here keeps the order every query and default relies on.
    std::sort(adapter.modes.begin(), adapter.modes.end(), ModeLess);
    settings->adapters.push_back(std::move(adapter));
  }
  return true;
}

void SetDefaultDisplaySettings(DisplaySettings* settings, platform::DisplayBackend& backend) {
  const DisplayAdapter* adapter = settings->Adapter(0);
  if (!adapter || adapter->modes.empty()) {
    // Nothing to choose a full-screen mode from: a window is all that can work.
    std::printf("No usable display mode; starting in a 640x480 window\n");
    settings->SetWindowedFallback(0);
    return;
  }
  settings->adapter_num = 0;
  settings->fullscreen = true;
  settings->vsync = true;
  settings->SetQualityLevel(0);
  const DisplayMode* chosen = nullptr;
  platform::DisplayModeInfo desktop;
  if (backend.DesktopMode(0, &desktop)) {
    // The desktop rate goes through the same mapping as the listed modes, so an unknown desktop
    // rate matches the 60 Hz listing.
    const uint32_t hz = KnownRefreshRate(desktop.refreshRate);
    for (const DisplayMode& m : adapter->modes)
      if (!chosen && m.width == desktop.width && m.height == desktop.height && m.refreshRate == hz) chosen = &m;
    if (!chosen) {
      // A square desktop counts as not landscape, so a portrait mode is looked for.
      const bool landscape = desktop.width > desktop.height;
      for (const DisplayMode& m : adapter->modes)
        if (!chosen && (landscape ? m.width > m.height : m.height > m.width)) chosen = &m;
    }
  }
  // The front is the lowest rate and, at that rate, the smallest pixel count.
  if (!chosen) chosen = &adapter->modes.front();
  settings->width = chosen->width;
  settings->height = chosen->height;
  settings->refresh_rate = chosen->refreshRate;
  settings->format = chosen->format;
}

bool IsAdapterMonitorLandscape(platform::DisplayBackend& backend, uint32_t adapter) {
  int w = 0, h = 0;
  // Unknown bounds count as landscape, and so does a square display.
  if (!backend.DisplayBounds(static_cast<int>(adapter), &w, &h)) return true;
  return !(h > w);
}

// --- The settings file ----------------------------------------------------------

std::string DisplaySettingsPath() {
  const std::string folder = GetUserDataFolder();
  // An empty path is what WriteDisplaySettings refuses.
  return folder.empty() ? std::string() : folder + "DisplaySettings.lua";
}

namespace {

// Keys are checked in turn, and the first missing or bad one returns false; fields stored before
// it keep their new values.
bool ReadSettingsTable(DisplaySettings* settings, LuaTableReader& reader) {
  if (!reader.FieldExists("adapter_num")) return false;
  const double adapterNumber = reader.GetFieldFloat("adapter_num");
  // A negative number counts as too large, as an unsigned compare would have it.
  if (!(adapterNumber > -1.0 && adapterNumber < static_cast<double>(settings->adapters.size()))) return false;
  // A value such as 2.7 with three adapters passes and truncates to 2; NaN fails both compares.
  settings->adapter_num = static_cast<uint32_t>(adapterNumber);
  if (!reader.FieldExists("fullscreen")) return false;
  settings->fullscreen = reader.GetFieldBool("fullscreen");
  if (!reader.FieldExists("vsync")) return false;
  settings->vsync = reader.GetFieldBool("vsync");
  double values[3];
  const char* keys[3] = {"width", "height", "refresh_rate"};
  for (int i = 0; i < 3; ++i) {
    if (!reader.FieldExists(keys[i])) return false;
    values[i] = reader.GetFieldFloat(keys[i]);
  }
  if (!reader.FieldExists("quality")) return false;
  const double quality = reader.GetFieldFloat("quality");
  // Sizes the device could never make, or a full-screen rate of 0 (which frame
  // pacing would divide by), mean the file is damaged.
  for (int i = 0; i < 2; ++i)
    if (!(values[i] >= 1.0 && values[i] < kMaxBackBufferSide + 1.0)) return false;
  if (!(values[2] >= 0.0 && values[2] < 1000.0)) return false;
  settings->width = static_cast<uint32_t>(values[0]);
  settings->height = static_cast<uint32_t>(values[1]);
  settings->refresh_rate = static_cast<uint32_t>(values[2]);
  if (settings->fullscreen && settings->refresh_rate == 0) return false;
  // Clamping keeps the int cast in range; NaN ends as 1e9 (fmin returns its other operand), which
  // stores quality 2, and 1.9 truncates to option 1, storing 4.
  settings->SetQualityLevel(static_cast<int>(std::fmax(-1e9, std::fmin(1e9, std::trunc(quality)))));
  return true;
}

}  // namespace

bool ParseDisplaySettings(DisplaySettings* settings, const std::string& text, const std::string& chunkName) {
  LuaTableReader reader;
  // A reader without a Lua state reads nothing.
  if (!reader.State()) return false;
  // The reader stops a script that runs away.
  const bool ran = reader.RunBuffer(text.data(), text.size(), chunkName.c_str());
  if (!ran) return false;
  // PushGlobal leaves the value pushed whatever it is.
  const bool notTable = reader.PushGlobal("Display_Settings");
  // Pop runs on every path after PushGlobal, so the stack stays balanced even when the global is
  // not a table.
  const bool ok = !notTable && ReadSettingsTable(settings, reader);
  reader.Pop();
  return ok;
}

bool ReadDisplaySettings(DisplaySettings* settings, const std::string& path) {
  std::string content;
  // Any result other than a full read, missing file or refused file alike, keeps the caller on the
  // defaults.
  if (ReadUserFile(path, kDisplaySettingsFile, content) != UserFileRead::kRead) return false;
  if (content.empty()) return false;
  // The chunk name is at most the path's first 1024 characters.
  return ParseDisplaySettings(settings, content, path.substr(0, 1024));
}

std::string FormatDisplaySettings(const DisplaySettings& s) {
  // Seven numbers of at most 11 characters each plus the fixed text fit in 512 bytes; quality is
  // written as the option index 0..2, which the reader maps back through SetQualityLevel.
  char text[512];
  std::snprintf(text, sizeof text,
                "Display_Settings =\n{\n\tadapter_num = %d;\n\tfullscreen = %s;\n\tvsync = %s;\n\twidth = %d;\n"
                "\theight = %d;\n\trefresh_rate = %d;\n\tquality = %d;\n};",
                static_cast<int>(s.adapter_num), s.fullscreen ? "true" : "false", s.vsync ? "true" : "false",
                static_cast<int>(s.width), static_cast<int>(s.height), static_cast<int>(s.refresh_rate),
                s.GetQualityLevel());
  return text;
}

bool WriteDisplaySettings(const DisplaySettings& settings, const std::string& path) {
  if (path.empty()) return false;
  const std::string text = FormatDisplaySettings(settings);
  if (!platform::WriteFileDurably(path, text.data(), text.size())) {
    // The path goes through NameInMessage before it is printed.
    std::printf("Could not write %s\n", platform::NameInMessage(path).c_str());
    return false;
  }
  return true;
}
