/*
 * Keeps the drawing device and the display settings in one process-wide state and takes them
 * through start-up, resets and shut-down. InitVideo makes the settings and calls
 * CreateVideoDevice, which builds a window setup from the settings, falls back to the defaults
 * once per process, and hands the device to the 2D layer. ApplyDisplaySettings and
 * ResetVideoDevice reset the existing device through ResetWith, which then sends screen size,
 * viewport, projection, filtering and blend mode again. TestCooperativeLevel emulates loss, and a
 * lost device reports NotReset until a reset succeeds. Every backend call goes through
 * GetDisplayBackend.
 */
#include "render/video_device.h"

#include <cstdio>

#include "app/fatal_messages.h"
#include "app/input.h"
#include "app/shell.h"
#include "render/renderer2d.h"

namespace {

// ResetDeviceForDisplaySettings starts this timer after every attempt, whether the reset worked or
// not.
constexpr float kDisplayResetInputSuppression = 0.2f;  // seconds

// Stands in until the program installs its display: no display system, so
// start-up shows the hardware message rather than drawing nowhere.
class NoDisplay final : public platform::DisplayBackend {
 public:
  bool Start() override { return false; }
  int DisplayCount() override { return 0; }
  std::string DisplayName(int) override { return {}; }
  std::vector<platform::DisplayModeInfo> Modes(int, platform::DisplayFormat) override { return {}; }
  bool DesktopMode(int, platform::DisplayModeInfo*) override { return false; }
  bool DisplayBounds(int, int*, int*) override { return false; }
  platform::RenderDevice* CreateDevice(const platform::WindowSetup&) override { return nullptr; }
  bool ResetDevice(const platform::WindowSetup&) override { return false; }
  void DestroyDevice() override {}
  platform::RenderDevice* Device() override { return nullptr; }
  bool IsWindowMinimised() override { return false; }
  bool SwitchedDisplayMode() override { return false; }
};

// The part of the settings that says what runs: kept from the last setup the
// device accepted, to go back to when a new one is refused.
struct DisplayChoice {
  // Capture and Restore copy exactly these eight fields, so a Restore after a Capture gives back
  // the same choice.
  uint32_t adapter_num, width, height, refresh_rate, quality;
  bool fullscreen, vsync;
  platform::DisplayFormat format;
};

// Shared by every function here through V(). settings is owned: it is made in InitVideo and
// deleted in ShutdownVideo. The device is never deleted here; it goes through the backend's
// DestroyDevice. setup is the setup that last made or reset the device. lost is cleared only by a
// successful create or reset.
struct VideoState {
  platform::DisplayBackend* backend = nullptr;
  DisplaySettings* settings = nullptr;
  platform::RenderDevice* device = nullptr;
  platform::WindowSetup setup;
  DisplayChoice applied{};
  uint32_t adapterInUse = 0;
  bool defaultsTried = false;  // once per process
  bool lost = false;
  bool forceLost = false;
};

// A function-local static, made on first use and alive for the whole process.
VideoState& V() {
  static VideoState state;
  return state;
}

DisplayChoice Capture(const DisplaySettings& s) {
  return DisplayChoice{s.adapter_num, s.width, s.height, s.refresh_rate, s.quality, s.fullscreen, s.vsync, s.format};
}

void Restore(DisplaySettings* s, const DisplayChoice& c) {
  s->adapter_num = c.adapter_num;
  s->width = c.width;
  s->height = c.height;
  s->refresh_rate = c.refresh_rate;
  s->quality = c.quality;
  s->fullscreen = c.fullscreen;
  s->vsync = c.vsync;
  s->format = c.format;
}

// A windowed setup asks for refresh rate 0. For example, a window at 1280x720 with refresh_rate 75
// gives refreshRate 0, while the same settings full screen give 75.
platform::WindowSetup SetupFrom(const DisplaySettings& s) {
  platform::WindowSetup setup;
  setup.display = static_cast<int>(s.adapter_num);
  setup.fullscreen = s.fullscreen;
  setup.width = static_cast<int>(s.width);
  setup.height = static_cast<int>(s.height);
  setup.refreshRate = s.fullscreen ? s.refresh_rate : 0;
  setup.swapInterval = SwapIntervalFor(s, GetShellProcessorCount());
  return setup;
}

void ShowDeviceMessage() { ShowFatalErrorMessage(DeviceCreationFailedText(UserLanguage())); }

// Everything the 2D layer needs to know after the device was made or reset.
void HandDeviceToLayer() {
  VideoState& v = V();
  const platform::RenderCaps caps = v.device->Caps();
  SetRenderDevice(v.device);
  SetScreenSize(static_cast<uint32_t>(v.device->BackBufferWidth()),
                static_cast<uint32_t>(v.device->BackBufferHeight()));
  SetMaxTextureSize(static_cast<uint32_t>(caps.maxTextureWidth), static_cast<uint32_t>(caps.maxTextureHeight));
  SetPow2TexturesOnly(caps.pow2TexturesOnly);
  SetSamplerCount(1);
  ApplyTextureFilterQuality(caps, *v.settings);
}

void AfterReset() {
  VideoState& v = V();
  SetScreenSize(static_cast<uint32_t>(v.device->BackBufferWidth()),
                static_cast<uint32_t>(v.device->BackBufferHeight()));
  SetViewport(0, 0, v.device->BackBufferWidth(), v.device->BackBufferHeight());
  SetScreenProjection(IsWideScreen());
  ApplyTextureFilterQuality(v.device->Caps(), *v.settings);
  // The layer's blend cache survives a reset: go through another mode so the
  // current one is sent again.
  const int mode = GetBlendMode();
  // Mode 0 sends 1 and then 0; any other mode sends 0 and then itself. Either way the cache ends
  // on the mode it had.
  SetBlendMode(mode == 0 ? 1 : 0);
  SetBlendMode(mode);
}

bool ResetWith(const platform::WindowSetup& setup) {
  VideoState& v = V();
  // No device counts as a failed reset. On failure v.setup is left alone, so ResetVideoDevice
  // later retries the last setup that worked.
  if (!v.device || !v.backend->ResetDevice(setup)) {
    v.lost = true;
    return false;
  }
  v.setup = setup;
  v.lost = false;
  AfterReset();
  return true;
}

}  // namespace

