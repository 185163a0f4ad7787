// The movie source over FFmpeg.
//
// Each open movie has one thread that reads the file, decodes its video into a
// short queue of pictures and its chosen sound track into a mixer stream.
// Pictures in Y'CbCr keep their planes (4:2:0; the drawing device converts
// them in a shader); pictures in RGB are converted to RGBA. Picture buffers go
// round between the queue, the caller and a spare list, so a steady movie
// allocates nothing per frame.
// The sound track is the clock: the caller takes the newest picture that is due
// at the clock, so a slow frame costs skipped pictures, never a lagging clock.
// Pictures that are already late when decoded are not even converted.
//
// Sections, in order: Files and the source class; Opening; The first picture,
// closing and the thread; The clock; The caller's pictures; The decoding
// thread; Making a source.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/audio_output.h"
#include "platform/ffmpeg/ffmpeg_log.h"
#include "platform/message_text.h"
#include "platform/movie_source.h"

namespace platform {

// --- Files and the source class --------------------------------------------

bool MovieFileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

namespace {

// The codecs the movie writer uses (kMovieCodecs).
bool IsGameVideoCodec(AVCodecID id) { return id == AV_CODEC_ID_MPEG4 || id == AV_CODEC_ID_FFV1; }
bool IsGameSoundCodec(AVCodecID id) { return id == AV_CODEC_ID_VORBIS || id == AV_CODEC_ID_PCM_S16LE; }

constexpr size_t kPictureQueue = 6;                               // decoded pictures kept ready
constexpr size_t kSparePictures = kPictureQueue + 2;              // buffers kept for reuse
constexpr size_t kMaxVideoPackets = 600;                          // packets held while the sound catches up
constexpr uint32_t kAudioAheadFrames = kAudioOutputRate * 3 / 4;  // sound decoded ahead: 0.75 s
constexpr uint32_t kAudioRingFrames = kAudioOutputRate * 2;       // the stream's ring: 2 s
constexpr double kMaxInterpolation = 0.05;                        // seconds the clock runs on between mixer pulls
constexpr auto kOpenWait = std::chrono::seconds(3);

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class FfmpegMovieSource final : public MovieSource {
 public:
  FfmpegMovieSource(AudioOutput* output, MovieProtocols protocols) : output_(output), protocols_(protocols) {
    pictures_.reserve(kPictureQueue + 2);  // a packet can bring a picture or two beyond the queue
    spare_.reserve(kSparePictures);
  }
  ~FfmpegMovieSource() override { Close(); }

  bool Open(const std::string& path, uint32_t soundTrack) override;
  void Close() override;
  bool Abandon() override;
  bool IsOpen() const override { return format_ != nullptr; }
  uint32_t FrameCount() const override { return frameCount_; }
  uint32_t FrameRate() const override { return rateNum_; }
  uint32_t FrameRateDivisor() const override { return rateDen_; }
  uint32_t CurrentFrame() const override { return current_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetPaused(bool paused) override;
  void Goto(uint32_t frame) override;
  void SetVolume(uint32_t volume) override;
  bool Wait() override;
  bool DoFrame() override;
  void NextFrame() override;
  const MoviePicture& Picture() const override { return picture_; }
  size_t PeakQueuedPictureBytes() const override { return peakQueuedBytes_.load(); }
  void SetDrawnSize(int width, int height) override {
    drawnWidth_.store(std::max(drawnWidth_.load(), width));
    drawnHeight_.store(std::max(drawnHeight_.load(), height));
  }
  bool ReadError() const override { return readError_.load(); }
  uint64_t DecoderSteps() const override { return steps_.load(std::memory_order_relaxed); }
  bool OpenFailureReported() const override { return openReported_; }
  double ClockSeconds() const override;
  bool ClockFollowsSound() const override {
    std::lock_guard<std::mutex> lock(clockMutex_);
    return stream_ && output_;
  }

 private:
  double Fps() const { return static_cast<double>(rateNum_) / rateDen_; }
  // Open's steps, in order (see "Opening").
  bool FailOpen();  // closes what the steps made; false
  bool OpenContainer(const std::string& path);
  void ReportTooLarge(int width, int height);
  bool DeclaredPicturesDrawable();
  bool ProbeStreams();
  bool ChooseStreams(uint32_t soundTrack);
  bool OpenVideoDecoder();
  void ReadVideoTiming();
  void OpenSoundDecoder(uint32_t soundTrack);
  bool StartDecoding();
  uint32_t DueFrame() const;  // the newest frame number due at the clock
  void StartThread();
  void StopThread();
  void ThreadMain();
  bool ReadPacket();
  void DecodeVideoPacket(AVPacket* packet);
  void ReceiveVideoFrames();
  void DecodeAudioPacket(AVPacket* packet);
  void ReceiveAudioFrames();
  void FlushPendingAudio();
  bool WaitForFirstPicture();
  void ResetClock(double seconds);
  // Fills `picture` from the decoded frame in frame_ (its buffers reused).
  void ConvertPicture(MoviePicture& picture);
  // Keeps a picture's buffers for a later picture; mutex_ held.
  void Recycle(MoviePicture&& picture);
  // Bytes of the pictures queued; mutex_ held.
  size_t QueuedBytes() const;
  // Whether another picture may be queued: always into an empty queue, else
  // while the queue has a place and the bytes of one more picture like the
  // newest stay within kMaxQueuedPictureBytes; mutex_ held.
  bool QueueHasRoom() const;

  AudioOutput* output_;
  MovieProtocols protocols_;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  SwsContext* sws_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVFrame* audioFrame_ = nullptr;
  int videoIndex_ = -1;
  int audioIndex_ = -1;
  AVRational videoTimeBase_{1, 25};
  int64_t videoStartPts_ = 0;
  double videoStartSeconds_ = 0.0;
  uint32_t rateNum_ = 25;
  uint32_t rateDen_ = 1;
  uint32_t frameCount_ = 0;
  int width_ = 0;
  int height_ = 0;

  // Shared with the decoding thread, under mutex_.
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the thread: there is room or work
  std::condition_variable decoded_;  // the caller: a picture arrived
  bool stop_ = false;
  // Oldest first. A vector with room made once: a deque would take a new
  // block every few pictures on the decoding thread.
  std::vector<MoviePicture> pictures_;
  std::vector<MoviePicture> spare_;
  std::deque<AVPacket*> videoPackets_;
  bool demuxEnded_ = false;
  bool videoDrained_ = false;
  uint32_t dropBelow_ = 1;  // pictures before a seek target are thrown away
  double audioDropBefore_ = 0.0;
  std::atomic<bool> readError_{false};
  std::atomic<uint64_t> lateSkipped_{0};
  std::atomic<uint64_t> steps_{0};  // turns of the decoding thread's loop
  std::atomic<size_t> peakQueuedBytes_{0};
  // The largest drawn size since Open (0: none given); set by the caller's
  // thread, read by the decoding thread.
  std::atomic<int> drawnWidth_{0};
  std::atomic<int> drawnHeight_{0};

  // The decoding thread's own.
  std::vector<float> pendingAudio_;  // converted sound that did not fit the ring yet
  std::vector<float> convertBuffer_;

  // The sound track's stream and the clock.
  std::unique_ptr<AudioQueueStream> stream_;
  AudioStreamId streamId_ = 0;
  std::atomic<bool> paused_{true};
  mutable std::mutex clockMutex_;
  double clockBase_ = 0.0;           // seconds at the last reset
  uint64_t starvedBase_ = 0;         // the stream's starved frames at the last reset
  mutable uint64_t lastPlayed_ = 0;  // interpolation between mixer pulls
  mutable double lastPlayedAt_ = 0.0;
  mutable double lastStep_ = 0.0;      // seconds the last pull brought
  mutable double lastReported_ = 0.0;  // the clock never reports less than this
  static constexpr uint64_t kNoValue = ~uint64_t{0};
  mutable uint64_t starvedAtEnd_ = kNoValue;
  double timerBase_ = 0.0;  // the clock without a sound track
  double timerStartedAt_ = 0.0;
  std::atomic<bool> audioEnded_{false};

  // The caller's own.
  bool openReported_ = false;  // the last failed Open printed its reason
  // Pictures the decoder could not make part-way through (damaged, or grown
  // past what the game draws) are skipped; the first says so, once a movie.
  std::string messageName_;
  std::atomic<bool> skipReported_{false};
  void ReportSkippedPictures();
  uint32_t current_ = 1;
  bool endReached_ = false;
  MoviePicture picture_;
};

// --- Opening ---------------------------------------------------------------

// Open runs the steps below in order. A step that fails says why where the
// file itself is at fault, and leaves what it made for FailOpen to close.

bool FfmpegMovieSource::Open(const std::string& path, uint32_t soundTrack) {
  // A drawn size given before Open holds for the movie it opens.
  const int drawnWidth = drawnWidth_.load(), drawnHeight = drawnHeight_.load();
  Close();
  drawnWidth_ = drawnWidth;
  drawnHeight_ = drawnHeight;
  openReported_ = false;
  messageName_ = NameInMessage(path);
  skipReported_ = false;
  if (!OpenContainer(path)) return false;
  if (!DeclaredPicturesDrawable() || !ProbeStreams() || !ChooseStreams(soundTrack) || !OpenVideoDecoder()) {
    return FailOpen();
  }
  ReadVideoTiming();
  OpenSoundDecoder(soundTrack);
  if (!StartDecoding()) return FailOpen();
  return true;
}

bool FfmpegMovieSource::FailOpen() {
  Close();
  return false;
}

bool FfmpegMovieSource::OpenContainer(const std::string& path) {
  AVFormatContext* format = nullptr;
  // Only the container and codecs of the game's own videos are opened, so a
  // hostile file reaches as little of FFmpeg as possible: no probing of other
  // formats, no other decoders, no protocol but local files.
  const AVInputFormat* container = av_find_input_format(kMovieContainer);
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", "matroska,webm", 0);
  av_dict_set(&options, "codec_whitelist", kMovieCodecs, 0);
  av_dict_set(&options, "protocol_whitelist",
              protocols_ == MovieProtocols::kLocalFilesAndJoins ? "file,concat" : "file", 0);
  const int opened = container ? avformat_open_input(&format, path.c_str(), container, &options) : -1;
  av_dict_free(&options);
  if (opened < 0) {
    if (MovieFileExists(path)) {
      printf("video %s refused: not a Matroska movie as the game's videos are\n", messageName_.c_str());
      openReported_ = true;
    }
    return false;
  }
  format_ = format;
  return true;
}

// A picture larger than the game draws is refused before anything is
// decoded: first the size the container declares, then (the probe decodes a
// little) what the decoders found, and the decoders themselves never make a
// larger picture than kMaxMoviePixels.
// The message names the limit the picture passed: a side, or the pixels.
void FfmpegMovieSource::ReportTooLarge(int width, int height) {
  openReported_ = true;
  const std::string& name = messageName_;
  if (width > kMaxMovieSide || height > kMaxMovieSide) {
    printf("video %s refused: its pictures are %d x %d, %s than the game draws (%d pixels at most)\n", name.c_str(),
           width, height, width > kMaxMovieSide ? "wider" : "taller", kMaxMovieSide);
  } else {
    printf("video %s refused: its pictures are %d x %d, more pixels than the game draws (%lld at most)\n", name.c_str(),
           width, height, static_cast<long long>(kMaxMoviePixels));
  }
}

bool FfmpegMovieSource::DeclaredPicturesDrawable() {
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    const AVCodecParameters* par = format_->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO && (par->width != 0 || par->height != 0) &&
        !IsDrawableMovieSize(par->width, par->height)) {
      ReportTooLarge(par->width, par->height);
      return false;
    }
  }
  return true;
}

bool FfmpegMovieSource::ProbeStreams() {
  std::vector<AVDictionary*> probeOptions(format_->nb_streams, nullptr);
  for (AVDictionary*& o : probeOptions) av_dict_set_int(&o, "max_pixels", kMaxMoviePixels, 0);
  const int probed = avformat_find_stream_info(format_, probeOptions.data());
  for (AVDictionary*& o : probeOptions) av_dict_free(&o);
  return probed >= 0;
}

// The best video stream and the soundTrack-th sound stream (none when there
// are fewer); the demuxer throws every other stream's packets away.
bool FfmpegMovieSource::ChooseStreams(uint32_t soundTrack) {
  videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoIndex_ < 0) return false;
  uint32_t audioSeen = 0;
  audioIndex_ = -1;
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    if (format_->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    if (audioSeen++ == soundTrack) {
      audioIndex_ = static_cast<int>(i);
      break;
    }
  }
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    int index = static_cast<int>(i);
    format_->streams[i]->discard = (index == videoIndex_ || index == audioIndex_) ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }
  return true;
}

