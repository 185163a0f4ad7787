// Decoding of sound-event samples, once, when their project's data is loaded:
// any audio file FFmpeg reads (WAV, FLAC, Ogg Vorbis, ...) from bytes in memory,
// converted to the mixer's rate as signed 16-bit mono (a mono file) or stereo.
#pragma once

#include <cstddef>
#include <string>

#include "platform/voice_mixer.h"

namespace platform {

// False with a short reason when the bytes hold no decodable audio or the
// decoded sound would exceed maxBytes (the memory the caller has left).
bool DecodeSample(const void* bytes, size_t size, size_t maxBytes, PcmSample& out, std::string& error);

}  // namespace platform
