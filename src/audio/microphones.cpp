/*
 * Owns the capture side of the two microphones. A high-priority thread runs one capture pass per
 * period: it polls both devices under a busy flag and marks the microphones lost when a poll
 * fails. Once monitoring has started, the pass also converts each microphone's 16-bit block to
 * floats and feeds the monitors. Main-thread readers get a per-block snapshot taken under the
 * device lock, while reads inside a pass see the block being converted. IsOpen consumes the lost
 * flag by rebuilding the device list and reopening both devices. The busy flag keeps that refresh,
 * the refresh thread and shut-down from closing devices mid-poll.
 */
#include "audio/microphones.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/clock.h"
#include "app/mutex.h"
#include "app/thread.h"
#include "audio/capture_devices.h"
#include "audio/mic_device.h"
#include "audio/mic_monitor.h"
#include "audio/named_lock.h"

namespace Audio {

namespace {

using Guard = std::lock_guard<NamedLock>;

NamedLock& LostLock() {
  static NamedLock* lock = new NamedLock("microphone_lost_mutex");
  return *lock;
}
NamedLock& BusyLock() {
  static NamedLock* lock = new NamedLock("microphone_capture_mutex");
  return *lock;
}
NamedLock& RefreshLock() {
  static NamedLock* lock = new NamedLock("micEnum_mutex");
  return *lock;
}

// Each flag is read or written only with its named lock held. g_refreshDone starts true, so the
// first StartMicRefreshThread does not wait.
bool g_lost = false;          // under LostLock
bool g_busy = false;          // under BusyLock
bool g_refreshDone = true;    // under RefreshLock
std::atomic<int> g_pitchAlgorithm{-1};

// True while this thread runs a capture pass: reads of a microphone then see the
// block being converted rather than the main thread's snapshot.
thread_local bool t_inCapturePass = false;

// Sets the thread-local flag for one pass and clears it on every exit from RunCapturePass.
struct PassScope {
  PassScope() { t_inCapturePass = true; }
  ~PassScope() { t_inCapturePass = false; }
};

// Deleted only by DestroyMicFactory: a process that ends without the game's
// shut-down may still have the capture thread reading it.
MicFactory*& OwnedFactory() {
  static MicFactory* factory = nullptr;
  return factory;
}

// --- the capture thread -------------------------------------------------------

Thread g_captureThread;
std::atomic<bool> g_captureRunning{false};
std::atomic<bool> g_captureStop{false};

uint32_t ProgramMicros() { return GetMicroseconds(); }
void SleepMicros(uint32_t micros) { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }

void CaptureThreadEntry(void*) {
  const CaptureClock clock{&ProgramMicros, &SleepMicros};
  while (!g_captureStop.load()) RunCaptureThreadTurn(clock);
}

Thread g_refreshThread;
bool g_refreshThreadMade = false;

void RefreshThreadEntry(void*) {
  RefreshMicrophones(GetMicFactory(), false);
  Guard lock(RefreshLock());
  g_refreshDone = true;
}

}  // namespace

// --- NewMicUniversal -------------------------------------------------------------

NewMicUniversal::NewMicUniversal(int index)
    : index_(index), pcm_(kCapacity, 0), samples_(kCapacity, 0.0f), snapshot_(kCapacity, 0.0f) {}

void NewMicUniversal::Update(float dt) {
  EnsureOpen();
  const bool open = IsOpen();
  MicDevice& device = GetMicDevice(index_);
  if (open) {
    // The timer advances only while the device is open and is zeroed after each resync, so Resync
    // runs about once per kResyncPeriod of open time.
    resyncTimer_ += dt;
    if (resyncTimer_ > kResyncPeriod) {
      device.Resync();
      resyncTimer_ = 0.0f;
    }
  }
  // The conversion and the main thread's copy take the same lock, so the copy
  // always sees one whole block.
  LockMicDevices();
  count_ = 0;
  if (open) {
    // An odd byte count loses its last byte in the division. The 1/32768 scaling maps 16384 to 0.5
    // and -32768 to -1.0.
    const uint32_t bytes = device.Read(reinterpret_cast<uint8_t*>(pcm_.data()), kCapacity * 2u);
    count_ = bytes / 2u;
    for (unsigned i = 0; i < count_; ++i) samples_[i] = pcm_[i] * 3.0517578e-5f;
  }
  // published_ moves on even when the device is closed, so readers on other threads then take an
  // empty block.
  ++published_;
  UnlockMicDevices();
}

unsigned NewMicUniversal::GetNumSamples() {
  if (t_inCapturePass) return count_;
  // Another thread: take the latest whole block, once per block.
  LockMicDevices();
  // Several calls within one block copy only once; the snapshot stays fixed until the capture
  // thread publishes again.
  if (taken_ != published_) {
    std::memcpy(snapshot_.data(), samples_.data(), count_ * sizeof(float));
    snapshotCount_ = count_;
    taken_ = published_;
  }
  UnlockMicDevices();
  return snapshotCount_;
}

const float* NewMicUniversal::GetSamples() { return t_inCapturePass ? samples_.data() : snapshot_.data(); }

void NewMicUniversal::SetMonitoring(bool on) { GetMicDevice(index_).SetMonitoring(on); }
bool NewMicUniversal::IsMonitoring() { return GetMicDevice(index_).IsMonitoring(); }

bool NewMicUniversal::IsOpen() {
  // The lost flag is read and cleared in one step, so one failed poll causes one refresh. Inside a
  // pass this runs after the busy flag is released, so the refresh's TakeCaptureBusy does not wait
  // on that same pass.
  if (TakeMicrophoneLost()) RefreshMicrophones(GetMicFactory(), true);
  return GetMicDevice(index_).IsOpen();
}

void NewMicUniversal::EnsureOpen() {
  if (!IsOpen()) GetMicDevice(index_).EnsureOpen();
}

void NewMicUniversal::SetVolume(float volume) { GetMicDevice(index_).SetVolume(volume); }
float NewMicUniversal::GetVolume() { return GetMicDevice(index_).GetVolume(); }

// --- the factory -----------------------------------------------------------------

MicFactoryUniversal::MicFactoryUniversal() {
  for (int i = 0; i < 2; ++i) {
    mics_[i] = std::make_unique<NewMicUniversal>(i);
    GetMicDevice(i).SetFormat(44100, 16, 1);
  }
  RebuildCaptureDeviceList();
  // Without a usable saved choice, microphones 0 and 1 take the first two listed capture devices.
  // With only one device listed, microphone 1 is unassigned.
  if (!LoadMicrophoneChoice()) {
    for (int i = 0; i < 2; ++i) {
      if (GetCaptureDeviceCount() > i) {
        GetMicDevice(i).SetDevice(GetCaptureDevice(i));
      } else {
        GetMicDevice(i).SetUnassigned();
      }
    }
  }
}

void MicFactoryUniversal::Update(float dt) {
  for (auto& m : mics_) m->Update(dt);
}

NewMic* MicFactoryUniversal::GetMic(int index) {
  // Only indices 0 and 1 exist; anything else, negatives included, gives null.
  return index == 0 || index == 1 ? mics_[index].get() : nullptr;
}

// Making the monitors' mutex is what taking it the first time does.
void InitMicMutex() {
  LockMicMonitors();
  UnlockMicMonitors();
}

void CreateMicFactory() {
  if (OwnedFactory()) return;
  // The factory is installed before the microphones open and the thread starts, so the first
  // capture pass already finds it.
  OwnedFactory() = new MicFactory;
  SetMicFactory(OwnedFactory());
  for (int i = 0; i < 2; ++i) OwnedFactory()->GetMic(i)->EnsureOpen();
  StartCaptureThread();
}

void DestroyMicFactory() {
  // The thread stops first, so no pass polls, converts or updates monitors during teardown. The
  // busy flag then guards the closing against a refresh still running.
  StopCaptureThread();
  StopMicMonitoring();
  TakeCaptureBusy();
  for (int i = 0; i < 2; ++i) GetMicDevice(i).Close();
  ReleaseCaptureBusy();
  // A factory that another caller installed through SetMicFactory stays installed; only this one
  // is uninstalled before deletion.
  if (GetMicFactory() == OwnedFactory()) SetMicFactory(nullptr);
  delete OwnedFactory();
  OwnedFactory() = nullptr;
}

// --- lost and busy flags, refresh ----------------------------------------------

void SetMicrophoneLost() {
  Guard lock(LostLock());
  g_lost = true;
}

bool TakeMicrophoneLost() {
  Guard lock(LostLock());
  const bool was = g_lost;
  g_lost = false;
  return was;
}

bool TryTakeCaptureBusy() {
  Guard lock(BusyLock());
  // Never blocks: a capture pass that finds the flag taken skips polling for that pass.
  if (g_busy) return false;
  g_busy = true;
  return true;
}

void TakeCaptureBusy() {
  while (!TryTakeCaptureBusy()) std::this_thread::yield();
}

void ReleaseCaptureBusy() {
  Guard lock(BusyLock());
  g_busy = false;
}

void RefreshMicrophones(NewMicFactory*, bool reopen) {
  TakeCaptureBusy();
  RebuildCaptureDeviceList();
  for (int i = 0; i < 2; ++i) GetMicDevice(i).Close();
  // A background refresh passes false and leaves both devices closed; NewMicUniversal::Update
  // reopens them through EnsureOpen on its next call.
  if (reopen) {
    for (int i = 0; i < 2; ++i) GetMicDevice(i).EnsureOpen();
  }
  ReleaseCaptureBusy();
}

void StartMicRefreshThread() {
  for (;;) {
    {
      Guard lock(RefreshLock());
      // Waiting for an earlier refresh and claiming the done flag happen in one locked step, so
      // two callers cannot both start refreshes.
      if (g_refreshDone) {
        g_refreshDone = false;
        break;
      }
    }
    std::this_thread::yield();
  }
  if (g_refreshThreadMade) {
    MutexLock(&g_refreshThread);  // finished: the done flag was set
    MutexDestroy(&g_refreshThread);
    g_refreshThreadMade = false;
  }
  ThreadAttributes attributes;
  std::strncpy(attributes.name, "mic_refresh_thread", sizeof(attributes.name) - 1);
  ThreadAttrInit(&attributes);
  if (ThreadCreate(&g_refreshThread, &attributes, &RefreshThreadEntry, nullptr) != 0) {
    // No thread: refresh here rather than leave the flag cleared for ever.
    std::printf("Failed to start the microphone refresh thread\n");
    RefreshThreadEntry(nullptr);
    return;
  }
  g_refreshThreadMade = true;
}

bool IsMicRefreshDone() {
  Guard lock(RefreshLock());
  return g_refreshDone;
}

// --- saved choice ------------------------------------------------------------------

bool LoadMicrophoneChoice() {
  // With no capture devices the saved names are not read, and the constructor's fallback leaves
  // both microphones unassigned.
  if (GetCaptureDeviceCount() == 0) return false;
  const std::string path = MicrophoneChoicePath();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) text.append(buffer, n);
  std::fclose(f);
  MicrophoneChoice choice;
  if (!ParseMicrophoneChoice(text, &choice)) return false;
  // When both players name the same device, microphone 0 keeps it and microphone 1 is left
  // unassigned.
  if (choice.microphone1 == choice.microphone2) choice.microphone2.clear();
  const std::string* names[2] = {&choice.microphone1, &choice.microphone2};
  for (int i = 0; i < 2; ++i) {
    MicDevice& device = GetMicDevice(i);
    if (names[i]->empty()) {
      device.SetUnassigned();
      continue;
    }
    const int found = FindCaptureDevice(*names[i]);
    if (found >= 0) {
      device.SetDevice(GetCaptureDevice(found));
    } else {
      // Bound by name only, until a device of that name is listed.
      CaptureDevice byName;
      byName.name = *names[i];
      device.SetDevice(byName);
    }
  }
  return true;
}

