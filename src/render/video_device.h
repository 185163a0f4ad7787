// The display side's life: start-up, the drawing device with its present
// settings and texture filtering, resets for new settings, the emulated lost
// device and shut-down.
//
// GL never loses its device. So that the main loop's lost-and-reset path stays
// alive, the device counts as lost while a full-screen window is minimised,
// and needs a reset once it is restored; tests can force a loss.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/render_context.h"
#include "render/display_settings.h"

// Results of TestCooperativeLevel.
enum class DeviceStatus { Ok, Lost, NotReset };

// The backend the next InitVideo uses, chosen by the program (borrowed; it
// must outlive the video side). Null, the default, is no display at all.
void SetDisplayBackend(platform::DisplayBackend* backend);
platform::DisplayBackend& GetDisplayBackend();

// Start-up: the settings object, the display list, the settings file (or the
// defaults) and the device, with the fatal messages shown. False means the
// video side could not start (the quit message is then posted).
bool InitVideo();
// Releases the device and the settings; always true.
bool ShutdownVideo();
DisplaySettings* GetDisplaySettings();

// Creates the device for the current settings, once more with the defaults
// when refused; shows the device message when that fails too (or, with
// showMessages, when the video side cannot start).
bool CreateVideoDevice(bool showMessages);
DeviceStatus TestCooperativeLevel();
// Re-applies the current setup after a loss. True on success; on failure the
// device stays lost and the main loop tries again.
bool ResetVideoDevice();
// Applies the settings object's choice on the adapter in use.
bool ResetDeviceForDisplaySettings();
// For the graphics options screen: applies the settings object's choice. On
// failure the previous working choice is put back (then the defaults, then a
// 640x480 window) and false is returned; the settings object then holds what
// runs.
bool ApplyDisplaySettings();

struct TextureFilter {
  bool anisotropic = false;
  float maxAnisotropy = 1.0f;
};
// Filtering for a stored quality (2, 4 or 7) on a device with these caps.
TextureFilter TextureFilterForQuality(uint32_t quality, const platform::RenderCaps& caps);
void ApplyTextureFilterQuality(const platform::RenderCaps& caps, const DisplaySettings& settings);
// Swap interval for the settings: 0 on a one-processor machine or without vsync.
int SwapIntervalFor(const DisplaySettings& settings, uint32_t processorCount);

// For frame pacing: full-screen play and the rate the screen really runs at
// (60 when unknown).
bool IsVideoFullscreen();
uint32_t GetVideoRefreshRate();

// Writes "DisplaySettings.lua" into the per-user folder.
bool SaveDisplaySettings();

// Tests: the next TestCooperativeLevel reports a lost device.
void ForceDeviceLost();
// Tests: forgets that the defaults were tried (once per process otherwise).
void ResetVideoProcessState();

// The fatal texts in the user's language.
const char* DeviceCreationFailedText(int language);
const char* NoCompatibleHardwareText(int language);
