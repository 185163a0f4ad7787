/*
 * Turns each device's polled blocks into float samples for the game and manages the microphones'
 * lifetime and recovery. On the capture thread, Update reads the device's block, converts it and
 * queues it, split into period-sized pieces after a stall; the main thread pops one block at a
 * time with TakeNextBlock, and both sides meet under the device lock. A set lost flag makes the
 * next IsOpen rebuild the device list and reopen both devices under the capture busy flag. A
 * refresh thread does the same without reopening, one refresh at a time.
 */
#include "audio/mic_factory.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/mutex.h"
#include "app/thread.h"
#include "audio/capture_devices.h"
#include "audio/capture_thread.h"
#include "audio/mic_choice.h"
#include "audio/mic_device.h"
#include "audio/mic_monitor.h"
#include "audio/named_lock.h"

namespace Audio {

static_assert(NewMicUniversal::kCapacity * 2u >= MicDevice::kBlockCapacity, "a polled block converts whole");
// 750 samples at 44100 Hz come to 17006 microseconds in integer terms, within one sample (22 µs)
// of the 17000 µs capture period.
static_assert(NewMicUniversal::kPeriodSamples * 1000000u / 44100u < kCapturePeriodMicros + 1000000u / 44100u &&
                  NewMicUniversal::kPeriodSamples * 1000000u / 44100u + 1000000u / 44100u > kCapturePeriodMicros,
              "a queued piece of a late poll is one capture period");

namespace {

using Guard = std::lock_guard<NamedLock>;

NamedLock& LostLock() {
  static NamedLock* lock = new NamedLock("microphone_lost_mutex");
  return *lock;
}
NamedLock& RefreshLock() {
  static NamedLock* lock = new NamedLock("micEnum_mutex");
  return *lock;
}

bool g_lost = false;        // under LostLock
// Starts true so the first StartMicRefreshThread claims it without waiting.
bool g_refreshDone = true;  // under RefreshLock
std::atomic<int> g_pitchAlgorithm{-1};

// Deleted only by DestroyMicFactory: a process that ends without the game's
// shut-down may still have the capture thread reading it.
MicFactory*& OwnedFactory() {
  static MicFactory* factory = nullptr;
  return factory;
}

Thread g_refreshThread;
bool g_refreshThreadMade = false;

void RefreshThreadEntry(void*) {
  RefreshMicrophones(GetMicFactory(), false);
  Guard lock(RefreshLock());
  // Set only after the refresh returns, so a waiting StartMicRefreshThread cannot start a second
  // refresh over this one.
  g_refreshDone = true;
}

}  // namespace

// --- NewMicUniversal -------------------------------------------------------------

NewMicUniversal::NewMicUniversal(int index)
    : index_(index),
      pcm_(new int16_t[kCapacity]),
      samples_(new float[kCapacity]),
      queue_(kQueueSamples, kQueueBlocks),
      taken_(new float[kQueueSamples]) {
  // The device outlives microphones: only what it polls from now on is new.
  deviceSerial_ = GetMicDevice(index_).GetBlockSerial();
}

void NewMicUniversal::Update(float dt) {
  EnsureOpen();
  const bool open = IsOpen();
  MicDevice& device = GetMicDevice(index_);
  if (open) {
    resyncTimer_ += dt;
    // With the capture step of 0.17 the timer passes 60 after about 353 passes, roughly 6 s at 17
    // ms a pass.
    if (resyncTimer_ > kResyncPeriod) {
      device.Resync();
      resyncTimer_ = 0.0f;
    }
  }
  // The conversion, the queueing and the main thread's taking hold the same
  // lock, so a block is queued and taken whole.
  LockMicDevices();
  count_ = 0;
  if (open) {
    const uint32_t bytes = device.Read(reinterpret_cast<uint8_t*>(pcm_.get()), kCapacity * 2u);
    count_ = bytes / 2u;
    // 3.0517578e-5 is 1/32768, mapping 16-bit samples into -1..1.
    for (unsigned i = 0; i < count_; ++i) samples_[i] = pcm_[i] * 3.0517578e-5f;
    // A poll that found nothing new leaves the device's last block in place:
    // it is the same sound, queued once.
    const uint64_t serial = device.GetBlockSerial();
    if (serial != deviceSerial_) {
      // 4000 samples (over 1500) make (4000 + 749) / 750 = 6 pieces, cut at 4000 * k / 6 into 666
      // or 667 samples each; 1500 or fewer stay one piece.
      const unsigned pieces = count_ > 2 * kPeriodSamples ? (count_ + kPeriodSamples - 1) / kPeriodSamples : 1;
      for (unsigned k = 0; k < pieces; ++k) {
        const unsigned from = count_ * k / pieces;
        queue_.Push(samples_.get() + from, count_ * (k + 1) / pieces - from);
      }
    }
    deviceSerial_ = serial;
  }
  UnlockMicDevices();
}

unsigned NewMicUniversal::GetNumSamples() { return IsInCapturePass() ? count_ : takenCount_; }

const float* NewMicUniversal::GetSamples() { return IsInCapturePass() ? samples_.get() : taken_.get(); }

bool NewMicUniversal::TakeNextBlock() {
  LockMicDevices();
  uint32_t count = 0;
  const bool taken = queue_.Pop(taken_.get(), &count);
  // An empty queue leaves the previously taken block and its count in place.
  if (taken) takenCount_ = count;
  UnlockMicDevices();
  return taken;
}

void NewMicUniversal::SetMonitoring(bool on) { GetMicDevice(index_).SetMonitoring(on); }
bool NewMicUniversal::IsMonitoring() { return GetMicDevice(index_).IsMonitoring(); }

bool NewMicUniversal::IsOpen() {
  // A reported loss is handled once here, because taking the flag also clears it.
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
  // Without a usable saved choice, device i goes to microphone i, and a microphone with no device
  // i is left unassigned.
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

NewMic* MicFactoryUniversal::GetMic(int index) { return index == 0 || index == 1 ? mics_[index].get() : nullptr; }

// Making the monitors' mutex is what taking it the first time does.
void InitMicMutex() {
  LockMicMonitors();
  UnlockMicMonitors();
}

void CreateMicFactory() {
  // A second call does nothing.
  if (OwnedFactory()) return;
  OwnedFactory() = new MicFactory;
  SetMicFactory(OwnedFactory());
  for (int i = 0; i < 2; ++i) OwnedFactory()->GetMic(i)->EnsureOpen();
  StartCaptureThread();
}

void DestroyMicFactory() {
  // The capture thread is stopped before the devices close, and taking the busy flag waits for a
  // refresh or pass that still holds it.
  StopCaptureThread();
  StopMicMonitoring();
  TakeCaptureBusy();
  for (int i = 0; i < 2; ++i) GetMicDevice(i).Close();
  ReleaseCaptureBusy();
  // Uninstalls only its own factory, leaving alone one installed by another caller.
  if (GetMicFactory() == OwnedFactory()) SetMicFactory(nullptr);
  delete OwnedFactory();
  OwnedFactory() = nullptr;
}

// --- lost flag, refresh ----------------------------------------------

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

void RefreshMicrophones(NewMicFactory*, bool reopen) {
  // The busy flag keeps a capture pass from polling while the list is rebuilt and the devices
  // closed.
  TakeCaptureBusy();
  RebuildCaptureDeviceList();
  for (int i = 0; i < 2; ++i) GetMicDevice(i).Close();
  // Without reopen, the devices stay closed until a microphone's Update calls EnsureOpen.
  if (reopen) {
    for (int i = 0; i < 2; ++i) GetMicDevice(i).EnsureOpen();
  }
  ReleaseCaptureBusy();
}

void StartMicRefreshThread() {
  // Waits until no refresh runs, then claims the done flag by clearing it, so refreshes never
  // overlap.
  for (;;) {
    {
      Guard lock(RefreshLock());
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

void SetPitchDetectionAlgorithm(int algorithm) { g_pitchAlgorithm.store(algorithm); }

}  // namespace Audio