bool SaveMicrophoneChoice() {
  MicrophoneChoice choice{GetMicDevice(0).GetName(), GetMicDevice(1).GetName()};
  const std::string text = FormatMicrophoneChoice(choice);
  const std::string path = MicrophoneChoicePath();
  // Written beside the old file and renamed over it, so a failed write never
  // leaves a damaged choice behind.
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    std::printf("Failed to write %s\n", path.c_str());
    return false;
  }
  // Both the write and the close are checked, since buffered data may only fail to reach the file
  // at fclose.
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::printf("Failed to write %s\n", path.c_str());
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// --- capture passes and the thread --------------------------------------------------

void RunCapturePass() {
  PassScope scope;
  if (TryTakeCaptureBusy()) {
    const int monitors = GetMicMonitorCount();
    for (int i = 0; i < 2; ++i) {
      // Every poll gets the monitor count. The first failing device marks the microphones lost,
      // and the other device is not polled this pass.
      if (!GetMicDevice(i).Poll(monitors)) {
        SetMicrophoneLost();
        break;
      }
    }
    ReleaseCaptureBusy();
  }
  // Blocks are converted and monitors fed only while monitoring runs, and the factory's Update
  // runs outside the busy flag.
  if (IsMicMonitoringStarted()) {
    if (NewMicFactory* factory = GetMicFactory()) factory->Update(kCaptureStep);
    UpdateMicMonitors(kCaptureStep);
  }
}

