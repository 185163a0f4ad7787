// Real sound in the loop: a demo song sung on the song screen in real time,
// its music video decoded by FFmpeg with its sound track played through SDL's
// disk audio driver (the music clock), and a synthetic singer's recording fed
// through the same driver into the capture device, the microphone threads and
// the pitch chain. The test is the sound card: it plays the speakers' sound
// at a real card's pace and gives the microphone one sample of the singer for
// every frame it plays, following the song's sound as played, so the voice
// keeps the music's clock whatever the load. The screen's total must land
// near what lyrvan-score gives for the same recording and track, scored at
// the music times the screen's frames came at; and a perfect singer's total
// must not hang on the frame rate.
//
// The screen runs in this process over the frontend rig (the recording render
// device, the scripted keyboard) rather than as the game's own process: the
// game takes no command line, prints no scores, and reaching a song through
// the menus needs the song-select screens. The rig's frames are paced here, so
// the frame rate is the test's to hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/clock.h"
#include "app/frame_hitches.h"
#include "audio/capture_devices.h"
#include "audio/fourier.h"
#include "audio/mic_factory.h"
#include "audio/mic_monitor.h"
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
#include "render/video_fixed_func.h"
#include "support/frontend_rig.h"
#include "support/song_notes.h"
#include "support/sound_card.h"
#include "support/temp_dir.h"
#include "support/tones.h"

// SDL keeps a per-thread error buffer that it never frees for threads it did
// not start (the microphone threads); that is SDL's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\n"; }

