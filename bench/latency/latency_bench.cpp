// Two figures of the song screen ("LyrvanGame") with real sound, taken from
// one solo song sung in real time at 60 frames a second over the test rig
// (the recording render device, the scripted keyboard), with FFmpeg's movie
// whose sound track plays through the process-wide audio output and SDL's
// disk audio driver for both the output and the capture device. Each frame
// is told its length in the sound device's time, as the real-sound test does.
//
// ToneToCaret: a singer writes the capture device's input into a named pipe
// the disk driver reads as its file: silence, and short tones (several dozen,
// at least a second apart, none on the first or last page where the caret
// hides), each starting 0.15 s into a note at that note's pitch or, every
// other one, two semitones sharp of it. The singer writes one capture period
// at a time as the song clock stands, so its tones fall inside their notes
// however the driver's capture and music paces drift apart. For each onset,
// the first frame whose caret (player 1's ball, as found among the quads the
// recording device was handed) lies within half a semitone of the tone's row
// (the caret's own mapping of the tone's pitch, with the note being sung);
// the latency is that frame's presentation minus the onset's time at the
// capture device.
//   The capture clock: a watcher thread reads the capture cursor every 0.2 ms,
//   stamps each arriving 256-sample period on the steady clock and finds the
//   onsets in the delivered samples (the first non-zero sample after 0.2 s of
//   zeros); a sample at index i of the n that arrived is taken to have been
//   heard (n - i) / 44100 s before, as a sound card's period is.
//   Presentation: the steady clock when the frame's render has been handed to
//   the device (the recording device: no swap, no vertical blank, no display).
//   Included: the capture period, the microphone thread's 17 ms passes, the
//   pitch detector (for a tone on its note its onset hold reports the note at
//   the first loud block; off it, the hold shows the note being sung for 0.1 s
//   before the analyser's own pitch), the wait for the next game frame, the
//   frame's update and render. Excluded: a real card's converter and driver
//   buffering (the disk driver's period stands in for them), the swap chain
//   and the display's scan-out (add up to a frame or two on a real screen).
//   The disk driver sleeps whole milliseconds per period, so its sample clock
//   runs some per cent fast of the wall clock (the run reports how much): the
//   analyser's window of samples passes that much quicker. Also given in the
//   sound device's time, the time the frames are told.
//
// SongClockVsSoundTrack: every frame of the song, the song clock the screen's
// scoring read (GameScoring::GetTime) against the movie's sound track position
// on the audio output (the movie's clock: the frames of its stream the mixer
// has played, between the mixer's pulls carried on by the steady clock) less
// the fixed offset the song clock applies (kVideoTimeOffset). Both at the
// frame's presentation and at its start (before the video was serviced).
// Distribution of |difference| (p50, p99, max, share within one 60 Hz frame),
// its mean and drift (least-squares slope over the song, ms a minute); the
// clock against the picture drawn in the same frame; and what the figures
// would be with the clock moved on half a video frame, or read from the
// sound track itself.
//
// Both benchmarks share one song run, made by whichever runs first.
//
// Sections, in order: The singer; Capture timing; The run; Figures.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/capture_devices.h"
#include "audio/fourier.h"
#include "audio/mic_factory.h"
#include "audio/midi_info.h"
#include "content/content_database.h"
#include "content/song_track.h"
#include "frontend/frontend_manager.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "game/game_scoring.h"
#include "platform/audio_output.h"
#include "platform/capture.h"
#include "platform/fake/fake_render.h"
#include "platform/movie_source.h"
#include "render/renderer2d.h"
#include "render/video_fixed_func.h"
#include "support/frontend_rig.h"
#include "support/temp_dir.h"
#include "support/tones.h"

namespace {

using testing_support::FrontendRig;
using Clock = std::chrono::steady_clock;

constexpr int kRate = testing_support::kToneRate;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kToneSeconds = 0.3;    // each tone's length
constexpr double kToneFade = 0.005;     // its rise and fall
constexpr double kToneInset = 0.15;     // seconds into its note a tone starts
constexpr double kOnsetSpacing = 1.0;   // seconds between onsets at least (the onset hold wants 0.3 s of quiet)
constexpr int kOffNoteSemitones = 2;    // how far a tone off its note is sung
constexpr double kGiveUpSeconds = 0.5;  // a caret not on the note by then: missed
constexpr auto kWatchPeriod = std::chrono::microseconds(200);
constexpr int kMaxPitches = 48;
constexpr int kCapturePeriodSamples = 256;  // what SDL's capture device asks of its driver
constexpr double kOnsetQuietSeconds = 0.2;  // silence before a sample that counts as an onset
constexpr double kMatchSeconds = 0.2;       // a written onset is heard within this or not at all
constexpr double kTwoPi = 6.283185307179586;

double SteadySeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// The sound device's time: the clock of a silent stream on the process-wide
// mixer, taken off the mixer when this goes.
class DeviceClock {
 public:
  DeviceClock() : id_(platform::TheAudioOutput().AddStream(&silence_)) {}
  ~DeviceClock() { platform::TheAudioOutput().RemoveStream(id_); }
  DeviceClock(const DeviceClock&) = delete;
  DeviceClock& operator=(const DeviceClock&) = delete;
  double Seconds() const { return platform::TheAudioOutput().GetStreamSeconds(id_); }

