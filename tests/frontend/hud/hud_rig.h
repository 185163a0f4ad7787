// The HUD's test rig: a scripted session, a recording render device with
// named textures, and a skin layout with round numbers.
#pragma once

// One test source defines STB_IMAGE_WRITE_IMPLEMENTATION before including this.
#include "../../render/png_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/game/ingame_hud.h"
#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/renderer2d.h"

namespace hud_testing {

// One note as a test writes it: its MIDI number, its start and end in song seconds, and the
// syllable sung on it. MakePage turns a list of these into a page.
struct NoteSpec {
  int midi;
  float start, end;
  const char* syllable;
};

// Notes and syllables are pushed in the same order, so index i of both refers to the same note. An
// empty list gives a page with no notes or syllables. The MIDI number is narrowed to uint8_t, so
// it must lie in 0..255.
inline SongPage MakePage(std::vector<NoteSpec> notes, int microphone = 1) {
  SongPage page;
  page.microphone = microphone;
  for (const NoteSpec& n : notes) {
    SongNote note;
    note.midi_note = static_cast<uint8_t>(n.midi);
    note.start = n.start;
    note.end = n.end;
    page.notes.push_back(note);
    page.syllables.push_back(n.syllable);
  }
  // This runs once every note is in, so the page's pitch range covers all of them.
  page.UpdatePitchRange();
  return page;
}

// A session whose every answer the test sets.
class ScriptedSession final : public Frontend::HudSession {
 public:
  // The overrides read these fields on every call. A test changes a value and the next update or
  // frame sees it.
  int players = 1;
  // The per-player arrays have two entries and are indexed by the player p the HUD passes, so p
  // must be 0 or 1.
  SongTrack track[2];
  int pageIndex[2] = {0, 0};
  // Song time in seconds, shared by both players. IsPageDue also reads it.
  float time = 0.0f;
  float pitch[2] = {0.0f, 0.0f};
  int activeNote[2] = {0, 0};
  // The integer part picks a note of the page and the fraction is the share sung of it. In the
  // lyric test, 1.5 is half way through the second syllable.
  float notePosition[2] = {0.0f, 0.0f};
  std::vector<HitSegment> hits[2];
  // One value answers both MultiplierLevel and ScorerLevel.
  int level[2] = {1, 1};
  bool evaluated[2] = {false, false};
  float windowAverage[2] = {0.0f, 0.0f};
  int total[2] = {0, 0};
  int bonus[2] = {0, 0};
  float lenience = 0.0f;
  // This is shared by both players. At 1 the caret reaches its target in one update; the caret
  // test shows 0.5 covering half the way.
  float damping = 1.0f;
  float runStart = 0.0f, nextRunStart = 0.0f;
  // Alternation hands these back. The duet test treats -1 as nobody taking over, which hides the
  // run's progress bar.
  int nextSinger = -1;

