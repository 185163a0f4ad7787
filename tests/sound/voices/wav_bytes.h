// Little WAV files made in memory for the decoder and the backend.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sound_test {

// A PCM16 WAV of the given interleaved samples.
inline std::vector<char> Wav(const std::vector<int16_t>& samples, uint32_t rate, uint16_t channels) {
  std::vector<char> out;
  auto put = [&out](const void* p, size_t n) {
    out.insert(out.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
  };
  auto u32 = [&put](uint32_t v) { put(&v, 4); };
  auto u16 = [&put](uint16_t v) { put(&v, 2); };
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  put("RIFF", 4);
  u32(36 + data);
  put("WAVE", 4);
  put("fmt ", 4);
  u32(16);
  u16(1);
  u16(channels);
  u32(rate);
  u32(rate * channels * 2);
  u16(channels * 2);
  u16(16);
  put("data", 4);
  u32(data);
  put(samples.data(), data);
  return out;
}

inline std::vector<int16_t> Constant(size_t count, int16_t value) { return std::vector<int16_t>(count, value); }

}  // namespace sound_test
