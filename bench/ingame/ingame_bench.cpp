// The in-game frame: the song screen ("LyrvanGame") with two players in
// versus, both autoplayed, on the first staged demo song with every part,
// at 60 frames a second over the rig's recording render device (no GL) and
// fake 60 fps movies. Measured over 10,000 frames of singing (the song is
// started again, untimed, when it ends): the frame's CPU time on the main
// thread (input, update, render) p50/p99/max, heap allocations per frame and
// draw calls and quads per frame.
//
// The recording device copies every batch's vertices into a fresh record, so
// its own allocations are told apart from the game's by their stacks (the
// tests' counting operator new, support/allocation_count.h, counts, and in a
// second pass keeps stacks). Its
// copying also inflates the frame's time a little over a device that draws.
#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <execinfo.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/frontend_manager.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "platform/fake/fake_movie.h"
#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "render/text.h"
#include "render/video_fixed_func.h"
#include "support/allocation_count.h"
#include "support/frontend_rig.h"

namespace {

using testing_support::FrontendRig;

constexpr int kFrames = 10000;
constexpr int kMovieRate = 60;
constexpr int kMovieFrames = 60 * 60;  // longer than the demo song
constexpr int kWarmFrames = 120;       // a song's first two seconds are not timed

double ThreadMicros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

class SongDriver {
 public:
  SongDriver() {
    std::fflush(stdout);
    rig_ = std::make_unique<FrontendRig>(LYRVAN_STAGE_DIR);
    rig_->SetFrameSeconds(1.0f / kMovieRate);
    rig_->Movies().defaults.frameCount = kMovieFrames;
    rig_->Movies().defaults.rate = kMovieRate;
  }
  FrontendRig& Rig() { return *rig_; }
  Frontend::LyrvanGameScreen* Game() {
    return dynamic_cast<Frontend::LyrvanGameScreen*>(rig_->Manager().GetScreenManager().FindScreen("LyrvanGame"));
  }
  // Starts the song from the song select's set-up and runs to its singing
  // plus the warm-up frames; false when it would not start.
  bool Start() {
    if (!rig_->SetUpAutoplayedVersus()) return false;
    if (rig_->CurrentScreen() == "LyrvanGame")
      rig_->Manager().GetScreenManager().GoToScreen("MainMenu"), rig_->RunUntilScreen("MainMenu");
    if (!rig_->EnterWithSong("LyrvanGame")) return false;
    if (!rig_->RunUntilScreen("LyrvanGame")) return false;
    for (int i = 0; i < 600 && Game()->GetSongState() != Frontend::kSongPlaying; ++i) Step();
    for (int i = 0; i < kWarmFrames && Playing(); ++i) Step();
    return Playing();
  }
  bool Playing() { return rig_->CurrentScreen() == "LyrvanGame" && Game()->GetSongState() == Frontend::kSongPlaying; }
  // One frame; the device's record is cleared first so it does not grow.
  void Step() {
    rig_->Device().ClearRecord();
    rig_->Frame();
  }

 private:
  std::unique_ptr<FrontendRig> rig_;
};

struct FrameFigures {
  std::vector<double> micros;
  uint64_t allocationsMain = 0, allocationsAll = 0;
  uint64_t drawCalls = 0;  // the device's batches (state changes end one), as GL would draw them
  uint64_t quads = 0;      // the 2D layer hands the device one quad a call
  uint32_t mostDrawCalls = 0;
  int songs = 0;
};

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5))];
}

std::string Demangled(const char* symbol) {
  // "path(mangled+0x12) [0x...]"
  std::string s(symbol);
  const size_t open = s.find('('), plus = s.find('+', open);
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return s;
  const std::string mangled = s.substr(open + 1, plus - open - 1);
  int status = 0;
  char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : mangled;
  std::free(name);
  if (out.size() > 160) out = out.substr(0, 160) + "...";
  return out;
}