void SetDisplayBackend(platform::DisplayBackend* backend) { V().backend = backend; }

platform::DisplayBackend& GetDisplayBackend() {
  static NoDisplay none;
  // With no backend installed, every call falls through to the static NoDisplay, which refuses
  // everything.
  return V().backend ? *V().backend : none;
}

DisplaySettings* GetDisplaySettings() { return V().settings; }

int SwapIntervalFor(const DisplaySettings& settings, uint32_t processorCount) {
  // One processor always gets 0, even with vsync on. Two or more get 1 with vsync and 0 without.
  if (processorCount < 2) return 0;
  return settings.vsync ? 1 : 0;
}

TextureFilter TextureFilterForQuality(uint32_t quality, const platform::RenderCaps& caps) {
  TextureFilter filter;
  // Only qualities 4 and 7 filter anisotropically; any other quality returns the defaults (off,
  // level 1). For example, quality 7 with a device maximum of 12 picks 8, and with 1.5 it finds no
  // level and stays at 1.
  if (quality != 4 && quality != 7) return filter;
  filter.anisotropic = caps.anisotropy;
  if (quality == 4) {
    filter.maxAnisotropy = caps.maxAnisotropy >= 2.0f ? 2.0f : 1.0f;
  } else {
    for (float level : {16.0f, 8.0f, 4.0f, 2.0f}) {
      if (caps.maxAnisotropy >= level) {
        filter.maxAnisotropy = level;
        break;
      }
    }
  }
  // Without anisotropic filtering the device filters linearly whatever the level says.
  if (!filter.anisotropic) filter.maxAnisotropy = 1.0f;
  return filter;
}

void ApplyTextureFilterQuality(const platform::RenderCaps& caps, const DisplaySettings& settings) {
  const TextureFilter filter = TextureFilterForQuality(settings.quality, caps);
  SetMipFilterType(2);  // linear between mip levels, once mipmapping is on
  SetMaxAnisotropy(filter.maxAnisotropy);
  DisableScissor();
}