bool FfmpegMovieSource::OpenVideoDecoder() {
  AVStream* vs = format_->streams[videoIndex_];
  if (!IsGameVideoCodec(vs->codecpar->codec_id)) {
    printf("video %s refused: its pictures are not MPEG-4 or FFV1 as the game's videos are\n", messageName_.c_str());
    openReported_ = true;
    return false;
  }
  const AVCodec* videoCodec = avcodec_find_decoder(vs->codecpar->codec_id);
  if (!videoCodec) return false;
  video_ = avcodec_alloc_context3(videoCodec);
  if (!video_ || avcodec_parameters_to_context(video_, vs->codecpar) < 0) return false;
  // The movie's own thread decodes: a 1280 x 720 MPEG-4 picture takes it under
  // a millisecond, and every thread FFmpeg added held pictures of its own
  // (4 MB a 720p movie).
  video_->thread_count = 1;
  if (!IsDrawableMovieSize(vs->codecpar->width, vs->codecpar->height) && vs->codecpar->width > 0 &&
      vs->codecpar->height > 0) {
    ReportTooLarge(vs->codecpar->width, vs->codecpar->height);
    return false;
  }
  AVDictionary* decoderOptions = nullptr;
  av_dict_set_int(&decoderOptions, "max_pixels", kMaxMoviePixels, 0);
  const int decoderOpened = avcodec_open2(video_, videoCodec, &decoderOptions);
  av_dict_free(&decoderOptions);
  if (decoderOpened < 0) return false;
  width_ = video_->width;
  height_ = video_->height;
  if (width_ <= 0 || height_ <= 0) return false;
  if (!IsDrawableMovieSize(width_, height_)) {
    ReportTooLarge(width_, height_);
    return false;
  }
  return true;
}

