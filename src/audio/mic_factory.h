// The two microphones over their capture devices, the factory the game reaches
// them through and the lost-device recovery. The capture thread that feeds them
// is in capture_thread.h, the saved choice in mic_choice.h.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/block_queue.h"
#include "audio/new_mic.h"

namespace Audio {

// A microphone over the MicDevice of its index (the platform word of the
// original class name dropped). The capture thread converts each polled block to
// floats in Update and queues every new one; the main thread takes them from
// the queue one at a time, whole.
class NewMicUniversal : public NewMic {
 public:
  static constexpr uint32_t kCapacity = 262144;  // samples: the whole capture ring
  static constexpr float kResyncPeriod = 60.0f;  // in the capture thread's steps
  // Blocks waiting for the main thread: as long as the capture ring (a frame
  // of a loaded machine took up to 3.9 s, and a queue of a second lost the
  // rest of its voice) in at most this many blocks (about 17 ms each). A
  // reader that stops taking (a paused song) finds the newest 5.94 s when it
  // comes back.
  static constexpr uint32_t kQueueSamples = 262144;
  static constexpr uint32_t kQueueBlocks = 1024;
  // A poll that brings more than two capture periods' sound (the capture
  // thread was held up) is queued in blocks of one period, each judged at its
  // own song time: one block stood for a single pitch over all of it.
  static constexpr uint32_t kPeriodSamples = 750;

  explicit NewMicUniversal(int index);

  void Update(float dt) override;
  unsigned GetNumSamples() override;
  const float* GetSamples() override;
  bool TakeNextBlock() override;
  void SetMonitoring(bool on) override;
  bool IsMonitoring() override;
  int GetSampleRate() override { return 44100; }
  // Takes and clears the lost flag; when it was set, refreshes the devices and
  // reopens them first. Then: is the device open?
  bool IsOpen() override;
  void EnsureOpen() override;
  void SetVolume(float volume) override;
  float GetVolume() override;

  float GetResyncTimer() const { return resyncTimer_; }

 private:
  int index_;
  unsigned count_ = 0;  // samples of the latest block (capture side)
  // The poll's buffers are sized for the longest stall and left unfilled: a
  // poll writes what it reads, so only a stall's pages ever become resident.
  std::unique_ptr<int16_t[]> pcm_;
  std::unique_ptr<float[]> samples_;  // capture side
  uint64_t deviceSerial_ = 0;         // the device's block count at the last conversion
  BlockQueue queue_;                  // new blocks for the main thread, under the device lock
  std::unique_ptr<float[]> taken_;    // main-thread side: the block taken last, unfilled as pcm_
  unsigned takenCount_ = 0;
  float resyncTimer_ = 0.0f;
};

// Owns the two microphones; sets their format, lists the devices and binds them
// from the saved choice, or device i to microphone i.
class MicFactoryUniversal : public NewMicFactory {
 public:
  MicFactoryUniversal();
  void Update(float dt) override;
  int GetNumMics() override { return 2; }
  NewMic* GetMic(int index) override;

 private:
  std::unique_ptr<NewMicUniversal> mics_[2];
};

// The game's factory: forwards to the universal one.
class MicFactory : public NewMicFactory {
 public:
  void Update(float dt) override { inner_.Update(dt); }
  int GetNumMics() override { return inner_.GetNumMics(); }
  NewMic* GetMic(int index) override { return inner_.GetMic(index); }

 private:
  MicFactoryUniversal inner_;
};

// Game start-up (after InitMicMutex): makes the factory, installs it for
// GetMicFactory, opens both microphones and starts the capture thread.
void InitMicMutex();
void CreateMicFactory();
// Game shut-down: stops the capture thread, closes the devices, drops the factory.
void DestroyMicFactory();

void RefreshMicrophones(NewMicFactory* factory, bool reopen);
void StartMicRefreshThread();
bool IsMicRefreshDone();

// The lost flag ("microphone_lost_mutex").
void SetMicrophoneLost();
bool TakeMicrophoneLost();

// "Config.lua" hands its pitch_detection_algorithm here; kept, not acted on.
void SetPitchDetectionAlgorithm(int algorithm);

}  // namespace Audio
