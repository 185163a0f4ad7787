// Video playback costs for 1280x720 and 640x360 clips (compact codec, the demo
// songs' kind): the decoder's time per frame, the texture upload per frame (an
// RGBA picture, and the Y'CbCr planes the video system uploads), and the main
// thread's share of each displayed frame (service, decode hand-over, upload and
// draw), with its worst frame and the bytes uploaded per displayed frame. The sound clock is driven by hand one frame
// at a time, so a frame is due at every iteration. Run under xvfb-run -a (Mesa's software GL).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_output.h"
#include "platform/movie_source.h"
#include "platform/movie_writer.h"
#include "platform/render_context.h"
#include "render/renderer2d.h"
#include "render/video_fixed_func.h"
#include "support/render2d_layer.h"

namespace {

constexpr int kClipFrames = 200;
constexpr int kRate = 25;

std::vector<std::string>& MadeClips() {
  static std::vector<std::string> made;
  return made;
}

// A clip with moving content, so the encoder has real work in every frame.
const std::string& Clip(int width, int height) {
  static std::map<int, std::string> clips;
  std::string& path = clips[width];
  if (!path.empty()) return path;
  path = "/tmp/lyrvan_bench_video_" + std::to_string(getpid()) + "_" + std::to_string(width) + ".vid";
  platform::MovieWriterSettings settings;
  settings.width = width;
  settings.height = height;
  settings.frameRate = kRate;
  settings.soundTracks = 1;
  auto writer = platform::CreateMovieWriter(path, settings);
  std::vector<uint8_t> picture(static_cast<size_t>(width) * height * 4);
  std::vector<float> sound(44100 / kRate * 2, 0.1f);
  for (int n = 0; n < kClipFrames; ++n) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint8_t* p = &picture[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = static_cast<uint8_t>(x + n * 3);
        p[1] = static_cast<uint8_t>(y * 2 - n);
        p[2] = static_cast<uint8_t>((x ^ y) + n);
        p[3] = 255;
      }
    }
    writer->WriteFrame(picture.data());
    writer->WriteSound(0, sound.data(), 44100 / kRate);
  }
  writer->Finish();
  MadeClips().push_back(path);
  return path;
}