void FfmpegMovieSource::ReadVideoTiming() {
  const AVStream* vs = format_->streams[videoIndex_];
  // A rate out of the sane range is unknown: the other rate field, else 25.
  const MovieFrameRate rate =
      ChooseMovieFrameRate(vs->avg_frame_rate.num, vs->avg_frame_rate.den, vs->r_frame_rate.num, vs->r_frame_rate.den);
  rateNum_ = rate.numerator;
  rateDen_ = rate.divisor;
  videoTimeBase_ = vs->time_base;
  videoStartPts_ = vs->start_time != AV_NOPTS_VALUE ? vs->start_time : 0;
  videoStartSeconds_ = videoStartPts_ * av_q2d(videoTimeBase_);
  if (vs->nb_frames > 0) {
    frameCount_ = static_cast<uint32_t>(std::min<int64_t>(vs->nb_frames, kMaxMovieFrame));
  } else {
    double seconds = 0.0;
    if (vs->duration != AV_NOPTS_VALUE && vs->duration > 0)
      seconds = vs->duration * av_q2d(vs->time_base);
    else if (format_->duration > 0)
      seconds = format_->duration / static_cast<double>(AV_TIME_BASE);
    frameCount_ = MovieFramesAt(seconds, Fps(), FrameRounding::kNearest);
  }
  if (frameCount_ == 0) frameCount_ = 1;
}

