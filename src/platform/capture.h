// Capture devices as the microphone layer sees them: a list of device names and,
// per opened microphone, one emulated full-duplex pair.
//
// A DuplexStream emulates a looping capture buffer with its write cursor and a
// looping playback buffer with its play cursor, both of a fixed byte size. The
// capture side fills from the device in the background; the playback side is
// played (mixed into the game's one output) from the play cursor on, looping,
// while it is playing. Offsets are bytes into the rings.
//
// Threads: a stream is used by one thread at a time (the microphone layer holds
// its device lock); the device fills and drains the rings on its own threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct PcmFormat {
  uint32_t rate = 44100;  // Hz
  uint16_t channels = 1;
  uint16_t bits = 16;
};

class DuplexStream {
 public:
  virtual ~DuplexStream() = default;

  // The capture cursor (bytes into the capture ring); false once the device is lost.
  virtual bool GetCapturePosition(uint32_t* position) = 0;
  // Copies n bytes of the capture ring from offset on, wrapping at its end.
  virtual void CopyCapture(uint32_t offset, uint8_t* out, uint32_t n) = 0;
  virtual void StartCapture() = 0;
  virtual void StopCapture() = 0;

  virtual bool GetPlayPosition(uint32_t* position) = 0;
  virtual void SetPlayPosition(uint32_t position) = 0;
  // Writes n bytes into the playback ring from offset on, wrapping at its end.
  virtual void WritePlayback(uint32_t offset, const uint8_t* data, uint32_t n) = 0;
  virtual void FillPlaybackSilence() = 0;
  virtual void Play() = 0;
  virtual void StopPlayback() = 0;
  // Attenuation in hundredths of a decibel (0 = full, -10000 or less = silent).
  virtual void SetPlaybackVolume(int32_t hundredthsOfDb) = 0;
};

class CaptureBackend {
 public:
  virtual ~CaptureBackend() = default;
  // The capture devices' names in the system's order (fresh on every call).
  virtual std::vector<std::string> EnumerateCaptureDevices() = 0;
  // Opens the named capture device with its playback ring; null on failure (the
  // reason is printed).
  virtual std::unique_ptr<DuplexStream> OpenDuplex(const std::string& deviceName, const PcmFormat& format,
                                                   uint32_t captureBytes, uint32_t playbackBytes) = 0;
};

// Linear gain of an attenuation in hundredths of a decibel.
float GainOfHundredthsDb(int32_t hundredthsOfDb);

// SDL2 capture devices (256-sample periods); each playback ring is a stream of
// the game's audio output (platform/audio_output.h). Lives until exit.
CaptureBackend& SdlCaptureBackend();

}  // namespace platform
