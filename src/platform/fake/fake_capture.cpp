/*
 * Implements the scriptable capture stream and its backend. OpenDuplex checks the refuse and
 * device lists, builds a stream with zeroed capture and playback rings of the requested byte
 * sizes, and registers it under its device name. The stream's destructor removes that entry, so
 * Stream finds only live streams. The test fills the capture ring through Deliver, and the code
 * under test reads it back through the cursor and CopyCapture.
 */
#include "platform/fake/fake_capture.h"

#include <algorithm>
#include <cstring>

namespace platform::fake {

FakeDuplexStream::FakeDuplexStream(FakeCaptureBackend* backend, std::string name, uint32_t captureBytes,
                                   uint32_t playbackBytes)
    : backend_(backend), name_(std::move(name)), capture_(captureBytes, 0), playback_(playbackBytes, 0) {}

// Matches on the pointer because the multimap can hold several streams under one name. It
// dereferences backend_, so the backend must outlive every stream it opened.
FakeDuplexStream::~FakeDuplexStream() {
  auto& streams = backend_->streams_;
  for (auto it = streams.begin(); it != streams.end(); ++it) {
    if (it->second == this) {
      streams.erase(it);
      break;
    }
  }
}

// Example: with a 6-byte ring, the cursor at 4 and two samples, the first sample fills bytes 4-5
// and the cursor wraps to 0. The second fills bytes 0-1 and leaves the cursor at 2.
void FakeDuplexStream::Deliver(const int16_t* samples, uint32_t count) {
  const uint32_t size = static_cast<uint32_t>(capture_.size());
  for (uint32_t i = 0; i < count; ++i) {
    std::memcpy(&capture_[capturePos_], &samples[i], 2);
    capturePos_ = (capturePos_ + 2) % size;
  }
}

int16_t FakeDuplexStream::PlaybackSample(uint32_t byteOffset) const {
  int16_t v;
  std::memcpy(&v, &playback_[byteOffset % playback_.size()], 2);
  return v;
}

// While the stream is lost this fails and leaves *position untouched.
bool FakeDuplexStream::GetCapturePosition(uint32_t* position) {
  if (lost_) return false;
  *position = capturePos_;
  return true;
}

// The index wraps, so a read that crosses the end of the ring continues from byte 0.
void FakeDuplexStream::CopyCapture(uint32_t offset, uint8_t* out, uint32_t n) {
  const uint32_t size = static_cast<uint32_t>(capture_.size());
  for (uint32_t i = 0; i < n; ++i) out[i] = capture_[(offset + i) % size];
}

bool FakeDuplexStream::GetPlayPosition(uint32_t* position) {
  *position = playPos_;
  return true;
}

// Counts every byte given, including bytes that overwrite earlier writes.
void FakeDuplexStream::WritePlayback(uint32_t offset, const uint8_t* data, uint32_t n) {
  const uint32_t size = static_cast<uint32_t>(playback_.size());
  for (uint32_t i = 0; i < n; ++i) playback_[(offset + i) % size] = data[i];
  bytesWritten_ += n;
}

void FakeDuplexStream::FillPlaybackSilence() {
  std::fill(playback_.begin(), playback_.end(), 0);
  ++silenceFills_;
}

FakeDuplexStream* FakeCaptureBackend::Stream(const std::string& name) const {
  auto it = streams_.find(name);
  return it == streams_.end() ? nullptr : it->second;
}

std::unique_ptr<DuplexStream> FakeCaptureBackend::OpenDuplex(const std::string& deviceName, const PcmFormat&,
                                                             uint32_t captureBytes, uint32_t playbackBytes) {
  // A refused name fails even when it is also listed as a device; failed opens are not counted.
  if (std::find(refuse.begin(), refuse.end(), deviceName) != refuse.end()) return nullptr;
  if (std::find(devices.begin(), devices.end(), deviceName) == devices.end()) return nullptr;
  auto stream = std::make_unique<FakeDuplexStream>(this, deviceName, captureBytes, playbackBytes);
  streams_.emplace(deviceName, stream.get());
  ++opens;
  openedNames.push_back(deviceName);
  return stream;
}

}  // namespace platform::fake