platform::RenderDevice* Device() {
  static std::unique_ptr<platform::RenderDevice> device;
  if (!device) {
    device.reset(platform::CreateOffscreenRenderDevice(1280, 720));
    if (!device) return nullptr;
    // Attached for the whole run: a layer torn down at exit would outlive the 2D layer's own state.
    static auto* layer = new testing_support::Render2DLayer(device.get(), {1280, 720, 4096, false});
    (void)layer;
  }
  return device.get();
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void PullOneFrame(platform::AudioOutput& output) {
  static std::vector<int16_t> buffer(44100 / kRate * 2);
  output.MixInto(buffer.data(), 44100 / kRate);
}

// Decoder throughput: each iteration makes one more frame due and takes it.
void BM_DecodeFrame(benchmark::State& state) {
  int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const std::string& clip = Clip(width, height);
  platform::AudioOutput output;
  auto movie = platform::CreateFfmpegMovieSource(&output);
  if (!movie->Open(clip, 0)) {
    state.SkipWithError("cannot open the clip");
    return;
  }
  movie->SetPaused(false);
  uint32_t taken = 0;
  for (auto _ : state) {
    if (movie->CurrentFrame() + 2 >= movie->FrameCount()) {
      state.PauseTiming();
      movie->Goto(1);
      movie->SetPaused(false);
      state.ResumeTiming();
    }
    PullOneFrame(output);
    // DoFrame never waits: poll until the decoder has the due picture.
    const uint32_t due = movie->CurrentFrame();
    for (int polls = 0; polls < 20000; ++polls) {
      if (movie->DoFrame() && movie->Picture().frame >= due) {
        ++taken;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    movie->NextFrame();
  }
  state.counters["frames"] = taken;
}

void BM_UploadFrame(benchmark::State& state) {
  platform::RenderDevice* device = Device();
  if (!device) {
    state.SkipWithError("no GL");
    return;
  }
  int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4, 90);
  platform::RenderTextureId texture = device->CreateTexture(width, height, platform::TexelFormat::Rgba8, texels.data());
  std::vector<uint8_t> pixel;
  for (auto _ : state) {
    texels[0]++;
    device->UpdateTexture(texture, 0, 0, width, height, texels.data());
    device->ReadPixels(0, 0, 1, 1, &pixel);  // waits for the driver
  }
  device->DestroyTexture(texture);
}

// The three planes of a 4:2:0 picture, as the video system uploads them.
void BM_UploadPlanes(benchmark::State& state) {
  platform::RenderDevice* device = Device();
  if (!device) {
    state.SkipWithError("no GL");
    return;
  }
  int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const int chromaWidth = platform::MoviePicture::ChromaWidth(width);
  const int chromaHeight = platform::MoviePicture::ChromaHeight(height);
  std::vector<uint8_t> luma(static_cast<size_t>(width) * height, 90);
  std::vector<uint8_t> chroma(static_cast<size_t>(chromaWidth) * chromaHeight, 128);
  platform::RenderTextureId y = device->CreateTexture(width, height, platform::TexelFormat::R8, luma.data());
  platform::RenderTextureId u =
      device->CreateTexture(chromaWidth, chromaHeight, platform::TexelFormat::R8, chroma.data());
  platform::RenderTextureId v =
      device->CreateTexture(chromaWidth, chromaHeight, platform::TexelFormat::R8, chroma.data());
  std::vector<uint8_t> pixel;
  for (auto _ : state) {
    luma[0]++;
    device->UpdateTexture(y, 0, 0, width, height, luma.data());
    device->UpdateTexture(u, 0, 0, chromaWidth, chromaHeight, chroma.data());
    device->UpdateTexture(v, 0, 0, chromaWidth, chromaHeight, chroma.data());
    device->ReadPixels(0, 0, 1, 1, &pixel);  // waits for the driver
  }
  state.counters["bytes"] = static_cast<double>(luma.size() + 2 * chroma.size());
  for (platform::RenderTextureId t : {y, u, v}) device->DestroyTexture(t);
}

// The main thread's part of a displayed frame, with the decoder running beside.
void BM_MainThreadPerDisplayedFrame(benchmark::State& state) {
  platform::RenderDevice* device = Device();
  if (!device) {
    state.SkipWithError("no GL");
    return;
  }
  int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const std::string& clip = Clip(width, height);
  platform::AudioOutput output;
  VideoSystemFixedFunc system([&output] { return platform::CreateFfmpegMovieSource(&output); }, device, "");
  system.Init();
  // range(2) 1: the clip loops (the next copy opens on the video worker and
  // takes over at the end);
  // 0: steady frames only, within one pass of the clip.
  const bool loop = state.range(2) != 0;
  auto* video = static_cast<VideoFixedFunc*>(system.CreateVideo(clip.c_str(), loop ? 3 | kVideoFlagLoop : 3));
  if (!video) {
    state.SkipWithError("cannot open the clip");
    return;
  }
  video->Play();
  double mainSeconds = 0, videoSeconds = 0;
  std::vector<double> videoCalls;  // seconds, one per frame
  videoCalls.reserve(static_cast<size_t>(state.max_iterations));
  // The same on this thread's CPU clock: what the video calls themselves cost,
  // without the time other processes of a busy machine took the core.
  std::vector<double> videoCpu;
  videoCpu.reserve(static_cast<size_t>(state.max_iterations));
  int loops = 0;
  double loopWallMax = 0, loopCpuMax = 0;
  uint32_t uploadedBefore = video->FramesUploaded();
  for (auto _ : state) {
    state.PauseTiming();
    PullOneFrame(output);
    usleep(2000);  // the decoder works while the game does other things
    state.ResumeTiming();
    const platform::MovieSource* before = video->Source();
    const double cpuStart = ThreadCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    BeginScene();
    system.ServiceVideos();
    video->Draw(0, 0, kLayoutWidth, kLayoutHeight);
    auto drawn = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuSeconds() - cpuStart;
    videoCpu.push_back(cpu);
    // The frame in which the loop came round (a new movie took over).
    if (video->Source() != before) {
      ++loops;
      loopWallMax = std::max(loopWallMax, std::chrono::duration<double>(drawn - start).count());
      loopCpuMax = std::max(loopCpuMax, cpu);
    }
    EndScene();
    std::vector<uint8_t> pixel;
    device->ReadPixels(0, 0, 1, 1, &pixel);  // the driver's part, rasterising included
    auto finished = std::chrono::steady_clock::now();
    videoSeconds += std::chrono::duration<double>(drawn - start).count();
    videoCalls.push_back(std::chrono::duration<double>(drawn - start).count());
    mainSeconds += std::chrono::duration<double>(finished - start).count();
  }
  uint32_t shown = video->FramesUploaded() - uploadedBefore;
  state.counters["frames_uploaded"] = shown;
  const platform::MoviePicture& picture = video->Source()->Picture();
  const size_t pictureBytes = picture.format == platform::PictureFormat::Yuv420
                                  ? picture.planes[0].size() + picture.planes[1].size() + picture.planes[2].size()
                                  : picture.rgba.size();
  state.counters["upload_bytes_per_frame"] = static_cast<double>(pictureBytes);
  std::sort(videoCalls.begin(), videoCalls.end());
  if (!videoCalls.empty()) {
    state.counters["video_calls_p50_ms"] = 1000.0 * videoCalls[videoCalls.size() / 2];
    state.counters["video_calls_p99_ms"] = 1000.0 * videoCalls[videoCalls.size() * 99 / 100];
    state.counters["video_calls_max_ms"] = 1000.0 * videoCalls.back();
  }
  std::sort(videoCpu.begin(), videoCpu.end());
  if (!videoCpu.empty()) {
    state.counters["video_cpu_p99_ms"] = 1000.0 * videoCpu[videoCpu.size() * 99 / 100];
    state.counters["video_cpu_max_ms"] = 1000.0 * videoCpu.back();
  }
  state.counters["loops"] = loops;
  state.counters["loop_frame_wall_max_ms"] = 1000.0 * loopWallMax;
  state.counters["loop_frame_cpu_max_ms"] = 1000.0 * loopCpuMax;
  state.counters["video_calls_ms"] = 1000.0 * videoSeconds / std::max<int64_t>(1, state.iterations());
  state.counters["main_ms_per_frame"] = 1000.0 * mainSeconds / std::max<int64_t>(1, state.iterations());
  state.counters["share_of_40ms"] = mainSeconds / std::max<int64_t>(1, state.iterations()) / (1.0 / kRate);
}

BENCHMARK(BM_DecodeFrame)->Args({1280, 720})->Args({640, 360})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadFrame)->Args({1280, 720})->Args({640, 360})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadPlanes)->Args({1280, 720})->Args({640, 360})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainThreadPerDisplayedFrame)->Args({1280, 720, 1})->Args({640, 360, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainThreadPerDisplayedFrame)
    ->Args({1280, 720, 0})
    ->Args({640, 360, 0})
    ->Iterations(kClipFrames - 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const std::string& path : MadeClips()) unlink(path.c_str());
  return 0;
}
