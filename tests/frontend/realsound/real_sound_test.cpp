// Real sound in the loop: a demo song sung on the song screen in real time,
// its music video decoded by FFmpeg with its sound track played through SDL's
// disk audio driver (the music clock), and a synthetic singer's recording fed
// through the same driver into the capture device, the microphone threads and
// the pitch chain. The screen's total must land within 2 % of what
// lyrvan-score gives for the same recording and track.
//
// The screen runs in this process over the frontend rig (the recording render
// device, the scripted keyboard) rather than as the game's own process: the
// game takes no command line, prints no scores, and reaching a song through
// the menus needs the song-select screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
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
#include "platform/audio_output.h"
#include "platform/capture.h"
#include "platform/fake/fake_render.h"
#include "platform/movie_source.h"
#include "render/video_system.h"
#include "support/frontend_rig.h"
#include "support/song_notes.h"
#include "support/temp_dir.h"
#include "support/tones.h"

// SDL keeps a per-thread error buffer that it never frees for threads it did
// not start (the microphone threads); that is SDL's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }

namespace {

using testing_support::FrontendRig;
using testing_support::SungNote;

constexpr int kRate = testing_support::kToneRate;
constexpr double kFrameSeconds = 1.0 / 60.0;
// The song starts the screen's lead-in after the screen becomes active, which
// is when it reopens the microphones (and the disk driver reads its file from
// the start again): the recording fed to the game leads with that silence.
constexpr double kLeadInSeconds = Frontend::LyrvanGameScreen::kLeadInSeconds;
constexpr double kEarly = 0.08;  // seconds each note is sung before its start and after its end

bool WriteRaw(const std::string& path, const std::vector<float>& samples, double leadingSilence) {
  std::vector<int16_t> pcm(static_cast<size_t>(leadingSilence * kRate), 0);
  for (float s : samples) pcm.push_back(static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
  // The capture keeps reading after the song: silence, not the file's end.
  pcm.resize(pcm.size() + 10 * kRate, 0);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(pcm.data(), 2, pcm.size(), f) == pcm.size();
  return std::fclose(f) == 0 && written;
}

// The singer: every note a little longer than written (so a few tens of
// milliseconds of capture latency cost nothing), and every third note three
// semitones sharp (missed outright), so the total is neither full nor empty.
std::vector<float> Singer(const SongTrack& track, double* songEnd) {
  std::vector<SungNote> notes = testing_support::NotesOf(track, kMarkerNote);
  *songEnd = 0.0;
  for (size_t i = 0; i < notes.size(); ++i) {
    SungNote& note = notes[i];
    const double next = i + 1 < notes.size() ? notes[i + 1].start : note.end + 1.0;
    const double previousEnd = i > 0 ? notes[i - 1].end : 0.0;
    note.start = std::max(note.start - kEarly, (previousEnd + note.start) / 2);
    note.end = std::min(note.end + kEarly, (note.end + next) / 2);
    if (i % 3 == 2) note.midi += 3.0;
    *songEnd = std::max(*songEnd, note.end);
  }
  testing_support::Voice voice;
  voice.amplitude = 0.4;
  voice.secondHarmonic = 0.2;
  voice.fade = 0.005;
  return testing_support::Sing(notes, *songEnd + 1.0, voice, kRate);
}

// The sound device's time: the clock of a silent stream on the process-wide
// mixer, taken off the mixer when this goes (so an early return leaves the
// device thread nothing freed to render).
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

// lyrvan-score's total for player 1, or -1.
long long ToolTotal(const std::string& track, const std::string& voice, int difficulty, double fps) {
  char command[2048];
  std::snprintf(command, sizeof command, "ASAN_OPTIONS=detect_leaks=0 '%s' --data '%s' --difficulty %d --fps %.2f '%s' '%s'",
                LYRVAN_SCORE_TOOL, LYRVAN_STAGE_DIR, difficulty, fps, track.c_str(), voice.c_str());
  FILE* pipe = popen(command, "r");
  if (!pipe) return -1;
  long long total = -1;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    long long value = 0;
    if (std::sscanf(line, "player 1 total %lld", &value) == 1) total = value;
  }
  pclose(pipe);
  return total;
}

// Disabled: the totals still drift apart from run to run. With each frame told
// the sound device's time (not the wall clock) the screen's page percentages
// match the tool's to a few tenths and its totals came to 844479, 839818 and
// 787277 against 854433, 858858 and 856162 (1.2, 2.2 and 8 % low; with wall
// time they had been 18 to 24 % high on a loaded machine, 24 % low on an idle
// one). Not yet pinned down: the movie's clock counts whole video frames one
// behind the shown one, so it may trail the music further than the tool's
// continuous 0.075 s, and this singer changes pitch midway through each gap
// between notes, so a lag that grows costs the ends of notes and can tip a
// page across a multiplier threshold (several pages sit near 50 and 65 %).
// Run it with --gtest_also_run_disabled_tests.
TEST(RealSound, DISABLED_TheSongScreensTotalMatchesTheScoringToolsForTheSameRecording) {
  testing_support::TempDir dir;
  testing_support::SetEnv("XDG_DATA_HOME", dir.path());
  const std::string gameVoice = dir.File("voice_game.raw");
  const std::string toolVoice = dir.File("voice_tool.raw");
  testing_support::SetEnv("SDL_AUDIODRIVER", "disk");
  testing_support::SetEnv("SDL_DISKAUDIOFILEIN", gameVoice);
  testing_support::SetEnv("SDL_DISKAUDIOFILE", "/dev/null");

  FrontendRig rig(LYRVAN_STAGE_DIR);
  const ContentDatabase* content = GetContentDatabase();
  ASSERT_NE(content, nullptr);
  const Song* song = content->FindSong("1");
  ASSERT_TRUE(song && song->av && song->parts[kSongPartSolo]);
  const std::string trackFile = song->parts[kSongPartSolo]->GetFilename();
  SongTrack track;
  ASSERT_TRUE(LoadSongTrack(trackFile, track));
  double songEnd = 0.0;
  const std::vector<float> singer = Singer(track, &songEnd);
  ASSERT_TRUE(WriteRaw(gameVoice, singer, kLeadInSeconds));
  ASSERT_TRUE(WriteRaw(toolVoice, singer, 0.0));
  if (const char* keep = std::getenv("LYRVAN_KEEP_VOICE")) WriteRaw(keep, singer, 0.0);

  // The game's sound: the output device the movies' sound tracks play
  // through, and the microphones over SDL's capture.
  ASSERT_EQ(platform::OpenAudioOutputDevice(), platform::AudioDeviceOpenResult::Ok);
  GetFourier().Init();
  GetMidiInfo().Init();
  Audio::InitMicMutex();
  Audio::SetCaptureBackend(&platform::SdlCaptureBackend());
  Audio::CreateMicFactory();
  ASSERT_GE(Audio::GetCaptureDeviceCount(), 1);
  // The real movies in place of the rig's fake ones.
  SetVideoSystem(std::make_unique<VideoSystemFixedFunc>(
      [] { return platform::CreateFfmpegMovieSource(&platform::TheAudioOutput()); }, &rig.Device(),
      LYRVAN_STAGE_DIR));
  GetVideoSystem()->Init();

  GameSetup& setup = rig.Manager().GetGameRecord().setup;
  setup = GameSetup();
  setup.playerCount = 1;
  setup.gameMode = 0;
  setup.difficulty[0] = 1;
  setup.songId = song->id;
  setup.videoFile = song->av->video_filename;
  setup.trackFile[0] = trackFile;
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen(Frontend::kLyrvanGameName));