// The kept stacks by site: the recording device's and fake movies' own apart, the
// rest printed by count (frames below the hook, up to the rig's frame).
void ReportStacks(int frames, double* gamePerFrame, double* devicePerFrame, double* moviePerFrame) {
  const int count = testing_support::KeptAllocationStackCount();
  std::map<std::string, int> sites;
  int device = 0, movie = 0, game = 0;
  for (int i = 0; i < count; ++i) {
    const testing_support::AllocationStack& st = testing_support::KeptAllocationStack(i);
    char** symbols = backtrace_symbols(st.frames, st.depth);
    if (!symbols) continue;
    bool isDevice = false, isMovie = false;
    for (int f = 0; f < st.depth; ++f) {
      if (std::strstr(symbols[f], "FakeRenderDevice")) isDevice = true;
      if (std::strstr(symbols[f], "FakeMovie")) isMovie = true;
    }
    if (isDevice) {
      ++device;
    } else if (isMovie) {
      ++movie;
    } else {
      ++game;
      std::string key;
      for (int f = 2; f < st.depth && f < 14; ++f) {
        const std::string name = Demangled(symbols[f]);
        key += "    " + name + "\n";
        if (name.find("FrontendRig::Frame") != std::string::npos) break;
      }
      ++sites[key];
    }
    std::free(symbols);
  }
  *gamePerFrame = static_cast<double>(game) / frames;
  *devicePerFrame = static_cast<double>(device) / frames;
  *moviePerFrame = static_cast<double>(movie) / frames;
  std::vector<std::pair<int, std::string>> byCount;
  for (const auto& [key, n] : sites) byCount.emplace_back(n, key);
  std::sort(byCount.rbegin(), byCount.rend());
  std::printf(
      "In-game frame: %d steady frames kept, %d allocations by the recording device, %d by the fake movies, %d by the game\n",
      frames, device, movie, game);
  for (size_t i = 0; i < byCount.size() && i < 8; ++i)
    std::printf("  %d allocations (%.2f a frame) at:\n%s", byCount[i].first,
                static_cast<double>(byCount[i].first) / frames, byCount[i].second.c_str());
  std::fflush(stdout);
}