  int PlayerCount() override { return players; }
  float Time() override { return time; }
  const SongTrack& Track(int p) override { return track[p]; }
  int PageIndex(int p) override { return pageIndex[p]; }
  float DisplayPitch(int p) override { return pitch[p]; }
  int ActiveNoteMidi(int p) override { return activeNote[p]; }
  float NotePosition(int p) override { return notePosition[p]; }
  // A page is due from 3 s before its start, so page 1 of SongHud (start 10 s) is due at 7.0 s. An
  // index outside the track is never due.
  bool IsPageDue(int p, int page) override {
    const auto& pages = track[p].pages;
    return page >= 0 && page < static_cast<int>(pages.size()) && time >= pages[page].GetStartTime() - 3.0f;
  }
  // Close means the next page starts less than 3 s after this one ends. In ModeHud, page 2 ends at
  // 15 s and page 3 starts at 17 s, a 2 s gap, so it is close. The last page never is.
  bool IsNextPageClose(int p, int page) override {
    const auto& pages = track[p].pages;
    return page >= 0 && page + 1 < static_cast<int>(pages.size()) &&
           pages[page + 1].GetStartTime() - pages[page].GetEndTime() < 3.0f;
  }
  void PageHitSegments(std::vector<HitSegment>& out, int p) override {
    // This appends rather than replaces, so the caller must clear the vector if it wants only this
    // page's hits.
    out.insert(out.end(), hits[p].begin(), hits[p].end());
  }
  int MultiplierLevel(int p) override { return level[p]; }
  int ScorerLevel(int p) override { return level[p]; }
  bool IsPageEvaluated(int p) override { return evaluated[p]; }
  float WindowAverage(int p) override { return windowAverage[p]; }
  int TotalScore(int p) override { return total[p]; }
  int PendingBonus(int p) override { return bonus[p]; }
  float Lenience(int) override { return lenience; }
  float Damping() override { return damping; }
  void Alternation(float* start, float* next, int* singer) override {
    *start = runStart, *next = nextRunStart, *singer = nextSinger;
  }
};

// Plates with round numbers: player 1's lane centred at (853.5, 640),
// 1400 x 200; player 2's at (853.5, 320). Texture names say what they are.
inline Frontend::SkinLayout TestLayout() {
  // Each texture name tells its role and, through the suffix, its player, so Quads and Drawn can
  // pick draws out by name alone.
  Frontend::SkinLayout layout;
  layout.letterboxTop = "letterbox_top";
  layout.letterboxBottom = "letterbox_bottom";
  layout.progressBar = {"progress_back", 600, 14, 500, 26, "progress_bar", 610, 20, 480, 14};
  for (int p = 0; p < Frontend::kSkinLayoutPlayers; ++p) {
    // The one-based player number: player 0's bars are "bars_body1".
    const std::string s = std::to_string(p + 1);
    auto& pl = layout.player[p];
    // Player index 1 gets the upper lane at 320. Every other index gets 640.
    const float laneY = p == 1 ? 320.0f : 640.0f;
    // Only the centre (853.5, laneY) and the 1400 x 200 size are checked here. The tests derive
    // the lane origin from them: 853.5 − 0.45 × 1400 = 223.5.
    pl.backPlate = {"back_body", "back_end", "", 853.5f, laneY, 1400.0f, 200.0f, 0.0f, 60.0f, 200.0f};
    pl.lyricBar = {"lyric_body",
                   "lyric_end",
                   "lyric_bright" + s,
                   853.5f,
                   p == 1 ? 112.0f : 838.0f,
                   1300.0f,
                   96.0f,
                   0.0f,
                   60.0f,
                   96.0f,
                   0.5f,
                   0xFFB34700u + static_cast<uint32_t>(p) * 0x100u};
    // These are the note bar textures. With one microphone in a duet, the lane drawing the bars
    // picks the set by its suffix.
    pl.bars = {"bars_body" + s, "bars_ends" + s};
    // A 1x hit bar uses the "_1" names. A multiplier row digit is row + 2, so the names never
    // clash with them.
    pl.hitBars.noMultiplier = {"hit_body" + s + "_1", "hit_ends" + s + "_1"};
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column) {
        // Row 1, column 2 of player 1 gives "1_33", the name a 3x hit bar uses when the pulse is
        // in its third column.
        const std::string n = s + "_" + std::to_string(row + 2) + std::to_string(column + 1);
        pl.hitBars.multiplier[row][column] = {"hit_body" + n, "hit_ends" + n};
      }
    // The tests use 220 as the sweep length behind the caret and 44 as the side of the ball.
    pl.caret = {"caret" + s, "sweep" + s, "ball" + s, 220.0f, 44.0f, 26.0f};
    pl.score = {"score" + s, 1420, p == 1 ? 428.0f : 468.0f, 240, 60, 1420, p == 1 ? 428.0f : 468.0f, 240, 60};
    pl.bonusScore.plate_x = 1220, pl.bonusScore.plate_w = 300, pl.bonusScore.text_x = 1228, pl.bonusScore.text_w = 170;
    // The bonus plate and its text sit 3 below the score plate: at y 471 for player 1 and 431 for
    // player 2.
    pl.bonusScore.plate_y = pl.bonusScore.text_y = pl.score.plate_y + 3.0f;
    pl.bonusScore.plate_h = pl.bonusScore.text_h = 46.0f;
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column)
        pl.bonusScore.texture[row][column] = "bonus" + s + "_" + std::to_string(row + 1) + std::to_string(column + 1);
    pl.bonusScore.flashTexture = "flash" + s;
    pl.feedback.plate_x = 1200, pl.feedback.plate_y = 470, pl.feedback.plate_h = 56, pl.feedback.plate_end_width = 28;
    pl.feedback.text_y = 470, pl.feedback.text_h = 56;
    // There is one pair of textures per rating 0..4, numbered from 1, so rating 4 draws
    // "rating_body5".
    for (int i = 0; i < 5; ++i) {
      pl.feedback.body_tex[i] = "rating_body" + std::to_string(i + 1);
      pl.feedback.end_tex[i] = "rating_end" + std::to_string(i + 1);
    }
    pl.leadInTexture = "leadin" + s;
    pl.singleMicDuet = {"duet_progress" + s, "duet_icon" + s};
  }
  return layout;
}

struct Rect {
  float x, y, w, h;
};