namespace {

using testing_support::FrontendRig;
using testing_support::SoundCard;
using testing_support::SungNote;

constexpr int kRate = testing_support::kToneRate;
static_assert(kRate == SoundCard::kSampleRate, "the singer sings at the card's rate");
constexpr double kMissSemitones = 3.0;
constexpr double kEarly = 0.08;           // seconds each note is sung before its start and after its end
constexpr double kSingerLag = 0.025;      // seconds the voice trails the music
constexpr float kThresholdMargin = 5.0f;  // page percentage points
// The card finds the song's start in its sound, which the song's movie fades
// in from nothing over the screen's first frames of the song: its first frame
// plays silent while its clock runs, and the voice came in that much late (up
// to 40 ms at 20 frames a second, more after a slow frame). So the rig lines
// the voice up with the song's clock once, on the frames before this song
// time, while the voice is still silence (its first note starts at 3.9 s).
constexpr double kLineUpBefore = 3.0;  // seconds of song
constexpr size_t kLeastLineUpFrames = 5;

bool WriteRaw(const std::string& path, const std::vector<float>& samples) {
  const std::vector<int16_t> pcm = testing_support::Pcm16(samples);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(pcm.data(), 2, pcm.size(), f) == pcm.size();
  return std::fclose(f) == 0 && written;
}

// The singer: every note a little longer than written, and in tune except,
// when missEvery is not 0, on every missEvery-th page, where only the page's
// last note is (the others three semitones sharp, missed outright): the total
// is neither full nor empty, goes through every multiplier level and a drop,
// and no page sits near a multiplier threshold, where a few milliseconds more
// or less on pitch would change the level for the pages after it.
// The demo songs' notes are 50 ms apart, so the voice changes note within
// 25 ms of where the scoring hears the gap. The voice trails the music by
// kSingerLag so that those changes fall mid-gap for both the tool and the song
// screen (the capture thread's 17 ms polling, less up to a period of the mixer
// the movie clock runs ahead of its last pull).
std::vector<float> Singer(const SongTrack& track, size_t missEvery, double* songEnd) {
  std::vector<SungNote> notes;
  for (size_t p = 0; p < track.pages.size(); ++p) {
    std::vector<SungNote> page;
    for (const SongNote& note : track.pages[p].notes) {
      if (note.midi_note == kMarkerNote) continue;
      page.push_back({note.start + kSingerLag, note.end + kSingerLag, static_cast<double>(note.midi_note)});
    }
    if (missEvery != 0 && p % missEvery == missEvery - 1)
      for (size_t i = 0; i + 1 < page.size(); ++i) page[i].midi += kMissSemitones;
    notes.insert(notes.end(), page.begin(), page.end());
  }
  *songEnd = testing_support::HoldAcrossGaps(notes, kEarly);
  testing_support::Voice voice;
  voice.amplitude = 0.4;
  voice.secondHarmonic = 0.2;
  voice.fade = 0.005;
  return testing_support::Sing(notes, *songEnd + 1.0, voice, kRate);
}

// One player's score as the song screen or lyrvan-score saw it.
struct PlayerScore {
  double total = -1.0;
  float parts[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::vector<float> pagePercent;
};

// lyrvan-score's score for player 1; total -1 when it gave none. `options`
// are its options beyond the data folder and the difficulty.
PlayerScore ToolScore(const std::string& track, const std::string& voice, int difficulty, const std::string& options) {
  char command[4096];
  std::snprintf(command, sizeof command, "ASAN_OPTIONS=detect_leaks=0 '%s' --data '%s' --difficulty %d %s '%s' '%s'",
                LYRVAN_SCORE_TOOL, LYRVAN_STAGE_DIR, difficulty, options.c_str(), track.c_str(), voice.c_str());
  PlayerScore score;
  FILE* pipe = popen(command, "r");
  if (!pipe) return score;
  char line[512];
  int player = 0;
  while (std::fgets(line, sizeof line, pipe)) {
    long long total = 0;
    float* p = score.parts;
    unsigned page = 0;
    float percent = 0.0f;
    if (std::sscanf(line, "player %d total %lld parts %f %f %f %f", &player, &total, &p[0], &p[1], &p[2], &p[3]) == 6) {
      if (player == 1) score.total = static_cast<double>(total);
    } else if (player == 1 && std::sscanf(line, "page %u %f", &page, &percent) == 2) {
      score.pagePercent.resize(std::max<size_t>(score.pagePercent.size(), page + 1), 0.0f);
      score.pagePercent[page] = percent;
    }
  }
  pclose(pipe);
  return score;
}

// The music video's pictures a second as the game's movies read it; 0 if it
// cannot be opened.
double VideoFps(const std::string& path) {
  std::unique_ptr<platform::MovieSource> movie = platform::CreateFfmpegMovieSource(nullptr);
  if (!movie->Open(path, 0) || movie->FrameRateDivisor() == 0) return 0.0;
  return static_cast<double>(movie->FrameRate()) / movie->FrameRateDivisor();
}

// The song screen's session for player 1 once the song has ended (before the
// screen leaves and ends the session).
PlayerScore SessionScore(GameScoring& session) {
  PlayerScore score;
  PlayerScorer* scorer = session.GetPlayer(0);
  if (scorer == nullptr) return score;
  score.total = scorer->GetAccumulator().GetTotalValue();
  scorer->GetAccumulator().GetParts(score.parts);
  for (const SongPage& page : scorer->GetPages()) {
    const float sung = SungTime(page);
    score.pagePercent.push_back(sung > 0.0f ? scorer->GetHitTracker().GetOnPitchTime(page) / sung * 100.0f : 0.0f);
  }
  return score;
}

void PrintComparison(const PlayerScore& game, const PlayerScore& tool) {
  std::printf("            song screen  lyrvan-score\n");
  for (int k = 0; k < 4; ++k) std::printf("points %dx  %11.0f  %12.0f\n", k + 1, game.parts[k], tool.parts[k]);
  const size_t pages = std::max(game.pagePercent.size(), tool.pagePercent.size());
  for (size_t i = 0; i < pages; ++i) {
    const float a = i < game.pagePercent.size() ? game.pagePercent[i] : -1.0f;
    const float b = i < tool.pagePercent.size() ? tool.pagePercent[i] : -1.0f;
    std::printf("page %2zu    %10.2f%%  %11.2f%%\n", i, a, b);
  }
}

// The test's song (the staged game's first): its solo track and its video's
// frame rate.
struct TestSong {
  std::string trackFile;
  SongTrack track;
  double videoFps = 0.0;
};

// One song sung live on the song screen, and how its frames came.
struct LiveRun {
  float total = -1.0f;             // the total the screen recorded
  PlayerScore game;                // the session at the song's end
  PlayerScore tool;                // lyrvan-score at the same frames
  std::vector<double> frameTimes;  // the music time of each frame the screen scored
  int playingFrames = 0;
  double playingSeconds = 0.0;
  int longFrames = 0;  // over 1/30 s, what the game's frame timer cuts short
  float longestFrame = 0.0f;
  double dropped = 0.0;             // seconds of voice the game did not read in time
  double held = 0.0;                // seconds the card held the music for the microphone
  double dry = 0.0;                 // seconds the song's sound ran dry while the voice was due
  double linedUpBy = 0.0;           // seconds the voice was moved on by before the first note
  std::vector<double> voiceBehind;  // seconds the microphone's voice trailed the music at each frame since
  double Fps() const { return playingSeconds > 0.0 ? playingFrames / playingSeconds : 0.0; }
};

class RealSound : public testing::Test {
 protected:
  void SetUp() override {
    // A capture device that meets a closed pipe must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    testing_support::SetEnv("XDG_DATA_HOME", dir.path());
    testing_support::SetEnv("SDL_AUDIODRIVER", "disk");
  }

