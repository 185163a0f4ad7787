// Particle pools and emitters through the recording device: emission timing
// under any frame rate, a full pool, a particle's fade and size over its life,
// the draw window, and scripts that must not hang, crash or draw.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "../png_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/game_rand.h"
#include "data/input_source.h"
#include "data/lua_table_reader.h"
#include "platform/fake/fake_render.h"
#include "render/particles.h"
#include "render/renderer2d.h"
#include "support/render2d_layer.h"
#include "support/temp_dir.h"

namespace {

using platform::RenderVertex;
using platform::fake::FakeRenderDevice;

constexpr float kLongLife = 1000.0f;  // seconds: nothing dies during a test

// The game RNG is seeded with a fixed value, so random particle parameters repeat from run to run;
// draws go to a recording 1280x720 fake layer.
class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSeed(12345);
    layer_ = std::make_unique<testing_support::FakeRender2D>(testing_support::Render2DSetup{1280, 720, 4096, true});
    device_ = &layer_->device();
    device_->ClearRecord();
  }
  void TearDown() override { layer_.reset(); }

  // A system of `particles` with one emitter at `rate` per second and
  // particles that outlive the test.
  static std::unique_ptr<ParticleSystem> OneEmitter(int particles, float rate, float age = kLongLife) {
    // The constructor takes the pool size and the emitter count; here there is one emitter.
    auto system = std::make_unique<ParticleSystem>(particles, 1);
    ParticleType& type = system->Pool().Type();
    // Fixed life and sizes, shrinking from 10 to 2; the interval is the inverse of the rate, so
    // rate 10 gives 0.1 s.
    type.minAge = type.maxAge = age;
    type.minStartSize = type.maxStartSize = 10.0f;
    type.minEndSize = type.maxEndSize = 2.0f;
    system->Emitter(0).interval = 1.0f / rate;
    return system;
  }

  OwnedTexture WhiteTexture() {
    // A 4x4 white PNG decoded from memory, for tests that need particles to actually draw.
    const auto png = render_testing::SolidPng(4, 4, 0xFFFFFFFFu);
    return OwnedTexture(CreateTextureFromMemory(png.data(), png.size()));
  }

  // Runs a script text and builds its system.
  static std::unique_ptr<ParticleSystem> FromScript(const std::string& text) {
    // The text runs under the chunk name test.lua, and ReadParticleSystem builds from what it
    // left; later tests expect a system back even when the script fails.
    LuaTableReader reader;
    reader.RunBuffer(text.data(), text.size(), "test.lua");
    return ReadParticleSystem(reader, "test.lua");
  }

  size_t QuadsDrawn() const {
    // Six vertices per quad, summed over all recorded draws.
    size_t vertices = 0;
    for (const auto& draw : device_->draws) vertices += draw.vertices.size();
    return vertices / 6;
  }

  std::unique_ptr<testing_support::FakeRender2D> layer_;
  FakeRenderDevice* device_ = nullptr;
};