  // Real time at 60 frames a second, each frame told its own length as the
  // sound device counts it. SDL's disk driver paces its periods by whole
  // milliseconds of sleep, so its music and microphone run several per cent
  // off the wall clock (either way, with the machine's load); a game told wall
  // time would then award points for more or less time than the notes last,
  // and its lead-in would not match the recording's. On real hardware the two
  // clocks agree.
  auto deviceClock = std::make_unique<DeviceClock>();
  double lastDeviceSeconds = deviceClock->Seconds();
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int playingFrames = 0;
  double playingSeconds = 0.0;
  auto* game = dynamic_cast<Frontend::LyrvanGameScreen*>(
      rig.Manager().GetScreenManager().FindScreen(Frontend::kLyrvanGameName));
  ASSERT_NE(game, nullptr);
  const auto deadline = last + std::chrono::duration<double>(songEnd + 30.0);
  while (rig.CurrentScreen() != Frontend::kFinalScoreBreakdownName && Clock::now() < deadline) {
    std::this_thread::sleep_until(last + std::chrono::duration<double>(kFrameSeconds));
    last = Clock::now();
    const double deviceSeconds = deviceClock->Seconds();
    const float dt = static_cast<float>(deviceSeconds - lastDeviceSeconds);
    lastDeviceSeconds = deviceSeconds;
    rig.SetFrameSeconds(dt);
    rig.Frame();
    if (game->GetSongState() == Frontend::kSongPlaying) {
      ++playingFrames;
      playingSeconds += dt;
    }
  }
  ASSERT_EQ(rig.CurrentScreen(), Frontend::kFinalScoreBreakdownName) << "the song did not end";
  const float total = rig.Manager().GetGameRecord().results.player[0].GetTotal();

  deviceClock.reset();
  Audio::DestroyMicFactory();
  Audio::SetCaptureBackend(nullptr);
  SetVideoSystem(nullptr);
  platform::CloseAudioOutputDevice();
  GetMidiInfo().Shutdown();
  GetFourier().Shutdown();

  // The tool scores at the frame rate the screen ran at, in the device's time.
  const double fps = playingSeconds > 0.0 ? playingFrames / playingSeconds : 60.0;
  const long long expected = ToolTotal(trackFile, toolVoice, 1, fps);
  std::printf("song screen %.0f, lyrvan-score %lld (%d frames at %.1f a second)\n", total, expected, playingFrames,
              fps);
  ASSERT_GT(expected, 0);
  EXPECT_NEAR(total, static_cast<double>(expected), 0.02 * static_cast<double>(expected));
}

}  // namespace