 private:
  class Silence : public platform::AudioStreamSource {
   public:
    void Render(float*, uint32_t) override {}
  };
  Silence silence_;
  platform::AudioStreamId id_;
};

// ---- The singer -------------------------------------------------------------

struct Tone {
  double start = 0.0;  // song time
  int midi = 0;        // sung pitch
  int songNote = 0;    // the note it starts in
  bool onNote = true;  // sung at that note's pitch (else kOffNoteSemitones sharp)
  int pitchIndex = 0;  // into the frames' rows
};

// One tone inside every inner page's note that starts at least kOnsetSpacing
// after the last one and is long enough, kToneInset after the note's start.
// Every other tone is sung off its note: the pitch detector's onset hold
// reports the note being sung for a moment after an onset, so a tone on its
// note shows at once, and one off it only when the analyser finds its pitch.
std::vector<Tone> PlanTones(const SongTrack& track, std::vector<int>* pitches) {
  std::vector<Tone> tones;
  double lastOnset = -1e9;
  for (size_t p = 1; p + 1 < track.pages.size(); ++p) {
    for (const SongNote& note : track.pages[p].notes) {
      if (note.midi_note == kMarkerNote || note.end - note.start < kToneInset + kToneSeconds) continue;
      if (note.start - lastOnset < kOnsetSpacing) continue;
      Tone tone;
      tone.songNote = note.midi_note;
      tone.onNote = tones.size() % 2 == 0;
      tone.midi = note.midi_note + (tone.onNote ? 0 : kOffNoteSemitones);
      tone.start = note.start + kToneInset;
      auto found = std::find(pitches->begin(), pitches->end(), tone.midi);
      if (found == pitches->end()) {
        if (static_cast<int>(pitches->size()) == kMaxPitches) continue;
        pitches->push_back(tone.midi);
        found = pitches->end() - 1;
      }
      tone.pitchIndex = static_cast<int>(found - pitches->begin());
      tones.push_back(tone);
      lastOnset = note.start;
    }
  }
  return tones;
}

// A singer on the named pipe SDL's disk driver reads as its capture file. It
// keeps at most one capture period in the pipe and writes each period as the
// song stands when it is wanted, so every tone starts at its song time
// whatever pace the driver's capture keeps against its music (the two run up
// to a per cent apart, which over a song would move a recorded tone onto
// another note). Silence between tones is exact zeros, so an onset is the
// first sample that is not.
class LiveSinger {
 public:
  LiveSinger(std::string path, std::vector<Tone> tones) : path_(std::move(path)), tones_(std::move(tones)) {}
  ~LiveSinger() { Stop(); }
  void Start() {
    thread_ = std::thread([this] { Sing(); });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // The song clock at a steady time; playing false between songs.
  void SetSong(bool playing, double songSeconds, double steadySeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    playing_ = playing;
    songSeconds_ = songSeconds;
    steadySeconds_ = steadySeconds;
  }
  // When each tone's first period went into the pipe (steady seconds), NaN
  // for tones never sung.
  std::vector<double> Written() {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
  }

 private:
  bool SongNow(double* seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    *seconds = songSeconds_ + (SteadySeconds() - steadySeconds_);
    return playing_;
  }

  void Sing() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      written_.assign(tones_.size(), std::nan(""));
    }
    int fd = -1;
    size_t next = 0;   // the next tone to sing
    int64_t left = 0;  // samples left of the tone sounding
    int64_t into = 0;  // samples of it sung
    double hz = 0.0;
    int16_t period[kCapturePeriodSamples];
    while (!stop_.load()) {
      if (fd < 0) {
        // A reader must have the pipe open first (the driver opens it with the microphone).
        fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          continue;
        }
      }
      int queued = 0;
      if (ioctl(fd, FIONREAD, &queued) != 0 || queued > 0) {
        std::this_thread::sleep_for(kWatchPeriod);
        continue;
      }
      double song = 0.0;
      const bool playing = SongNow(&song);
      // Tones whose time went by unsung (a pause, a stall) are left out.
      while (playing && next < tones_.size() && left == 0 && song > tones_[next].start + kToneSeconds) ++next;
      if (playing && left == 0 && next < tones_.size() && song >= tones_[next].start) {
        hz = testing_support::HzOfMidi(tones_[next].midi);
        left = static_cast<int64_t>(kToneSeconds * kRate);
        into = 0;
        std::lock_guard<std::mutex> lock(mutex_);
        written_[next] = SteadySeconds();
        ++next;
      }
      for (int i = 0; i < kCapturePeriodSamples; ++i) {
        double v = 0.0;
        if (left > 0) {
          const double t = static_cast<double>(into) / kRate;
          const double envelope = std::min({1.0, t / kToneFade, static_cast<double>(left) / kRate / kToneFade});
          const double phase = kTwoPi * hz * t;
          v = 0.4 * envelope * (0.8 * std::sin(phase) + 0.2 * std::sin(2.0 * phase));
          ++into;
          --left;
        }
        period[i] = static_cast<int16_t>(v * 32767.0);
      }
      if (write(fd, period, sizeof period) != static_cast<ssize_t>(sizeof period)) {
        // The reader closed (the microphone was reopened): start again with the next.
        close(fd);
        fd = -1;
        left = 0;
      }
    }
    if (fd >= 0) close(fd);
  }

  std::string path_;
  std::vector<Tone> tones_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  bool playing_ = false;
  double songSeconds_ = 0.0, steadySeconds_ = 0.0;
  std::vector<double> written_;
  std::thread thread_;
};

