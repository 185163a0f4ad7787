/*
 * Wraps each microphone's platform duplex stream. Open creates the stream for the bound device,
 * Start aligns the read offset and starts capture and playback, and the capture thread's Poll
 * copies every newly captured byte into the block that Read hands out. Every method takes one
 * process-wide recursive lock, and several call each other under it: Close calls Stop and Release,
 * Open calls CreateFullDuplex, and EnsureOpen calls Open and Start. The write offset follows each
 * poll, so monitoring output lands at the matching place of the playback ring.
 */
#include "audio/mic_device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "audio/named_lock.h"

namespace Audio {

namespace {

NamedLock& DeviceLock() {
  // Allocated and never deleted, so the lock outlives static destruction just as the devices it
  // guards do.
  static NamedLock* lock = new NamedLock("mic_mutex");
  return *lock;
}

using Guard = std::lock_guard<NamedLock>;

}  // namespace

void LockMicDevices() { DeviceLock().lock(); }
void UnlockMicDevices() { DeviceLock().unlock(); }

static_assert(MicDevice::kCaptureRingBytes <= MicDevice::kBlockCapacity, "one poll takes the whole capture ring");
static_assert(MicDevice::kCaptureRingBytes % MicDevice::kPlaybackRingBytes == 0,
              "a capture offset falls on the same place of the playback ring");

MicDevice::MicDevice(int index) : block_(new uint8_t[kBlockCapacity]), index_(index) {}

MicDevice::~MicDevice() { Close(); }

// Takes effect at the next CreateFullDuplex, which hands format_ to the backend.
void MicDevice::SetFormat(uint32_t rate, uint16_t bits, uint16_t channels) {
  Guard lock(DeviceLock());
  format_.rate = rate;
  format_.bits = bits;
  format_.channels = channels;
}

bool MicDevice::Open() {
  Guard lock(DeviceLock());
  if (open_) return true;
  if (!assigned_) return false;
  if (!CreateFullDuplex()) return false;
  open_ = true;
  return true;
}

bool MicDevice::CreateFullDuplex() {
  Guard lock(DeviceLock());
  // The old stream goes first and started_ is cleared; setting open_ is left to Open.
  stream_.reset();
  started_ = false;
  stream_ = GetCaptureBackend().OpenDuplex(device_.systemName, format_, captureSize_, playSize_);
  if (!stream_) {
    // The capture thread retries every pass; one line says it, not sixty a second.
    if (!openFailureReported_) std::printf("Failed to open microphone %d (%s)\n", index_ + 1, device_.name.c_str());
    openFailureReported_ = true;
    return false;
  }
  openFailureReported_ = false;
  return true;
}

void MicDevice::Start() {
  Guard lock(DeviceLock());
  if (!open_ || started_ || !stream_) return;
  uint32_t position = 0;
  stream_->GetCapturePosition(&position);
  // Rounds the capture cursor down to a 4096-byte grain, so that 10000 becomes 8192 and the first
  // poll copies from there.
  readOffset_ = position / kReadAlign * kReadAlign;
  writeOffset_ = 0;
  stream_->StartCapture();
  // The play cursor starts 8192 bytes in, half the 16384-byte playback ring, and the ring is
  // silenced before it plays.
  stream_->SetPlayPosition(kPlayLead);
  stream_->FillPlaybackSilence();
  stream_->Play();
  started_ = true;
}

void MicDevice::Stop() {
  Guard lock(DeviceLock());
  if (stream_) {
    stream_->StopPlayback();
    stream_->StopCapture();
  }
  started_ = false;
}

void MicDevice::Release() {
  Guard lock(DeviceLock());
  stream_.reset();
  open_ = false;
  started_ = false;
}

void MicDevice::Close() {
  Guard lock(DeviceLock());
  Stop();
  Release();
}

void MicDevice::EnsureOpen() {
  Guard lock(DeviceLock());
  if (open_) return;
  const int found = FindCaptureDevice(device_.name);
  if (found < 0 || !assigned_) return;
  device_ = GetCaptureDevice(found);
  if (Open()) Start();
}

bool MicDevice::Poll(int monitorCount) {
  Guard lock(DeviceLock());
  if (!open_ || !stream_) return true;
  uint32_t position = 0;
  if (!stream_->GetCapturePosition(&position)) {
    // A lost device whose monitor is running (device 0 with at least one monitor, device 1 with
    // two) is reported by returning false; otherwise it is closed quietly.
    if ((index_ == 0 && monitorCount >= 1) || (index_ == 1 && monitorCount >= 2)) return false;
    Close();
    return true;
  }
  position %= captureSize_;
  // Bytes since the last poll, taken across the wrap: read offset 524000 and cursor 1000 give 1000
  // + 524288 - 524000 = 1288.
  const uint32_t n = position >= readOffset_ ? position - readOffset_ : position + captureSize_ - readOffset_;
  if (n == 0) return true;
  // The monitoring writes its output where this block was captured.
  writeOffset_ = readOffset_;
  stream_->CopyCapture(readOffset_, block_.get(), n);
  readOffset_ = (readOffset_ + n) % captureSize_;
  blockBytes_ = n;
  ++blockSerial_;
  return true;
}

void MicDevice::Resync() {
  Guard lock(DeviceLock());
  if (!stream_) return;
  uint32_t play = 0, capture = 0;
  if (!stream_->GetPlayPosition(&play) || !stream_->GetCapturePosition(&capture)) return;
  // How far play is past capture on the playback ring. Capture 20000 (3616 on the ring) and play
  // 5000 give 1384, under the lead, so play moves to 28192 % 16384 = 11808, which is 8192 past
  // capture.
  const uint32_t ahead = (play + playSize_ - capture % playSize_) % playSize_;
  if (ahead < kPlayLead) stream_->SetPlayPosition((capture + kPlayLead) % playSize_);
}

uint32_t MicDevice::Read(uint8_t* out, uint32_t maxBytes) {
  Guard lock(DeviceLock());
  if (!open_) return 0;
  // Returns the latest block again on every call until a poll replaces it.
  const uint32_t n = std::min(blockBytes_, maxBytes);
  std::memcpy(out, block_.get(), n);
  return n;
}

void MicDevice::SetVolume(float volume) {
  Guard lock(DeviceLock());
  // The attenuation stays within 0 to -100 dB: a volume past 0..1 (or NaN)
  // would leave that range, and a huge one would overflow the integer.
  const float v = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
  // Volume 0.5 gives -5000, the middle of the range; 1 gives 0 and 0 gives -10000.
  if (stream_) stream_->SetPlaybackVolume(static_cast<int32_t>((1.0f - v) * -10000.0f));
  // The value as given, not clamped, is what GetVolume returns.
  volume_ = volume;
}

float MicDevice::GetVolume() {
  Guard lock(DeviceLock());
  return volume_;
}

void MicDevice::SetMonitoring(bool on) {
  Guard lock(DeviceLock());
  // Turning monitoring off silences the looping ring so it does not keep replaying the last
  // written sound.
  if (monitoring_ && !on) FillSilence();
  monitoring_ = on;
}

bool MicDevice::IsMonitoring() {
  Guard lock(DeviceLock());
  return monitoring_;
}

void MicDevice::WritePlayback(const int16_t* samples, uint32_t count) {
  Guard lock(DeviceLock());
  if (!open_ || !monitoring_ || !stream_ || count == 0) return;
  // At most one playback ring: 16384 bytes, or 8192 samples.
  const uint32_t bytes = std::min<uint32_t>(count * 2u, playSize_);
  stream_->WritePlayback(writeOffset_, reinterpret_cast<const uint8_t*>(samples), bytes);
}

void MicDevice::FillSilence() {
  Guard lock(DeviceLock());
  if (stream_) stream_->FillPlaybackSilence();
}

std::string MicDevice::GetName() {
  Guard lock(DeviceLock());
  return assigned_ ? device_.name : std::string();
}

void MicDevice::SetDevice(const CaptureDevice& device) {
  Guard lock(DeviceLock());
  device_ = device;
  assigned_ = true;
}

void MicDevice::SetUnassigned() {
  Guard lock(DeviceLock());
  device_ = CaptureDevice{};
  assigned_ = false;
}

CaptureDevice MicDevice::GetDevice() {
  Guard lock(DeviceLock());
  return device_;
}

bool MicDevice::IsOpen() {
  Guard lock(DeviceLock());
  return open_;
}

bool MicDevice::IsStarted() {
  Guard lock(DeviceLock());
  return started_;
}

bool MicDevice::IsAssigned() {
  Guard lock(DeviceLock());
  return assigned_;
}

uint32_t MicDevice::GetReadOffset() {
  Guard lock(DeviceLock());
  return readOffset_;
}

uint32_t MicDevice::GetWriteOffset() {
  Guard lock(DeviceLock());
  return writeOffset_;
}

uint64_t MicDevice::GetBlockSerial() {
  Guard lock(DeviceLock());
  return blockSerial_;
}

uint32_t MicDevice::GetBlockBytes() {
  Guard lock(DeviceLock());
  return blockBytes_;
}

MicDevice& GetMicDevice(int index) {
  // Never destroyed: the capture thread may still poll them while the process ends.
  static MicDevice* devices[2] = {new MicDevice(0), new MicDevice(1)};
  return *devices[index == 1 ? 1 : 0];
}

}  // namespace Audio