void FfmpegMovieSource::OpenSoundDecoder(uint32_t soundTrack) {
  if (audioIndex_ < 0) return;
  AVStream* as = format_->streams[audioIndex_];
  const AVCodec* audioCodec =
      IsGameSoundCodec(as->codecpar->codec_id) ? avcodec_find_decoder(as->codecpar->codec_id) : nullptr;
  bool ok = audioCodec != nullptr;
  if (ok) {
    audio_ = avcodec_alloc_context3(audioCodec);
    ok = audio_ && avcodec_parameters_to_context(audio_, as->codecpar) >= 0 &&
         avcodec_open2(audio_, audioCodec, nullptr) >= 0;
  }
  if (ok) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    ok = swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_FLT, kAudioOutputRate, &audio_->ch_layout,
                             audio_->sample_fmt, audio_->sample_rate, 0, nullptr) >= 0 &&
         swr_init(swr_) >= 0;
  }
  if (!ok) {
    // A movie whose sound cannot be decoded still shows its pictures.
    printf("video %s: sound track %u cannot be decoded\n", messageName_.c_str(), soundTrack);
    avcodec_free_context(&audio_);
    swr_free(&swr_);
    audioIndex_ = -1;
  }
}

// Adds the sound track's stream (paused, silent), starts the decoding thread
// from the first picture and waits for it.
bool FfmpegMovieSource::StartDecoding() {
  frame_ = av_frame_alloc();
  audioFrame_ = av_frame_alloc();
  if (!frame_ || !audioFrame_) return false;

  if (audioIndex_ >= 0 && output_) {
    stream_ = std::make_unique<AudioQueueStream>(kAudioRingFrames);
    streamId_ = output_->AddStream(stream_.get());
    output_->SetStreamPaused(streamId_, true);
    output_->SetStreamGain(streamId_, 0.0f);
  }
  paused_ = true;
  current_ = 1;
  endReached_ = false;
  picture_ = MoviePicture{};
  dropBelow_ = 1;
  audioDropBefore_ = 0.0;
  readError_ = false;
  ResetClock(0.0);
  StartThread();
  if (!WaitForFirstPicture()) {
    printf("video %s: no picture could be decoded\n", messageName_.c_str());
    openReported_ = true;
    return false;
  }
  return true;
}

// --- The first picture, closing and the thread -----------------------------

bool FfmpegMovieSource::WaitForFirstPicture() {
  // The first picture, and the sound decoded ahead, so playing starts without
  // the mixer running dry.
  std::unique_lock<std::mutex> lock(mutex_);
  return decoded_.wait_for(lock, kOpenWait, [this] {
    bool sound = !stream_ || demuxEnded_ || readError_ || stream_->QueuedFrames() >= kAudioAheadFrames;
    return (!pictures_.empty() && sound) || videoDrained_;
  }) && !pictures_.empty();
}

void FfmpegMovieSource::Close() {
  StopThread();
  if (streamId_ != 0 && output_) output_->RemoveStream(streamId_);
  streamId_ = 0;
  stream_.reset();
  for (AVPacket* packet : videoPackets_) av_packet_free(&packet);
  videoPackets_.clear();
  pictures_.clear();
  spare_.clear();
  peakQueuedBytes_ = 0;
  drawnWidth_ = 0;
  drawnHeight_ = 0;
  pendingAudio_.clear();
  sws_freeContext(sws_);
  sws_ = nullptr;
  swr_free(&swr_);
  av_frame_free(&frame_);
  av_frame_free(&audioFrame_);
  avcodec_free_context(&video_);
  avcodec_free_context(&audio_);
  if (format_) avformat_close_input(&format_);
  format_ = nullptr;
  videoIndex_ = audioIndex_ = -1;
  picture_ = MoviePicture{};
  frameCount_ = 0;
  current_ = 1;
}

