// The in-game frame through the GL device: the song screen ("LyrvanGame") in
// versus with two autoplayed players, easy against hard, on the first demo
// song with every part, drawn by the real GL device in a shown 1280x720 window
// and presented every frame, with FFmpeg playing the song's music video made
// again at 1280x720 and 60 frames a second (by the demo-song tool, kept in the
// staged game's folder after the first run). Frames are paced at 60 Hz as the game's
// window loop paces them, and the whole song is measured, from two seconds
// after the singing starts to its last frame:
//  - the main thread's CPU time per frame (update, render and the swap);
//  - the finished frame: wall time from the frame's start to after the swap;
//  - draw calls per frame;
//  - heap allocations per frame, the main thread's and the other threads'
//    (every new goes to the game's own allocator, as in the game);
//  - the main thread's time in the video calls (the movie's clock and picture
//    hand-over, and the planes' upload), and what the slowest frames spent it on;
//  - the rasteriser's CPU per frame: the CPU time of Mesa's llvmpipe threads
//    (the software GL's drawing threads), from the scheduler's own count;
//  - the process's peak memory (VmHWM) over the song, and what is resident:
//    anonymous memory apart from mapped files (Mesa's and LLVM's libraries);
//    the game's own share is VmHWM less that of a plain SDL window with a GL
//    context presenting frames: bench_empty_window --memory, a process of its
//    own as small as such a program gets (this program run again would count
//    its own libraries and start-up as the window's).
// BM_VideoAloneGl is the yardstick: the same window, device, clip and pacing,
// each frame drawing the video alone over the whole screen (no frontend).
// Each benchmark runs in a process of its own (this program started again with
// a filter naming it), so each peak is its own and not the larger of the two;
// with --benchmark_filter given, the benchmarks it names run in this process.
// LYRVAN_BENCH_SECONDS=n measures only the first n seconds of singing (short
// runs, for before/after pairs on a loaded machine); the memory figures are
// then taken at the end of the run.
// Run under xvfb-run -a -s "-screen 0 1280x720x24" (Mesa's software GL);
// sound goes to SDL's dummy driver unless SDL_AUDIODRIVER says otherwise.
// LYRVAN_BENCH_UPLOAD_IN_PLACE=1 writes the video planes in place, as the GL
// device did before it kept copies of textures replaced whole (a before/after).
//
// Sections, in order: Allocation counting; What the video costs the main
// thread; The song and its clip; Figures.
#include <benchmark/benchmark.h>

#include <cxxabi.h>
#include <execinfo.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "app/memory.h"
#include "content/content_database.h"
#include "frontend/frontend_manager.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "platform/audio_output.h"
#include "platform/movie_source.h"
#include "platform/render_context.h"
#include "platform/render_device.h"
#include "platform/shell.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "render/video_fixed_func.h"
#include "scene/resource.h"
#include "scene/scene.h"
#include "support/child_process.h"
#include "support/frontend_rig.h"

// ---- Allocation counting ---------------------------------------------------
// Every new goes to the game's own allocator (as in the game), counted per
// thread: the main thread's apart from the decoder's and the mixer's.
namespace {

thread_local bool tl_isMain = false;
std::atomic<uint64_t> g_mainAllocations{0};
std::atomic<uint64_t> g_otherAllocations{0};

// The stack of the main thread's first allocation in a frame, while armed.
constexpr int kStackDepth = 16;
struct FirstAllocation {
  bool armed = false;
  int depth = 0;
  std::size_t size = 0;
  void* frames[kStackDepth];
};
FirstAllocation g_first;  // main thread only

void* Allocate(std::size_t size) {
  (tl_isMain ? g_mainAllocations : g_otherAllocations).fetch_add(1, std::memory_order_relaxed);
  if (tl_isMain && g_first.armed) {
    g_first.armed = false;  // backtrace may allocate itself
    g_first.size = size;
    g_first.depth = backtrace(g_first.frames, kStackDepth);
  }
  return TheAllocator().Allocate(size);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { TheAllocator().Release(p); }
void operator delete[](void* p) noexcept { TheAllocator().Release(p); }
void operator delete(void* p, std::size_t) noexcept { TheAllocator().Release(p); }
void operator delete[](void* p, std::size_t) noexcept { TheAllocator().Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { TheAllocator().Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { TheAllocator().Release(p); }

namespace {

using testing_support::FrontendRig;

constexpr int kWidth = 1280, kHeight = 720;  // window and back buffer, pixels
constexpr int kRate = 60;                    // display frames and video frames a second
constexpr double kFrameMicros = 1e6 / kRate;
constexpr int kWarmFrames = 120;             // a song's first two seconds are not measured
constexpr double kVideoHoldMicros = 1000.0;  // the main thread's budget for the video a frame

double WallMicros() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double ThreadMicros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); 0 when missing.
double StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size());
  return 0.0;
}

// Bytes malloc has handed out and not had back, in MB (the game's own heap included).
double MallocMb() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<double>(heap.uordblks + heap.hblkhd) / 1048576.0;
}

// CPU time of the process's threads whose name starts with `prefix`
// ("llvmpipe": the software GL's drawing threads), in microseconds, from the
// scheduler's count of the time each ran (nanoseconds, unlike /proc's ticks).
double ThreadsCpuMicros(const char* prefix) {
  double total = 0.0;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return 0.0;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string folder = std::string("/proc/self/task/") + entry->d_name;
    std::ifstream comm(folder + "/comm");
    std::string name;
    if (!std::getline(comm, name) || name.rfind(prefix, 0) != 0) continue;
    std::ifstream schedstat(folder + "/schedstat");
    double nanoseconds = 0.0;
    if (schedstat >> nanoseconds) total += nanoseconds / 1000.0;
  }
  closedir(tasks);
  return total;
}

