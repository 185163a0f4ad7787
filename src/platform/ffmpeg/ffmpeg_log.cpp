/*
 * Silences FFmpeg's log through a static set on the first call.
 */
#include "platform/ffmpeg/ffmpeg_log.h"

extern "C" {
#include <libavutil/log.h>
}

namespace platform {

void QuietFfmpegLog() {
  static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
  (void)quiet;
}

}  // namespace platform