void BM_InGameFrame(benchmark::State& state) {
  testing_support::KeepAllocationStacksOfThisThread();
  static SongDriver driver;
  FrameFigures fig;
  for (auto _ : state) {
    fig = FrameFigures();
    fig.micros.reserve(kFrames);
    while (static_cast<int>(fig.micros.size()) < kFrames) {
      if (!driver.Playing()) {
        if (!driver.Start()) {
          state.SkipWithError("the song would not start");
          return;
        }
        ++fig.songs;
      }
      platform::fake::FakeRenderDevice& device = driver.Rig().Device();
      device.ClearRecord();
      const uint64_t mainBefore = testing_support::AllocationsOnThisThread();
      const uint64_t allBefore = testing_support::AllocationsOnAllThreads();
      const double t0 = ThreadMicros();
      driver.Rig().Frame();
      const double t1 = ThreadMicros();
      if (!driver.Playing()) continue;  // the song's last frame moves on
      fig.micros.push_back(t1 - t0);
      fig.allocationsMain += testing_support::AllocationsOnThisThread() - mainBefore;
      fig.allocationsAll += testing_support::AllocationsOnAllThreads() - allBefore;
      for (const auto& d : device.draws) fig.quads += d.vertices.size() / 6;
      fig.drawCalls += device.DrawCallsThisScene();
      fig.mostDrawCalls = std::max(fig.mostDrawCalls, device.DrawCallsThisScene());
    }
  }
  const double n = static_cast<double>(fig.micros.size());
  state.counters["frames"] = n;
  state.counters["songs"] = fig.songs;
  state.counters["cpu_p50_us"] = Percentile(fig.micros, 0.50);
  state.counters["cpu_p99_us"] = Percentile(fig.micros, 0.99);
  state.counters["cpu_max_us"] = *std::max_element(fig.micros.begin(), fig.micros.end());
  state.counters["allocs_main_per_frame"] = fig.allocationsMain / n;
  state.counters["allocs_all_threads_per_frame"] = fig.allocationsAll / n;
  state.counters["draw_calls_per_frame"] = fig.drawCalls / n;
  state.counters["quads_per_frame"] = fig.quads / n;
  state.counters["draw_calls_max"] = fig.mostDrawCalls;

  // A second, untimed pass keeping the stacks of every main-thread allocation.
  constexpr int kStackFrames = 60;
  int kept = 0;
  testing_support::ClearAllocationStacks();
  while (kept < kStackFrames) {
    if (!driver.Playing() && !driver.Start()) break;
    driver.Rig().Device().ClearRecord();
    testing_support::KeepAllocationStacks(true);
    driver.Rig().Frame();
    testing_support::KeepAllocationStacks(false);
    ++kept;
  }
  double game = 0, device = 0, movie = 0;
  ReportStacks(kept, &game, &device, &movie);
  state.counters["allocs_fake_movie_per_frame"] = movie;
  state.counters["allocs_game_per_frame"] = game;
  state.counters["allocs_recorder_per_frame"] = device;
}
BENCHMARK(BM_InGameFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Overdraw -----------------------------------------------------------------

// What a batch draws, by its texture: the HUD's textures by their file (the
// folder and ".tex" left off), the video's picture, the white texture (solid
// rectangles) and the fonts' pages; anything else is the frontend's (the menu
// background's tiles, the scene's sprites), by its texture's id.
class LayerNames {
 public:
  LayerNames(Frontend::LyrvanGameScreen& game) {
    for (const auto& [file, handle] : game.GetHud().GetTextures()) {
      if (!handle || !handle->texture) continue;
      std::string name = file.substr(file.find_last_of('/') + 1);
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tex") == 0) name.resize(name.size() - 4);
      names_[handle->texture] = name;
    }
    if (const TextureHandle* white = GetWhiteTexture()) names_[white->texture] = "solid (white)";
    for (const Font* font = game.GetHud().GetFont(); font; font = font->next)
      if (font->page) names_[font->page->texture] = "text";
    for (const Font* font = GetDefaultFont(); font; font = font->next)
      if (font->page) names_[font->page->texture] = "text";
    if (auto* video = dynamic_cast<VideoFixedFunc*>(game.GetVideo())) names_[video->Texture()] = "video";
  }
  std::string Of(const platform::fake::FakeRenderDevice::Draw& draw) const {
    if (draw.yuv) return "video";
    const auto it = names_.find(draw.texture);
    return it == names_.end() ? "scene (id " + std::to_string(draw.texture) + ")" : it->second;
  }

 private:
  std::map<platform::RenderTextureId, std::string> names_;
};

// Pixels written per frame over the screen's pixels, over a song's frames
// (the recording device measures each batch's triangles against the viewport
// and the scissor), with the share of each layer; and quads the frame drew
// that add nothing (fully transparent or wholly off the screen). The clear the
// game's frame starts with counts as one layer.
void BM_InGameOverdraw(benchmark::State& state) {
  static SongDriver driver;
  constexpr int kOverdrawFrames = 1800;
  std::map<std::string, double> pixels, quads, offLayers;
  double clear = 0.0;
  int frames = 0;
  uint64_t invisible = 0, offScreen = 0, allQuads = 0;
  for (auto _ : state) {
    while (frames < kOverdrawFrames) {
      if (!driver.Playing() && !driver.Start()) {
        state.SkipWithError("the song would not start");
        return;
      }
      platform::fake::FakeRenderDevice& device = driver.Rig().Device();
      device.ClearRecord();
      driver.Rig().Frame();
      if (!driver.Playing()) continue;
      ++frames;
      const LayerNames names(*driver.Game());
      clear += static_cast<double>(device.BackBufferWidth()) * device.BackBufferHeight();  // the game's frame clears
      for (const auto& draw : device.draws) {
        const std::string layer = names.Of(draw);
        for (size_t q = 0; q + 6 <= draw.vertices.size(); q += 6) {
          const double covered = platform::fake::FakeRenderDevice::TrianglePixels(draw, q) +
                                 platform::fake::FakeRenderDevice::TrianglePixels(draw, q + 3);
          pixels[layer] += covered;
          quads[layer] += 1;
          ++allQuads;
          bool seen = false;
          for (size_t v = q; v < q + 6; ++v) seen = seen || draw.vertices[v].a != 0;
          if (draw.blendMode == 2 || draw.blendMode == 3) {
            seen = false;  // additive: only colour adds
            for (size_t v = q; v < q + 6; ++v)
              seen = seen || draw.vertices[v].r || draw.vertices[v].g || draw.vertices[v].b;
          }
          if (draw.blendMode == 0 || draw.blendMode == 4) seen = true;
          if (!seen) ++invisible;
          if (covered <= 0.0) ++offScreen;
          if (covered <= 0.0) offLayers[layer] += 1;
        }
      }
    }
  }
  platform::fake::FakeRenderDevice& device = driver.Rig().Device();
  const double screen = static_cast<double>(device.BackBufferWidth()) * device.BackBufferHeight() * frames;
  double total = clear;
  for (const auto& [layer, p] : pixels) total += p;
  state.counters["overdraw"] = total / screen;
  state.counters["invisible_quads_per_frame"] = static_cast<double>(invisible) / frames;
  state.counters["offscreen_quads_per_frame"] = static_cast<double>(offScreen) / frames;
  state.counters["quads_per_frame"] = static_cast<double>(allQuads) / frames;
  std::vector<std::pair<double, std::string>> order;
  for (const auto& [layer, p] : pixels) order.emplace_back(p, layer);
  std::sort(order.rbegin(), order.rend());
  std::printf(
      "Overdraw of the song frame (%d frames, %d x %d): %.2f screens a frame; %.1f quads a frame, of them "
      "%.1f fully transparent and %.1f off the screen\n",
      frames, device.BackBufferWidth(), device.BackBufferHeight(), total / screen,
      static_cast<double>(allQuads) / frames, static_cast<double>(invisible) / frames,
      static_cast<double>(offScreen) / frames);
  std::printf("  %-28s %6.3f screens\n", "clear", clear / screen);
  for (const auto& [p, layer] : order)
    std::printf("  %-28s %6.3f screens  %6.1f quads (%.1f off the screen)\n", layer.c_str(), p / screen,
                quads[layer] / frames, offLayers[layer] / frames);
  std::fflush(stdout);
}
BENCHMARK(BM_InGameOverdraw)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