// With 0.25 s steps, each step covers 2.5 intervals, so reaching 10 in a second needs the half
// interval left from each step to count toward the next.
TEST_F(Particles, RateTenEmitsTenASecondWhateverTheFrameSteps) {
  struct Case {
    const char* name;
    std::vector<float> steps;  // repeated until a second has passed
  } cases[] = {
      {"60 Hz", {1.0f / 60.0f}},
      {"30 Hz", {1.0f / 30.0f}},
      {"4 Hz", {0.25f}},
      {"mixed", {0.016f, 0.05f, 0.0071f, 0.033f, 0.2f, 0.001f, 0.09f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto system = OneEmitter(100, 10.0f);
    double elapsed = 0.0;
    // Elapsed time is summed in double with a small tolerance, so a sum landing just below 1.0
    // does not add one more step.
    for (size_t i = 0; elapsed < 1.0 - 1e-6; ++i) {
      const float dt = c.steps[i % c.steps.size()];
      system->Update(dt);
      elapsed += dt;
    }
    EXPECT_NEAR(system->Pool().LiveCount(), 10, 1);
  }
}

TEST_F(Particles, AFullPoolEmitsNothingUntilAParticleDies) {
  auto system = OneEmitter(5, 100.0f);
  // At rate 100 a second would emit 100, but the pool holds only 5.
  for (int frame = 0; frame < 60; ++frame) system->Update(1.0f / 60.0f);
  EXPECT_EQ(system->Pool().LiveCount(), 5);

  std::vector<Particle>& particles = system->Pool().Particles();
  const std::vector<Particle> before = particles;
  // Freeing one slot by hand: the 0.1 s update is worth ten emissions but has room for only one.
  particles[3].dead = true;
  system->Update(0.1f);  // ten intervals' worth, one free particle
  EXPECT_EQ(system->Pool().LiveCount(), 5);
  EXPECT_FLOAT_EQ(particles[3].ageLeft, kLongLife) << "the freed particle is the one emitted again";
  // The particles that were already live only lose 0.1 s of age.
  EXPECT_FLOAT_EQ(particles[2].ageLeft, before[2].ageLeft - 0.1f) << "the others only aged";
  system->Update(0.1f);
  EXPECT_EQ(system->Pool().LiveCount(), 5);
}

TEST_F(Particles, AParticleFadesAndShrinksLinearlyOverItsLifeThenDies) {
  // A life of 1 s: alpha falls as 1 - t and size as 10 - 8t, so t = 0.9 gives alpha 0.1 and size
  // 2.8.
  auto system = OneEmitter(1, 1000.0f, 1.0f);
  system->Pool().Type().texture = WhiteTexture();
  // 0.001 s at rate 1000 is exactly one interval, so one particle is emitted.
  system->Update(0.001f);  // emits
  // Stopping the emitters keeps the dead particle from being emitted again before the final check.
  system->StopEmitters();
  const Particle& p = system->Pool().Particles()[0];
  ASSERT_FALSE(p.dead);
  struct Row {
    float until;  // seconds of life
    float alpha, size;
  } rows[] = {{0.25f, 0.75f, 8.0f}, {0.5f, 0.5f, 6.0f}, {0.9f, 0.1f, 2.8f}};
  float lived = 0.0f;
  constexpr float kStep = 0.05f;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.until);
    // Steps of 0.05 s until the lifetime reaches the row's time, with a tolerance for float sums.
    while (lived < row.until - 1e-4f) {
      system->Update(kStep);
      lived += kStep;
    }
    EXPECT_NEAR(p.alpha, row.alpha, 1e-4f);
    EXPECT_NEAR(p.size, row.size, 1e-3f);
    device_->ClearRecord();
    system->Draw();
    ASSERT_EQ(QuadsDrawn(), 1u);
    // The drawn alpha byte is alpha x 255 rounded, e.g. 0.75 gives 191.
    EXPECT_EQ(device_->draws[0].vertices[0].a, std::lround(p.alpha * 255.0f));
  }
  system->Update(kStep);  // 0.95 s
  system->Update(kStep);  // 1.0 s: alpha reaches 0, or age left does
  system->Update(kStep);  // at most one frame later
  EXPECT_TRUE(p.dead);
  device_->ClearRecord();
  system->Draw();
  EXPECT_EQ(QuadsDrawn(), 0u);
}

TEST_F(Particles, DrawnAlphaIsTheRoundedByteInThePoolColour) {
  // Checks how the pool colour and the particle's alpha combine in the vertex colour.
  auto system = OneEmitter(1, 1000.0f);
  system->Pool().Type().texture = WhiteTexture();
  system->Pool().Type().colour = 0x10203040u;
  system->Update(0.001f);
  Particle& p = system->Pool().Particles()[0];
  ASSERT_FALSE(p.dead);
  struct Row {
    float alpha;
    uint8_t drawn;
  } rows[] = {{0.5f, 128}, {0.3f, 77}, {0.001f, 0}, {0.003f, 1}, {0.999f, 255}, {1.0f, 255}};
  SetDrawColour(0x11223344u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.alpha);
    p.alpha = row.alpha;
    device_->ClearRecord();
    system->Draw();
    ASSERT_EQ(QuadsDrawn(), 1u);
    const RenderVertex& v = device_->draws[0].vertices[0];
    // The alpha comes from p.alpha, not from the pool colour's own 0x40 byte, while red and blue
    // come from the pool colour.
    EXPECT_EQ(v.a, row.drawn);
    EXPECT_EQ(v.r, 0x10);
    EXPECT_EQ(v.b, 0x30);
    EXPECT_EQ(GetDrawColour(), 0x11223344u) << "the draw colour comes back";
  }
}