  // The singer's recording (mono, kRate) of a track, and where its song ends.
  using VoiceMaker = std::function<std::vector<float>(const SongTrack& track, double* songEnd)>;

  // Sings the voice on the song screen with the rig's frames held at `fps` a
  // second, then scores the same frames with lyrvan-score.
  void SingLive(const VoiceMaker& makeVoice, double fps, TestSong* test, LiveRun* run) {
    const std::string speakersPath = dir.File("speakers");
    const std::string microphonePath = dir.File("microphone");
    const std::string voiceFile = dir.File("voice.raw");
    ::unlink(speakersPath.c_str());
    ::unlink(microphonePath.c_str());

    FrontendRig rig(LYRVAN_STAGE_DIR);
    const ContentDatabase* content = GetContentDatabase();
    ASSERT_NE(content, nullptr);
    const Song* song = content->FindSong("1");
    ASSERT_TRUE(song && song->av && song->parts[kSongPartSolo]);
    test->trackFile = song->parts[kSongPartSolo]->GetFilename();
    test->track = SongTrack();
    ASSERT_TRUE(LoadSongTrack(test->trackFile, test->track));
    test->videoFps = VideoFps(std::string(LYRVAN_STAGE_DIR) + "/" + song->av->video_filename);
    ASSERT_GT(test->videoFps, 0.0);
    double songEnd = 0.0;
    const std::vector<float> voice = makeVoice(test->track, &songEnd);
    ASSERT_TRUE(WriteRaw(voiceFile, voice));
    if (const char* keep = std::getenv("LYRVAN_KEEP_VOICE")) WriteRaw(keep, voice);

    // The game's sound card: the speakers the movies' sound tracks play
    // through and the microphone over SDL's capture, both on the card's one
    // clock. It outlives the devices.
    SoundCard card(speakersPath, microphonePath);
    ASSERT_TRUE(card.Ready());
    testing_support::SetEnv("SDL_DISKAUDIOFILE", speakersPath);
    testing_support::SetEnv("SDL_DISKAUDIOFILEIN", microphonePath);
    testing_support::SetEnv("SDL_DISKAUDIODELAY", "0");
    ASSERT_EQ(platform::OpenAudioOutputDevice(), platform::AudioDeviceOpenResult::Ok);
    GetFourier().Init();
    GetMidiInfo().Init();
    Audio::InitMicMutex();
    Audio::SetCaptureBackend(&platform::SdlCaptureBackend());
    Audio::CreateMicFactory();
    ASSERT_GE(Audio::GetCaptureDeviceCount(), 1);
    // The real movies in place of the rig's fake ones. The newest movie is the
    // song's: its clock is the song's sound as played.
    std::atomic<platform::MovieSource*> songMovie{nullptr};
    SetVideoSystem(std::make_unique<VideoSystemFixedFunc>(
        [&songMovie] {
          auto movie = platform::CreateFfmpegMovieSource(&platform::TheAudioOutput());
          songMovie.store(movie.get());
          return movie;
        },
        &rig.Device(), LYRVAN_STAGE_DIR));
    GetVideoSystem()->Init();

    rig.SetUpSoloSong(*song);
    // The singer starts with the song's sound, which starts on the song screen.
    card.SingNextSong(testing_support::Pcm16(voice));
    ASSERT_TRUE(rig.EnterWithSong(Frontend::kLyrvanGameName));

    // Frames held at `fps` a second of real time, each told its own length as
    // the sound card counts it: a game told wall time would time its frames
    // by another clock than its music's, which the card holds while the game
    // leaves its microphone unread. On real hardware the two clocks agree. A
    // frame the loaded machine makes late is told at most 1/30 s, as the
    // game's own frame timer would tell it.
    auto cardSeconds = [&card] { return static_cast<double>(card.Frames()) / kRate; };
    double lastCardSeconds = cardSeconds();
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration<double>(1.0 / fps);
    auto next = Clock::now();
    bool playing = false;
    bool linedUp = false;
    std::vector<double> lineUp;  // seconds the voice trailed the song's clock before it was lined up
    auto* screen = dynamic_cast<Frontend::LyrvanGameScreen*>(
        rig.Manager().GetScreenManager().FindScreen(Frontend::kLyrvanGameName));
    ASSERT_NE(screen, nullptr);
    const auto deadline = next + std::chrono::duration<double>(songEnd + 30.0);
    while (rig.CurrentScreen() != Frontend::kFinalScoreBreakdownName && Clock::now() < deadline) {
      next += std::chrono::duration_cast<Clock::duration>(period);
      std::this_thread::sleep_until(next);
      // A frame the machine made late does not make the next ones early.
      if (Clock::now() > next + period) next = Clock::now();
      const double nowCardSeconds = cardSeconds();
      const float frameSeconds = static_cast<float>(nowCardSeconds - lastCardSeconds);
      lastCardSeconds = nowCardSeconds;
      rig.SetFrameSeconds(std::min(frameSeconds, ProgramClock::kMaxFrameDelta));
      platform::MovieSource* movie = songMovie.load();
      // The frame's music time is the song's sound as played, which stops
      // while the movie's sound runs dry.
      if (playing && movie != nullptr && screen->GetSongState() == Frontend::kSongPlaying) {
        run->frameTimes.push_back(movie->ClockSeconds());
        const double clock = run->frameTimes.back();
        const double voiceAt = card.VoiceSeconds();
        if (voiceAt >= 0.0 && !linedUp && clock < kLineUpBefore) {
          lineUp.push_back(clock - voiceAt);
        } else if (voiceAt >= 0.0 && !linedUp) {
          linedUp = true;
          if (lineUp.size() >= kLeastLineUpFrames) {
            std::sort(lineUp.begin(), lineUp.end());
            run->linedUpBy = lineUp[lineUp.size() / 2];
            card.ShiftVoice(std::llround(run->linedUpBy * kRate));
          }
        } else if (voiceAt >= 0.0) {
          run->voiceBehind.push_back(clock - voiceAt);
        }
      }
      rig.Frame();
      // The singer hears the song, not itself: the song screen plays the
      // microphone back through the speakers, which would fill them while
      // the song's sound ran dry, and the card would sing on through it.
      Audio::SetMicMonitorVolume(0, 0.0f);
      const int state = screen->GetSongState();
      if (state == Frontend::kSongPlaying) {
        playing = true;
        ++run->playingFrames;
        run->playingSeconds += frameSeconds;
        if (frameSeconds > ProgramClock::kMaxFrameDelta) ++run->longFrames;
        run->longestFrame = std::max(run->longestFrame, frameSeconds);
      } else if (state == Frontend::kSongFinished && run->game.total < 0.0) {
        run->game = SessionScore(GameScoring::Get());
      }
    }
    const bool ended = rig.CurrentScreen() == Frontend::kFinalScoreBreakdownName;
    run->total = rig.Record().results.player[0].GetTotal();
    run->dropped = static_cast<double>(card.Dropped()) / kRate;
    run->held = card.HeldSeconds();
    run->dry = static_cast<double>(card.StarvedFrames()) / kRate;
    const bool sung = card.SongStarted();

    // The capture devices close while the card still feeds them (their
    // threads wait on the pipe), then the speakers.
    Audio::DestroyMicFactory();
    Audio::SetCaptureBackend(nullptr);
    SetVideoSystem(nullptr);
    platform::CloseAudioOutputDevice();
    GetMidiInfo().Shutdown();
    GetFourier().Shutdown();
    ASSERT_TRUE(sung) << "the card never heard the song's sound start";
    ASSERT_TRUE(ended) << "the song did not end";

    // The tool scores the frames the screen scored, at the music times the
    // song's movie gave them (so a frame the loaded machine made late is late
    // for both), its song clock stepping with the movie's pictures.
    const std::string framesFile = dir.File("frames.txt");
    FILE* f = std::fopen(framesFile.c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (double t : run->frameTimes) std::fprintf(f, "%.6f\n", t);
    ASSERT_EQ(std::fclose(f), 0);
    char options[1024];
    std::snprintf(options, sizeof options, "--fps %.3f --video-fps %.3f --frames '%s'",
                  run->Fps() > 0.0 ? run->Fps() : fps, test->videoFps, framesFile.c_str());
    run->tool = ToolScore(test->trackFile, voiceFile, 1, options);
    std::printf(
        "%.0f fps: song screen %.0f, lyrvan-score %.0f (%d frames at %.1f a second, %d over 1/30 s, the longest %.0f "
        "ms; the card held the music %.2f s for the microphone, dropped %.3f s of voice, heard the song's sound dry "
        "%.2f s)\n",
        fps, run->total, run->tool.total, run->playingFrames, run->Fps(), run->longFrames, run->longestFrame * 1000.0,
        run->held, run->dropped, run->dry);
    if (!run->voiceBehind.empty()) {
      std::vector<double> b = run->voiceBehind;
      std::sort(b.begin(), b.end());
      std::printf(
          "the voice, moved on by %.1f ms, trailed the music by %.1f / %.1f / %.1f / %.1f / %.1f ms (min, 10 %%, "
          "median, 90 %%, max)\n",
          run->linedUpBy * 1e3, b.front() * 1e3, b[b.size() / 10] * 1e3, b[b.size() / 2] * 1e3,
          b[b.size() * 9 / 10] * 1e3, b.back() * 1e3);
    }
    ASSERT_GT(run->tool.total, 0.0);
  }

  // The song's total sung by autoplay, as lyrvan-score gives it.
  double AutoplayTotal(const TestSong& test) {
    char options[256];
    std::snprintf(options, sizeof options, "--autoplay --video-fps %.3f", test.videoFps);
    return ToolScore(test.trackFile, "-", 1, options).total;
  }

  testing_support::TempDir dir;
};

// A song sung in real time: the screen's total lands within 2 % of
// lyrvan-score's for the same recording at the same frames.
TEST_F(RealSound, TheSongScreensTotalMatchesTheScoringToolsForTheSameRecording) {
  TestSong test;
  LiveRun run;
  ASSERT_NO_FATAL_FAILURE(
      SingLive([](const SongTrack& track, double* songEnd) { return Singer(track, 7, songEnd); }, 60.0, &test, &run));
  PrintComparison(run.game, run.tool);
  EXPECT_NEAR(run.total, run.tool.total, 0.02 * run.tool.total);
  // A page near a multiplier threshold would make the total hang on a few
  // milliseconds of latency (a level gained or lost for the pages after it).
  for (size_t i = 0; i < run.tool.pagePercent.size(); ++i) {
    for (int level = 2; level <= 4; ++level) {
      const int threshold = GameScoring::Get().GetMultiplierThreshold(level);
      EXPECT_GT(std::fabs(run.tool.pagePercent[i] - threshold), kThresholdMargin)
          << "page " << i << " sits at the " << level << "x threshold: choose another singer";
    }
  }
}

// A perfect singer's score does not hang on the graphics card: the song sung
// exactly with the frame rate held at 60, 30 and 20 frames a second, and at
// 60 with hitches of 0.3 to 0.9 s, earns within 2 % of the same total each
// time, and lyrvan-score predicts each run within 2 % from its frames. Before,
// the song was scored on the clock of the frame before (a slow frame cost
// its length at every note), notes jumped over in a hitch were never judged,
// and a frame that ended in a note earned the gap before it.
TEST_F(RealSound, AnExactSingersTotalHoldsAtAnyFrameRateAndThroughHitches) {
  struct Case {
    const char* name;
    double fps;
    bool hitches;
  };
  const Case cases[] = {
      {"60 fps", 60.0, false}, {"30 fps", 30.0, false}, {"20 fps", 20.0, false}, {"60 fps with hitches", 60.0, true}};
  double atSixty = 0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSong test;
    LiveRun run;
    auto voice = [&c](const SongTrack& track, double* songEnd) {
      std::vector<FrameHitches::Hitch> hitches;
      if (c.hitches) {
        const double lengths[] = {0.3, 0.9, 0.6};
        int k = 0;
        for (double at = 3.0; at < track.pages.back().GetEndTime() - 2.0; at += 3.7, ++k)
          hitches.push_back({at, lengths[k % 3]});
      }
      FrameHitches::Get().Set(hitches);
      return Singer(track, 0, songEnd);
    };
    const bool sung = [&] {
      SingLive(voice, c.fps, &test, &run);
      return !HasFatalFailure();
    }();
    FrameHitches::Get().Set({});
    ASSERT_TRUE(sung);
    const double autoplay = AutoplayTotal(test);
    std::printf("%s: song screen %.1f %%, lyrvan-score %.1f %% of autoplay's %.0f\n", c.name,
                100.0 * run.total / autoplay, 100.0 * run.tool.total / autoplay, autoplay);
    PrintComparison(run.game, run.tool);
    if (atSixty == 0.0) atSixty = run.total;
    EXPECT_NEAR(run.total, run.tool.total, 0.02 * run.tool.total);
    EXPECT_NEAR(run.total, atSixty, 0.02 * atSixty);
    // The frame rate was held, not exceeded.
    EXPECT_LT(run.Fps(), c.fps * 1.1);
  }
}

}  // namespace
