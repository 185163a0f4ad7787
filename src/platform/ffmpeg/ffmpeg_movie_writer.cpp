// The movie writer over FFmpeg's encoders and Matroska muxer.
#include <algorithm>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/movie_writer.h"

namespace platform {

namespace {

// Holds one output track: its encoder context, its stream in the Matroska file and one frame
// buffer that is reused for every frame sent to that encoder.
struct Encoder {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  int64_t next = 0;             // pts of the next frame, in the codec's time base
  std::vector<float> buffered;  // sound waiting for a whole encoder frame
};

// Start must succeed before WriteFrame or WriteSound accept data. After any libav call fails,
// failed_ stays set and every later write returns false. Finish runs its work only once, and the
// destructor calls it if the caller did not.
class FfmpegMovieWriter final : public MovieWriter {
 public:
  ~FfmpegMovieWriter() override { Release(); }

  bool Start(const std::string& path, const MovieWriterSettings& settings);
  bool WriteFrame(const uint8_t* rgba) override;
  bool WriteSound(int track, const float* stereo, uint32_t frames) override;
  bool Finish() override;

 private:
  bool OpenVideo();
  bool OpenAudio(Encoder* encoder);
  bool Send(Encoder* encoder, AVFrame* frame);
  bool EncodeSound(Encoder* encoder, int frames);
  void Release();