bool InitVideo() {
  VideoState& v = V();
  platform::DisplayBackend& backend = GetDisplayBackend();
  // Any settings left from an earlier InitVideo are freed before new ones are made.
  delete v.settings;
  v.settings = new DisplaySettings;
  if (!EnumerateDisplayAdapters(v.settings, backend)) {
    ShowFatalErrorMessage(NoCompatibleHardwareText(UserLanguage()));
    return false;
  }
  const std::string path = DisplaySettingsPath();
  // An empty path or an unreadable file both lead to the defaults.
  if (path.empty() || !ReadDisplaySettings(v.settings, path)) SetDefaultDisplaySettings(v.settings, backend);
  return CreateVideoDevice(true);
}

bool CreateVideoDevice(bool showMessages) {
  VideoState& v = V();
  platform::DisplayBackend& backend = GetDisplayBackend();
  // Without settings there is nothing to build a setup from, so this fails without a message.
  if (!v.settings) return false;
  if (!backend.Start()) {
    if (showMessages) ShowDeviceMessage();
    return false;
  }
  // Making a device destroys the one before it, also when making fails: nothing
  // may keep drawing into it.
  if (v.device) {
    if (GetRenderDevice() == v.device) SetRenderDevice(nullptr);
    v.device = nullptr;
  }
  platform::RenderDevice* device = nullptr;
  platform::WindowSetup setup;
  // Runs at most twice. The first refusal switches to the defaults, unless defaults were already
  // tried in this process; in that case the message is shown right away and false is returned.
  for (;;) {
    setup = SetupFrom(*v.settings);
    device = backend.CreateDevice(setup);
    if (device) break;
    if (v.defaultsTried) {
      ShowDeviceMessage();
      return false;
    }
    std::printf("The display settings were refused; trying the defaults\n");
    v.defaultsTried = true;
    SetDefaultDisplaySettings(v.settings, backend);
  }
  v.device = device;
  v.setup = setup;
  // Records the adapter and the accepted choice that ApplyDisplaySettings falls back to.
  v.adapterInUse = v.settings->adapter_num;
  v.applied = Capture(*v.settings);
  v.lost = false;
  HandDeviceToLayer();
  return true;
}

bool ShutdownVideo() {
  VideoState& v = V();
  if (GetRenderDevice() == v.device) SetRenderDevice(nullptr);
  // DestroyDevice is called only when a device exists, so a second ShutdownVideo does nothing to
  // the backend.
  if (v.device) GetDisplayBackend().DestroyDevice();
  v.device = nullptr;
  delete v.settings;
  v.settings = nullptr;
  v.lost = false;
  return true;
}

DeviceStatus TestCooperativeLevel() {
  VideoState& v = V();
  // Without a device the status is always Lost, never NotReset.
  if (!v.device) return DeviceStatus::Lost;
  // A forced loss is reported once and then cleared. lost stays set, so the next calls say
  // NotReset until a reset.
  if (v.forceLost) {
    v.forceLost = false;
    v.lost = true;
    return DeviceStatus::Lost;
  }
  // Only a full-screen window counts as lost when minimised; a minimised window keeps status Ok.
  if (v.setup.fullscreen && GetDisplayBackend().IsWindowMinimised()) {
    v.lost = true;
    return DeviceStatus::Lost;
  }
  return v.lost ? DeviceStatus::NotReset : DeviceStatus::Ok;
}

// Re-applies v.setup, the last setup the device accepted, not the current settings.
bool ResetVideoDevice() { return ResetWith(V().setup); }

bool ResetDeviceForDisplaySettings() {
  VideoState& v = V();
  if (!v.settings) return false;
  const bool reset = ResetWith(SetupFrom(*v.settings));
  // The button that confirmed the change must not act again, on the new
  // screen or, when the change failed, once the main loop has reset the device.
  SetInputSuppressionTimer(kDisplayResetInputSuppression);
  // The adapter in use and the applied choice change only on success. After a failure they still
  // name what last ran.
  if (!reset) return false;
  v.adapterInUse = v.settings->adapter_num;
  v.applied = Capture(*v.settings);
  return true;
}