bool FfmpegMovieSource::Abandon() {
  if (streamId_ != 0 && output_) output_->RemoveStream(streamId_);
  streamId_ = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // Joining a stuck thread would hang the game with it.
  if (!thread_.joinable()) return true;
  thread_.detach();
  return false;
}

void FfmpegMovieSource::StartThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = false;
    demuxEnded_ = false;
    videoDrained_ = false;
  }
  audioEnded_ = audioIndex_ < 0;
  thread_ = std::thread([this] { ThreadMain(); });
}

void FfmpegMovieSource::StopThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// --- The clock -------------------------------------------------------------

void FfmpegMovieSource::ResetClock(double seconds) {
  std::lock_guard<std::mutex> lock(clockMutex_);
  clockBase_ = seconds;
  if (stream_ && output_) {
    output_->ResetStreamClock(streamId_);
    starvedBase_ = stream_->StarvedFrames();
  }
  lastPlayed_ = 0;
  lastStep_ = 0.0;
  lastReported_ = seconds;
  starvedAtEnd_ = kNoValue;
  lastPlayedAt_ = SteadySeconds();
  timerBase_ = seconds;
  timerStartedAt_ = SteadySeconds();
}

double FfmpegMovieSource::ClockSeconds() const {
  std::lock_guard<std::mutex> lock(clockMutex_);
  double now = SteadySeconds();
  bool timer = !stream_ || !output_;
  if (timer) return timerBase_ + (paused_ ? 0.0 : now - timerStartedAt_);
  // Frames the mixer took that held sound (a starved pull plays silence and
  // must not move the music on), interpolated between the mixer's pulls.
  uint64_t taken = output_->GetStreamClock(streamId_);
  uint64_t starved = stream_->StarvedFrames() - starvedBase_;
  if (audioEnded_ && stream_->QueuedFrames() == 0) {
    // Past the end of the sound the clock runs on with the mixer's pulls.
    if (starvedAtEnd_ == kNoValue) starvedAtEnd_ = starved;
    starved = starvedAtEnd_;
  }
  uint64_t played = taken > starved ? taken - starved : 0;
  if (played != lastPlayed_) {
    if (played > lastPlayed_) lastStep_ = static_cast<double>(played - lastPlayed_) / kAudioOutputRate;
    lastPlayed_ = played;
    lastPlayedAt_ = now;
  }
  // Between pulls the clock runs on, but never further than one pull brings it,
  // and it never goes back: pictures already shown stay in the past.
  double extra = paused_ ? 0.0 : std::min({now - lastPlayedAt_, lastStep_, kMaxInterpolation});
  double clock = clockBase_ + static_cast<double>(played) / kAudioOutputRate + extra;
  if (clock < lastReported_) clock = lastReported_;
  lastReported_ = clock;
  return clock;
}

void FfmpegMovieSource::SetPaused(bool paused) {
  if (!IsOpen()) return;
  {
    std::lock_guard<std::mutex> lock(clockMutex_);
    double now = SteadySeconds();
    if (paused && !paused_) timerBase_ += now - timerStartedAt_;
    if (!paused && paused_) {
      timerStartedAt_ = now;
      lastPlayedAt_ = now;
    }
    paused_ = paused;
  }
  if (streamId_ != 0) output_->SetStreamPaused(streamId_, paused);
}

void FfmpegMovieSource::SetVolume(uint32_t volume) {
  if (streamId_ != 0) {
    output_->SetStreamGain(streamId_, static_cast<float>(std::min(volume, kMovieFullVolume)) / kMovieFullVolume);
  }
}

// --- The caller's pictures -------------------------------------------------

uint32_t FfmpegMovieSource::DueFrame() const {
  double t = ClockSeconds();
  if (t < 0.0) return 1;
  return MovieFramesAt(t + 1e-6 / Fps(), Fps(), FrameRounding::kDown) + 1;
}

bool FfmpegMovieSource::Wait() {
  if (!IsOpen()) return true;
  return DueFrame() < current_;
}

bool FfmpegMovieSource::DoFrame() {
  if (!IsOpen()) return false;
  uint32_t due = std::max(DueFrame(), current_);
  std::unique_lock<std::mutex> lock(mutex_);
  // Pictures whose successor is due too are late: drop them, and let the
  // decoder refill the room. A decoder behind the clock is never waited for:
  // the newest picture there is shows, and the next frame tries again.
  bool dropped = false;
  while (pictures_.size() >= 2 && pictures_[1].frame <= due) {
    Recycle(std::move(pictures_.front()));
    pictures_.erase(pictures_.begin());
    dropped = true;
  }
  if (pictures_.empty()) {
    if (videoDrained_) {
      // Everything has been shown: the movie is at its end whatever its
      // header promised.
      endReached_ = true;
      current_ = std::max(current_, frameCount_);
      return true;
    }
    lock.unlock();
    if (dropped) wake_.notify_all();
    return false;
  }
  // Nothing new is due yet (the movie is paused or early): keep the picture.
  if (pictures_.front().frame > due && picture_.frame != 0) {
    lock.unlock();
    if (dropped) wake_.notify_all();
    return true;
  }
  Recycle(std::move(picture_));
  picture_ = std::move(pictures_.front());
  pictures_.erase(pictures_.begin());
  lock.unlock();
  wake_.notify_all();
  return true;
}

