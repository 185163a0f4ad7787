// Audio-endpoint notifications: what happened to the audio devices while the
// game runs, kept in three counters the video system reads on the main thread.
//
// The notifications only record; all reaction lives in the video system. The
// shell's audio-device events arrive here through OnAudioDeviceEvent; only our
// own output device counts, so plugging other devices in or out changes nothing.
//
// Threads: the event handlers and the counters may be used from any thread;
// they share one mutex.
#pragma once

#include <cstdint>

namespace platform {
struct ShellEvent;
}

// Device states, as the endpoint reports them.
constexpr uint32_t kEndpointStateActive = 1;
constexpr uint32_t kEndpointStateNotPresent = 4;
constexpr uint32_t kEndpointStateUnplugged = 8;

// Data flows of a default-device change.
enum class EndpointFlow { Render = 0, Capture = 1 };

// Starts listening. Always succeeds on this platform; start-up ignores the result.
bool RegisterEndpointNotifications();
bool UnregisterEndpointNotifications();

// A shell event: a removal of our own output device counts as its unplugging
// followed by a change of the default output device; an addition of an output
// device as an activation. Capture devices and other devices do nothing.
void OnAudioDeviceEvent(const platform::ShellEvent& event);

// The two steps every notification is made of.
void OnEndpointStateChanged(uint32_t newState);
void OnDefaultEndpointChanged(EndpointFlow flow);

uint32_t EndpointNotPresentCount();
uint32_t EndpointActiveCount();
uint32_t EndpointUnpluggedCount();
// A hung video decoder counts as a lost device.
void RaiseEndpointNotPresentCount();

// The id of the game's own output device, for matching removals (default: the
// platform's audio output). Tests may replace it; null restores the default.
void SetOwnOutputDeviceIdSource(uint32_t (*source)());

// Back to zero counters and no pending state (tests).
void ResetEndpointNotifications();