// VmHWM of a plain SDL window with a GL context presenting frames, in a
// process of its own (bench_empty_window --memory); 0 when that fails.
double PlainWindowHwmKb() {
  FILE* child = popen("'" LYRVAN_EMPTY_WINDOW "' --memory", "r");
  if (!child) return 0.0;
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, child)) output += buffer;
  const int status = pclose(child);
  const size_t at = output.find("peak-kb ");
  return status == 0 && at != std::string::npos ? std::atof(output.c_str() + at + 8) : 0.0;
}

// One line of where the memory stands.
void NoteMemory(const char* when) {
  std::printf("  (memory) %s: VmHWM %.1f MB, malloc in use %.1f MB, the game's heap %.1f MB\n", when,
              StatusKb("VmHWM") / 1024, MallocMb(), TheAllocator().AllocatedBytes() / 1048576.0);
}

// ---- What the video costs the main thread ---------------------------------

// Wall time of the main thread's video calls in the current frame.
struct VideoCalls {
  double movieMicros = 0;   // clock, due check, picture hand-over
  double uploadMicros = 0;  // texture creation and updates (the planes)
  double longestCall = 0;   // the longest single call
  double cpuMicros = 0;     // the main thread's CPU time in all of them (wall far above it: the thread waited)
  long blocked = 0;         // times the thread slept in them (voluntary switches: the driver waited)
  long preempted = 0;       // times the scheduler took the processor away (involuntary switches)
  int uploads = 0;          // texture updates (three a new picture)
  void Reset() { *this = VideoCalls(); }
};
VideoCalls& Calls() {
  static VideoCalls calls;
  return calls;
}

// Times one call into the movie or the device.
class CallTimer {
 public:
  explicit CallTimer(double* sum) : sum_(sum), start_(WallMicros()), cpuStart_(ThreadMicros()) {
    getrusage(RUSAGE_THREAD, &usage_);
  }
  ~CallTimer() {
    rusage now;
    getrusage(RUSAGE_THREAD, &now);
    Calls().blocked += now.ru_nvcsw - usage_.ru_nvcsw;
    Calls().preempted += now.ru_nivcsw - usage_.ru_nivcsw;
    const double took = WallMicros() - start_;
    *sum_ += took;
    Calls().longestCall = std::max(Calls().longestCall, took);
    Calls().cpuMicros += ThreadMicros() - cpuStart_;
  }

 private:
  double* sum_;
  double start_;
  double cpuStart_;
  rusage usage_;
};

// The FFmpeg movie, its main-thread calls timed.
class TimedMovie final : public platform::MovieSource {
 public:
  explicit TimedMovie(std::unique_ptr<platform::MovieSource> movie) : movie_(std::move(movie)) {}
  bool Open(const std::string& path, uint32_t soundTrack) override {
    const double before = MallocMb();
    const bool opened = movie_->Open(path, soundTrack);
    std::printf("  (memory) opening %s: malloc in use %+.1f MB\n", path.substr(path.find_last_of('/') + 1).c_str(),
                MallocMb() - before);
    return opened;
  }
  void Close() override { movie_->Close(); }
  bool IsOpen() const override { return movie_->IsOpen(); }
  bool Abandon() override { return movie_->Abandon(); }
  uint32_t FrameCount() const override { return movie_->FrameCount(); }
  uint32_t FrameRate() const override { return movie_->FrameRate(); }
  uint32_t FrameRateDivisor() const override { return movie_->FrameRateDivisor(); }
  uint32_t CurrentFrame() const override { return movie_->CurrentFrame(); }
  int Width() const override { return movie_->Width(); }
  int Height() const override { return movie_->Height(); }
  void SetPaused(bool paused) override { movie_->SetPaused(paused); }
  void Goto(uint32_t frame) override { movie_->Goto(frame); }
  void SetVolume(uint32_t volume) override { movie_->SetVolume(volume); }
  bool Wait() override {
    CallTimer t(&Calls().movieMicros);
    return movie_->Wait();
  }
  bool DoFrame() override {
    CallTimer t(&Calls().movieMicros);
    return movie_->DoFrame();
  }
  void NextFrame() override {
    CallTimer t(&Calls().movieMicros);
    movie_->NextFrame();
  }
  const platform::MoviePicture& Picture() const override { return movie_->Picture(); }
  bool ReadError() const override { return movie_->ReadError(); }
  uint64_t DecoderSteps() const override { return movie_->DecoderSteps(); }
  double ClockSeconds() const override { return movie_->ClockSeconds(); }
  bool ClockFollowsSound() const override { return movie_->ClockFollowsSound(); }

 private:
  std::unique_ptr<platform::MovieSource> movie_;
};

