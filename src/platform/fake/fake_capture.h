// A scriptable capture backend for tests: a settable device list, streams whose
// capture cursor the test moves (with or without delivering samples), a lost
// switch, and a readable playback ring.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/capture.h"

namespace platform::fake {

class FakeCaptureBackend;

class FakeDuplexStream : public DuplexStream {
 public:
  FakeDuplexStream(FakeCaptureBackend* backend, std::string name, uint32_t captureBytes, uint32_t playbackBytes);
  ~FakeDuplexStream() override;

  // --- what the test does -------------------------------------------------
  // Writes 16-bit samples at the capture cursor and moves it past them.
  void Deliver(const int16_t* samples, uint32_t count);
  // Moves the cursor to an absolute byte offset without touching the ring.
  void SetCapturePosition(uint32_t position) { capturePos_ = position % capture_.size(); }
  void SetLost(bool lost) { lost_ = lost; }
  void SetPlayPositionFromDevice(uint32_t position) { playPos_ = position % playback_.size(); }

  const std::string& Name() const { return name_; }
  int16_t PlaybackSample(uint32_t byteOffset) const;
  bool CaptureRunning() const { return captureRunning_; }
  bool Playing() const { return playing_; }
  int32_t Volume() const { return volume_; }
  int SilenceFills() const { return silenceFills_; }
  uint32_t BytesWritten() const { return bytesWritten_; }

  // --- DuplexStream -------------------------------------------------------
  bool GetCapturePosition(uint32_t* position) override;
  void CopyCapture(uint32_t offset, uint8_t* out, uint32_t n) override;
  void StartCapture() override { captureRunning_ = true; }
  void StopCapture() override { captureRunning_ = false; }
  bool GetPlayPosition(uint32_t* position) override;
  void SetPlayPosition(uint32_t position) override { playPos_ = position % playback_.size(); }
  void WritePlayback(uint32_t offset, const uint8_t* data, uint32_t n) override;
  void FillPlaybackSilence() override;
  void Play() override { playing_ = true; }
  void StopPlayback() override { playing_ = false; }
  void SetPlaybackVolume(int32_t hundredthsOfDb) override { volume_ = hundredthsOfDb; }

 private:
  friend class FakeCaptureBackend;
  FakeCaptureBackend* backend_;
  std::string name_;
  std::vector<uint8_t> capture_;
  std::vector<uint8_t> playback_;
  uint32_t capturePos_ = 0;
  uint32_t playPos_ = 0;
  bool lost_ = false;
  bool captureRunning_ = false;
  bool playing_ = false;
  int32_t volume_ = 0;
  int silenceFills_ = 0;
  uint32_t bytesWritten_ = 0;
};

class FakeCaptureBackend : public CaptureBackend {
 public:
  std::vector<std::string> devices;  // what EnumerateCaptureDevices lists
  std::vector<std::string> refuse;   // names whose open fails
  int opens = 0;                     // successful opens
  std::vector<std::string> openedNames;

  // The open stream of a device, or null.
  FakeDuplexStream* Stream(const std::string& name) const;

  std::vector<std::string> EnumerateCaptureDevices() override { return devices; }
  std::unique_ptr<DuplexStream> OpenDuplex(const std::string& deviceName, const PcmFormat& format,
                                           uint32_t captureBytes, uint32_t playbackBytes) override;

 private:
  friend class FakeDuplexStream;
  std::multimap<std::string, FakeDuplexStream*> streams_;
};

}  // namespace platform::fake