// ---- Capture timing --------------------------------------------------------

// An onset as the capture delivered it: when its first sample was heard (a
// sound card's period holds the samples heard over its length before it
// arrives: sample i of n, (n - i) / rate before), when its period arrived,
// and how long before that the watcher had last looked (it arrived between).
struct HeardOnset {
  double heard = 0.0;
  double arrived = 0.0;
  double slack = 0.0;
};

struct CaptureLog {
  std::mutex mutex;
  std::vector<HeardOnset> onsets;
  // The driver's pace: samples delivered over the steady time they took
  // (deliveries that follow the last by under 0.1 s).
  double pacedSamples = 0.0, pacedSeconds = 0.0;
  double last = 0.0;  // the last delivery (steady seconds)
};

// A capture stream whose deliveries a watcher thread stamps as they arrive
// and searches for onsets (a sample that is not zero after silence). Owns
// the real stream; the log is shared.
class TimedDuplexStream final : public platform::DuplexStream {
 public:
  TimedDuplexStream(std::unique_ptr<platform::DuplexStream> inner, const platform::PcmFormat& format,
                    uint32_t ringBytes, CaptureLog* log)
      : inner_(std::move(inner)), format_(format), ring_(ringBytes), log_(log), watcher_([this] { Watch(); }) {}
  ~TimedDuplexStream() override {
    stop_ = true;
    watcher_.join();
  }

  bool GetCapturePosition(uint32_t* position) override { return inner_->GetCapturePosition(position); }
  void CopyCapture(uint32_t offset, uint8_t* out, uint32_t n) override { inner_->CopyCapture(offset, out, n); }
  void StartCapture() override { inner_->StartCapture(); }
  void StopCapture() override { inner_->StopCapture(); }
  bool GetPlayPosition(uint32_t* position) override { return inner_->GetPlayPosition(position); }
  void SetPlayPosition(uint32_t position) override { inner_->SetPlayPosition(position); }
  void WritePlayback(uint32_t offset, const uint8_t* data, uint32_t n) override {
    inner_->WritePlayback(offset, data, n);
  }
  void FillPlaybackSilence() override { inner_->FillPlaybackSilence(); }
  void Play() override { inner_->Play(); }
  void StopPlayback() override { inner_->StopPlayback(); }
  void SetPlaybackVolume(int32_t hundredthsOfDb) override { inner_->SetPlaybackVolume(hundredthsOfDb); }

 private:
  void Watch() {
    uint32_t last = 0;  // a fresh stream's cursor
    double looked = SteadySeconds();
    int64_t quiet = 0;  // samples of silence before the next
    std::vector<int16_t> block(ring_ / 2 + 1);
    while (!stop_.load()) {
      uint32_t position = 0;
      const double now = SteadySeconds();
      if (ring_ > 0 && format_.bits == 16 && format_.channels == 1 && inner_->GetCapturePosition(&position) &&
          position != last) {
        const uint32_t bytes = (position + ring_ - last) % ring_;
        inner_->CopyCapture(last, reinterpret_cast<uint8_t*>(block.data()), bytes);
        last = position;
        const uint32_t n = bytes / 2;
        std::lock_guard<std::mutex> lock(log_->mutex);
        for (uint32_t i = 0; i < n; ++i) {
          if (block[i] == 0) {
            ++quiet;
            continue;
          }
          if (quiet >= static_cast<int64_t>(kOnsetQuietSeconds * format_.rate))
            log_->onsets.push_back({now - static_cast<double>(n - i) / format_.rate, now, now - looked});
          quiet = 0;
        }
        if (now - log_->last < 0.1) {
          log_->pacedSamples += n;
          log_->pacedSeconds += now - log_->last;
        }
        log_->last = now;
      }
      looked = now;
      std::this_thread::sleep_for(kWatchPeriod);
    }
  }

  std::unique_ptr<platform::DuplexStream> inner_;
  platform::PcmFormat format_;
  uint32_t ring_;
  CaptureLog* log_;
  std::atomic<bool> stop_{false};
  std::thread watcher_;  // last: it starts once the rest is in place
};

class TimedCaptureBackend final : public platform::CaptureBackend {
 public:
  explicit TimedCaptureBackend(platform::CaptureBackend& inner) : inner_(inner) {}
  std::vector<std::string> EnumerateCaptureDevices() override { return inner_.EnumerateCaptureDevices(); }
  std::unique_ptr<platform::DuplexStream> OpenDuplex(const std::string& deviceName, const platform::PcmFormat& format,
                                                     uint32_t captureBytes, uint32_t playbackBytes) override {
    std::unique_ptr<platform::DuplexStream> stream = inner_.OpenDuplex(deviceName, format, captureBytes, playbackBytes);
    if (!stream) return nullptr;
    return std::make_unique<TimedDuplexStream>(std::move(stream), format, captureBytes, &log_);
  }
  CaptureLog& Log() { return log_; }

 private:
  platform::CaptureBackend& inner_;
  CaptureLog log_;
};

// ---- The run ---------------------------------------------------------------