uint32_t CaptureSleepMicros(uint32_t t0, uint32_t now) {
  // Unsigned difference: a pass across the clock's wrap is still a short pass.
  const uint32_t elapsed = MicrosecondsBetween(t0, now);
  // Example: t0 = 4294967000 and now = 200 give 496 microseconds elapsed. A pass that took the
  // whole period or longer sleeps 0, so the next pass starts at once.
  return elapsed < kCapturePeriodMicros ? kCapturePeriodMicros - elapsed : 0;
}

void RunCaptureThreadTurn(const CaptureClock& clock) {
  const uint32_t t0 = clock.now();
  RunCapturePass();
  clock.sleepMicros(CaptureSleepMicros(t0, clock.now()));
}

bool StartCaptureThread() {
  if (g_captureRunning.load()) return true;
  // The stop flag is cleared before the thread exists, so a flag left by StopCaptureThread cannot
  // end the new loop at once.
  g_captureStop.store(false);
  ThreadAttributes attributes;
  std::strncpy(attributes.name, "microphone_thread", sizeof(attributes.name) - 1);
  attributes.priority = kThreadPriorityHigh;
  ThreadAttrInit(&attributes);
  if (ThreadCreate(&g_captureThread, &attributes, &CaptureThreadEntry, nullptr) != 0) {
    std::printf("Failed to start the microphone thread\n");
    return false;
  }
  g_captureRunning.store(true);
  return true;
}

void StopCaptureThread() {
  if (!g_captureRunning.load()) return;
  // Setting the flag first lets the loop finish its current turn before the thread handle is taken
  // and destroyed.
  g_captureStop.store(true);
  MutexLock(&g_captureThread);
  MutexDestroy(&g_captureThread);
  g_captureRunning.store(false);
}

bool IsCaptureThreadRunning() { return g_captureRunning.load(); }

void SetPitchDetectionAlgorithm(int algorithm) { g_pitchAlgorithm.store(algorithm); }
int GetPitchDetectionAlgorithm() { return g_pitchAlgorithm.load(); }

}  // namespace Audio