void FfmpegMovieSource::Recycle(MoviePicture&& picture) {
  if (spare_.size() >= kSparePictures || (picture.rgba.empty() && picture.planes[0].empty())) return;
  size_t heldBytes = QueuedBytes() + PictureBytes(picture);
  for (const MoviePicture& spare : spare_) heldBytes += PictureBytes(spare);
  if (heldBytes > kMaxQueuedPictureBytes) return;  // its buffers go
  spare_.push_back(std::move(picture));
  picture = MoviePicture{};
}

size_t FfmpegMovieSource::QueuedBytes() const {
  size_t bytes = 0;
  for (const MoviePicture& picture : pictures_) bytes += PictureBytes(picture);
  return bytes;
}

bool FfmpegMovieSource::QueueHasRoom() const {
  if (pictures_.empty()) return true;
  if (pictures_.size() >= kPictureQueue) return false;
  return QueuedBytes() + PictureBytes(pictures_.back()) <= kMaxQueuedPictureBytes;
}

void FfmpegMovieSource::NextFrame() {
  if (!IsOpen()) return;
  if (endReached_) {
    current_ = std::max(current_, frameCount_);
    return;
  }
  current_ = picture_.frame + 1;
  if (current_ > frameCount_) current_ = frameCount_;
}

void FfmpegMovieSource::Goto(uint32_t frame) {
  if (!IsOpen()) return;
  if (frame < 1) frame = 1;
  StopThread();
  double seconds = (frame - 1) / Fps();
  int64_t target = videoStartPts_ + av_rescale_q(static_cast<int64_t>(std::llround(seconds * AV_TIME_BASE)),
                                                 AVRational{1, AV_TIME_BASE}, videoTimeBase_);
  if (av_seek_frame(format_, videoIndex_, target, AVSEEK_FLAG_BACKWARD) < 0) {
    printf("video seek to frame %u failed\n", frame);
  }
  avcodec_flush_buffers(video_);
  if (audio_) avcodec_flush_buffers(audio_);
  for (AVPacket* packet : videoPackets_) av_packet_free(&packet);
  videoPackets_.clear();
  for (MoviePicture& picture : pictures_) Recycle(std::move(picture));
  pictures_.clear();
  Recycle(std::move(picture_));
  pendingAudio_.clear();
  if (stream_) stream_->Clear();
  dropBelow_ = frame;
  audioDropBefore_ = seconds;
  readError_ = false;
  current_ = frame;
  endReached_ = false;
  picture_ = MoviePicture{};
  ResetClock(seconds);
  StartThread();
  WaitForFirstPicture();
}

// --- The decoding thread ---------------------------------------------------

void FfmpegMovieSource::ThreadMain() {
  AVPacket* packet = nullptr;
  for (;;) {
    // Every turn is progress, an idle one too (it waits a few milliseconds at
    // most): only a thread stuck inside the demuxer or a codec stops counting.
    steps_.fetch_add(1, std::memory_order_relaxed);
    FlushPendingAudio();
    std::unique_lock<std::mutex> lock(mutex_);
    if (stop_) break;
    bool room = QueueHasRoom();
    bool audioLow = stream_ && pendingAudio_.empty() && !demuxEnded_ && stream_->QueuedFrames() < kAudioAheadFrames;
    if (room && !videoPackets_.empty()) {
      packet = videoPackets_.front();
      videoPackets_.pop_front();
      lock.unlock();
      DecodeVideoPacket(packet);
      av_packet_free(&packet);
      continue;
    }
    bool videoHungry = room && videoPackets_.empty();
    if (!demuxEnded_ && (videoHungry || audioLow) && videoPackets_.size() < kMaxVideoPackets) {
      lock.unlock();
      if (!ReadPacket()) {
        std::lock_guard<std::mutex> relock(mutex_);
        demuxEnded_ = true;
      }
      continue;
    }
    if (demuxEnded_ && videoPackets_.empty() && !videoDrained_ && room) {
      lock.unlock();
      // Frame-threaded decoders hold their last pictures until drained.
      DecodeVideoPacket(nullptr);
      if (audio_) DecodeAudioPacket(nullptr);
      audioEnded_ = true;
      {
        std::lock_guard<std::mutex> relock(mutex_);
        videoDrained_ = true;
      }
      decoded_.notify_all();
      continue;
    }
    wake_.wait_for(lock, std::chrono::milliseconds(5));
  }
}