// The GL device, its texture uploads timed (only the video uploads while a
// song plays).
class TimedDevice final : public platform::RenderDevice {
 public:
  // inPlace: every texture update written in two halves, which the device
  // writes in place (the uploads as they were before it kept copies).
  TimedDevice(platform::RenderDevice* device, bool inPlace) : device_(device), inPlace_(inPlace) {}
  platform::RenderCaps Caps() const override { return device_->Caps(); }
  int BackBufferWidth() const override { return device_->BackBufferWidth(); }
  int BackBufferHeight() const override { return device_->BackBufferHeight(); }
  void BeginScene() override { device_->BeginScene(); }
  void EndScene() override { device_->EndScene(); }
  void Present() override { device_->Present(); }
  void Clear(uint32_t argb) override { device_->Clear(argb); }
  void SetViewport(const platform::Viewport& viewport) override { device_->SetViewport(viewport); }
  platform::Viewport GetViewport() const override { return device_->GetViewport(); }
  void SetScissor(bool enabled, const platform::ScissorRect& rect) override { device_->SetScissor(enabled, rect); }
  void SetBlendMode(int mode) override { device_->SetBlendMode(mode); }
  void SetTexture(platform::RenderTextureId texture) override {
    bound_ = texture;
    device_->SetTexture(texture);
  }
  void SetYuvTextures(const platform::YuvTextures& planes) override {
    bound_ = planes.y;
    planes_ = planes;
    device_->SetYuvTextures(planes);
  }
  // The planes the video was last drawn from.
  const platform::YuvTextures& VideoPlanes() const { return planes_; }
  void SetSamplerState(const platform::SamplerState& state) override { device_->SetSamplerState(state); }
  void DrawTriangles(const platform::RenderVertex* vertices, size_t count) override {
    device_->DrawTriangles(vertices, count);
    if (!measureDrawn_) return;
    // The largest each texture is drawn, in pixels of the viewport.
    const platform::Viewport v = device_->GetViewport();
    for (size_t q = 0; q + 6 <= count; q += 6) {
      float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
      for (size_t k = q; k < q + 6; ++k) {
        const float w = vertices[k].w != 0.0f ? vertices[k].w : 1.0f;
        const float x = (vertices[k].x / w + 1.0f) * 0.5f * v.width, y = (1.0f - vertices[k].y / w) * 0.5f * v.height;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
      DrawnSize& d = drawn_[bound_];
      d.width = std::max(d.width, maxX - minX);
      d.height = std::max(d.height, maxY - minY);
    }
  }
  // Each live texture's size and bytes as made (what the driver keeps a copy of).
  struct Made {
    int width, height;
    size_t bytes;
  };
  const std::map<platform::RenderTextureId, Made>& Live() const { return live_; }
  // The largest each texture was drawn while measuring (pixels).
  struct DrawnSize {
    float width = 0.0f, height = 0.0f;
  };
  void MeasureDrawn(bool on) { measureDrawn_ = on; }
  const std::map<platform::RenderTextureId, DrawnSize>& DrawnSizes() const { return drawn_; }
  platform::RenderTextureId CreateTexture(int width, int height, platform::TexelFormat format,
                                          const uint8_t* texels) override {
    CallTimer t(&Calls().uploadMicros);
    const platform::RenderTextureId id = device_->CreateTexture(width, height, format, texels);
    if (id >= texelBytes_.size()) texelBytes_.resize(id + 1, 4);
    texelBytes_[id] = static_cast<uint8_t>(platform::TexelBytes(format));
    if (id != 0) live_[id] = {width, height, static_cast<size_t>(width) * height * texelBytes_[id]};
    return id;
  }
  void UpdateTexture(platform::RenderTextureId texture, int x, int y, int width, int height,
                     const uint8_t* texels) override {
    CallTimer t(&Calls().uploadMicros);
    ++Calls().uploads;
    if (inPlace_ && height >= 2) {
      // Two halves: no whole replacement, so the device writes the texture
      // the last frame drew (as it did before it kept copies).
      const int top = height / 2;
      device_->UpdateTexture(texture, x, y, width, top, texels);
      const size_t texelBytes = texture < texelBytes_.size() ? texelBytes_[texture] : 4;
      device_->UpdateTexture(texture, x, y + top, width, height - top, texels + texelBytes * width * top);
      return;
    }
    device_->UpdateTexture(texture, x, y, width, height, texels);
  }
  bool UpdateTextureByBands(platform::RenderTextureId texture, int width, int height, int bandRows,
                            const TextureRowsFill& fill) override {
    if (inPlace_) return RenderDevice::UpdateTextureByBands(texture, width, height, bandRows, fill);
    CallTimer t(&Calls().uploadMicros);
    ++Calls().uploads;
    return device_->UpdateTextureByBands(texture, width, height, bandRows, fill);
  }
  void DestroyTexture(platform::RenderTextureId texture) override {
    live_.erase(texture);
    device_->DestroyTexture(texture);
  }
  uint32_t DrawCallsThisScene() const override { return device_->DrawCallsThisScene(); }
  bool ReadPixels(int x, int y, int width, int height, std::vector<uint8_t>* rgba) override {
    return device_->ReadPixels(x, y, width, height, rgba);
  }

 private:
  platform::RenderDevice* device_;
  bool inPlace_;
  std::vector<uint8_t> texelBytes_;  // by texture id
  std::map<platform::RenderTextureId, Made> live_;
  std::map<platform::RenderTextureId, DrawnSize> drawn_;
  platform::RenderTextureId bound_ = 0;
  platform::YuvTextures planes_{};
  bool measureDrawn_ = false;
};

// ---- The song and its clip --------------------------------------------------

const Song* BenchSong(const ContentDatabase& content) {
  for (int i = 0; i < content.GetSongCount(); ++i) {
    const Song* song = content.GetSong(i);
    if (song && song->av && song->parts[kSongPartSolo]) return song;
  }
  return nullptr;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// The song's music video at 1280x720 and 60 fps from its note track, made
// once with the demo-song tool, named as the game names its data: from the
// staged game's folder, where it is kept (the game refuses a movie outside
// its folder); "" when it could not be made.
std::string Clip720p(const Song& song) {
  const std::string track = std::string(LYRVAN_STAGE_DIR) + "/" + song.parts[kSongPartSolo]->GetFilename();
  std::string name = song.av->video_filename;
  name = name.substr(name.find_last_of('/') + 1);
  // The song's own file name: the same colours.
  const std::string inGame = std::string(LYRVAN_CLIP_FOLDER) + "/" + name.substr(0, name.find('.')) + "/" + name;
  const std::string clip = std::string(LYRVAN_STAGE_DIR) + "/" + inGame;
  const std::string folder = clip.substr(0, clip.find_last_of('/'));
  if (FileExists(clip)) return inGame;
  std::printf("Making the 1280x720 clip %s (once)\n", clip.c_str());
  std::fflush(stdout);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return "";
  const pid_t child = testing_support::SpawnProcess({LYRVAN_DEMOSONGS_TOOL, "--size", "1280x720", track, clip}, {}, {});
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  return FileExists(clip) ? inGame : "";
}

// ---- Figures ------------------------------------------------------------------

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
}

double Max(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

struct Frame {
  double cpuUpdateRender;  // main thread CPU, input to the end of the scene
  double cpuFrame;         // the same through the swap
  double wallFrame;        // the frame's start to after the swap
  double wallSwap;         // Present alone
  double movie, upload, longestCall, videoCpu;
  long blocked, preempted;  // the main thread's switches inside the video calls
  int uploads;
  uint32_t drawCalls;
  uint32_t allocations;       // the main thread's
  uint32_t otherAllocations;  // every other thread's
};

void PrintSlowest(const std::vector<Frame>& frames, const char* what, double Frame::*key, int count) {
  std::vector<size_t> order(frames.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a].*key > frames[b].*key; });
  std::printf(
      "  slowest frames by %s (us): frame cpu(update+render / +swap) wall(frame / swap) video(movie / upload, uploads, longest call) draws allocs\n",
      what);
  for (int i = 0; i < count && i < static_cast<int>(order.size()); ++i) {
    const Frame& f = frames[order[i]];
    std::printf("    #%5zu  cpu %6.0f / %6.0f  wall %6.0f / %6.0f  video %5.0f / %5.0f, %d, %5.0f  %3u  %u\n", order[i],
                f.cpuUpdateRender, f.cpuFrame, f.wallFrame, f.wallSwap, f.movie, f.upload, f.uploads, f.longestCall,
                f.drawCalls, f.allocations);
  }
}