  MovieWriterSettings settings_;
  AVFormatContext* format_ = nullptr;
  Encoder video_;
  std::vector<Encoder> audio_;
  SwsContext* sws_ = nullptr;
  AVPacket* packet_ = nullptr;
  bool headerWritten_ = false;
  bool failed_ = false;
  bool finished_ = false;
};

// Creates the video stream first and then one stream per sound track in order, so the video stream
// comes before the sound streams in the file. On any failure it returns false and leaves the
// partial state for Release in the destructor to free.
bool FfmpegMovieWriter::Start(const std::string& path, const MovieWriterSettings& settings) {
  settings_ = settings;
  if (avformat_alloc_output_context2(&format_, nullptr, "matroska", path.c_str()) < 0 || !format_) return false;
  packet_ = av_packet_alloc();
  if (!packet_ || !OpenVideo()) return false;
  // A negative track count is treated as zero tracks.
  audio_.resize(static_cast<size_t>(std::max(0, settings.soundTracks)));
  for (Encoder& encoder : audio_) {
    if (!OpenAudio(&encoder)) return false;
  }
  if (avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(format_, nullptr) < 0) return false;
  headerWritten_ = true;
  return true;
}

bool FfmpegMovieWriter::OpenVideo() {
  bool lossless = settings_.videoCodec == MovieVideoCodec::Lossless;
  // Lossless video uses FFV1 with BGR0 pixels; otherwise it uses MPEG-4 with YUV420P.
  const AVCodec* codec = avcodec_find_encoder(lossless ? AV_CODEC_ID_FFV1 : AV_CODEC_ID_MPEG4);
  if (!codec) return false;
  video_.stream = avformat_new_stream(format_, nullptr);
  video_.codec = avcodec_alloc_context3(codec);
  if (!video_.stream || !video_.codec) return false;
  AVCodecContext* c = video_.codec;
  c->width = settings_.width;
  c->height = settings_.height;
  // The time base is one frame long, so each frame's pts is one more than the last. For example, a
  // rate of 30000 with divisor 1001 gives ticks of 1001/30000 s.
  c->time_base = AVRational{settings_.frameRateDivisor, settings_.frameRate};
  c->framerate = AVRational{settings_.frameRate, settings_.frameRateDivisor};
  c->pix_fmt = lossless ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
  c->gop_size = 25;
  c->thread_count = 2;
  if (!lossless) {
    c->flags |= AV_CODEC_FLAG_QSCALE;
    // Uses a fixed quantizer instead of a bit rate; the quality setting is scaled into lambda
    // units.
    c->global_quality = FF_QP2LAMBDA * settings_.quality;
  }
  // Global headers must be requested before avcodec_open2, because the codec builds its extradata
  // when it opens.
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(c, codec, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(video_.stream->codecpar, c) < 0) return false;
  video_.stream->time_base = c->time_base;
  video_.stream->avg_frame_rate = c->framerate;
  video_.frame = av_frame_alloc();
  if (!video_.frame) return false;
  video_.frame->format = c->pix_fmt;
  video_.frame->width = c->width;
  video_.frame->height = c->height;
  if (av_frame_get_buffer(video_.frame, 0) < 0) return false;
  // Converts caller RGBA at the same size into the encoder's pixel format; no scaling happens
  // here.
  sws_ = sws_getContext(c->width, c->height, AV_PIX_FMT_RGBA, c->width, c->height, c->pix_fmt,
                        SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  return sws_ != nullptr;
}

bool FfmpegMovieWriter::OpenAudio(Encoder* encoder) {
  bool lossless = settings_.audioCodec == MovieAudioCodec::Lossless;
  const AVCodec* codec =
      lossless ? avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE) : avcodec_find_encoder_by_name("libvorbis");
  if (!codec && !lossless) codec = avcodec_find_encoder(AV_CODEC_ID_VORBIS);
  if (!codec) return false;
  encoder->stream = avformat_new_stream(format_, nullptr);
  encoder->codec = avcodec_alloc_context3(codec);
  if (!encoder->stream || !encoder->codec) return false;
  AVCodecContext* c = encoder->codec;
  c->sample_rate = static_cast<int>(settings_.sampleRate);
  c->sample_fmt = lossless ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  av_channel_layout_copy(&c->ch_layout, &stereo);
  // One tick per sample, so EncodeSound can advance pts by the sample count.
  c->time_base = AVRational{1, c->sample_rate};
  if (!lossless) c->bit_rate = 96000;
  c->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(c, codec, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(encoder->stream->codecpar, c) < 0) return false;
  encoder->stream->time_base = c->time_base;
  encoder->frame = av_frame_alloc();
  if (!encoder->frame) return false;
  encoder->frame->format = c->sample_fmt;
  encoder->frame->sample_rate = c->sample_rate;
  av_channel_layout_copy(&encoder->frame->ch_layout, &c->ch_layout);
  // When the codec reports no frame size (0), chunks of 1024 stereo samples are used instead.
  encoder->frame->nb_samples = c->frame_size > 0 ? c->frame_size : 1024;
  return av_frame_get_buffer(encoder->frame, 0) >= 0;
}

// A null frame flushes the encoder. Sending is followed by draining every ready packet. EAGAIN
// (needs more input) and EOF (flush complete) both count as success. Packets are rescaled because
// the muxer may change the stream time base when it writes the header.
bool FfmpegMovieWriter::Send(Encoder* encoder, AVFrame* frame) {
  if (avcodec_send_frame(encoder->codec, frame) < 0) return false;
  for (;;) {
    int result = avcodec_receive_packet(encoder->codec, packet_);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) return false;
    av_packet_rescale_ts(packet_, encoder->codec->time_base, encoder->stream->time_base);
    packet_->stream_index = encoder->stream->index;
    if (av_interleaved_write_frame(format_, packet_) < 0) return false;
  }
}

bool FfmpegMovieWriter::WriteFrame(const uint8_t* rgba) {
  if (failed_ || finished_ || !headerWritten_) return false;
  // Waits for or copies the buffer if the encoder still holds a reference to the previous frame.
  if (av_frame_make_writable(video_.frame) < 0) return failed_ = true, false;
  const uint8_t* planes[1] = {rgba};
  // Input must be tightly packed: height rows of width*4 bytes.
  int strides[1] = {settings_.width * 4};
  sws_scale(sws_, planes, strides, 0, settings_.height, video_.frame->data, video_.frame->linesize);
  video_.frame->pts = video_.next++;
  if (!Send(&video_, video_.frame)) failed_ = true;
  return !failed_;
}

// Takes the first `frames` interleaved stereo samples from buffered, which must hold at least
// frames*2 floats, and then removes them from the front.
bool FfmpegMovieWriter::EncodeSound(Encoder* encoder, int frames) {
  AVFrame* frame = encoder->frame;
  if (av_frame_make_writable(frame) < 0) return false;
  frame->nb_samples = frames;
  const float* in = encoder->buffered.data();
  if (encoder->codec->sample_fmt == AV_SAMPLE_FMT_S16) {
    auto* out = reinterpret_cast<int16_t*>(frame->data[0]);
    for (int i = 0; i < frames * 2; ++i) {
      float v = std::max(-1.0f, std::min(1.0f, in[i]));
      // Clamped and truncated: 0.5 becomes 16383, and 1.5 clips to 32767.
      out[i] = static_cast<int16_t>(v * 32767.0f);
    }
  } else {
    // Planar float output puts left and right in separate planes, so the interleaved input is
    // split apart here.
    auto* left = reinterpret_cast<float*>(frame->data[0]);
    auto* right = reinterpret_cast<float*>(frame->data[1]);
    for (int i = 0; i < frames; ++i) {
      left[i] = in[2 * i];
      right[i] = in[2 * i + 1];
    }
  }
  frame->pts = encoder->next;
  encoder->next += frames;
  encoder->buffered.erase(encoder->buffered.begin(), encoder->buffered.begin() + frames * 2);
  return Send(encoder, frame);
}

bool FfmpegMovieWriter::WriteSound(int track, const float* stereo, uint32_t frames) {
  if (failed_ || finished_ || !headerWritten_ || track < 0 || track >= static_cast<int>(audio_.size())) return false;
  Encoder& encoder = audio_[static_cast<size_t>(track)];
  encoder.buffered.insert(encoder.buffered.end(), stereo, stereo + frames * 2);
  int size = encoder.frame->nb_samples;
  // Encodes only whole encoder frames. With a frame size of 1024, adding 1500 samples encodes 1024
  // and keeps 476 buffered for the next call.
  while (!failed_ && encoder.buffered.size() >= static_cast<size_t>(size) * 2) {
    if (!EncodeSound(&encoder, size)) failed_ = true;
  }
  return !failed_;
}

// Drains leftover sound, then flushes each sound encoder, then the video encoder, and finally
// writes the trailer. The trailer is written even after a failure, so the file is closed out as
// far as possible.
bool FfmpegMovieWriter::Finish() {
  if (finished_) return !failed_;
  finished_ = true;
  if (!headerWritten_) return false;
  for (Encoder& encoder : audio_) {
    int left = static_cast<int>(encoder.buffered.size() / 2);
    bool variable = encoder.codec->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    if (left > 0) {
      // Fixed-size codecs need a full last frame. For example, 476 leftover samples with a frame
      // size of 1024 are padded with 548 silent samples. Codecs that accept variable frame sizes
      // get a short last frame instead.
      if (!variable && encoder.codec->frame_size > 0) {
        encoder.buffered.resize(static_cast<size_t>(encoder.frame->nb_samples) * 2, 0.0f);
        left = encoder.frame->nb_samples;
      }
      if (!failed_ && !EncodeSound(&encoder, left)) failed_ = true;
    }
    if (!failed_ && !Send(&encoder, nullptr)) failed_ = true;
  }
  if (!failed_ && !Send(&video_, nullptr)) failed_ = true;
  if (av_write_trailer(format_) < 0) failed_ = true;
  return !failed_;
}

void FfmpegMovieWriter::Release() {
  // Finish must run before the contexts are freed, because it still uses them to flush and write
  // the trailer.
  if (headerWritten_ && !finished_) Finish();
  sws_freeContext(sws_);
  sws_ = nullptr;
  av_frame_free(&video_.frame);
  avcodec_free_context(&video_.codec);
  for (Encoder& encoder : audio_) {
    av_frame_free(&encoder.frame);
    avcodec_free_context(&encoder.codec);
  }
  av_packet_free(&packet_);
  if (format_) {
    // pb is set only once avio_open has succeeded, so the file is closed only if it was opened.
    if (format_->pb) avio_closep(&format_->pb);
    avformat_free_context(format_);
    format_ = nullptr;
  }
}

}  // namespace

// Returns null if setup fails; destroying the writer frees whatever Start managed to allocate.
std::unique_ptr<MovieWriter> CreateMovieWriter(const std::string& path, const MovieWriterSettings& settings) {
  auto writer = std::make_unique<FfmpegMovieWriter>();
  if (!writer->Start(path, settings)) {
    printf("cannot write movie %s\n", path.c_str());
    return nullptr;
  }
  return writer;
}

}  // namespace platform
