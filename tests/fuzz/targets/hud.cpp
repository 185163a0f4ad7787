// The game skin's layout script read as a game start reads it, then the
// in-game heads-up display built from it for a two-player song and a
// one-microphone duet, run and drawn for a few frames: the carets load their
// particle trails, so the trail scripts are fuzzed along.
// Input: the layout script, a "--8<--" line, then the trail script (served as
// all three difficulties' trails).
#include <memory>
#include <string>
#include <vector>

#include "content/song_track.h"
#include "frontend/game/ingame_hud.h"
#include "frontend/game/pitch_caret.h"
#include "frontend/skin_layout.h"
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "game/game_setup.h"
#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/renderer2d.h"

namespace {

constexpr int kScreenWidth = 1280;      // pixels
constexpr int kScreenHeight = 720;      // pixels
// One frame is a 30th of a second; RunHud moves the song clock twenty frames' worth per frame.
constexpr float kFrame = 1.0f / 30.0f;  // seconds
constexpr int kFrames = 8;
const char* const kTrails[] = {"game/skins/Lyrvan/particle/trl-easy.lua", "game/skins/Lyrvan/particle/trl-med.lua",
                               "game/skins/Lyrvan/particle/trl-hard.lua"};

// Four "la" notes, half a second apart and 0.4 s long, with MIDI notes 60, 62, 64 and 66. The
// page's pitch range is updated after the notes are added, so it covers them.
SongPage Page(float start, int microphone) {
  SongPage page;
  page.microphone = microphone;
  for (int i = 0; i < 4; ++i) {
    SongNote note;
    note.midi_note = static_cast<uint8_t>(60 + i * 2);
    note.start = start + i * 0.5f;
    note.end = note.start + 0.4f;
    page.notes.push_back(note);
    page.syllables.push_back("la");
  }
  page.UpdatePitchRange();
  return page;
}

// Two pages per player, sung as the clock goes.
class FuzzSession final : public Frontend::HudSession {
 public:
  FuzzSession() {
    for (int p = 0; p < 2; ++p) {
      // Microphones 1 and 2: page 0 sings from 1.0 to 2.9 s and page 1 from 4.0 to 5.9 s.
      track_[p].pages = {Page(1.0f, p + 1), Page(4.0f, p + 1)};
      track_[p].UpdatePitchRange();
    }
  }
  float time = 0.0f;
  int PlayerCount() override { return 2; }
  float Time() override { return time; }
  // p & 1 keeps the index within track_ for any player number.
  const SongTrack& Track(int p) override { return track_[p & 1]; }
  int PageIndex(int) override { return time < 3.0f ? 0 : 1; }
  float DisplayPitch(int) override { return 61.5f; }
  int ActiveNoteMidi(int) override { return 62; }
  float NotePosition(int) override { return time; }
  bool IsPageDue(int, int page) override { return page >= 0 && page < 2; }
  bool IsNextPageClose(int, int page) override { return page == 0; }
  void PageHitSegments(std::vector<HitSegment>&, int) override {}
  int MultiplierLevel(int) override { return 3; }
  int ScorerLevel(int) override { return 2; }
  bool IsPageEvaluated(int) override { return time > 2.0f; }
  float WindowAverage(int) override { return 0.75f; }
  int TotalScore(int) override { return 12345; }
  int PendingBonus(int) override { return 200; }
  float Lenience(int) override { return 0.5f; }
  float Damping() override { return 1.0f; }
  // The comma operator makes this one statement set all three outputs.
  void Alternation(float* start, float* next, int* singer) override { *start = 0.0f, *next = 3.0f, *singer = 1; }

 private:
  SongTrack track_[2];
};

void RunHud(const Frontend::SkinLayout& layout, GameMode gameMode) {
  // StageFile keeps the bytes, so the reference the lambda captures stays valid for every texture
  // load.
  const std::string& png = fuzz::StageFile("shaders/textures/white.tex");
  Frontend::HudWorld world;
  world.loadTexture = [&png](const std::string&) {
    return CreateTextureFromMemory(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  };
  world.releaseTexture = [](TextureHandle* handle) { ReleaseTexture(handle); };
  world.stringByKey = [](const char* key) { return std::string(key); };
  world.stringById = [](int id) { return std::to_string(id); };
  // Each caret's trail reads the script named here through the installed MemoryFiles, which is how
  // the fuzzed trail part is reached.
  world.makeTrail = [](const char* script) { return std::make_unique<Frontend::ParticleCaretTrail>(script); };
  GameSetup setup;
  setup.playerCount = 2;
  setup.gameMode = gameMode;
  setup.difficulty[0] = Difficulty::kEasy;
  setup.difficulty[1] = Difficulty::kHard;
  FuzzSession session;
  Frontend::InGameHud hud(world);
  hud.Build(layout, setup, &session);
  hud.SetLeadIn(0.5f, 1.0f);
  for (int frame = 0; frame < kFrames; ++frame) {
    // The clock moves about 0.67 s per frame and reaches about 5.33 s after eight frames. It
    // passes 2 s (page evaluated) and 3 s (page index becomes 1), and it falls within the notes of
    // both pages.
    session.time += kFrame * 20.0f;
    hud.UpdatePulse(static_cast<uint32_t>(frame) * 33000u);
    hud.UpdatePlates(kFrame);
    hud.UpdateScores(kFrame);
    hud.UpdateCarets(kFrame);
    hud.UpdateFlashes();
    hud.UpdateHitBars(kFrame);
    // Drawing happens between BeginScene and EndScene on the fake device.
    BeginScene();
    hud.DrawLetterbox();
    hud.DrawPlates();
    hud.DrawSong();
    EndScene();
  }
  hud.CloseLanes();
  hud.Release();
}

}  // namespace

LYRVAN_FUZZ_TARGET(skin_layout_hud) {
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  // The device outlives SetRenderDevice(nullptr) at the end, because the unique_ptr is destroyed
  // only when the function returns.
  auto device = std::make_unique<platform::fake::FakeRenderDevice>(kScreenWidth, kScreenHeight);
  SetRenderDevice(device.get());
  SetScreenSize(kScreenWidth, kScreenHeight);
  InitRenderResources();
  CreateDefaultFont();
  {
    const std::string path = std::string(Frontend::kDefaultGameSkinFolder) + "/" + Frontend::kGameSkinLayoutScript;
    fuzz::MemoryFiles files;
    files.Add(path, parts[0]);
    // Without a separator, all three trails are served as empty files.
    for (const char* trail : kTrails) files.Add(trail, parts.size() > 1 ? parts[1] : std::string());
    files.AddStageFile("game/skins/Lyrvan/textures/Particle/part01.tex");
    Frontend::SkinLayout layout;
    Frontend::LoadSkinLayout(layout, path);
    // The same layout is built twice: once for two players and once for a one-microphone duet.
    RunHud(layout, GameMode::kVersus);
    RunHud(layout, GameMode::kDuetOneMicrophone);
  }
  ReleaseDefaultFont();
  ReleaseWhiteTexture();
  SetRenderDevice(nullptr);
}