struct FrameRecord {
  double wallStart = 0.0, wallEnd = 0.0;  // steady seconds around the frame
  double deviceEnd = 0.0;                 // the sound device's time at its end
  int state = Frontend::kSongLeadIn;
  float songClock = 0.0f;
  double drawClock = 0.0;                     // the clock the HUD drew with
  double musicStart = -1.0, musicEnd = -1.0;  // the movie's clock before and after; -1: none
  double pictureTime = -1.0;                  // the time of the picture drawn; -1: none
  bool caretShown = false;                    // the ball was drawn
  float caretY = 0.0f;                        // where it was drawn
  float caretStateY = 0.0f;                   // where the caret holds it
  float semitone = 0.0f;                      // the rows' spacing
  float sungPitch = 0.0f;
  int activeNote = 0;
  std::array<float, kMaxPitches> rows{};  // the caret's place for each tone pitch
};

struct SongRun {
  bool ok = false;
  std::string error;
  std::string songName;
  double loadBefore = 0.0, loadAfter = 0.0;
  std::vector<Tone> tones;
  std::vector<int> pitches;
  std::vector<FrameRecord> frames;
  std::vector<double> written;     // when each tone went into the pipe; NaN: never
  std::vector<HeardOnset> onsets;  // as the capture delivered them, in order
  double capturePace = 0.0;        // capture samples per steady second, over the rate
};