bool FfmpegMovieSource::ReadPacket() {
  AVPacket* packet = av_packet_alloc();
  int result = av_read_frame(format_, packet);
  if (result < 0) {
    av_packet_free(&packet);
    if (result != AVERROR_EOF) {
      char text[128];
      av_strerror(result, text, sizeof text);
      printf("video read error: %s\n", text);
      readError_ = true;
    }
    return false;
  }
  if (packet->stream_index == videoIndex_) {
    std::lock_guard<std::mutex> lock(mutex_);
    videoPackets_.push_back(packet);
    return true;
  }
  if (packet->stream_index == audioIndex_) DecodeAudioPacket(packet);
  av_packet_free(&packet);
  return true;
}

void FfmpegMovieSource::ReportSkippedPictures() {
  if (!skipReported_.exchange(true)) {
    printf(
        "video %s: pictures part-way could not be decoded (damaged, or larger than the game draws); they are "
        "skipped\n",
        messageName_.c_str());
  }
}

void FfmpegMovieSource::DecodeVideoPacket(AVPacket* packet) {
  const int sent = avcodec_send_packet(video_, packet);
  if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF) ReportSkippedPictures();
  if (sent < 0 && packet) return;
  ReceiveVideoFrames();
}

void FfmpegMovieSource::ReceiveVideoFrames() {
  for (;;) {
    const int received = avcodec_receive_frame(video_, frame_);
    if (received < 0) {
      if (received != AVERROR(EAGAIN) && received != AVERROR_EOF) ReportSkippedPictures();
      break;
    }
    // A picture that changed size mid-stream to one the game does not draw
    // is not converted (the decoder already kept it within kMaxMoviePixels).
    if (!IsDrawableMovieSize(frame_->width, frame_->height)) {
      ReportSkippedPictures();
      av_frame_unref(frame_);
      continue;
    }
    int64_t pts = frame_->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = frame_->pts;
    double seconds = pts == AV_NOPTS_VALUE ? 0.0 : pts * av_q2d(videoTimeBase_) - videoStartSeconds_;
    uint32_t number = MovieFramesAt(seconds, Fps(), FrameRounding::kNearest) + 1;
    uint32_t dropBelow;
    bool queued;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      dropBelow = dropBelow_;
      queued = !pictures_.empty();
    }
    // A picture whose successor is already due will never be shown: skip the
    // conversion. The very first picture after an open or seek is always kept,
    // and so is a late one while nothing else waits: a decoder slower than the
    // clock then shows every picture it can, rather than none.
    bool late = !paused_ && queued && number + 1 <= DueFrame() && number >= dropBelow && number > 1;
    if (number < dropBelow || late) {
      if (late) ++lateSkipped_;
      av_frame_unref(frame_);
      continue;
    }
    MoviePicture picture;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!spare_.empty()) {
        picture = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    picture.frame = number;
    ConvertPicture(picture);
    av_frame_unref(frame_);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pictures_.push_back(std::move(picture));
      peakQueuedBytes_.store(std::max(peakQueuedBytes_.load(), QueuedBytes()));
    }
    decoded_.notify_all();
  }
}

namespace {

bool IsFullRangeFormat(AVPixelFormat format) {
  return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P ||
         format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
}

// Sizes a buffer; one that already has the size is left as it is (no fill),
// and one made for larger pictures is given back.
uint8_t* Sized(std::vector<uint8_t>& buffer, size_t bytes) {
  if (buffer.capacity() > bytes) std::vector<uint8_t>().swap(buffer);
  if (buffer.size() != bytes) buffer.resize(bytes);
  return buffer.data();
}

}  // namespace

