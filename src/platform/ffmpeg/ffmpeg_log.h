// FFmpeg's own log, set once for every reader in the platform layer.
#pragma once

namespace platform {

// Silences FFmpeg's log: a refused or damaged file is reported in one line of
// the game's own on stdout, where FFmpeg would add lines of its own on stderr,
// one per damaged packet. Safe to call from any thread, any number of times.
void QuietFfmpegLog();

}  // namespace platform