double LoadAverage() {
  double load[1] = {0.0};
  return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

const Song* LongestSong(const ContentDatabase& content, SongTrack* trackOut) {
  const Song* best = nullptr;
  double bestEnd = 0.0;
  for (int i = 0; i < content.GetSongCount(); ++i) {
    const Song* song = content.GetSong(i);
    if (!song || !song->av || !song->parts[kSongPartSolo]) continue;
    SongTrack track;
    if (!LoadSongTrack(song->parts[kSongPartSolo]->GetFilename(), track) || track.pages.size() < 3) continue;
    const double end = track.pages.back().GetEndTime();
    if (end > bestEnd) best = song, bestEnd = end, *trackOut = std::move(track);
  }
  return best;
}

// Where the caret would sit for `midi` with `active` as the note being sung.
float RowOf(const Frontend::PlayerLane* lane, const SongTrack& track, float lenience, int active, float midi) {
  Frontend::PitchCaret probe;
  probe.Build(lane, {}, 0.0f, 0.0f);
  probe.SetNoteRange(static_cast<float>(track.lowest), static_cast<float>(track.highest));
  probe.SetLenience(lenience);
  probe.SetActiveNote(active);
  probe.SetPitch(midi);
  probe.UpdateVertical();
  return probe.GetTargetY();
}

// The centre height (layout units) of the last square quad drawn in the
// caret's colour around layout x: the ball (the sweep and the line share the
// colour but not the shape; the trail's particles are white). False when none.
bool DrawnBallY(const platform::fake::FakeRenderDevice& device, float x, float* y) {
  const uint8_t r = Frontend::PitchCaret::kColour >> 24, g = (Frontend::PitchCaret::kColour >> 16) & 0xFF,
                b = (Frontend::PitchCaret::kColour >> 8) & 0xFF, a = Frontend::PitchCaret::kColour & 0xFF;
  bool found = false;
  for (const auto& draw : device.draws) {
    for (size_t i = 0; i + 6 <= draw.vertices.size(); i += 6) {
      const platform::RenderVertex& v0 = draw.vertices[i];
      if (v0.r != r || v0.g != g || v0.b != b || v0.a != a || v0.w == 0.0f) continue;
      float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
      for (size_t k = i; k < i + 6; ++k) {
        const platform::RenderVertex& v = draw.vertices[k];
        const float lx = (v.x / v.w + 1.0f) * 0.5f * kLayoutWidth;
        const float ly = (1.0f - v.y / v.w) * 0.5f * kLayoutHeight;
        left = std::min(left, lx), right = std::max(right, lx), top = std::min(top, ly), bottom = std::max(bottom, ly);
      }
      const float w = right - left, h = bottom - top;
      if (w <= 1.0f || std::fabs(w - h) > 0.01f * w || std::fabs((left + right) * 0.5f - x) > 1.0f) continue;
      *y = (top + bottom) * 0.5f;
      found = true;
    }
  }
  return found;
}

// lastActive: the last note sung to (the HUD keeps it while there is none).
void Record(FrameRecord& r, Frontend::LyrvanGameScreen& game, const platform::fake::FakeRenderDevice& device,
            const std::vector<int>& pitches, int& lastActive) {
  r.state = game.GetSongState();
  GameScoring& scoring = GameScoring::Get();
  r.songClock = scoring.GetTime();
  r.drawClock = game.GetDrawingClock().Time();
  if (r.state != Frontend::kSongPlaying || !game.IsHudReady()) return;
  PlayerScorer* scorer = scoring.GetPlayer(0);
  if (!scorer) return;
  Frontend::InGameHud& hud = game.GetHud();
  const int lane = hud.LaneOfPlayer(0);
  r.caretStateY = hud.GetCaret(lane).GetY();
  r.caretShown = DrawnBallY(device, hud.GetCaret(lane).GetX(), &r.caretY);
  r.sungPitch = scorer->GetSungPitch();
  r.activeNote = scoring.GetPlayerActiveNoteMidi(0);
  if (r.activeNote != 0) lastActive = r.activeNote;
  const SongTrack& track = scorer->GetTrack();
  const float lenience = scoring.GetLenience(0);
  const Frontend::PlayerLane* plate = &hud.GetPlayerLane(lane);
  const int active = lastActive != 0 ? lastActive : 60;
  r.semitone = std::fabs(RowOf(plate, track, lenience, active, static_cast<float>(active)) -
                         RowOf(plate, track, lenience, active, static_cast<float>(active) + 1.0f));
  for (size_t i = 0; i < pitches.size(); ++i)
    r.rows[i] = RowOf(plate, track, lenience, active, static_cast<float>(pitches[i]));
}

platform::MovieSource* Movie(Frontend::LyrvanGameScreen& game) {
  auto* video = dynamic_cast<VideoFixedFunc*>(game.GetVideo());
  platform::MovieSource* source = video ? video->Source() : nullptr;
  return source && source->IsOpen() ? source : nullptr;
}

double MusicClock(Frontend::LyrvanGameScreen& game) {
  platform::MovieSource* source = Movie(game);
  return source ? source->ClockSeconds() : -1.0;
}

// The time in the movie of the picture last taken (frame n shows (n - 1) / fps).
double PictureTime(Frontend::LyrvanGameScreen& game) {
  platform::MovieSource* source = Movie(game);
  if (!source || source->Picture().frame == 0 || source->FrameRate() == 0) return -1.0;
  return (source->Picture().frame - 1) * static_cast<double>(source->FrameRateDivisor()) / source->FrameRate();
}

SongRun Run() {
  SongRun run;
  run.loadBefore = LoadAverage();
  testing_support::TempDir dir;
  const std::string voiceFile = dir.File("voice.pipe");
  if (mkfifo(voiceFile.c_str(), 0600) != 0) {
    run.error = "cannot make the singer's pipe";
    return run;
  }
  std::signal(SIGPIPE, SIG_IGN);  // the driver closes the pipe with each microphone
  testing_support::SetEnv("XDG_DATA_HOME", dir.path());
  testing_support::SetEnv("SDL_AUDIODRIVER", "disk");
  testing_support::SetEnv("SDL_DISKAUDIOFILEIN", voiceFile);
  testing_support::SetEnv("SDL_DISKAUDIOFILE", "/dev/null");

  std::fflush(stdout);
  FrontendRig rig(LYRVAN_STAGE_DIR);
  const ContentDatabase* content = GetContentDatabase();
  SongTrack track;
  const Song* song = content ? LongestSong(*content, &track) : nullptr;
  if (!song) {
    run.error = "no demo song with a solo part and a movie";
    return run;
  }
  run.songName = song->av->video_filename;
  run.tones = PlanTones(track, &run.pitches);
  LiveSinger singer(voiceFile, run.tones);
  singer.Start();

  if (platform::OpenAudioOutputDevice() != platform::AudioDeviceOpenResult::Ok) {
    run.error = "no audio output (SDL's disk driver)";
    return run;
  }
  auto deviceClock = std::make_unique<DeviceClock>();
  GetFourier().Init();
  GetMidiInfo().Init();
  Audio::InitMicMutex();
  static TimedCaptureBackend backend(platform::SdlCaptureBackend());  // outlives every stream
  Audio::SetCaptureBackend(&backend);
  Audio::CreateMicFactory();
  SetVideoSystem(std::make_unique<VideoSystemFixedFunc>(
      [] { return platform::CreateFfmpegMovieSource(&platform::TheAudioOutput()); }, &rig.Device(), LYRVAN_STAGE_DIR));
  GetVideoSystem()->Init();

  rig.SetUpSoloSong(*song);
  auto* game =
      dynamic_cast<Frontend::LyrvanGameScreen*>(rig.Manager().GetScreenManager().FindScreen(Frontend::kLyrvanGameName));
  if (Audio::GetCaptureDeviceCount() < 1 || !game || !rig.EnterWithSong(Frontend::kLyrvanGameName)) {
    run.error = "the song screen would not start";
  } else {
    // Real time at 60 frames a second, each frame told its length as the
    // sound device counts it (as the real-sound test does: the disk driver
    // runs off the wall clock, and the music and the microphone with it).
    double lastDevice = deviceClock->Seconds();
    int lastActive = 0;
    auto last = Clock::now();
    const auto deadline = last + std::chrono::duration<double>(track.pages.back().GetEndTime() + 30.0);
    run.frames.reserve(static_cast<size_t>((track.pages.back().GetEndTime() + 30.0) * 60.0));
    while (rig.CurrentScreen() != Frontend::kFinalScoreBreakdownName && Clock::now() < deadline) {
      std::this_thread::sleep_until(last + std::chrono::duration<double>(kFrameSeconds));
      last = Clock::now();
      const double device = deviceClock->Seconds();
      rig.SetFrameSeconds(static_cast<float>(device - lastDevice));
      lastDevice = device;
      FrameRecord r;
      r.musicStart = MusicClock(*game);
      r.wallStart = SteadySeconds();
      rig.Device().ClearRecord();
      rig.Frame();
      r.wallEnd = SteadySeconds();
      r.musicEnd = MusicClock(*game);
      r.pictureTime = PictureTime(*game);
      r.deviceEnd = deviceClock->Seconds();
      Record(r, *game, rig.Device(), run.pitches, lastActive);
      singer.SetSong(r.state == Frontend::kSongPlaying && !game->IsPaused(), r.songClock, r.wallEnd);
      run.frames.push_back(r);
    }
    if (rig.CurrentScreen() != Frontend::kFinalScoreBreakdownName) run.error = "the song did not end";
  }

  Audio::DestroyMicFactory();
  Audio::SetCaptureBackend(nullptr);
  SetVideoSystem(nullptr);
  deviceClock.reset();
  platform::CloseAudioOutputDevice();
  GetMidiInfo().Shutdown();
  GetFourier().Shutdown();
  singer.Stop();
  run.written = singer.Written();
  {
    CaptureLog& log = backend.Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    run.onsets = log.onsets;
    if (log.pacedSeconds > 0.0) run.capturePace = log.pacedSamples / log.pacedSeconds / kRate;
  }
  if (std::getenv("LYRVAN_LATENCY_VERBOSE")) {
    int sung = 0;
    for (double w : run.written) sung += std::isnan(w) ? 0 : 1;
    std::printf("%d of %zu tones sung, %zu onsets heard\n", sung, run.written.size(), run.onsets.size());
  }
  run.ok = run.error.empty();
  run.loadAfter = LoadAverage();
  return run;
}

SongRun& TheRun() {
  static SongRun run = Run();
  return run;
}

// ---- Figures ---------------------------------------------------------------

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return std::nan("");
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  if (x.size() < 2) return 0.0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < x.size(); ++i) sx += x[i], sy += y[i], sxx += x[i] * x[i], sxy += x[i] * y[i];
  const double d = n * sxx - sx * sx;
  return d != 0.0 ? (n * sxy - sx * sy) / d : 0.0;
}