// One GL context serves every display: a change of adapter moves the window
// and re-applies the mode, so no device resource has to be made again.
bool ApplyDisplaySettings() {
  VideoState& v = V();
  if (!v.settings || !v.device) return false;
  // Tries the new choice, then the previous applied one, then the defaults, then the windowed
  // fallback. Only the first success returns true. A later success returns false, so the options
  // screen learns its choice was refused. Each success updates v.applied itself.
  if (ResetDeviceForDisplaySettings()) return true;
  std::printf("The display settings could not be applied; going back to the previous ones\n");
  Restore(v.settings, v.applied);
  if (ResetDeviceForDisplaySettings()) return false;
  SetDefaultDisplaySettings(v.settings, GetDisplayBackend());
  if (ResetDeviceForDisplaySettings()) return false;
  v.settings->SetWindowedFallback(0);
  if (!ResetDeviceForDisplaySettings()) {
    // Nothing took: the device stays lost and the main loop resets it to what
    // ran last, so the settings (shown, and saved on exit) must say that.
    Restore(v.settings, v.applied);
  }
  return false;
}

// False while there is no device, whatever the last setup said.
bool IsVideoFullscreen() { return V().device && V().setup.fullscreen; }

uint32_t GetVideoRefreshRate() {
  VideoState& v = V();
  uint32_t hz = 0;
  // The setup's rate is used only when full screen really switched the display mode; otherwise the
  // display's desktop mode is asked. A rate of 0 from either becomes kAssumedRefreshRate.
  if (v.setup.fullscreen && GetDisplayBackend().SwitchedDisplayMode()) {
    hz = v.setup.refreshRate;
  } else {
    platform::DisplayModeInfo desktop;
    if (GetDisplayBackend().DesktopMode(v.setup.display, &desktop)) hz = desktop.refreshRate;
  }
  return hz ? hz : kAssumedRefreshRate;
}

bool SaveDisplaySettings() {
  // Nothing is written before InitVideo or after ShutdownVideo.
  if (!V().settings) return false;
  return WriteDisplaySettings(*V().settings, DisplaySettingsPath());
}

void ForceDeviceLost() { V().forceLost = true; }

void ResetVideoProcessState() {
  // Leaves the device, setup and settings untouched.
  V().defaultsTried = false;
  V().lost = false;
  V().forceLost = false;
}

// Any language not listed, including an unknown value, gets the English text.
const char* DeviceCreationFailedText(int language) {
  switch (language) {
    case kLangGerman:
      return "Direct3D-Gerät konnte nicht erstellt werden.";
    case kLangSpanish:
      return "Error al crear el dispositivo Direct3D.";
    case kLangFrench:
      return "La création d'un périphérique Direct3D a échoué.";
    case kLangItalian:
      return "Impossibile creare dispositivo Direct3D.";
    case kLangDutch:
      return "Kan Direct3D-apparaat niet aanmaken.";
    case kLangPolish:
      return "Nie udało się utworzyć urządzenia Direct3D.";
    case kLangPortuguese:
      return "Falha ao criar o dispositivo Direct3D.";
    case kLangRussian:
      return "Ошибка при создании устройства Direct3D.";
    default:
      return "Failed to create the Direct3D device.";
  }
}

const char* NoCompatibleHardwareText(int language) {
  switch (language) {
    case kLangGerman:
      return "Keine kompatible 3D-Hardware vorhanden.";
    case kLangSpanish:
      return "No se ha encontrado ningún hardware 3D compatible.";
    case kLangFrench:
      return "Aucune carte 3D compatible n'a été trouvée.";
    case kLangItalian:
      return "Impossibile trovare una periferica 3D compatibile.";
    case kLangDutch:
      return "Kan geen geschikte 3D hardware vinden.";
    case kLangPolish:
      return "Nie odnaleziono żadnego kompatybilnego sprzętu 3D.";
    case kLangPortuguese:
      return "Impossível encontrar um hardware 3D compatível.";
    case kLangRussian:
      return "Не обнаружено устройство с поддержкой 3D.";
    default:
      return "Could not find any compatible 3D hardware.";
  }
}