TEST_F(Particles, TheDrawWindowHidesParticlesOutsideItButTheyStillMove) {
  // Eight particles and two emitters, at x 150 and x 250, moving down at 100 per second.
  auto system = std::make_unique<ParticleSystem>(8, 2);
  ParticleType& type = system->Pool().Type();
  type.minAge = type.maxAge = kLongLife;
  type.minStartSize = type.maxStartSize = type.minEndSize = type.maxEndSize = 10.0f;
  type.texture = WhiteTexture();
  const float xs[] = {150.0f, 250.0f};
  for (int i = 0; i < 2; ++i) {
    ParticleEmitter& e = system->Emitter(i);
    e.x = xs[i];
    e.y = 300.0f;
    e.velocityY = 100.0f;
    e.interval = 0.5f;
  }
  // One 0.5 s interval gives one particle from each emitter.
  system->Update(0.5f);  // one particle from each
  system->StopEmitters();
  // The window covers x 100..200; after another 0.5 s both particles have still moved 50 down to y
  // 350, including the one outside the window.
  system->Pool().SetDrawRangeX(100.0f, 200.0f);
  system->Update(0.5f);
  for (const Particle& p : system->Pool().Particles())
    if (!p.dead) {
      EXPECT_FLOAT_EQ(p.y, 350.0f) << "x " << p.x;
    }
  system->Draw();
  // Only the particle at x 150 draws; its corner is at 150 - 10/2 = 145.
  ASSERT_EQ(QuadsDrawn(), 1u);
  const RenderVertex& corner = device_->draws[0].vertices[0];
  const float layoutX = (corner.x / corner.w + 1.0f) * 0.5f * kLayoutWidth;
  EXPECT_NEAR(layoutX, 145.0f, 0.5f) << "the particle inside the window, drawn centred";
}

TEST_F(Particles, RandomParametersStayInsideTheirRanges) {
  // The 0.0005 s interval over 0.9999 s gives about 2000 emissions, and with ages of at least 1 s
  // none dies, hence more than 1900 live.
  auto system = std::make_unique<ParticleSystem>(2000, 1);
  ParticleType& type = system->Pool().Type();
  type.minAge = 1.0f;
  type.maxAge = 2.0f;
  type.minStartSize = 10.0f;
  type.maxStartSize = 20.0f;
  type.minEndSize = 1.0f;
  type.maxEndSize = 3.0f;
  ParticleEmitter& e = system->Emitter(0);
  e.velocityX = -50.0f;
  e.velocityY = 5.0f;
  e.randomX = 20.0f;
  e.randomY = 4.0f;
  e.interval = 0.0005f;
  system->Update(0.9999f);
  ASSERT_GT(system->Pool().LiveCount(), 1900);
  float lowest = 10.0f, highest = 0.0f;
  for (const Particle& p : system->Pool().Particles()) {
    if (p.dead) continue;
    ASSERT_GE(p.lifetime, 1.0f);
    ASSERT_LE(p.lifetime, 2.0f);
    ASSERT_GE(p.size, 10.0f);
    ASSERT_LE(p.size, 20.0f);
    // The end size is recovered from the per-second size change over the lifetime and must fall
    // within 1..3.
    const float endSize = p.size + p.sizeRate * p.lifetime;
    ASSERT_GE(endSize, 1.0f - 1e-3f);
    ASSERT_LE(endSize, 3.0f + 1e-3f);
    // Each velocity is the base plus or minus its randomness: -50 ± 20 gives -70..-30, and 5 ± 4
    // gives 1..9.
    ASSERT_GE(p.velocityX, -70.0f);
    ASSERT_LE(p.velocityX, -30.0f);
    ASSERT_GE(p.velocityY, 1.0f);
    ASSERT_LE(p.velocityY, 9.0f);
    lowest = std::min(lowest, p.lifetime);
    highest = std::max(highest, p.lifetime);
  }
  // The lifetimes reach near both ends of 1..2, so the random draw is not stuck at one end of the
  // range.
  EXPECT_LT(lowest, 1.05f) << "the whole range is used";
  EXPECT_GT(highest, 1.95f);
}

