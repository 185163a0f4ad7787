// A scripted ten-second spin of the song wheel over 500 songs, paced at 60
// frames a second, with the preview opened and closed on real worker threads
// by a video fake whose open and close take 50 to 200 ms. Reports the worst
// main-thread frame (wheel step, update and preview step) and the total time
// the main thread spent waiting for a worker.
//
// Also the start-up cost of the song list: 500 songs with generated cover
// thumbnails (PNG files of 256 x 256 in a game folder of their own); the list
// is built without them, and the covers the wheel shows at rest are then
// read, decoded on the cover worker and made textures of the recording device.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <filesystem>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "content/content_database.h"
#include "data/input_source.h"
#include "data/strings.h"
#include "frontend/flow/song_preview.h"
#include "frontend/flow/song_wheel.h"
#include "frontend/flow/song_wheel_list.h"
#include "platform/fake/fake_render.h"
#include "render/renderer2d.h"
#include "support/render2d_layer.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSongs = 500;
constexpr float kFrame = 1.0f / 60.0f;  // seconds
constexpr int kFrames = 600;            // ten seconds

class SlowVideo : public Frontend::PreviewVideo {};

class SlowSource : public Frontend::PreviewVideoSource {
 public:
  std::unique_ptr<Frontend::PreviewVideo> Open(const std::string&) override {
    Sleep();
    return std::make_unique<SlowVideo>();
  }
  void Play(Frontend::PreviewVideo*) override {}
  void Close(std::unique_ptr<Frontend::PreviewVideo>) override { Sleep(); }

 private:
  void Sleep() {
    int ms;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ms = std::uniform_int_distribution<int>(50, 200)(random_);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  std::mutex mutex_;
  std::mt19937 random_{42};
};

// Times every join of the real runner.
class TimedRunner : public Frontend::PreviewThreadRunner {
 public:
  TimedRunner() : inner_(Frontend::MakeWorkerThreadRunner()) {}
  void Start(const char* name, std::function<void()> job) override {
    const auto start = Clock::now();
    inner_->Start(name, std::move(job));
    starting += std::chrono::duration<double>(Clock::now() - start).count();
    ++starts;
  }
  void Join(const char* name) override {
    const auto start = Clock::now();
    inner_->Join(name);
    blocked += std::chrono::duration<double>(Clock::now() - start).count();
  }
  double blocked = 0.0;   // seconds
  double starting = 0.0;  // seconds spent starting threads
  int starts = 0;

