/*
 * Turns audio-device events into three counters in two steps. A state change sets one pending
 * flag, and a later change of the default render device turns each pending flag into one count and
 * clears it. Every entry point takes the single mutex in a process-wide state, and shell events do
 * both steps under one lock. Tests can replace the source of the device id that removals are
 * matched against, and can reset everything.
 */
#include "app/endpoint_notifications.h"

#include <cstdio>
#include <mutex>

#include "platform/audio_output.h"
#include "platform/shell.h"

namespace {

// Pending flags wait for a default change. The counters only rise until a reset.
struct EndpointState {
  std::mutex mutex;
  bool notPresent = false;
  bool active = false;
  bool unplugged = false;
  uint32_t notPresentCount = 0;
  uint32_t activeCount = 0;
  uint32_t unpluggedCount = 0;
  bool registered = false;
  uint32_t (*ownDevice)() = nullptr;
};

EndpointState& State() {
  static EndpointState state;
  return state;
}

// Copies the source pointer under the lock and calls it after releasing the lock, so the source
// never runs while the mutex is held.
uint32_t OwnOutputDevice() {
  EndpointState& s = State();
  uint32_t (*source)();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    source = s.ownDevice;
  }
  return source ? source() : platform::AudioOutputDeviceId();
}

}  // namespace

bool RegisterEndpointNotifications() {
  EndpointState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.registered = true;
  return true;
}

bool UnregisterEndpointNotifications() {
  EndpointState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.registered = false;
  return true;
}

namespace {

// The caller holds the mutex. Only the not-present flag is cleared first, so a pending active or
// unplugged flag survives a later state change, while a pending not-present is dropped by any
// other state.
void StateChangedLocked(EndpointState& s, uint32_t newState) {
  s.notPresent = false;
  if (newState == kEndpointStateActive)
    s.active = true;
  else if (newState == kEndpointStateNotPresent)
    s.notPresent = true;
  else if (newState == kEndpointStateUnplugged)
    s.unplugged = true;
}

void DefaultChangedLocked(EndpointState& s, EndpointFlow flow) {
  // Capture changes return early and leave every pending flag waiting for a render change.
  if (flow != EndpointFlow::Render) return;
  if (s.notPresent) {
    ++s.notPresentCount;
    s.notPresent = false;
  }
  if (s.active) {
    ++s.activeCount;
    s.active = false;
  }
  if (s.unplugged) {
    ++s.unpluggedCount;
    s.unplugged = false;
  }
}

// One device event is a state change and a default change together: taken as
// one step, so events arriving together are each counted.
void DeviceEvent(uint32_t newState) {
  EndpointState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  StateChangedLocked(s, newState);
  DefaultChangedLocked(s, EndpointFlow::Render);
}

}  // namespace

void OnEndpointStateChanged(uint32_t newState) {
  EndpointState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  StateChangedLocked(s, newState);
}

void OnDefaultEndpointChanged(EndpointFlow flow) {
  EndpointState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  DefaultChangedLocked(s, flow);
}

void OnAudioDeviceEvent(const platform::ShellEvent& event) {
  if (event.isCapture) return;
  if (event.type == platform::ShellEventType::AudioDeviceRemoved) {
    // Removal events carry the id of an open device; a device we never opened
    // going away is no concern of ours.
    uint32_t own = OwnOutputDevice();
    // Zero means no device is open, so no removal matches.
    if (own == 0 || event.deviceId != own) return;
    printf("audio output device lost\n");
    DeviceEvent(kEndpointStateUnplugged);
  } else if (event.type == platform::ShellEventType::AudioDeviceAdded) {
    DeviceEvent(kEndpointStateActive);
  }
}

uint32_t EndpointNotPresentCount() {
  EndpointState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.notPresentCount;
}

uint32_t EndpointActiveCount() {
  EndpointState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.activeCount;
}

uint32_t EndpointUnpluggedCount() {
  EndpointState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.unpluggedCount;
}

void RaiseEndpointNotPresentCount() {
  EndpointState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  ++s.notPresentCount;
}

void SetOwnOutputDeviceIdSource(uint32_t (*source)()) {
  EndpointState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.ownDevice = source;
}

// Leaves the registered flag as it is.
void ResetEndpointNotifications() {
  EndpointState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.notPresent = s.active = s.unplugged = false;
  s.notPresentCount = s.activeCount = s.unpluggedCount = 0;
  s.ownDevice = nullptr;
}