TEST_F(Particles, EmittersStartAndStop) {
  // A system without emitters never emits, and stopping it reports 0 emitters stopped.
  ParticleSystem none(4, 0);
  EXPECT_FALSE(none.IsEmitting());
  EXPECT_EQ(none.StopEmitters(), 0);

  auto system = std::make_unique<ParticleSystem>(16, 3);
  for (int i = 0; i < 3; ++i) system->Emitter(i).interval = 0.1f;
  EXPECT_TRUE(system->IsEmitting());
  EXPECT_EQ(system->StopEmitters(), 3);
  EXPECT_FALSE(system->IsEmitting());
  // One stopped second must not bank emissions for after a restart.
  system->Update(1.0f);
  EXPECT_EQ(system->Pool().LiveCount(), 0) << "stopped emitters gather no time";
  // Clearing emitter 1's flags alone makes the system emitting again.
  system->Emitter(1).flags = 0;
  EXPECT_TRUE(system->IsEmitting());
  system->StartEmitters();
  // After the restart, 0.1 s is one interval for each of the three emitters.
  system->Update(0.1f);
  EXPECT_EQ(system->Pool().LiveCount(), 3);
}

// Builds a script from a head, a particle_type with age 100 and sizes 4..8 down to 1..2 (with
// texture_name only if `texture` is not empty), and one emitter at 300,200 moving at -40,0 plus
// the given keys.
std::string Script(const std::string& head, const std::string& emitter, const std::string& texture = "p.tex") {
  std::string s = head +
                  "\nparticle_type = { min_age = 100, max_age = 100, min_start_size = 4, max_start_size = 8,"
                  " min_end_size = 1, max_end_size = 2";
  if (!texture.empty()) s += ", texture_name = \"" + texture + "\"";
  return s + " }\nparticle_emitters = { { pos = { x = 300, y = 200 }, vel = { x = -40, y = 0 }, " + emitter + " } }\n";
}

