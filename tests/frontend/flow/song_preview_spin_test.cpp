// The preview on the real worker threads over the real video system and the
// demo songs' real videos: ten seconds of spinning the wheel and resting on
// songs open and close previews with never more than one open, every preview
// closed at the end, and the workers' system names within its 15 bytes.
// Also built under ThreadSanitizer (make tsan), where a race fails it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "content/content_database.h"
#include "data/strings.h"
#include "frontend/flow/preview_video_source.h"
#include "frontend/flow/song_preview.h"
#include "frontend/flow/song_select_setup.h"
#include "frontend/flow/song_wheel.h"
#include "frontend/screen_services.h"
#include "platform/audio_output.h"
#include "platform/movie_source.h"
#include "platform/threads.h"
#include "render/video_fixed_func.h"

namespace {

using Clock = std::chrono::steady_clock;
using Frontend::PreviewVideo;
using Frontend::SongPreview;

constexpr float kFrame = 1.0f / 60.0f;  // seconds
constexpr int kSpinFrames = 600;        // ten seconds, kept to real time as the machine allows

// The game's video service: the process's video system.
class VideoSystemService final : public Frontend::VideoService {
 public:
  Video* OpenVideo(const std::string& file, uint32_t flags, uint32_t soundTrack, VideoDrawnArea drawn) const override {
    VideoSystem* videos = GetVideoSystem();
    return videos ? videos->CreateVideoWithSoundTrack(file.c_str(), flags, soundTrack, drawn) : nullptr;
  }
  void CloseVideo(Video* video) const override {
    if (VideoSystem* videos = GetVideoSystem()) videos->DestroyVideo(video);
  }
};

// The real source, counting what it has open and where it runs.
class CountingSource final : public Frontend::PreviewVideoSource {
 public:
  std::unique_ptr<PreviewVideo> Open(const std::string& path) override {
    NoteThread();
    auto video = inner_.Open(path);
    if (video) {
      const int now = ++open;
      int seen = maxOpen.load();
      while (now > seen && !maxOpen.compare_exchange_weak(seen, now)) {}
      ++opened;
    }
    return video;
  }
  void Play(PreviewVideo* video) override {
    ++played;
    inner_.Play(video);
  }
  void Close(std::unique_ptr<PreviewVideo> video) override {
    NoteThread();
    if (video) --open;
    inner_.Close(std::move(video));
  }
  std::set<std::string> Threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

  std::atomic<int> open{0}, maxOpen{0}, opened{0}, played{0}, offMain{0};

 private:
  void NoteThread() {
    if (std::this_thread::get_id() != main_) ++offMain;
    char name[64] = {};
    platform::CurrentThreadName(name, sizeof name);
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.insert(name);
  }
  VideoSystemService videos_;
  Frontend::VideoSystemPreviewSource inner_{&videos_};
  const std::thread::id main_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::set<std::string> threads_;
};

TEST(SongPreviewSpin, RealVideosOpenAndCloseOnTheWorkersWhileTheWheelSpinsAcrossEveryDemoSong) {
  namespace fs = std::filesystem;
  std::ifstream file(std::string(LYRVAN_SOURCE_DIR) + "/assets/content.xml");
  std::stringstream xml;
  xml << file.rdbuf();
  ContentDatabase content;
  ASSERT_TRUE(content.LoadFromText(xml.str()));
  const std::vector<const Song*> songs = Frontend::BuildSongList(content, kGameLanguage);
  ASSERT_GE(songs.size(), 3u);
  for (const Song* song : songs) {
    ASSERT_NE(song->av, nullptr) << song->id;
    if (!fs::exists(fs::path(LYRVAN_STAGE_DIR) / song->av->video_filename))
      GTEST_SKIP() << song->av->video_filename << " has not been made";
  }

  platform::AudioOutput output;
  SetVideoSystem(std::make_unique<VideoSystemFixedFunc>(
      [&output] { return platform::CreateFfmpegMovieSource(&output); }, nullptr, LYRVAN_STAGE_DIR));
  ASSERT_TRUE(GetVideoSystem()->Init());

  Frontend::SongBarrel wheel;
  for (const Song* song : songs) wheel.AddItem(nullptr, song);
  wheel.Reset();
  CountingSource source;
  std::unique_ptr<Frontend::PreviewThreadRunner> runner = Frontend::MakeWorkerThreadRunner();
  std::set<std::string> fronts;
  {
    SongPreview preview(&source, runner.get());
    preview.Reset();
    // Spin for a while, rest long enough for a preview, and again; the rests
    // vary so some loads finish after the wheel has moved on.
    const float pattern[][2] = {{0.6f, 1.4f}, {0.25f, 0.3f}, {0.45f, 0.9f}, {0.2f, 0.62f}, {0.9f, 2.0f}};
    // The frames are counted, not timed, so a loaded machine slows the spin
    // without cutting it short of a song.
    auto next = Clock::now();
    int step = 0;
    float inStep = 0.0f;
    for (int frame = 0; frame < kSpinFrames; ++frame) {
      const float* phase = pattern[step % 5];
      Frontend::SongBarrelInput input;
      input.down = inStep < phase[0];
      inStep += kFrame;
      if (inStep >= phase[0] + phase[1]) {
        inStep = 0.0f;
        ++step;
      }
      wheel.Step(kFrame, input);
      wheel.Update(kFrame);
      if (const Song* front = wheel.GetCurrentSong()) fronts.insert(front->id);
      preview.Step(kFrame, wheel.IsMoving(), false, wheel.GetCurrentSong());
      VideoSystem::ServiceAll();
      preview.DrawVideo([](PreviewVideo* video) { Frontend::VideoSystemPreviewSource::Draw(video); });
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
    // The wheel rests until a preview plays: a loaded machine may leave the
    // workers unscheduled through every rest above.
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    while (source.played.load() == 0 && Clock::now() < giveUp) {
      wheel.Step(kFrame, Frontend::SongBarrelInput());
      wheel.Update(kFrame);
      preview.Step(kFrame, wheel.IsMoving(), false, wheel.GetCurrentSong());
      VideoSystem::ServiceAll();
      preview.DrawVideo([](PreviewVideo* video) { Frontend::VideoSystemPreviewSource::Draw(video); });
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    preview.Cancel();
    EXPECT_EQ(preview.GetState(), SongPreview::State::kIdle);
  }
  runner.reset();

  EXPECT_EQ(fronts.size(), songs.size()) << "the spin passed every song";
  EXPECT_GT(source.opened.load(), 2);
  EXPECT_GT(source.played.load(), 0);
  EXPECT_EQ(source.maxOpen.load(), 1);
  EXPECT_EQ(source.open.load(), 0);
  auto* videos = dynamic_cast<VideoSystemFixedFunc*>(GetVideoSystem());
  ASSERT_NE(videos, nullptr);
  EXPECT_EQ(videos->VideoCount(), 0);
  // Opens and closes ran off the main thread, on threads the system could
  // name (a name over 15 bytes is refused and leaves none).
  EXPECT_GT(source.offMain.load(), 0);
  const std::set<std::string> threads = source.Threads();
  for (const std::string& name : threads) {
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), platform::kMaxThreadNameBytes) << name;
  }
  SetVideoSystem(nullptr);
}

}  // namespace
