// The in-game HUD's share of a frame: two players singing through a dense
// song (16 notes a page, broken hits, the bonus plate open, a rating pop-up),
// every update and draw of the HUD into a device that only counts, with the
// heap allocations a steady frame makes (counted by the program's allocator).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/memory.h"
#include "frontend/game/ingame_hud.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "support/render2d_layer.h"

namespace {

// A device that draws nothing and allocates nothing: it counts quads.
class CountingDevice final : public platform::RenderDevice {
 public:
  // The capabilities are default-constructed, and the back buffer is fixed at 1920 x 1080.
  platform::RenderCaps Caps() const override { return {}; }
  int BackBufferWidth() const override { return 1920; }
  int BackBufferHeight() const override { return 1080; }
  void BeginScene() override {}
  void EndScene() override {}
  void Present() override {}
  void Clear(uint32_t) override {}
  // The viewport is stored and handed back, so callers that save and restore it get what they set.
  void SetViewport(const platform::Viewport& v) override { viewport_ = v; }
  platform::Viewport GetViewport() const override { return viewport_; }
  void SetScissor(bool, const platform::ScissorRect&) override {}
  void SetBlendMode(int) override {}
  // Each texture bind, plain or YUV, adds one to binds.
  void SetTexture(platform::RenderTextureId) override { ++binds; }
  void SetYuvTextures(const platform::YuvTextures&) override { ++binds; }
  void SetSamplerState(const platform::SamplerState&) override {}
  // The count is of vertices, so three vertices make one triangle.
  void DrawTriangles(const platform::RenderVertex*, size_t count) override { triangles += count / 3; }
  // Texture ids count up from 1, so a created texture never gets id 0.
  platform::RenderTextureId CreateTexture(int, int, platform::TexelFormat, const uint8_t*) override { return ++next_; }
  void UpdateTexture(platform::RenderTextureId, int, int, int, int, const uint8_t*) override {}
  void DestroyTexture(platform::RenderTextureId) override {}
  // No draw calls are reported; the bench reads triangles instead.
  uint32_t DrawCallsThisScene() const override { return 0; }
  bool ReadPixels(int, int, int, int, std::vector<uint8_t>*) override { return false; }
  // The public counters are read by BM_HudFrame before and after the timed frames.
  uint64_t triangles = 0, binds = 0;

 private:
  platform::Viewport viewport_;
  platform::RenderTextureId next_ = 0;
};

// Two players through 12 pages of 16 notes, 6 s a page.
class DenseSession final : public Frontend::HudSession {
 public:
  // Each player gets 12 pages of 16 notes, 0.35 s apart and 0.3 s long, at pitches 55 to 71. Page
  // 0 runs from 3.0 s to the end of its last note at 8.55 s, inside its 6-second slot.
  DenseSession() {
    for (int p = 0; p < 2; ++p) {
      SongTrack& t = track_[p];
      for (int page = 0; page < 12; ++page) {
        SongPage pg;
        pg.microphone = 1;
        for (int n = 0; n < 16; ++n) {
          SongNote note;
          note.midi_note = static_cast<uint8_t>(55 + (n * 5 + page) % 17);
          note.start = 3.0f + page * 6.0f + n * 0.35f;
          note.end = note.start + 0.3f;
          pg.notes.push_back(note);
          pg.syllables.push_back(n % 3 == 0 ? "sing" : n % 3 == 1 ? "a" : "long");
        }
        t.pages.push_back(pg);
      }
      // The pitch range is set by hand to cover the notes' 55 to 71.
      t.lowest = 52, t.highest = 74;
    }
  }
  // The bench's frame lambda advances the time.
  float time = 0.0f;
  int PlayerCount() override { return 2; }
  float Time() override { return time; }
  const SongTrack& Track(int p) override { return track_[p]; }
  // The index is clamped to the last page. Times below 3 s give a negative quotient of at most
  // 0.5, which truncates to page 0.
  int PageIndex(int) override { return std::min(11, static_cast<int>((time - 3.0f) / 6.0f)); }
  float DisplayPitch(int p) override { return 60.0f + p + 0.3f; }
  int ActiveNoteMidi(int) override { return 62; }
  float NotePosition(int) override { return std::fmod(time, 6.0f) / 0.35f; }
  bool IsPageDue(int, int) override { return true; }
  bool IsNextPageClose(int, int) override { return true; }
  // Every note already started gives two segments, split by a 0.05 s gap, which makes the hits
  // broken. Notes are in start order, so the loop stops at the first one still to come.
  void PageHitSegments(std::vector<HitSegment>& out, int p) override {
    const SongPage& page = track_[p].pages[PageIndex(p)];
    for (const SongNote& note : page.notes) {
      if (note.start > time) break;
      HitSegment a{note.midi_note, 0, note.start, note.start + 0.1f, 1, 0};
      HitSegment b{note.midi_note, 0, note.start + 0.15f, note.end, 0, 1};
      out.push_back(a);
      out.push_back(b);
    }
  }
  int MultiplierLevel(int) override { return 3; }
  int ScorerLevel(int) override { return 3; }
  bool IsPageEvaluated(int) override { return true; }
  float WindowAverage(int) override { return 75.0f; }
  int TotalScore(int p) override { return 123450 + p; }
  int PendingBonus(int) override { return 2400; }
  float Lenience(int) override { return 0.5f; }
  float Damping() override { return 0.4f; }
  // Alternation is switched off for both players: both values are zero and the singer is -1.
  void Alternation(float* s, float* n, int* singer) override { *s = 0, *n = 0, *singer = -1; }

