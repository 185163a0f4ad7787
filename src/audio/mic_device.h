// One capture device bound to a microphone index, opened as an emulated
// full-duplex pair: a 524288-byte looping capture ring the capture thread polls,
// and a 16384-byte looping playback ring the monitoring writes into, half a ring
// behind the play cursor. Two exist, one per microphone index, for the life of
// the process.
//
// Every operation takes the device lock ("mic_mutex"); any thread.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/capture_devices.h"
#include "platform/capture.h"

namespace Audio {

class MicDevice {
 public:
  static constexpr uint32_t kBlockCapacity = 524288;  // bytes
  // Longer than a loaded machine leaves the capture thread unscheduled: a ring
  // of 16384 bytes (0.19 s) went round unnoticed in a gap of 0.2 to 0.8 s, and
  // a machine loaded to 50 on 8 cores held the game's threads for up to 3.9 s.
  // 5.94 s, a whole number of playback rings, and one poll takes it all.
  static constexpr uint32_t kCaptureRingBytes = 524288;
  static constexpr uint32_t kPlaybackRingBytes = 16384;
  static constexpr uint32_t kReadAlign = 4096;  // the read offset starts on this grain
  static constexpr uint32_t kPlayLead = 8192;   // bytes the play cursor runs ahead of capture

  explicit MicDevice(int index);
  ~MicDevice();

  // Sets the format (44100 Hz, 16 bits, mono unless told otherwise).
  void SetFormat(uint32_t rate, uint16_t bits, uint16_t channels);

  bool Open();
  bool CreateFullDuplex();
  void Start();
  void Stop();
  void Release();
  void Close();
  // Re-binds to the listed device of the bound name and opens and starts it.
  void EnsureOpen();

  // Capture thread: copies what arrived since the last poll into the block. False
  // only for a lost device in use (monitorCount: how many monitors run).
  bool Poll(int monitorCount);
  void Resync();
  // Copies the latest block out (up to maxBytes); its byte count, 0 when closed.
  uint32_t Read(uint8_t* out, uint32_t maxBytes);
  // Counts the polls that brought a new block: a poll that found nothing new
  // leaves the latest block (and this count) as it was.
  uint64_t GetBlockSerial();

  void SetVolume(float volume);
  float GetVolume();
  void SetMonitoring(bool on);
  bool IsMonitoring();
  // Writes 16-bit samples into the playback ring at the write offset (only while
  // open and monitoring).
  void WritePlayback(const int16_t* samples, uint32_t count);
  void FillSilence();

  std::string GetName();                        // "" when unassigned
  void SetDevice(const CaptureDevice& device);  // binds and marks assigned
  void SetUnassigned();
  CaptureDevice GetDevice();

  bool IsOpen();
  bool IsStarted();
  bool IsAssigned();
  uint32_t GetReadOffset();
  uint32_t GetWriteOffset();
  uint32_t GetBlockBytes();

 private:
  std::unique_ptr<uint8_t[]>
      block_;  // unfilled: a poll writes what it copies, so a stall's pages alone become resident
  uint32_t blockBytes_ = 0;
  uint64_t blockSerial_ = 0;
  std::unique_ptr<platform::DuplexStream> stream_;
  platform::PcmFormat format_;
  uint32_t captureSize_ = kCaptureRingBytes;
  uint32_t playSize_ = kPlaybackRingBytes;
  uint32_t readOffset_ = 0;
  uint32_t writeOffset_ = 0;
  int index_;
  bool started_ = false;
  bool openFailureReported_ = false;  // said once until the device opens again
  bool monitoring_ = false;
  bool open_ = false;
  bool assigned_ = false;
  float volume_ = 1.0f;
  CaptureDevice device_;
};

// The device of microphone 0 or 1 (callers pass 0 or 1; anything but 1 gives 0).
MicDevice& GetMicDevice(int index);

// The lock every MicDevice operation takes ("mic_mutex"; recursive).
void LockMicDevices();
void UnlockMicDevices();

}  // namespace Audio