// Every script below loads, runs a second at 60 Hz and draws, without hanging
// or crashing; what it emits and draws is checked.
TEST_F(Particles, ScriptsReadTheirKeysAndBadOnesDoNothing) {
  // p.tex is a PNG in a temp dir, and the file system is rooted there so scripts can name it.
  testing_support::TempDir dir;
  const auto png = render_testing::SolidPng(4, 4, 0xFFFFFFFFu);
  ASSERT_TRUE(dir.Write("p.tex", std::string(png.begin(), png.end())));
  jynDisk::InitFileSystemAt(dir.path());
  const std::string one = "num_particles = 64\nnum_emitters = 1";
  const std::string rate10 = "vel_rand = { x = 10, y = 5 }, xRandomness = 7, emission_rate = 10";
  // One case: its script, the expected pool size and emitter count, the live range after one
  // second, and whether live particles draw. A refused script (over budget, too long a texture
  // name, syntax error, endless loop or empty) yields an empty system rather than null. A missing
  // or unfound texture keeps emission but draws nothing.
  struct Case {
    const char* name;
    std::string script;
    size_t pool;
    int emitters;
    int liveLow, liveHigh;  // after one second
    bool draws;
  } cases[] = {
      {"a sound script", Script(one, rate10), 64, 1, 9, 11, true},
      {"no vel_rand", Script(one, "emission_rate = 10"), 64, 1, 9, 11, true},
      {"numbers as text", Script("num_particles = '64'\nnum_emitters = '1'", rate10), 64, 1, 9, 11, true},
      {"rate 0", Script(one, "emission_rate = 0"), 64, 1, 0, 0, true},
      {"no rate", Script(one, "vel_rand = { x = 1, y = 1 }"), 64, 1, 0, 0, true},
      {"negative rate", Script(one, "emission_rate = -5"), 64, 1, 0, 0, true},
      {"infinite rate", Script(one, "emission_rate = 1/0"), 64, 1, 0, 0, true},
      {"rate not a number", Script(one, "emission_rate = 0/0"), 64, 1, 0, 0, true},
      {"huge rate", Script("num_particles = 8\nnum_emitters = 1", "emission_rate = 1e30"), 8, 1, 8, 8, true},
      {"no particles", Script("num_particles = 0\nnum_emitters = 1", rate10), 0, 1, 0, 0, true},
      {"negative particles", Script("num_particles = -3\nnum_emitters = 1", rate10), 0, 1, 0, 0, true},
      {"particles not a number", Script("num_particles = 0/0\nnum_emitters = 1", rate10), 0, 1, 0, 0, true},
      {"as many particles as allowed", Script("num_particles = 1536\nnum_emitters = 1", rate10), kMaxParticles, 1, 9,
       11, true},
      {"as many emitters as allowed", Script("num_particles = 8\nnum_emitters = 32", rate10), 8, kMaxParticleEmitters,
       8, 8, true},
      // Past the script budget the whole script is refused, as one that does not run.
      {"too many particles", Script("num_particles = 1537\nnum_emitters = 1", rate10), 0, 0, 0, 0, false},
      {"far too many particles", Script("num_particles = 1e12\nnum_emitters = 1", rate10), 0, 0, 0, 0, false},
      {"too many emitters", Script("num_particles = 8\nnum_emitters = 1e9", rate10), 0, 0, 0, 0, false},
      {"texture name too long", Script(one, rate10, std::string(385, 'a')), 0, 0, 0, 0, false},
      {"no texture", Script(one, rate10, ""), 64, 1, 9, 11, false},
      {"texture not found", Script(one, rate10, "missing.tex"), 64, 1, 9, 11, false},
      {"emitters missing", "num_particles = 8\nnum_emitters = 3\n", 8, 3, 0, 0, false},
      {"emitters not tables", Script(one, rate10) + "particle_emitters = { 1, 'x' }\n", 64, 1, 0, 0, true},
      {"syntax error", "num_particles = 8\nnum_emitters = 1\nparticle_type = {", 0, 0, 0, 0, false},
      {"runs forever", "while true do end", 0, 0, 0, 0, false},
      {"empty", "", 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The RNG is reseeded per case, so no case's random draws depend on the cases before it.
    GameSeed(7);
    auto system = FromScript(c.script);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->Pool().Particles().size(), c.pool);
    EXPECT_EQ(system->EmitterCount(), c.emitters);
    for (int frame = 0; frame < 60; ++frame) system->Update(1.0f / 60.0f);
    const int live = system->Pool().LiveCount();
    EXPECT_GE(live, c.liveLow);
    EXPECT_LE(live, c.liveHigh);
    device_->ClearRecord();
    system->Draw();
    // When the case draws, there is one quad per live particle; otherwise none.
    EXPECT_EQ(QuadsDrawn(), c.draws ? static_cast<size_t>(live) : 0u);
    for (const Particle& p : system->Pool().Particles()) {
      if (p.dead) continue;
      EXPECT_EQ(p.colour, 0xFFFFFFFFu);
      EXPECT_GE(p.size, 1.0f);
      // Sizes run from a start of 4..8 down to an end of 1..2, so every live size lies within
      // 1..8.
      EXPECT_LE(p.size, 8.0f);
      if (std::string(c.name) == "no vel_rand") {
        // With no vel_rand, the emitter's velocity of -40 is used exactly.
        EXPECT_FLOAT_EQ(p.velocityX, -40.0f);
      }
    }
  }
  jynDisk::ShutdownFileSystem();
}

TEST_F(Particles, TheShippedTrailScriptsLoadWithTheirTexture) {
  // Loads the scripts shipped in the staging dir.
  jynDisk::InitFileSystemAt(LYRVAN_STAGE_DIR);
  for (const char* name : {"trl-easy.lua", "trl-med.lua", "trl-hard.lua"}) {
    SCOPED_TRACE(name);
    auto system = LoadParticleSystem(std::string("game/skins/Lyrvan/particle/") + name);
    ASSERT_GE(system->EmitterCount(), 2) << "a trail spreads its emitters along the caret's step";
    ASSERT_NE(system->Pool().Type().texture, nullptr);
    // A caret sweeping right at 60 Hz for four seconds never runs the pool dry.
    float x = 300.0f;
    int fullFrames = 0;
    for (int frame = 0; frame < 240; ++frame) {
      // The emitters trail the caret 2 units apart while it moves 3 units per frame.
      for (int i = 0; i < system->EmitterCount(); ++i) system->Emitter(i).x = x - i * 2.0f;
      x += 3.0f;
      system->Update(1.0f / 60.0f);
      const auto& particles = system->Pool().Particles();
      // Counts frames on which every slot in the pool is live.
      fullFrames += system->Pool().LiveCount() == static_cast<int>(particles.size()) ? 1 : 0;
    }
    EXPECT_GT(system->Pool().LiveCount(), 20);
    EXPECT_EQ(fullFrames, 0);
  }
  jynDisk::ShutdownFileSystem();
}

}  // namespace