 private:
  SongTrack track_[2];
};

// The layout is loaded from the skin's path, and then each of three players' plates, bars, score,
// bonus, feedback and caret are overwritten.
Frontend::SkinLayout BenchLayout() {
  Frontend::SkinLayout layout;
  Frontend::LoadSkinLayoutFromText(layout, "game/skins/Lyrvan/layout.lua", "");
  for (int p = 0; p < 3; ++p) {
    auto& pl = layout.player[p];
    // Player 1's lane and lyric bar sit higher on the screen, at 320 and 112; the other players
    // use 640 and 838.
    const float laneY = p == 1 ? 320.0f : 640.0f;
    pl.backPlate = {"band", "band_end", "", 853.5f, laneY, 1400.0f, 200.0f, 0.0f, 60.0f, 200.0f};
    pl.lyricBar = {"band", "band_end", "bright", 853.5f,     p == 1 ? 112.0f : 838.0f, 1300.0f, 96.0f, 0.0f,
                   60.0f,  96.0f,      0.6f,     0xFFB34700u};
    pl.score = {"score", 1420, 482, 240, 52, 1420, 482, 240, 52};
    pl.bonusScore.plate_x = 1220, pl.bonusScore.plate_w = 300;
    pl.feedback.plate_x = 1200, pl.feedback.plate_h = 48, pl.feedback.plate_end_width = 24;
    pl.caret = {"caret", "sweep", "ball", 220.0f, 44.0f, 26.0f};
  }
  return layout;
}

void BM_HudFrame(benchmark::State& state) {
  CountingDevice device;
  testing_support::Render2DLayer layer(&device, testing_support::Render2DSetup{1920, 1080, 4096, false});
  CreateDefaultFont();
  DenseSession session;
  Frontend::HudWorld world;
  // The callbacks load no textures, echo each key as its string and make no caret trails.
  world.loadTexture = [](const std::string&) -> TextureHandle* { return nullptr; };
  world.stringByKey = [](const char* key) { return std::string(key); };
  world.makeTrail = [](const char*) { return std::unique_ptr<Frontend::CaretTrail>(); };
  Frontend::InGameHud hud(world);
  GameSetup setup;
  setup.gameMode = GameMode::kDuet;
  hud.Build(BenchLayout(), setup, &session);
  const float dt = 1.0f / 60.0f;
  uint32_t micros = 0;
  auto frame = [&] {
    session.time += dt;
    // The song's pages span 3 s to 75 s; wrapping at 74 s replays the song from its first page.
    if (session.time > 74.0f) session.time = 3.0f;
    // The pulse clock advances 16667 µs a frame, matching the 1/60 s step.
    micros += 16667;
    hud.UpdatePulse(micros);
    hud.UpdatePlates(dt);
    hud.UpdateScores(dt);
    hud.UpdateCarets(dt);
    hud.UpdateFlashes();
    hud.UpdateHitBars(dt);
    BeginScene();
    hud.DrawLetterbox();
    hud.DrawPlates();
    hud.DrawSong();
    EndScene();
  };
  // One pass through the song first: every page's storage is grown once.
  for (int i = 0; i < 72 * 60; ++i) frame();
  // The difference in the allocator's serial across the timed frames, divided by the frames, gives
  // allocations per frame.
  const uint32_t allocationsBefore = TheAllocator().Serial();
  const uint64_t trianglesBefore = device.triangles;
  for (auto _ : state) frame();
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocations_per_frame"] = (TheAllocator().Serial() - allocationsBefore) / frames;
  // Each quad is two triangles.
  state.counters["quads_per_frame"] = (device.triangles - trianglesBefore) / 2.0 / frames;
  // The HUD is released before the device and the layer go out of scope.
  hud.Release();
}
BENCHMARK(BM_HudFrame);

}  // namespace

BENCHMARK_MAIN();
