/*
 * Turns a recording file's bytes into 16-bit mono samples for the pitch tools. LoadRecording reads
 * the file whole and picks a parser by its name: names ending in ".raw", in any letter case, go to
 * ParseRaw and all others to ParseWav. Both parsers fill *mono, and ParseWav alone sets *error.
 * ParseNumber is the shared strict parser for command-line numbers.
 */
#include "pcm_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tool_input.h"

namespace pitchtool {

namespace {

// The top byte is widened to uint32_t before its shift, so a byte of 0x80 or more does not shift
// into an int's sign bit.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Only the string's end is lowercased, so the suffix must be given in lowercase: "take.RAW"
// matches ".raw".
bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[s.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

bool ParseRaw(const std::vector<uint8_t>& bytes, std::vector<int16_t>* mono, std::string*) {
  mono->resize(bytes.size() / 2);  // a trailing odd byte is not a sample
  for (size_t i = 0; i < mono->size(); ++i) (*mono)[i] = static_cast<int16_t>(Le16(&bytes[i * 2]));
  return true;
}

// Walks the chunks after the 12-byte RIFF header. "fmt " must come before "data", and reading
// stops at the first data chunk.
bool ParseWav(const std::vector<uint8_t>& bytes, std::vector<int16_t>* mono, std::string* error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    *error = "not a RIFF/WAVE file";
    return false;
  }
  bool haveFormat = false;
  uint16_t channels = 0;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const uint32_t size = Le32(chunk + 4);
    const size_t body = pos + 8;
    const size_t available = bytes.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || available < 16) {
        *error = "truncated format chunk";
        return false;
      }
      // The PCM format fields sit at fixed offsets: tag 0, channels 2, rate 4, bits per sample 14.
      const uint8_t* f = bytes.data() + body;
      const uint16_t tag = Le16(f);
      channels = Le16(f + 2);
      const uint32_t rate = Le32(f + 4);
      const uint16_t bits = Le16(f + 14);
      // 0xFFFE is the extensible header; its sub-format is PCM for 16-bit files.
      if ((tag != 1 && tag != 0xFFFE) || bits != 16) {
        *error = "only 16-bit PCM is read";
        return false;
      }
      if (rate != 44100) {
        *error = "the sample rate must be 44100 Hz";
        return false;
      }
      if (channels != 1 && channels != 2) {
        *error = "only mono or stereo is read";
        return false;
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        *error = "data before the format chunk";
        return false;
      }
      // A writer that could not seek back leaves the size too big: read what is there.
      const size_t length = size < available ? size : available;
      // A partial last frame is dropped: 10 stereo bytes make 2 frames, and the last 2 bytes are
      // ignored.
      const size_t frames = length / (2u * channels);
      mono->resize(frames);
      const uint8_t* d = bytes.data() + body;
      for (size_t i = 0; i < frames; ++i) {
        if (channels == 1) {
          (*mono)[i] = static_cast<int16_t>(Le16(d + i * 2));
        } else {
          // The channels are summed as int, so the sum cannot overflow, and division truncates
          // towards zero: -3 and 0 give -1.
          const int l = static_cast<int16_t>(Le16(d + i * 4));
          const int r = static_cast<int16_t>(Le16(d + i * 4 + 2));
          (*mono)[i] = static_cast<int16_t>((l + r) / 2);
        }
      }
      return true;
    }
    // A chunk running past the end ends the walk, which then reports the missing chunk.
    if (size > available) break;
    // A chunk of size 5 is followed by the next one at body + 6.
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  *error = haveFormat ? "no data chunk" : "no format chunk";
  return false;
}

bool LoadRecording(const std::string& path, std::vector<int16_t>* mono, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!tool_input::ReadRegularFile(path, kMaxRecordingBytes, &bytes, error)) return false;
  return EndsWith(path, ".raw") ? ParseRaw(bytes, mono, error) : ParseWav(bytes, mono, error);
}

// *out is written even when false is returned. "60" passes, while "60x" and "" fail.
bool ParseNumber(const char* text, double* out) {
  char* end = nullptr;
  *out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

}  // namespace pitchtool
