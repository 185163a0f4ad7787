// Decoding of sound-event samples, once, when their project's data is loaded:
// a WAV file of linear PCM (8, 16, 24 or 32-bit, or floating point) at any
// rate and channel count, from bytes in memory, converted to the mixer's rate
// as signed 16-bit mono (a mono file) or stereo. Other formats are refused.
//
// The game's own samples are 16-bit PCM WAV files at the mixer's rate: those
// are copied straight out of the file, without asking FFmpeg to probe their
// format (the probe cost more than everything else a skin load did).
#pragma once

#include <cstddef>
#include <string>

#include "platform/voice_mixer.h"

namespace platform {

// False with a short reason when the bytes hold no decodable audio or the
// decoded sound would exceed maxBytes (the memory the caller has left).
bool DecodeSample(const void* bytes, size_t size, size_t maxBytes, PcmSample& out, std::string& error);

// What the direct path made of a file.
enum class PcmWavResult {
  kDecoded,  // out holds the samples
  kRefused,  // the game's own format, but empty or too big: error says why
  kNotPcm,   // another format: the general decoder takes it
};
// The direct path alone: a RIFF WAVE file of 16-bit PCM, mono or stereo, at
// kAudioOutputRate.
PcmWavResult DecodePcmWav(const void* bytes, size_t size, size_t maxBytes, PcmSample& out, std::string& error);
// The general path alone (FFmpeg decodes and resamples; the file's chunks are
// checked against its size first).
bool DecodeSampleProbed(const void* bytes, size_t size, size_t maxBytes, PcmSample& out, std::string& error);

}  // namespace platform