double LoadAverage() {
  double load = 0.0;
  if (FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(file, "%lf", &load) != 1) load = 0.0;
    std::fclose(file);
  }
  return load;
}

// Frames measured at most (LYRVAN_BENCH_SECONDS; a whole song without it).
size_t MeasuredFramesAtMost() {
  const char* seconds = std::getenv("LYRVAN_BENCH_SECONDS");
  const double s = seconds ? std::atof(seconds) : 0.0;
  return s > 0.0 ? static_cast<size_t>(s * kRate) : static_cast<size_t>(-1);
}

enum class Drawn { kSong, kVideoAlone };

void RunGl(benchmark::State& state, Drawn drawn) {
  tl_isMain = true;
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const double loadBefore = LoadAverage();
  const double hwmPlainWindow = PlainWindowHwmKb();
  platform::ShellPlatform& shell = platform::SdlShell();
  if (!shell.CreateGameWindow("Brisel Lyrvan", kWidth, kHeight)) {
    state.SkipWithError("no window (run under xvfb-run -a -s \"-screen 0 1280x720x24\")");
    return;
  }
  platform::WindowSetup setup;
  setup.width = kWidth;
  setup.height = kHeight;
  setup.swapInterval = 1;  // the game's default (vsync on)
  platform::RenderDevice* gl = platform::SdlDisplay().CreateDevice(setup);
  if (!gl) {
    state.SkipWithError("no GL 3.3 device");
    shell.DestroyGameWindow();
    return;
  }
  shell.ShowGameWindow();
  if (platform::OpenAudioOutputDevice() != platform::AudioDeviceOpenResult::Ok) {
    state.SkipWithError("no sound output (SDL_AUDIODRIVER=dummy?)");
    platform::SdlDisplay().DestroyDevice();
    shell.DestroyGameWindow();
    return;
  }
  // LYRVAN_BENCH_UPLOAD_IN_PLACE=1: the planes are written in place (before/after figure of the copies).
  const char* inPlace = std::getenv("LYRVAN_BENCH_UPLOAD_IN_PLACE");
  TimedDevice device(gl, inPlace && *inPlace == '1');
  const double hwmDeviceOnly = StatusKb("VmHWM");
  double hwmBeforeSong = 0, hwmAfterSong = 0, hwmRig = 0, rssSteady[4] = {};
  double gameHeapSteady = 0, mallocSteady = 0;  // MB
  bool steadyTaken = false;
  double rasteriserMicros = 0.0;  // llvmpipe's threads over the measured frames
  const size_t atMost = MeasuredFramesAtMost();
  std::vector<Frame> frames;
  struct AllocatingFrame {
    size_t index;
    uint32_t allocations;
    FirstAllocation first;
  };
  constexpr size_t kKeptStacks = 8;
  std::vector<AllocatingFrame> allocating;  // the first frames that allocated on the main thread
  std::string failure;
  {
    FrontendRig::Backends backends;
    backends.device = &device;
    backends.movies = [] {
      return std::make_unique<TimedMovie>(platform::CreateFfmpegMovieSource(&platform::TheAudioOutput()));
    };
    FrontendRig rig(LYRVAN_STAGE_DIR, backends);
    hwmRig = StatusKb("VmHWM");
    NoteMemory("the frontend loaded");
    rig.SetFrameSeconds(1.0f / kRate);
    const Song* song = BenchSong(*GetContentDatabase());
    const std::string clip = song ? Clip720p(*song) : "";
    if (clip.empty()) failure = "no demo song, or its 1280x720 clip could not be made";

    auto game = [&rig] {
      return dynamic_cast<Frontend::LyrvanGameScreen*>(rig.Manager().GetScreenManager().FindScreen("LyrvanGame"));
    };
    // The yardstick's own video, drawn alone each frame.
    Video* alone = nullptr;
    auto playing = [&] {
      if (drawn == Drawn::kVideoAlone) {
        auto* video = dynamic_cast<VideoFixedFunc*>(alone);
        return video && video->IsOpen() && !video->IsFinished();
      }
      return rig.CurrentScreen() == "LyrvanGame" && game()->GetSongState() == Frontend::kSongPlaying;
    };
    if (failure.empty() && drawn == Drawn::kSong) {
      GameSetup& s = rig.Record().setup;
      s = GameSetup();
      s.playerCount = 2;
      s.gameMode = GameMode::kVersus;
      s.autoplay = 1;
      s.songId = song->id;
      s.videoFile = clip;
      for (int p = 0; p < 2; ++p) s.trackFile[p] = song->parts[kSongPartSolo]->GetFilename();
      s.difficulty[0] = Difficulty::kEasy;
      s.difficulty[1] = Difficulty::kHard;
      if (!rig.EnterWithSong("LyrvanGame") || !rig.RunUntilScreen("LyrvanGame"))
        failure = "the song screen did not open";
      NoteMemory("the song screen open");
    } else if (failure.empty()) {
      // Nothing of the frontend shows: only the video is serviced and drawn.
      rig.Manager().SetMenuVideoEnabled(false);
      alone = GetVideoSystem()->CreateVideo(clip.c_str(), Frontend::LyrvanGameScreen::kVideoOpenFlags);
      if (!alone)
        failure = "the clip did not open";
      else
        alone->Play();
    }
    platform::ShellEvent event;
    // One paced frame: input, update, render, the swap; then sleep to the next 60 Hz tick.
    double nextTick = WallMicros();
    auto step = [&](Frame* f) {
      while (shell.PollEvent(&event)) {}
      const double w0 = WallMicros(), c0 = ThreadMicros();
      const uint64_t mainBefore = g_mainAllocations.load(), otherBefore = g_otherAllocations.load();
      Calls().Reset();
      g_first.armed = f != nullptr;
      g_first.depth = 0;
      if (drawn == Drawn::kSong) {
        rig.Frame();
      } else {
        VideoSystem::ServiceAll();
        BeginScene();
        ClearScreen();
        SetBlendMode(1);
        alone->Draw(0.0f, 0.0f, kLayoutWidth, kLayoutHeight);
        EndScene();
      }
      g_first.armed = false;
      const double c1 = ThreadMicros(), w1 = WallMicros();
      const uint32_t draws = device.DrawCallsThisScene();
      device.Present();
      const double c2 = ThreadMicros(), w2 = WallMicros();
      if (f) {
        *f = Frame{c1 - c0,
                   c2 - c0,
                   w2 - w0,
                   w2 - w1,
                   Calls().movieMicros,
                   Calls().uploadMicros,
                   Calls().longestCall,
                   Calls().cpuMicros,
                   Calls().blocked,
                   Calls().preempted,
                   Calls().uploads,
                   draws,
                   static_cast<uint32_t>(g_mainAllocations.load() - mainBefore),
                   static_cast<uint32_t>(g_otherAllocations.load() - otherBefore)};
      }
      nextTick += kFrameMicros;
      const double now = WallMicros();
      if (nextTick < now)
        nextTick = now;  // late: the next frame starts at once
      else
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(nextTick - now)));
    };
    bool ownersTaken = false;
    auto takeOwners = [&] {
      if (ownersTaken || drawn != Drawn::kSong || !game()->IsHudReady()) return;
      ownersTaken = true;
      std::map<platform::RenderTextureId, std::string> owner;
      std::map<platform::RenderTextureId, std::string> hudName;
      for (const auto& [file, handle] : game()->GetHud().GetTextures())
        if (handle && handle->texture) owner[handle->texture] = "the HUD's skin", hudName[handle->texture] = file;
      for (const Font* f = game()->GetHud().GetFont(); f; f = f->next)
        if (f->page) owner[f->page->texture] = "fonts";
      for (const Font* f = GetDefaultFont(); f; f = f->next)
        if (f->page) owner[f->page->texture] = "fonts";
      const platform::YuvTextures& planes = device.VideoPlanes();
      for (platform::RenderTextureId id : {planes.y, planes.u, planes.v})
        if (id) owner[id] = "the video's pictures";
      if (auto* video = dynamic_cast<VideoFixedFunc*>(game()->GetVideo()))
        if (video->Texture()) owner[video->Texture()] = "the video's pictures";
      // The menus' skins: what a song still keeps of them, by file.
      std::map<platform::RenderTextureId, std::string> menuFile;
      int menuParked = 0;
      for (const glScene::Scene* skin : {rig.Manager().GetFrontendSkinScene(), rig.Manager().GetSharedSkinScene()}) {
        if (!skin) continue;
        for (const auto& component : skin->GetComponents()) {
          const auto* texture = dynamic_cast<const glScene::Texture*>(component.get());
          if (!texture || !texture->GetHandle()) continue;
          if (IsTextureParked(texture->GetHandle()))
            ++menuParked;
          else if (texture->GetHandle()->texture)
            menuFile[texture->GetHandle()->texture] = texture->GetFileName();
        }
      }
      std::map<std::string, std::pair<double, int>> byOwner;
      std::vector<std::pair<double, std::string>> menuKept;
      for (const auto& [id, made] : device.Live()) {
        const auto it = owner.find(id);
        auto& entry = byOwner[it == owner.end() ? "the menus' skins and scenes" : it->second];
        entry.first += made.bytes / 1048576.0;
        ++entry.second;
        if (it == owner.end() && menuFile.count(id)) menuKept.emplace_back(made.bytes / 1048576.0, menuFile[id]);
      }
      std::printf("  (memory) textures as made, by owner (the driver keeps a copy of each):\n");
      for (const auto& [name, entry] : byOwner)
        std::printf("    %-44s %7.2f MB in %d textures\n", name.c_str(), entry.first, entry.second);
      std::sort(menuKept.rbegin(), menuKept.rend());
      std::printf(
          "  (memory) the menus' skin textures parked while the song covers the screen: %d; kept, the largest:\n",
          menuParked);
      for (size_t i = 0; i < menuKept.size() && i < 8; ++i)
        std::printf("    %5.2f MB  %s\n", menuKept[i].first, menuKept[i].second.c_str());
      // HUD textures made larger than they are ever drawn (over these frames).
      std::vector<std::pair<double, std::string>> larger;
      for (const auto& [id, name] : hudName) {
        const auto made = device.Live().find(id);
        const auto seen = device.DrawnSizes().find(id);
        if (made == device.Live().end() || seen == device.DrawnSizes().end()) continue;
        const double drawnArea = std::max(1.0, double(seen->second.width) * seen->second.height);
        const double area = double(made->second.width) * made->second.height;
        if (area > 2.0 * drawnArea) {
          char line[256];
          std::snprintf(line, sizeof line, "%s: %dx%d, drawn at most %.0fx%.0f", name.c_str(), made->second.width,
                        made->second.height, seen->second.width, seen->second.height);
          larger.emplace_back((area - drawnArea) * made->second.bytes / area / 1048576.0, line);
        }
      }
      std::sort(larger.rbegin(), larger.rend());
      std::printf("  (memory) HUD textures over twice the pixels they are drawn at: %zu\n", larger.size());
      for (size_t i = 0; i < larger.size() && i < 12; ++i)
        std::printf("    %5.2f MB more than drawn  %s\n", larger[i].first, larger[i].second.c_str());
    };
    auto takeSteady = [&] {
      takeOwners();
      device.MeasureDrawn(false);
      rssSteady[0] = StatusKb("VmRSS");
      rssSteady[1] = StatusKb("RssAnon");
      rssSteady[2] = StatusKb("RssFile");
      rssSteady[3] = StatusKb("RssShmem");
      gameHeapSteady = TheAllocator().AllocatedBytes() / 1048576.0;
      mallocSteady = MallocMb();
      steadyTaken = true;
    };
    if (failure.empty()) {
      for (int i = 0; i < 1200 && !playing(); ++i) step(nullptr);
      device.MeasureDrawn(true);
      for (int i = 0; i < kWarmFrames && playing(); ++i) step(nullptr);
      if (!playing()) failure = drawn == Drawn::kSong ? "the song did not start" : "the clip did not play";
    }
    hwmBeforeSong = StatusKb("VmHWM");
    NoteMemory("two seconds into the singing");
    for (auto _ : state) {
      frames.reserve(10000);
      const double rasteriserBefore = ThreadsCpuMicros("llvmpipe");
      while (failure.empty() && playing() && frames.size() < atMost) {
        Frame f;
        step(&f);
        if (!playing()) break;  // the song's last frame moves on
        if (f.allocations > 0 && g_first.depth > 0 && allocating.size() < kKeptStacks)
          allocating.push_back({frames.size(), f.allocations, g_first});
        frames.push_back(f);
        // The textures by owner while the song surely still covers the screen
        // (on a loaded machine fewer frames make the song), the rest ten seconds in.
        if (frames.size() == 300) takeOwners();
        if (frames.size() == 600) takeSteady();
      }
      rasteriserMicros = ThreadsCpuMicros("llvmpipe") - rasteriserBefore;
      if (!steadyTaken) takeSteady();  // a short run: as it ends
    }
    hwmAfterSong = StatusKb("VmHWM");
    if (alone) GetVideoSystem()->DestroyVideo(alone);
  }
  platform::CloseAudioOutputDevice();
  platform::SdlDisplay().DestroyDevice();
  shell.DestroyGameWindow();
  if (!failure.empty() || frames.empty()) {
    state.SkipWithError(failure.empty() ? "no frames measured" : failure.c_str());
    return;
  }

  std::vector<double> cpu, cpuUr, wall, swap, video, videoCpu, upload, draws, allocs;
  int overBudget = 0, overBudgetWaiting = 0, overFrame = 0, overCpu = 0;
  long blockedOver = 0, preemptedOver = 0;  // switches in the frames over the video budget
  double allocationFrames = 0, otherAllocations = 0;
  for (const Frame& f : frames) {
    cpu.push_back(f.cpuFrame);
    cpuUr.push_back(f.cpuUpdateRender);
    wall.push_back(f.wallFrame);
    swap.push_back(f.wallSwap);
    video.push_back(f.movie + f.upload);
    upload.push_back(f.upload);
    videoCpu.push_back(f.videoCpu);
    draws.push_back(f.drawCalls);
    allocs.push_back(f.allocations);
    overBudget += f.movie + f.upload > kVideoHoldMicros;
    // Over the budget in wall time but not in CPU time: the thread waited (the driver, or the scheduler).
    overBudgetWaiting += f.movie + f.upload > kVideoHoldMicros && f.videoCpu <= kVideoHoldMicros;
    if (f.movie + f.upload > kVideoHoldMicros) {
      blockedOver += f.blocked;
      preemptedOver += f.preempted;
    }
    overFrame += f.wallFrame > kFrameMicros;
    overCpu += f.cpuFrame > 8000.0;
    allocationFrames += f.allocations > 0;
    otherAllocations += f.otherAllocations;
  }
  double drawSum = 0, allocSum = 0;
  for (double d : draws) drawSum += d;
  for (double a : allocs) allocSum += a;
  const double n = static_cast<double>(frames.size());
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);

  state.counters["frames"] = n;
  state.counters["cpu_p50_us"] = Percentile(cpu, 0.50);
  state.counters["cpu_p99_us"] = Percentile(cpu, 0.99);
  state.counters["cpu_max_us"] = Max(cpu);
  state.counters["cpu_before_swap_p99_us"] = Percentile(cpuUr, 0.99);
  state.counters["frame_p50_us"] = Percentile(wall, 0.50);
  state.counters["frame_p99_us"] = Percentile(wall, 0.99);
  state.counters["frame_max_us"] = Max(wall);
  state.counters["swap_p99_us"] = Percentile(swap, 0.99);
  state.counters["draws_avg"] = drawSum / n;
  state.counters["draws_max"] = Max(draws);
  state.counters["allocs_main_per_frame"] = allocSum / n;
  state.counters["allocs_other_threads_per_frame"] = otherAllocations / n;
  state.counters["video_p50_us"] = Percentile(video, 0.50);
  state.counters["video_p99_us"] = Percentile(video, 0.99);
  state.counters["video_max_us"] = Max(video);
  state.counters["upload_p99_us"] = Percentile(upload, 0.99);
  state.counters["video_cpu_p99_us"] = Percentile(videoCpu, 0.99);
  state.counters["peak_MB"] = hwmAfterSong / 1024.0;
  state.counters["plain_window_peak_MB"] = hwmPlainWindow / 1024.0;
  state.counters["own_peak_MB"] = (hwmAfterSong - hwmPlainWindow) / 1024.0;
  state.counters["rasteriser_cpu_per_frame_us"] = rasteriserMicros / n;
  state.counters["load_before"] = loadBefore;
  state.counters["load_after"] = LoadAverage();

  std::printf("\n%s through GL, %d x %d, %s (%.0f frames measured at %d Hz)%s; load %.2f / %.2f:\n",
              drawn == Drawn::kSong ? "In-game frame" : "The video alone", kWidth, kHeight,
              atMost == static_cast<size_t>(-1) ? "one whole song" : "the song's first seconds", n, kRate,
              inPlace && *inPlace == '1' ? ", planes uploaded in place" : "", loadBefore,
              state.counters["load_after"].value);
  std::printf("  rasteriser (llvmpipe threads) CPU per frame: %.0f us\n", rasteriserMicros / n);
  std::printf(
      "  main-thread CPU (us)       p50 %6.0f  p99 %6.0f  max %6.0f   (before the swap: p50 %.0f p99 %.0f max %.0f)\n",
      Percentile(cpu, 0.5), Percentile(cpu, 0.99), Max(cpu), Percentile(cpuUr, 0.5), Percentile(cpuUr, 0.99),
      Max(cpuUr));
  std::printf(
      "  finished frame, wall (us)  p50 %6.0f  p99 %6.0f  max %6.0f   (the swap alone: p50 %.0f p99 %.0f max %.0f)\n",
      Percentile(wall, 0.5), Percentile(wall, 0.99), Max(wall), Percentile(swap, 0.5), Percentile(swap, 0.99),
      Max(swap));
  std::printf("  draw calls per frame       avg %.1f  max %.0f\n", drawSum / n, Max(draws));
  std::printf("  heap allocations per frame: main thread %.3f (frames with any: %.0f of %.0f), other threads %.3f\n",
              allocSum / n, allocationFrames, n, otherAllocations / n);
  std::printf(
      "  video calls, wall (us)     p50 %6.0f  p99 %6.0f  max %6.0f   (uploads alone: p50 %.0f p99 %.0f max %.0f)\n",
      Percentile(video, 0.5), Percentile(video, 0.99), Max(video), Percentile(upload, 0.5), Percentile(upload, 0.99),
      Max(upload));
  std::printf("  video calls, main-thread CPU (us) p50 %6.0f  p99 %6.0f  max %6.0f\n", Percentile(videoCpu, 0.5),
              Percentile(videoCpu, 0.99), Max(videoCpu));
  std::printf(
      "  frames over budget: video > 1 ms %d (of which %d with under 1 ms of CPU in them: waiting), CPU > 8 ms %d, "
      "frame > %.1f ms %d\n",
      overBudget, overBudgetWaiting, overCpu, kFrameMicros / 1000, overFrame);
  std::printf(
      "  in the video calls of those frames the main thread slept %ld times (the driver waited) and was "
      "preempted %ld times\n",
      blockedOver, preemptedOver);
  std::printf(
      "  peak memory: VmHWM %.1f MB (%.1f MB with the window and GL device alone, %.1f MB with the frontend "
      "loaded, %.1f MB when the song started), maxrss %.1f MB\n",
      hwmAfterSong / 1024, hwmDeviceOnly / 1024, hwmRig / 1024, hwmBeforeSong / 1024, usage.ru_maxrss / 1024.0);
  std::printf("  %s own share: %.1f MB (VmHWM less a plain SDL+GL window process: %.1f MB)\n",
              drawn == Drawn::kSong ? "the game's" : "the video's", (hwmAfterSong - hwmPlainWindow) / 1024,
              hwmPlainWindow / 1024);
  std::printf(
      "  resident in the song: %.1f MB = %.1f MB anonymous (heaps, textures, JIT code) + %.1f MB of mapped files "
      "(libraries: Mesa, LLVM, FFmpeg) + %.1f MB shared\n",
      rssSteady[0] / 1024, rssSteady[1] / 1024, rssSteady[2] / 1024, rssSteady[3] / 1024);
  std::printf(
      "  of the anonymous memory: the game's own heap (every new) %.1f MB; malloc in use, that heap included, "
      "%.1f MB\n",
      gameHeapSteady, mallocSteady);
  for (const AllocatingFrame& a : allocating) {
    std::printf("  frame #%zu: %u allocations on the main thread, the first (%zu bytes) from:\n", a.index,
                a.allocations, a.first.size);
    char** symbols = backtrace_symbols(a.first.frames, a.first.depth);
    for (int i = 2; symbols && i < a.first.depth; ++i) {
      std::string line = symbols[i];
      const size_t open = line.find('('), plus = line.find('+', open);
      if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
        int status = 0;
        char* name = abi::__cxa_demangle(line.substr(open + 1, plus - open - 1).c_str(), nullptr, nullptr, &status);
        if (status == 0 && name) line = name;
        std::free(name);
      }
      if (line.size() > 140) line = line.substr(0, 140) + "...";
      std::printf("      %s\n", line.c_str());
      if (line.find("FrontendRig::Frame") != std::string::npos) break;
    }
    std::free(symbols);
  }
  PrintSlowest(frames, "wall", &Frame::wallFrame, 8);
  PrintSlowest(frames, "CPU", &Frame::cpuFrame, 5);
  std::vector<Frame> byVideo = frames;
  for (Frame& f : byVideo) f.movie += f.upload;  // sort key: the whole video share
  PrintSlowest(byVideo, "video (movie column = movie + upload)", &Frame::movie, 5);
  std::fflush(stdout);
}
void BM_InGameFrameGl(benchmark::State& state) { RunGl(state, Drawn::kSong); }
BENCHMARK(BM_InGameFrameGl)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_VideoAloneGl(benchmark::State& state) { RunGl(state, Drawn::kVideoAlone); }
BENCHMARK(BM_VideoAloneGl)->Iterations(1)->Unit(benchmark::kMillisecond);

// Runs each benchmark in a process of its own, with the arguments given; the
// worst exit status is this one's.
int RunEachAlone(int argc, char** argv) {
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  int worst = 0;
  for (const char* name : {"BM_InGameFrameGl", "BM_VideoAloneGl"}) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      std::vector<std::string> words(argv, argv + argc);
      words.push_back(std::string("--benchmark_filter=^") + name + "(/|$)");
      std::vector<char*> args;
      for (std::string& word : words) args.push_back(word.data());
      args.push_back(nullptr);
      execv(self.c_str(), args.data());
      std::_Exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
      worst = 1;
      continue;
    }
    worst = std::max(worst, WEXITSTATUS(status));
  }
  return worst;
}

}  // namespace

int main(int argc, char** argv) {
  bool filtered = false;
  for (int i = 1; i < argc; ++i) filtered = filtered || std::strncmp(argv[i], "--benchmark_filter", 18) == 0;
  if (!filtered) return RunEachAlone(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The game's folder, as the game runs in it: a movie is looked for there.
  if (chdir(LYRVAN_STAGE_DIR) != 0) {
    std::printf("cannot enter %s\n", LYRVAN_STAGE_DIR);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
