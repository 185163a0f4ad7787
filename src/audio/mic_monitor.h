// Hear-yourself monitoring: while a song is sung, each player's voice goes back
// out through that microphone's playback ring, scaled by the player's monitor
// volume. The capture thread updates the monitors; the main thread starts, stops,
// mutes and reads the level meter.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Audio {

class AudioSource;
class AutoGainSource;

class MicMonitor {
 public:
  static constexpr uint32_t kOutputCapacity = 132300;  // samples
  static constexpr unsigned kChainCapacity = 16384;    // samples

  // Builds the chain over the player's microphone and switches the device's
  // monitoring on; the destructor switches it off (which silences the ring).
  explicit MicMonitor(int player);
  ~MicMonitor();

  void Update(float dt);
  float GetMeanSquare() const;

 private:
  int player_;
  std::vector<int16_t> output_;
  uint32_t count_ = 0;
  std::unique_ptr<AudioSource> chain_;
  AutoGainSource* autoGain_;  // the chain's head
};

void StartMicMonitoring(int count);
void StopMicMonitoring();
bool IsMicMonitoringStarted();

void SetMicMonitorVolume(int player, float volume);
float GetMicMonitorVolume(int player);
float GetMicMonitorLevel(int player);

void MuteMicMonitoring();
void UnmuteMicMonitoring();
bool IsMicMonitoringMuted();

int GetMicMonitorCount();
// Capture thread: every existing monitor in player order.
void UpdateMicMonitors(float dt);

// The monitors' lock ("microphone_mutex").
void LockMicMonitors();
void UnlockMicMonitors();

}  // namespace Audio