// The sound device's time at a steady time, between the frames' stamps.
double DeviceAt(const std::vector<FrameRecord>& frames, double wall) {
  auto it = std::lower_bound(frames.begin(), frames.end(), wall,
                             [](const FrameRecord& f, double w) { return f.wallEnd < w; });
  if (it == frames.begin()) return frames.front().deviceEnd;
  if (it == frames.end()) return frames.back().deviceEnd;
  const FrameRecord& a = *(it - 1);
  const FrameRecord& b = *it;
  const double t = b.wallEnd > a.wallEnd ? (wall - a.wallEnd) / (b.wallEnd - a.wallEnd) : 0.0;
  return a.deviceEnd + t * (b.deviceEnd - a.deviceEnd);
}

bool OnRow(const FrameRecord& f, const Tone& tone) {
  return f.caretShown && f.semitone > 0.0f && std::fabs(f.caretY - f.rows[tone.pitchIndex]) <= 0.5f * f.semitone;
}

// Both benchmarks read the one song run (timed once, outside the loop);
// false, with the benchmark marked skipped, when the run failed.
bool Ready(benchmark::State& state, const SongRun& run) {
  for (auto _ : state) {}
  if (run.ok) return true;
  state.SkipWithError(run.error.c_str());
  return false;
}

// state.range(0): 1 for the tones on their notes, 0 for those off them.
void BM_ToneToCaret(benchmark::State& state) {
  SongRun& run = TheRun();
  if (!Ready(state, run)) return;
  const bool onNote = state.range(0) != 0;
  const std::vector<FrameRecord>& frames = run.frames;
  std::vector<double> latencies, deviceLatencies, stampSlack;
  int onsets = 0, notAlone = 0, missed = 0, hidden = 0, unheard = 0, otherNote = 0;
  const bool verbose = std::getenv("LYRVAN_LATENCY_VERBOSE") != nullptr;
  for (const Tone& tone : run.tones) {
    if (tone.onNote != onNote) continue;
    ++onsets;
    const double written = run.written[static_cast<size_t>(&tone - run.tones.data())];
    auto onset = std::lower_bound(run.onsets.begin(), run.onsets.end(), written,
                                  [](const HeardOnset& o, double w) { return o.arrived < w; });
    if (std::isnan(written) || onset == run.onsets.end() || onset->arrived - written > kMatchSeconds) {
      ++unheard;
      continue;
    }
    const double heard = onset->heard;
    stampSlack.push_back(onset->slack * 1000.0);
    auto first = std::lower_bound(frames.begin(), frames.end(), heard,
                                  [](const FrameRecord& f, double w) { return f.wallEnd < w; });
    if (first == frames.end()) {
      ++unheard;
      continue;
    }
    if (first != frames.begin() && OnRow(*(first - 1), tone)) {
      ++notAlone;  // the caret was on the row before the tone began
      continue;
    }
    // The song's note being sung when the tone arrived (the disk driver's
    // capture and music drift apart a little over a song).
    if (first->activeNote != tone.songNote) ++otherNote;
    bool found = false, shown = false;
    for (auto f = first; f != frames.end() && f->wallEnd - heard <= kGiveUpSeconds; ++f) {
      shown = shown || f->caretShown;
      if (!OnRow(*f, tone)) continue;
      latencies.push_back((f->wallEnd - heard) * 1000.0);
      deviceLatencies.push_back((f->deviceEnd - DeviceAt(frames, heard)) * 1000.0);
      if (verbose)
        std::printf("tone %6.2f s midi %d (%s): %5.1f ms; song clock at onset %+.3f s from the tone, note sung %d\n",
                    tone.start, tone.midi, onNote ? "on" : "off", latencies.back(), first->songClock - tone.start,
                    first->activeNote);
      found = true;
      break;
    }
    if (!found) {
      if (shown) {
        ++missed;
      } else {
        ++hidden;
      }
    }
  }
  const double capturePace = run.capturePace;
  // The ball found in the device's record against the caret's own height.
  int drawnBalls = 0, misplacedBalls = 0;
  for (const FrameRecord& f : frames) {
    if (!f.caretShown) continue;
    ++drawnBalls;
    if (std::fabs(f.caretY - f.caretStateY) > 0.5f) ++misplacedBalls;
  }
  state.counters["balls_drawn"] = drawnBalls;
  state.counters["balls_off_caret"] = misplacedBalls;
  const double maxMs = latencies.empty() ? std::nan("") : *std::max_element(latencies.begin(), latencies.end());
  const double minMs = latencies.empty() ? std::nan("") : *std::min_element(latencies.begin(), latencies.end());
  state.counters["onsets"] = onsets;
  state.counters["measured"] = static_cast<double>(latencies.size());
  state.counters["missed"] = missed;
  state.counters["not_alone"] = notAlone;
  state.counters["hidden"] = hidden;
  state.counters["unheard"] = unheard;
  state.counters["other_note_sung"] = otherNote;
  state.counters["p50_ms"] = Percentile(latencies, 0.5);
  state.counters["p90_ms"] = Percentile(latencies, 0.9);
  state.counters["max_ms"] = maxMs;
  state.counters["min_ms"] = minMs;
  state.counters["device_time_p50_ms"] = Percentile(deviceLatencies, 0.5);
  state.counters["capture_pace"] = capturePace;
  // The onsets' periods may have arrived up to this much before they were
  // stamped (the latencies are short by as much at most).
  state.counters["stamp_slack_max_ms"] =
      stampSlack.empty() ? 0.0 : *std::max_element(stampSlack.begin(), stampSlack.end());
  state.counters["load_before"] = run.loadBefore;
  state.counters["load_after"] = run.loadAfter;
  std::printf(
      "Tone to caret, tones %s their notes, on %s: %zu of %d onsets measured (%d missed, %d not alone, "
      "%d hidden, %d unheard, %d while another note was sung): median %.1f ms, p90 %.1f ms, min %.1f ms, "
      "max %.1f ms (in the sound device's time: median %.1f ms); capture runs at %.3f x real time; "
      "load %.2f / %.2f\n",
      onNote ? "on" : "off", run.songName.c_str(), latencies.size(), onsets, missed, notAlone, hidden, unheard,
      otherNote, Percentile(latencies, 0.5), Percentile(latencies, 0.9), minMs, maxMs, Percentile(deviceLatencies, 0.5),
      capturePace, run.loadBefore, run.loadAfter);
  std::fflush(stdout);
}
BENCHMARK(BM_ToneToCaret)->ArgName("on_note")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

