// Sound-event samples through FFmpeg, from bytes in memory: the game reads the
// file through its own file layer (so samples may live in the archive) and
// hands the bytes here.
//
// Only what the game's own samples are is opened: a RIFF WAVE file of linear
// PCM. A hostile file then reaches as little of FFmpeg as possible: no format
// probing (an ffconcat list would have FFmpeg open other files itself, past the
// game's file layer), no compressed codecs (MPEG audio may change its channel
// count from frame to frame), and only the fmt and data chunks (FFmpeg takes a
// LIST, id3 or bext chunk's declared lengths at their word).
#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "platform/ffmpeg/ffmpeg_log.h"
#include "platform/sample_decoder.h"

namespace platform {

namespace {

constexpr int kIoBufferBytes = 4096;
constexpr int64_t kProbeBytes = 1 << 20;  // the most FFmpeg may read to learn the stream
// Sample rates a sound file may have. Far outside them the resampler's filter
// grows with the rate ratio until building it takes minutes.
constexpr int kMinSampleRate = 1000;    // Hz
constexpr int kMaxSampleRate = 384000;  // Hz
constexpr char kSampleContainer[] = "wav";
// Linear PCM as sound editors write WAV files; the game's own are 16-bit.
constexpr char kSampleCodecs[] = "pcm_u8,pcm_s16le,pcm_s24le,pcm_s32le,pcm_f32le,pcm_f64le";
constexpr AVCodecID kSampleCodecIds[] = {AV_CODEC_ID_PCM_U8,    AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_S24LE,
                                         AV_CODEC_ID_PCM_S32LE, AV_CODEC_ID_PCM_F32LE, AV_CODEC_ID_PCM_F64LE};

constexpr size_t kChunkHeaderBytes = 8;  // four-letter id, 32-bit little-endian size
constexpr size_t kRiffHeaderBytes = 12;  // "RIFF", size, "WAVE"

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* id, const uint8_t* body, size_t bytes) {
  out.insert(out.end(), id, id + 4);
  PutU32(out, static_cast<uint32_t>(bytes));
  out.insert(out.end(), body, body + bytes);
  if (bytes & 1u) out.push_back(0);  // chunks are padded to an even length
}

// A chunk's id as it may be printed: bytes outside plain ASCII become '?'.
std::string ChunkName(const uint8_t* id) {
  std::string name(reinterpret_cast<const char*>(id), 4);
  for (char& c : name)
    if (c < 0x20 || c > 0x7e) c = '?';
  return name;
}

// Checks every chunk of a RIFF WAVE file against the file's size and copies
// out the one WAV FFmpeg is to see: the header, the fmt chunk and the data
// chunk. Only the data chunk may declare more than the file holds (a file cut
// short plays what it holds); any other chunk that does is refused.
bool FormatAndDataOnly(const uint8_t* file, size_t size, std::vector<uint8_t>& wav, std::string& error) {
  if (size < kRiffHeaderBytes || std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0) {
    error = "not a WAV file as the game's samples are";
    return false;
  }
  const uint8_t* format = nullptr;
  size_t formatBytes = 0;
  const uint8_t* data = nullptr;
  size_t dataBytes = 0;
  size_t at = kRiffHeaderBytes;
  while (size - at >= kChunkHeaderBytes) {
    const uint8_t* chunk = file + at;
    const size_t declared = U32(chunk + 4);
    const size_t available = size - at - kChunkHeaderBytes;
    const bool isData = std::memcmp(chunk, "data", 4) == 0;
    if (declared > available && !isData) {
      error = "its " + ChunkName(chunk) + " chunk declares " + std::to_string(declared) +
              " bytes, more than the file holds";
      return false;
    }
    if (isData && !data) {
      data = chunk + kChunkHeaderBytes;
      dataBytes = std::min(declared, available);
    } else if (std::memcmp(chunk, "fmt ", 4) == 0 && !format) {
      format = chunk + kChunkHeaderBytes;
      formatBytes = declared;
    }
    if (declared >= available) break;
    at += kChunkHeaderBytes + declared + (declared & 1u);
  }
  if (!format || !data) {
    error = format ? "no data chunk" : "no fmt chunk";
    return false;
  }
  wav.clear();
  wav.reserve(kRiffHeaderBytes + 2 * kChunkHeaderBytes + formatBytes + dataBytes + 2);
  wav.insert(wav.end(), file, file + kRiffHeaderBytes);
  PutChunk(wav, "fmt ", format, formatBytes);
  PutChunk(wav, "data", data, dataBytes);
  const uint32_t riffBytes = static_cast<uint32_t>(wav.size() - kChunkHeaderBytes);
  for (int i = 0; i < 4; ++i) wav[4 + i] = static_cast<uint8_t>(riffBytes >> (8 * i));
  return true;
}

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
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = static_cast<int64_t>(r->pos);
      break;
    case SEEK_END:
      base = static_cast<int64_t>(r->size);
      break;
    default:
      return -1;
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
  AVChannelLayout swrLayout{};  // what the resampler was made for
  int swrFormat = AV_SAMPLE_FMT_NONE;
  int swrRate = 0;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;