// The helpers divide by w and map clip space −1..1 onto the layout. An x/w of 0 lands at half the
// layout width, the 853.5 centre used throughout. LayoutY flips the axis so that y grows
// downwards.
inline float LayoutX(const platform::RenderVertex& v) { return (v.x / v.w + 1.0f) * 0.5f * kLayoutWidth; }
inline float LayoutY(const platform::RenderVertex& v) { return (1.0f - v.y / v.w) * 0.5f * kLayoutHeight; }
// A recorded quad in layout units (a mirrored one has a negative width).
inline Rect RectOf(const platform::fake::FakeRenderDevice::Draw& d) {
  const auto& v = d.vertices;
  return {LayoutX(v[1]), LayoutY(v[1]), LayoutX(v[4]) - LayoutX(v[1]), LayoutY(v[0]) - LayoutY(v[1])};
}

// SetUp sets the fake 1920 x 1080 device before any render resource or font is made, then builds
// an InGameHud through a world of fakes. TearDown undoes this in reverse: the HUD goes first, and
// the device is unset last.
class HudRig : public ::testing::Test {
 protected:
  void SetUp() override {
    device = std::make_unique<platform::fake::FakeRenderDevice>(1920, 1080);
    SetRenderDevice(device.get());
    SetScreenSize(1920, 1080);
    SetMaxTextureSize(4096, 4096);
    InitRenderResources();
    CreateDefaultFont();
    Frontend::HudWorld world;
    // Each load counts its name and runs onLoad if set. It then makes a fresh 2 x 2 white texture
    // and records the texture's id under the name, which is how Quads finds it later.
    world.loadTexture = [this](const std::string& name) -> TextureHandle* {
      ++loads[name];
      if (onLoad) onLoad();
      const auto png = render_testing::SolidPng(2, 2, 0xFFFFFFFFu);
      TextureHandle* handle = CreateTextureFromMemory(png.data(), png.size());
      names[handle->texture] = name;
      return handle;
    };
    world.releaseTexture = [this](TextureHandle* handle) {
      ++releases;
      ReleaseTexture(handle);
    };
    // Keys come back unchanged, so a popup's text equals its key, such as "SCORE_InGameScore5". An
    // id comes back as "string " followed by the number.
    world.stringByKey = [](const char* key) { return std::string(key); };
    world.stringById = [](int id) { return "string " + std::to_string(id); };
    // The empty pointer leaves the HUD without a caret trail unless a test builds its own world.
    world.makeTrail = [](const char*) { return std::unique_ptr<Frontend::CaretTrail>(); };
    hud = std::make_unique<Frontend::InGameHud>(world);
    layout = TestLayout();
  }
  void TearDown() override {
    // The HUD is reset first, so its textures are released while the device and the 2D layer still
    // exist.
    hud.reset();
    ReleaseDefaultFont();
    ReleaseWhiteTexture();
    SetRenderDevice(nullptr);
  }

  void Build(GameMode gameMode = GameMode::kSolo) {
    setup.gameMode = gameMode;
    // Building reads the current layout, setup and session, so a test changes those before calling
    // Build. Clearing the record keeps draws made while building out of the next checks.
    hud->Build(layout, setup, &session);
    device->ClearRecord();
  }
  // Opens every plate (two 0.5 s phases).
  void OpenPlates() {
    // Ten steps of 0.1 s cover the fade and the growth. PlayerLanePhases shows a lane open after
    // the tenth step.
    for (int i = 0; i < 10; ++i) hud->UpdatePlates(0.1f);
  }
  // Only DrawSong runs between the scene calls. Plates and the letterbox need their own calls.
  void Frame() {
    device->ClearRecord();
    BeginScene();
    hud->DrawSong();
    EndScene();
  }

  // Every quad drawn with the named texture.
  std::vector<Rect> Quads(const std::string& name) const {
    // One draw may carry several quads of six vertices each. They are split so every quad becomes
    // its own Rect. Draws whose texture has no recorded name, such as font glyphs, are skipped,
    // and leftover vertices short of six are ignored.
    std::vector<Rect> out;
    for (const auto& d : device->draws) {
      auto it = names.find(d.texture);
      if (it == names.end() || it->second != name) continue;
      for (size_t i = 0; i + 6 <= d.vertices.size(); i += 6) {
        platform::fake::FakeRenderDevice::Draw one;
        one.vertices.assign(d.vertices.begin() + static_cast<long>(i), d.vertices.begin() + static_cast<long>(i) + 6);
        out.push_back(RectOf(one));
      }
    }
    return out;
  }
  // This counts quads, not draw calls.
  size_t Drawn(const std::string& name) const { return Quads(name).size(); }

  std::unique_ptr<platform::fake::FakeRenderDevice> device;
  // These map a texture id to the name it was loaded under, count loads per name, and count
  // releases in total.
  std::map<platform::RenderTextureId, std::string> names;
  std::map<std::string, int> loads;
  int releases = 0;
  // When set, this runs inside every texture load, before the texture is made.
  std::function<void()> onLoad;
  std::unique_ptr<Frontend::InGameHud> hud;
  Frontend::SkinLayout layout;
  GameSetup setup;
  ScriptedSession session;
};

}  // namespace hud_testing