struct ClockFigures {
  double p50 = 0, p99 = 0, max = 0, within = 0, mean = 0, driftPerMinute = 0;
};

ClockFigures Figures(const std::vector<double>& at, const std::vector<double>& diff) {
  ClockFigures f;
  std::vector<double> magnitude;
  double sum = 0.0;
  int within = 0;
  for (double d : diff) {
    magnitude.push_back(std::fabs(d) * 1000.0);
    sum += d;
    if (std::fabs(d) <= kFrameSeconds) ++within;
  }
  f.p50 = Percentile(magnitude, 0.5);
  f.p99 = Percentile(magnitude, 0.99);
  f.max = magnitude.empty() ? 0.0 : *std::max_element(magnitude.begin(), magnitude.end());
  f.within = diff.empty() ? 0.0 : static_cast<double>(within) / static_cast<double>(diff.size());
  f.mean = diff.empty() ? 0.0 : sum / static_cast<double>(diff.size()) * 1000.0;
  f.driftPerMinute = Slope(at, diff) * 1000.0 * 60.0;
  return f;
}

void BM_SongClockVsSoundTrack(benchmark::State& state) {
  SongRun& run = TheRun();
  if (!Ready(state, run)) return;
  // Frames of the song while the movie's clock runs (the song clock is held
  // at 0 until the movie's first frame, and the movie reports its end).
  std::vector<double> at, diffEnd, diffStart, movieVsDevice, deviceAt, pictureLead, centred, continuous, drawing;
  int lateFrames = 0;
  int repeats = 0, skips = 0;
  float lastClock = -1.0f;
  double firstDevice = -1.0, firstMusic = -1.0;
  for (size_t i = 1; i < run.frames.size(); ++i)
    if (run.frames[i].state == Frontend::kSongPlaying &&
        run.frames[i].wallStart - run.frames[i - 1].wallStart > 2.0 * kFrameSeconds)
      ++lateFrames;
  for (const FrameRecord& f : run.frames) {
    if (f.state != Frontend::kSongPlaying || f.songClock <= 0.0f || f.musicEnd < 0.0 || f.musicStart < 0.0 ||
        f.musicEnd >= kVideoTimeAtEnd || f.songClock >= kVideoTimeAtEnd)
      continue;
    at.push_back(f.musicEnd);
    diffEnd.push_back(f.songClock - (f.musicEnd - kVideoTimeOffset));
    diffStart.push_back(f.songClock - (f.musicStart - kVideoTimeOffset));
    // The same with the clock moved on by half a video frame (whole frames
    // then round to the nearest), and with a clock read from the sound track
    // itself at the frame's start.
    centred.push_back(diffEnd.back() + 0.5 * kFrameSeconds);
    continuous.push_back(f.musicStart - f.musicEnd);
    // The clock the HUD drew with, against the sound track at presentation.
    drawing.push_back(f.drawClock - (f.musicEnd - kVideoTimeOffset));
    // The song clock against the picture drawn in the same frame.
    if (f.pictureTime >= 0.0) pictureLead.push_back(f.songClock - (f.pictureTime - kVideoTimeOffset));
    if (firstDevice < 0.0) firstDevice = f.deviceEnd, firstMusic = f.musicEnd;
    movieVsDevice.push_back((f.musicEnd - firstMusic) - (f.deviceEnd - firstDevice));
    deviceAt.push_back(f.deviceEnd);
    if (lastClock >= 0.0f) {
      const float step = f.songClock - lastClock;
      if (step <= 0.0f) ++repeats;
      if (step > 1.5f * static_cast<float>(kFrameSeconds)) ++skips;
    }
    lastClock = f.songClock;
  }
  if (at.empty()) {
    state.SkipWithError("no frame of the song had the movie's clock running");
    return;
  }
  const ClockFigures end = Figures(at, diffEnd);
  const ClockFigures start = Figures(at, diffStart);
  const double wallSpan = run.frames.back().wallEnd - run.frames.front().wallEnd;
  const double deviceSpan = run.frames.back().deviceEnd - run.frames.front().deviceEnd;
  state.counters["frames"] = static_cast<double>(at.size());
  state.counters["abs_p50_ms"] = end.p50;
  state.counters["abs_p99_ms"] = end.p99;
  state.counters["abs_max_ms"] = end.max;
  state.counters["within_frame"] = end.within;
  state.counters["mean_ms"] = end.mean;
  state.counters["drift_ms_per_min"] = end.driftPerMinute;
  state.counters["at_service_p99_ms"] = start.p99;
  state.counters["at_service_within"] = start.within;
  state.counters["at_service_mean_ms"] = start.mean;
  state.counters["vs_picture_p50_ms"] = Percentile(pictureLead, 0.5) * 1000.0;
  state.counters["vs_picture_max_ms"] =
      pictureLead.empty() ? 0.0 : *std::max_element(pictureLead.begin(), pictureLead.end()) * 1000.0;
  state.counters["vs_picture_min_ms"] =
      pictureLead.empty() ? 0.0 : *std::min_element(pictureLead.begin(), pictureLead.end()) * 1000.0;
  state.counters["vs_picture_within_1ms"] =
      pictureLead.empty() ? 0.0
                          : static_cast<double>(std::count_if(pictureLead.begin(), pictureLead.end(),
                                                              [](double d) { return std::fabs(d) < 0.001; })) /
                                static_cast<double>(pictureLead.size());
  const ClockFigures centredFigures = Figures(at, centred);
  const ClockFigures continuousFigures = Figures(at, continuous);
  state.counters["centred_within_frame"] = centredFigures.within;
  state.counters["centred_abs_p99_ms"] = centredFigures.p99;
  state.counters["continuous_within_frame"] = continuousFigures.within;
  state.counters["continuous_abs_p99_ms"] = continuousFigures.p99;
  const ClockFigures drawingFigures = Figures(at, drawing);
  state.counters["drawing_within_frame"] = drawingFigures.within;
  state.counters["drawing_abs_p99_ms"] = drawingFigures.p99;
  state.counters["late_frames"] = lateFrames;
  state.counters["clock_repeats"] = repeats;
  state.counters["clock_skips"] = skips;
  state.counters["movie_vs_device_ms_per_min"] = Slope(deviceAt, movieVsDevice) * 1000.0 * 60.0;
  state.counters["device_pace"] = wallSpan > 0.0 ? deviceSpan / wallSpan : 0.0;
  state.counters["load_before"] = run.loadBefore;
  state.counters["load_after"] = run.loadAfter;
  std::printf(
      "Song clock - (sound track - %.3f s) over %zu frames of %s, at presentation: |d| p50 %.1f ms, p99 %.1f ms, "
      "max %.1f ms, %.1f %% within a 60 Hz frame, mean %+.1f ms, drift %+.2f ms/min; at the video's service: "
      "p99 %.1f ms, %.1f %% within, mean %+.1f ms; against the picture drawn: %+.1f to %+.1f ms; song clock held %d "
      "frames, jumped %d; %d frames came over two periods late; moved on half a video frame: p99 %.1f ms, %.1f %% "
      "within; read from the sound track: p99 %.1f ms, %.1f %% within; the HUD's drawing clock: p99 %.1f ms, "
      "%.1f %% within; load %.2f / %.2f\n",
      kVideoTimeOffset, at.size(), run.songName.c_str(), end.p50, end.p99, end.max, end.within * 100.0, end.mean,
      end.driftPerMinute, start.p99, start.within * 100.0, start.mean, state.counters["vs_picture_min_ms"].value,
      state.counters["vs_picture_max_ms"].value, repeats, skips, lateFrames, centredFigures.p99,
      centredFigures.within * 100.0, continuousFigures.p99, continuousFigures.within * 100.0, drawingFigures.p99,
      drawingFigures.within * 100.0, run.loadBefore, run.loadAfter);
  std::fflush(stdout);
}
BENCHMARK(BM_SongClockVsSoundTrack)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// SDL keeps a per-thread error buffer it never frees for threads it did not
// start (the microphone threads).
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }

BENCHMARK_MAIN();