  ~Decode() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&swr);
    av_channel_layout_uninit(&swrLayout);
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
    case PcmWavResult::kDecoded:
      return true;
    case PcmWavResult::kRefused:
      return false;
    case PcmWavResult::kNotPcm:
      break;
  }
  return DecodeSampleProbed(bytes, size, maxBytes, out, error);
}

bool DecodeSampleProbed(const void* bytes, size_t size, size_t maxBytes, PcmSample& out, std::string& error) {
  out = PcmSample{};
  if (!bytes || size == 0) {
    error = "empty file";
    return false;
  }
  QuietFfmpegLog();
  std::vector<uint8_t> wav;
  if (!FormatAndDataOnly(static_cast<const uint8_t*>(bytes), size, wav, error)) return false;
  Decode d;
  d.reader.data = wav.data();
  d.reader.size = wav.size();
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
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", kSampleContainer, 0);
  av_dict_set(&options, "codec_whitelist", kSampleCodecs, 0);
  const int opened = avformat_open_input(&d.format, nullptr, av_find_input_format(kSampleContainer), &options);
  av_dict_free(&options);
  if (opened < 0) {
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
  if (std::find(std::begin(kSampleCodecIds), std::end(kSampleCodecIds), params->codec_id) ==
      std::end(kSampleCodecIds)) {
    error = "not PCM as the game's samples are";
    return false;
  }
  const AVCodec* decoder = avcodec_find_decoder(params->codec_id);
  if (!decoder) {
    error = "no decoder for its format";
    return false;
  }
  d.codec = avcodec_alloc_context3(decoder);
  AVDictionary* codecOptions = nullptr;
  av_dict_set(&codecOptions, "codec_whitelist", kSampleCodecs, 0);
  const bool codecOpen = d.codec && avcodec_parameters_to_context(d.codec, params) >= 0 &&
                         avcodec_open2(d.codec, decoder, &codecOptions) >= 0;
  av_dict_free(&codecOptions);
  if (!codecOpen || d.codec->ch_layout.nb_channels <= 0) {
    error = "the decoder would not open";
    return false;
  }
  if (d.codec->sample_rate < kMinSampleRate || d.codec->sample_rate > kMaxSampleRate) {
    error = "unusual sample rate " + std::to_string(d.codec->sample_rate) + " Hz";
    return false;
  }
  const uint16_t channels = d.codec->ch_layout.nb_channels == 1 ? 1 : 2;
  AVChannelLayout layout;
  if (channels == 1)
    layout = AV_CHANNEL_LAYOUT_MONO;
  else
    layout = AV_CHANNEL_LAYOUT_STEREO;
  if (swr_alloc_set_opts2(&d.swr, &layout, AV_SAMPLE_FMT_S16, kAudioOutputRate, &d.codec->ch_layout,
                          d.codec->sample_fmt, d.codec->sample_rate, 0, nullptr) < 0 ||
      swr_init(d.swr) < 0 || av_channel_layout_copy(&d.swrLayout, &d.codec->ch_layout) < 0) {
    error = "the sound cannot be converted";
    return false;
  }
  d.swrFormat = d.codec->sample_fmt;
  d.swrRate = d.codec->sample_rate;
  d.packet = av_packet_alloc();
  d.frame = av_frame_alloc();
  if (!d.packet || !d.frame) {
    error = "out of memory";
    return false;
  }

  out.channels = channels;
  const size_t maxSamples = maxBytes / sizeof(int16_t);
  bool tooBig = false;
  bool changed = false;
  // Converts what the decoder has ready (or, with no frame, what the resampler holds back).
  auto convert = [&](const AVFrame* frame) {
    // The resampler reads as many planes as it was made for: a frame of
    // another layout, format or rate is refused, never handed to it.
    if (frame && (av_channel_layout_compare(&frame->ch_layout, &d.swrLayout) != 0 || frame->format != d.swrFormat ||
                  frame->sample_rate != d.swrRate)) {
      changed = true;
      return;
    }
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
    const int got =
        swr_convert(d.swr, dst, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inCount);
    out.samples.resize(at + static_cast<size_t>(std::max(got, 0)) * channels);
  };
  auto drain = [&]() {
    while (!tooBig && !changed && avcodec_receive_frame(d.codec, d.frame) >= 0) {
      convert(d.frame);
      av_frame_unref(d.frame);
    }
  };
  while (!tooBig && !changed && av_read_frame(d.format, d.packet) >= 0) {
    if (d.packet->stream_index == index && avcodec_send_packet(d.codec, d.packet) >= 0) drain();
    av_packet_unref(d.packet);
  }
  if (!tooBig && !changed) {
    avcodec_send_packet(d.codec, nullptr);
    drain();
  }
  if (!tooBig && !changed) convert(nullptr);
  if (changed) {
    out = PcmSample{};
    error = "its channels, sample format or rate change part-way";
    return false;
  }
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
