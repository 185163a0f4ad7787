// Reads a recording for the pitch tool: a WAV file (16-bit PCM, 44100 Hz, mono
// or stereo, stereo mixed to mono) or raw signed 16-bit little-endian mono
// 44100 Hz samples when the name ends in ".raw".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pitchtool {

// Parses a whole file's bytes. On failure returns false and says why in *error.
bool ParseWav(const std::vector<uint8_t>& bytes, std::vector<int16_t>* mono, std::string* error);
bool ParseRaw(const std::vector<uint8_t>& bytes, std::vector<int16_t>* mono, std::string* error);
// A recording is read whole: an hour of stereo at 44100 Hz is about 635 MB.
constexpr uint64_t kMaxRecordingBytes = 1024ull * 1024 * 1024;
// Reads the file and picks the format by its name. Only a regular file is
// read (a folder, a device or a pipe is refused at once), and none larger
// than kMaxRecordingBytes.
bool LoadRecording(const std::string& path, std::vector<int16_t>* mono, std::string* error);

// A whole command-line argument as a number; false when any of it is not.
bool ParseNumber(const char* text, double* out);

}  // namespace pitchtool
