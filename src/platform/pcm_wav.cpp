// The direct path for the game's own sample format: 16-bit PCM WAV at the
// mixer's rate, copied out of the file as it stands.
#include <cstdint>
#include <cstring>

#include "platform/audio_output.h"
#include "platform/sample_decoder.h"

namespace platform {

namespace {

constexpr size_t kChunkHeaderBytes = 8;  // four-letter id, 32-bit little-endian size
constexpr size_t kRiffHeaderBytes = 12;  // "RIFF", size, "WAVE"
constexpr size_t kPcmFormatBytes = 16;   // the fmt chunk of plain PCM
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kBitsPerSample = 16;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

PcmWavResult DecodePcmWav(const void* bytes, size_t size, size_t maxBytes, PcmSample& out, std::string& error) {
  out = PcmSample{};
  const auto* file = static_cast<const uint8_t*>(bytes);
  if (!file || size < kRiffHeaderBytes || std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0)
    return PcmWavResult::kNotPcm;
  uint16_t channels = 0;
  bool formatSeen = false;
  size_t at = kRiffHeaderBytes;
  while (size - at >= kChunkHeaderBytes) {
    const uint8_t* chunk = file + at;
    const size_t chunkSize = U32(chunk + 4);
    const size_t bodyAt = at + kChunkHeaderBytes;
    const size_t available = size - bodyAt;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < kPcmFormatBytes || available < kPcmFormatBytes) return PcmWavResult::kNotPcm;
      const uint8_t* format = file + bodyAt;
      channels = U16(format + 2);
      const uint32_t rate = U32(format + 4);
      const uint16_t blockAlign = U16(format + 12);
      if (U16(format) != kFormatPcm || U16(format + 14) != kBitsPerSample || (channels != 1 && channels != 2) ||
          rate != kAudioOutputRate || blockAlign != channels * sizeof(int16_t))
        return PcmWavResult::kNotPcm;
      formatSeen = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!formatSeen) return PcmWavResult::kNotPcm;
      // A file cut short plays what it holds, in whole frames, as the general
      // decoder does.
      const size_t frameBytes = channels * sizeof(int16_t);
      const size_t dataBytes = (chunkSize < available ? chunkSize : available) / frameBytes * frameBytes;
      if (dataBytes == 0) {
        error = "no sound decoded";
        return PcmWavResult::kRefused;
      }
      if (dataBytes > maxBytes) {
        error = "too big for the sound memory left";
        return PcmWavResult::kRefused;
      }
      out.channels = channels;
      out.samples.resize(dataBytes / sizeof(int16_t));
      std::memcpy(out.samples.data(), file + bodyAt, dataBytes);  // little-endian, as the mixer's
      return PcmWavResult::kDecoded;
    }
    // Chunks are padded to an even length.
    const size_t skip = kChunkHeaderBytes + chunkSize + (chunkSize & 1u);
    if (skip > size - at) break;
    at += skip;
  }
  return PcmWavResult::kNotPcm;
}

}  // namespace platform