 private:
  std::unique_ptr<Frontend::PreviewThreadRunner> inner_;
};

// The input of a frame: bursts of turning between rests long enough to open a preview.
Frontend::SongBarrelInput ScriptedInput(int frame) {
  Frontend::SongBarrelInput input;
  // Settling takes most of a second, then the dwell half a second more.
  const int phase = frame % 200;
  if (phase < 20) {
    input.down = true;
  } else if (phase >= 100 && phase < 106) {
    input.up = true;
  } else if (phase >= 130 && phase < 132) {  // a flick away within the dwell
    input.stickY = 0.8f;
  }
  return input;
}

void BM_WheelSpinWithPreviews(benchmark::State& state) {
  std::vector<AV> avs(kSongs);
  std::vector<Song> songs(kSongs);
  for (int i = 0; i < kSongs; ++i) {
    avs[i].video_filename = "songs/" + std::to_string(i) + ".vid";
    songs[i].id = std::to_string(i);
    songs[i].av = &avs[i];
  }
  double worst = 0.0;
  double blocked = 0.0;
  double starting = 0.0;
  int starts = 0;
  int slowFrames = 0;
  for (auto _ : state) {
    SlowSource source;
    TimedRunner runner;
    Frontend::SongBarrel wheel;
    for (const Song& song : songs) wheel.AddItem(nullptr, &song);
    wheel.Reset(true);
    {
      Frontend::SongPreview preview(&source, &runner);
      preview.Reset();
      auto next = Clock::now();
      for (int frame = 0; frame < kFrames; ++frame) {
        const auto start = Clock::now();
        wheel.Step(kFrame, ScriptedInput(frame));
        wheel.Update(kFrame);
        preview.Step(kFrame, wheel.IsMoving(), false, wheel.GetCurrentSong());
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        if (took > worst) worst = took;
        if (took > 0.001) ++slowFrames;
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
      }
      blocked += runner.blocked;
      starting += runner.starting;
      starts += runner.starts;
      preview.Cancel();  // leaving the screen may wait; not a frame
    }
  }
  state.counters["worst_frame_ms"] = worst * 1000.0;
  state.counters["blocked_ms"] = blocked * 1000.0;
  state.counters["thread_start_ms"] = starting * 1000.0;
  state.counters["threads"] = starts;
  state.counters["frames_over_1ms"] = slowFrames;
}
BENCHMARK(BM_WheelSpinWithPreviews)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kThumbnailSide = 256;  // pixels

// A game folder with a catalogue of kSongs songs, each with its own cover.
class ThumbnailFolder {
 public:
  ThumbnailFolder() {
    std::string xml = "<ContentDatabase><Artist_table><Artist id=\"1\" name=\"A\"/></Artist_table><AV_table>";
    std::vector<uint8_t> pixels(kThumbnailSide * kThumbnailSide * 4);
    for (int i = 0; i < kSongs; ++i) {
      for (size_t p = 0; p < pixels.size(); p += 4) {
        const size_t texel = p / 4;
        pixels[p] = static_cast<uint8_t>(i * 7 + texel % kThumbnailSide);
        pixels[p + 1] = static_cast<uint8_t>(i * 13 + texel / kThumbnailSide);
        pixels[p + 2] = static_cast<uint8_t>(i * 29);
        pixels[p + 3] = 255;
      }
      const std::string file = "songs/" + std::to_string(i) + "/thumb.tex";
      std::filesystem::create_directories(std::filesystem::path(folder_.path()) / ("songs/" + std::to_string(i)));
      stbi_write_png((folder_.path() + "/" + file).c_str(), kThumbnailSide, kThumbnailSide, 4, pixels.data(),
                     kThumbnailSide * 4);
      xml += "<AV id=\"" + std::to_string(i) + "\" video_filename=\"songs/" + std::to_string(i) +
             ".vid\" thumb_filename=\"" + file + "\"/>";
    }
    xml += "</AV_table><Song_table>";
    for (int i = 0; i < kSongs; ++i)
      xml +=
          "<Song id=\"" + std::to_string(i + 1) + "\" name=\"S\" av_id=\"" + std::to_string(i) + "\" artist_id=\"1\"/>";
    xml += "</Song_table></ContentDatabase>";
    content.LoadFromText(xml);
  }
  const std::string& Path() const { return folder_.path(); }
  ContentDatabase content;

 private:
  testing_support::TempDir folder_;
};

// The song list as start-up builds it (songs only), then the covers the wheel
// shows at rest arriving from the cover worker.
void BM_SongListAndCoversInView(benchmark::State& state) {
  ThumbnailFolder folder;
  platform::fake::FakeRenderDevice device(1280, 720);
  testing_support::Render2DLayer layer(&device);
  jynDisk::InitFileSystemAt(folder.Path());
  double building = 0.0, covering = 0.0;  // seconds
  int builds = 0, loaded = 0;
  std::unique_ptr<Frontend::CoverJobs> worker = Frontend::MakeCoverWorker();
  for (auto _ : state) {
    Frontend::SongBarrel wheel;
    Frontend::SongWheelList list({}, worker.get());
    const auto start = Clock::now();
    list.Build(folder.content, kGameLanguage, &wheel);
    wheel.Reset();
    const auto built = Clock::now();
    std::vector<int> near;
    wheel.GetItemsNearView(3, &near);
    while (list.GetCovers().CountLoaded() < static_cast<int>(near.size()) &&
           Clock::now() - built < std::chrono::seconds(10)) {
      list.UpdateCovers(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    building += std::chrono::duration<double>(built - start).count();
    covering += std::chrono::duration<double>(Clock::now() - built).count();
    loaded += list.GetCovers().CountLoaded();
    ++builds;
    state.PauseTiming();
    list.Release();
    state.ResumeTiming();
  }
  jynDisk::ShutdownFileSystem();
  state.counters["songs"] = kSongs;
  state.counters["build_ms"] = building * 1000.0 / builds;
  state.counters["covers_loaded"] = static_cast<double>(loaded) / builds;
  state.counters["covers_in_view_ms"] = covering * 1000.0 / builds;
}
BENCHMARK(BM_SongListAndCoversInView)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
