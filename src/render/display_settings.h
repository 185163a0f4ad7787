// The player's display choice, the displays it is chosen from, and the file
// "DisplaySettings.lua" in the per-user folder that keeps it.
//
// A display (monitor) stands in for a graphics adapter. Every display the
// system reports is listed, in its order, also one without a usable mode (its
// mode list is then empty), so an adapter number is both the position in the
// list and the display's own number.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/input_source.h"
#include "platform/render_context.h"

struct DisplayMode {
  uint32_t refreshRate = 0;  // Hz
  uint32_t width = 0;
  uint32_t height = 0;
  platform::DisplayFormat format = platform::DisplayFormat::Unknown;
};

struct DisplayAdapter {
  uint32_t ordinal = 0;
  std::string description;
  std::vector<DisplayMode> modes;  // refresh rate ascending, then pixel count ascending
};

// Lowest mode height and refresh rate the game offers.
constexpr uint32_t kMinModeHeight = 600;
constexpr uint32_t kMinRefreshRate = 60;
// Displays report 59.94 Hz as 59; that is the same screen as 60.
constexpr uint32_t kLowestAcceptedRefreshRate = 59;
// A mode whose refresh rate the system does not know is listed at this rate.
constexpr uint32_t kAssumedRefreshRate = 60;
// Sizes outside this range in the settings file mean the file is damaged.
constexpr uint32_t kMaxBackBufferSide = 16384;

class DisplaySettings {
 public:
  std::vector<DisplayAdapter> adapters;
  uint32_t adapter_num = 0;
  bool fullscreen = false;
  bool vsync = true;
  uint32_t width = 800;  // back buffer in full screen; window client size when windowed
  uint32_t height = 600;
  uint32_t refresh_rate = 0;
  platform::DisplayFormat format = platform::DisplayFormat::X8R8G8B8;
  uint32_t quality = 2;  // stored 2, 4 or 7
  uint32_t multisampleType = 0;

  // Distinct refresh rates of the adapter, ascending; returns the count.
  uint32_t ListRefreshRates(uint32_t adapter, std::vector<uint32_t>* out) const;
  // (width, height) of every mode at that rate, in list order; returns the count.
  uint32_t ListModesAtRefreshRate(uint32_t adapter, uint32_t refreshRate,
                                  std::vector<std::pair<uint32_t, uint32_t>>* out) const;
  // The first mode at the rate that is portrait (orientation 0), landscape (1)
  // or either (other values); 800 x 600 when none is.
  void GetModeSize(uint32_t* width, uint32_t* height, uint32_t adapter, uint32_t refreshRate, int orientation) const;
  bool HasMode(uint32_t adapter, uint32_t width, uint32_t height, uint32_t refreshRate) const;
  // Windowed 640 x 480 on that adapter, vsync on, quality option 0.
  void SetWindowedFallback(uint32_t adapter);
  // Option index 1 stores 4, 2 stores 7, anything else 2.
  void SetQualityLevel(int option);
  // Stored above 4 gives 2, 3 or 4 gives 1, anything else 0.
  int GetQualityLevel() const;

  const DisplayAdapter* Adapter(uint32_t adapter) const {
    return adapter < adapters.size() ? &adapters[adapter] : nullptr;
  }
};

// Lists the displays and their usable modes. False only when the video side
// cannot start at all.
bool EnumerateDisplayAdapters(DisplaySettings* settings, platform::DisplayBackend& backend);
// Full screen on adapter 0 in the desktop's mode when listed, else the first
// mode of the desktop's orientation, else the first mode; windowed 640 x 480
// when adapter 0 has no usable mode at all.
void SetDefaultDisplaySettings(DisplaySettings* settings, platform::DisplayBackend& backend);
// The file the game writes is some 130 bytes; 16 KB leaves room for a
// player's comments and still refuses a file that is no settings file.
inline constexpr jynDisk::FileKind kDisplaySettingsFile{"display settings file", 16u * 1024};
// True only when all seven keys were read and make sense; settings may be
// partly changed on false (the caller then chooses the defaults). Only a
// plain file of at most kDisplaySettingsFile's size is read (ReadUserFile).
bool ReadDisplaySettings(DisplaySettings* settings, const std::string& path);
bool ParseDisplaySettings(DisplaySettings* settings, const std::string& text, const std::string& chunkName);
// The file's exact text.
std::string FormatDisplaySettings(const DisplaySettings& settings);
// Written to a temporary file beside it, checked and renamed over the old one;
// false when any step fails (the old file is then untouched).
bool WriteDisplaySettings(const DisplaySettings& settings, const std::string& path);
// The settings file's path in the per-user folder; "" when there is no such folder.
std::string DisplaySettingsPath();
// True unless the display's rectangle is taller than wide.
bool IsAdapterMonitorLandscape(platform::DisplayBackend& backend, uint32_t adapter);
