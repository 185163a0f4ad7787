/*
 * Runs the hear-yourself path: each monitor pulls its player's microphone through a
 * gain-controlled chain, scales the samples by that player's monitor volume and writes them to the
 * microphone device's playback ring. The monitors, volumes, mute state and live-monitor count
 * share one state. The capture thread calls UpdateMicMonitors each pass, and the main thread
 * creates and destroys monitors, both under the monitor lock. Volumes are atomics read on every
 * Update, so volume changes and muting take effect on the next pass without the lock.
 */
#include "audio/mic_monitor.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "audio/audio_source.h"
#include "audio/mic_device.h"
#include "audio/named_lock.h"
#include "audio/new_mic.h"

namespace Audio {

namespace {

NamedLock& MonitorLock() {
  static NamedLock* lock = new NamedLock("microphone_mutex");
  return *lock;
}
using Guard = std::lock_guard<NamedLock>;

// saved holds the volumes from before MuteMicMonitoring. count mirrors how many monitors exist, so
// a capture pass can read it without the lock.
struct MonitorState {
  std::unique_ptr<MicMonitor> monitors[2];
  std::atomic<float> volume[2] = {0.0f, 0.0f};
  float saved[2] = {0.0f, 0.0f};
  std::atomic<bool> muted{false};
  std::atomic<bool> started{false};
  std::atomic<int> count{0};
};

MonitorState& State() {
  // Never destroyed: the capture thread may update monitors while the process ends.
  static MonitorState* state = new MonitorState;
  return *state;
}

// Any player other than 1 uses slot 0; for example, player 5 reads and writes slot 0's volume and
// monitor.
int Slot(int player) { return player == 1 ? 1 : 0; }

}  // namespace

void LockMicMonitors() { MonitorLock().lock(); }
void UnlockMicMonitors() { MonitorLock().unlock(); }

MicMonitor::MicMonitor(int player) : player_(player), output_(kOutputCapacity, 0) {
  auto* adaptor = new MicAdaptor(player);
  auto* pitchUp = new PitchUpSource(adaptor, kChainCapacity, 1.0f);
  autoGain_ = new AutoGainSource(pitchUp, kChainCapacity);
  chain_.reset(autoGain_);
  GetMicDevice(player_).SetMonitoring(true);
}

MicMonitor::~MicMonitor() { GetMicDevice(player_).SetMonitoring(false); }

void MicMonitor::Update(float dt) {
  chain_->Update(dt);
  // count_ is zero on entry, so n is the chain's block size capped at the buffer's capacity.
  const uint32_t n = std::min<uint32_t>(chain_->GetNumSamples(), kOutputCapacity - count_);
  NewMicFactory* factory = GetMicFactory();
  // Called only for its effect: on a NewMicUniversal, this takes a pending lost flag and refreshes
  // the devices.
  if (NewMic* mic = factory ? factory->GetMic(player_) : nullptr) mic->IsOpen();
  const float* in = chain_->GetSamples();
  const float volume = State().volume[Slot(player_)].load();
  for (uint32_t i = 0; i < n; ++i) {
    const float x = std::clamp(in[i], -1.0f, 1.0f);
    // The clamp keeps the product inside int16: a sample of 0.5 at volume 0.7 gives 11468.45,
    // stored as 11468.
    output_[count_++] = static_cast<int16_t>(x * 32767.0f * volume);
  }
  GetMicDevice(player_).WritePlayback(output_.data(), count_);
  count_ = 0;
}

float MicMonitor::GetMeanSquare() const { return autoGain_->GetMeanSquare(); }

void StartMicMonitoring(int count) {
  MonitorState& s = State();
  {
    Guard lock(MonitorLock());
    for (int p = 0; p < std::min(count, 2); ++p) {
      // Existing monitors are kept, so a repeated call only fills empty slots, and count grows
      // only by the new ones.
      if (!s.monitors[p]) {
        s.monitors[p] = std::make_unique<MicMonitor>(p);
        s.count.fetch_add(1);
      }
    }
  }
  // Profile volumes run 0..10, so the default 7 becomes 0.7.
  SetMicMonitorVolume(0, static_cast<float>(GetProfileMicVolume(0)) * 0.1f);
  SetMicMonitorVolume(1, static_cast<float>(GetProfileMicVolume(1)) * 0.1f);
  s.started.store(true);
}

void StopMicMonitoring() {
  MonitorState& s = State();
  Guard lock(MonitorLock());
  for (auto& m : s.monitors) m.reset();
  s.count.store(0);
  s.started.store(false);
}

bool IsMicMonitoringStarted() { return State().started.load(); }

void SetMicMonitorVolume(int player, float volume) {
  // Anything not above 0 (NaN too) is silence.
  const float v = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
  State().volume[Slot(player)].store(v);
  GetMicDevice(Slot(player)).SetVolume(v);
}

float GetMicMonitorVolume(int player) { return State().volume[Slot(player)].load(); }

float GetMicMonitorLevel(int player) {
  MonitorState& s = State();
  Guard lock(MonitorLock());
  const int p = Slot(player);
  // A muted or zero-volume player reads a level of 0 even while its monitor runs.
  if (!s.monitors[p] || !(s.volume[p].load() > 0.0f)) return 0.0f;
  return s.monitors[p]->GetMeanSquare();
}

void MuteMicMonitoring() {
  MonitorState& s = State();
  // A second mute returns here, so saved is never overwritten with the zeros stored below.
  if (s.muted.load()) return;
  for (int p = 0; p < 2; ++p) {
    s.saved[p] = s.volume[p].load();
    s.volume[p].store(0.0f);
    GetMicDevice(p).FillSilence();
  }
  s.muted.store(true);
}

void UnmuteMicMonitoring() {
  MonitorState& s = State();
  if (!s.muted.load()) return;
  s.muted.store(false);
  for (int p = 0; p < 2; ++p) s.volume[p].store(s.saved[p]);
}

bool IsMicMonitoringMuted() { return State().muted.load(); }

int GetMicMonitorCount() { return State().count.load(); }

void UpdateMicMonitors(float dt) {
  MonitorState& s = State();
  Guard lock(MonitorLock());
  for (auto& m : s.monitors) {
    if (m) m->Update(dt);
  }
}

}  // namespace Audio
