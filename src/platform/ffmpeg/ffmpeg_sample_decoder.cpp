// Sound-event samples through FFmpeg, from bytes in memory: the game reads the
// file through its own file layer (so samples may live in the archive) and
// hands the bytes here.
#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "platform/sample_decoder.h"

namespace platform {

namespace {

constexpr int kIoBufferBytes = 4096;
constexpr int64_t kProbeBytes = 1 << 20;  // the most FFmpeg may read to find the format
// Sample rates a sound file may have. Far outside them the resampler's filter
// grows with the rate ratio until building it takes minutes.
constexpr int kMinSampleRate = 1000;    // Hz
constexpr int kMaxSampleRate = 384000;  // Hz

struct MemoryReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

int ReadPacket(void* opaque, uint8_t* buf, int size) {
  auto* r = static_cast<MemoryReader*>(opaque);
  const size_t left = r->size - r->pos;
  if (left == 0) return AVERROR_EOF;
  const size_t n = std::min<size_t>(left, static_cast<size_t>(size));
  std::memcpy(buf, r->data + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(opaque);
  if (whence == AVSEEK_SIZE) return static_cast<int64_t>(r->size);
  int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(r->pos); break;
    case SEEK_END: base = static_cast<int64_t>(r->size); break;
    default: return -1;
  }
  const int64_t target = base + offset;
  if (target < 0 || target > static_cast<int64_t>(r->size)) return -1;
  r->pos = static_cast<size_t>(target);
  return target;
}

// Everything one decode holds; freed together whatever path the decode takes.
struct Decode {
  MemoryReader reader;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;

  ~Decode() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&swr);
    avcodec_free_context(&codec);
    if (format) avformat_close_input(&format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
};

}  // namespace

bool DecodeSample(const void* bytes, size_t size, size_t maxBytes, PcmSample& out, std::string& error) {
  switch (DecodePcmWav(bytes, size, maxBytes, out, error)) {
    case PcmWavResult::kDecoded: return true;
    case PcmWavResult::kRefused: return false;
    case PcmWavResult::kNotPcm: break;
  }
  return DecodeSampleProbed(bytes, size, maxBytes, out, error);
}

bool DecodeSampleProbed(const void* bytes, size_t size, size_t maxBytes, PcmSample& out, std::string& error) {
  out = PcmSample{};
  if (!bytes || size == 0) {
    error = "empty file";
    return false;
  }
  // FFmpeg's own chatter stays down to errors, as for the movies.
  static const bool quiet = (av_log_set_level(AV_LOG_ERROR), true);
  (void)quiet;
  Decode d;
  d.reader.data = static_cast<const uint8_t*>(bytes);
  d.reader.size = size;
  auto* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  if (!ioBuffer) {
    error = "out of memory";
    return false;
  }
  d.io = avio_alloc_context(ioBuffer, kIoBufferBytes, 0, &d.reader, ReadPacket, nullptr, Seek);
  if (!d.io) {
    av_free(ioBuffer);
    error = "out of memory";
    return false;
  }
  d.format = avformat_alloc_context();
  if (!d.format) {
    error = "out of memory";
    return false;
  }
  d.format->pb = d.io;
  d.format->probesize = kProbeBytes;
  if (avformat_open_input(&d.format, nullptr, nullptr, nullptr) < 0) {
    // avformat_open_input frees the context on failure.
    d.format = nullptr;
    error = "not a sound file";
    return false;
  }
  if (avformat_find_stream_info(d.format, nullptr) < 0) {
    error = "no stream information";
    return false;
  }
  const int index = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0) {
    error = "no sound in the file";
    return false;
  }
  const AVCodecParameters* params = d.format->streams[index]->codecpar;
  const AVCodec* decoder = avcodec_find_decoder(params->codec_id);
  if (!decoder) {
    error = "no decoder for its format";
    return false;
  }
  d.codec = avcodec_alloc_context3(decoder);
  if (!d.codec || avcodec_parameters_to_context(d.codec, params) < 0 ||
      avcodec_open2(d.codec, decoder, nullptr) < 0 || d.codec->ch_layout.nb_channels <= 0) {
    error = "the decoder would not open";
    return false;
  }
  if (d.codec->sample_rate < kMinSampleRate || d.codec->sample_rate > kMaxSampleRate) {
    error = "unusual sample rate " + std::to_string(d.codec->sample_rate) + " Hz";
    return false;
  }
  const uint16_t channels = d.codec->ch_layout.nb_channels == 1 ? 1 : 2;
  AVChannelLayout layout;
  if (channels == 1) layout = AV_CHANNEL_LAYOUT_MONO;
  else layout = AV_CHANNEL_LAYOUT_STEREO;
  if (swr_alloc_set_opts2(&d.swr, &layout, AV_SAMPLE_FMT_S16, kAudioOutputRate, &d.codec->ch_layout,
                          d.codec->sample_fmt, d.codec->sample_rate, 0, nullptr) < 0 ||
      swr_init(d.swr) < 0) {
    error = "the sound cannot be converted";
    return false;
  }
  d.packet = av_packet_alloc();
  d.frame = av_frame_alloc();
  if (!d.packet || !d.frame) {
    error = "out of memory";
    return false;
  }

  out.channels = channels;
  const size_t maxSamples = maxBytes / sizeof(int16_t);
  bool tooBig = false;
  // Converts what the decoder has ready (or, with no frame, what the resampler holds back).
  auto convert = [&](const AVFrame* frame) {
    const int inCount = frame ? frame->nb_samples : 0;
    const int room = swr_get_out_samples(d.swr, inCount);
    if (room <= 0) return;
    const size_t at = out.samples.size();
    if (at + static_cast<size_t>(room) * channels > maxSamples) {
      tooBig = true;
      return;
    }
    out.samples.resize(at + static_cast<size_t>(room) * channels);
    uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(out.samples.data() + at)};
    const int got = swr_convert(d.swr, dst, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                inCount);
    out.samples.resize(at + static_cast<size_t>(std::max(got, 0)) * channels);
  };
  auto drain = [&]() {
    while (!tooBig && avcodec_receive_frame(d.codec, d.frame) >= 0) {
      convert(d.frame);
      av_frame_unref(d.frame);
    }
  };
  while (!tooBig && av_read_frame(d.format, d.packet) >= 0) {
    if (d.packet->stream_index == index && avcodec_send_packet(d.codec, d.packet) >= 0) drain();
    av_packet_unref(d.packet);
  }
  if (!tooBig) {
    avcodec_send_packet(d.codec, nullptr);
    drain();
  }
  if (!tooBig) convert(nullptr);
  if (tooBig) {
    out = PcmSample{};
    error = "too big for the sound memory left";
    return false;
  }
  if (out.samples.empty()) {
    error = "no sound decoded";
    return false;
  }
  out.samples.shrink_to_fit();
  return true;
}

}  // namespace platform