void FfmpegMovieSource::ConvertPicture(MoviePicture& picture) {
  const int sourceWidth = frame_->width, sourceHeight = frame_->height;
  // A picture larger than any draw of it is made smaller here, on the
  // decoding thread, so no picture is queued at its own size.
  MovieSize decoded = DecodedMovieSize(sourceWidth, sourceHeight);
  const int drawnWidth = drawnWidth_.load(), drawnHeight = drawnHeight_.load();
  if (drawnWidth > 0 && drawnHeight > 0) decoded = FitMovieSize(decoded.width, decoded.height, drawnWidth, drawnHeight);
  const int width = decoded.width, height = decoded.height;
  const bool scaled = width != sourceWidth || height != sourceHeight;
  const int scaling = scaled ? SWS_AREA : SWS_POINT;
  const auto format = static_cast<AVPixelFormat>(frame_->format);
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  const bool yuv = descriptor && descriptor->nb_components >= 3 &&
                   !(descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL));
  picture.width = width;
  picture.height = height;
  if (!yuv) {
    // RGB pictures (lossless movies) stay exact as RGBA.
    picture.format = PictureFormat::Rgba;
    picture.rgba.resize(static_cast<size_t>(width) * height * 4);
    sws_ = sws_getCachedContext(sws_, sourceWidth, sourceHeight, format, width, height, AV_PIX_FMT_RGBA, scaling,
                                nullptr, nullptr, nullptr);
    if (sws_) {
      uint8_t* planes[4] = {picture.rgba.data(), nullptr, nullptr, nullptr};
      int strides[4] = {width * 4, 0, 0, 0};
      sws_scale(sws_, frame_->data, frame_->linesize, 0, sourceHeight, planes, strides);
    }
    return;
  }
  picture.format = PictureFormat::Yuv420;
  picture.matrix.bt709 = frame_->colorspace == AVCOL_SPC_BT709;
  const int chromaWidth = MoviePicture::ChromaWidth(width), chromaHeight = MoviePicture::ChromaHeight(height);
  uint8_t* planes[4] = {Sized(picture.planes[0], static_cast<size_t>(width) * height),
                        Sized(picture.planes[1], static_cast<size_t>(chromaWidth) * chromaHeight),
                        Sized(picture.planes[2], static_cast<size_t>(chromaWidth) * chromaHeight), nullptr};
  int strides[4] = {width, chromaWidth, chromaWidth, 0};
  const bool rangeTagged = frame_->color_range == AVCOL_RANGE_JPEG;
  if (!scaled && (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P)) {
    // The usual case: the decoder's planes are copied as they are.
    av_image_copy_plane(planes[0], strides[0], frame_->data[0], frame_->linesize[0], width, height);
    av_image_copy_plane(planes[1], strides[1], frame_->data[1], frame_->linesize[1], chromaWidth, chromaHeight);
    av_image_copy_plane(planes[2], strides[2], frame_->data[2], frame_->linesize[2], chromaWidth, chromaHeight);
    picture.matrix.fullRange = rangeTagged || IsFullRangeFormat(format);
    return;
  }
  // Other layouts (4:2:2, 4:4:4, deeper samples) and scaled pictures are
  // brought to 4:2:0; a full-range "J" layout comes out in the limited range.
  sws_ = sws_getCachedContext(sws_, sourceWidth, sourceHeight, format, width, height, AV_PIX_FMT_YUV420P, scaling,
                              nullptr, nullptr, nullptr);
  if (sws_) sws_scale(sws_, frame_->data, frame_->linesize, 0, sourceHeight, planes, strides);
  picture.matrix.fullRange = rangeTagged && !IsFullRangeFormat(format);
}

void FfmpegMovieSource::DecodeAudioPacket(AVPacket* packet) {
  if (!audio_) return;
  if (avcodec_send_packet(audio_, packet) < 0 && packet) return;
  ReceiveAudioFrames();
}

void FfmpegMovieSource::ReceiveAudioFrames() {
  AVRational timeBase = format_->streams[audioIndex_]->time_base;
  while (avcodec_receive_frame(audio_, audioFrame_) >= 0) {
    int64_t pts = audioFrame_->best_effort_timestamp;
    double start = pts == AV_NOPTS_VALUE ? -1.0 : pts * av_q2d(timeBase) - videoStartSeconds_;
    int outMax = swr_get_out_samples(swr_, audioFrame_->nb_samples);
    if (outMax <= 0) {
      av_frame_unref(audioFrame_);
      continue;
    }
    convertBuffer_.resize(static_cast<size_t>(outMax) * 2);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(convertBuffer_.data())};
    int got = swr_convert(swr_, out, outMax, const_cast<const uint8_t**>(audioFrame_->extended_data),
                          audioFrame_->nb_samples);
    av_frame_unref(audioFrame_);
    if (got <= 0) continue;
    size_t skip = 0;
    if (audioDropBefore_ > 0.0 && start >= 0.0) {
      // Sound before a seek target is dropped so the clock starts at the target.
      double before = audioDropBefore_ - start;
      if (before > 0.0) skip = std::min<size_t>(static_cast<size_t>(before * kAudioOutputRate), got);
    }
    if (skip >= static_cast<size_t>(got)) continue;
    audioDropBefore_ = 0.0;
    pendingAudio_.insert(pendingAudio_.end(), convertBuffer_.begin() + static_cast<long>(skip) * 2,
                         convertBuffer_.begin() + static_cast<long>(got) * 2);
  }
  FlushPendingAudio();
}

void FfmpegMovieSource::FlushPendingAudio() {
  if (pendingAudio_.empty()) return;
  if (!stream_) {
    pendingAudio_.clear();
    return;
  }
  uint32_t frames = static_cast<uint32_t>(pendingAudio_.size() / 2);
  uint32_t taken = stream_->Write(pendingAudio_.data(), frames);
  pendingAudio_.erase(pendingAudio_.begin(), pendingAudio_.begin() + static_cast<long>(taken) * 2);
  if (taken > 0) {
    std::lock_guard<std::mutex> lock(mutex_);  // so a waiter cannot miss it
    decoded_.notify_all();
  }
}

}  // namespace

// --- Making a source -------------------------------------------------------

std::unique_ptr<MovieSource> CreateFfmpegMovieSource(AudioOutput* output, MovieProtocols protocols) {
  // Damaged files are reported once by our own messages, not line by line.
  QuietFfmpegLog();
  return std::make_unique<FfmpegMovieSource>(output, protocols);
}

}  // namespace platform
