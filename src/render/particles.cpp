#include "render/particles.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "app/clock.h"
#include "app/game_rand.h"
#include "data/lua_table_reader.h"
#include "data/read_budget.h"
#include "platform/message_text.h"

namespace {

constexpr float kNever = std::numeric_limits<float>::infinity();  // interval of an emitter that never emits

// 0..1 from the 15-bit generator.
float Unit() { return static_cast<float>(GameRand()) * (1.0f / static_cast<float>(kGameRandMax)); }

float InRange(float low, float high) { return low + Unit() * (high - low); }

// The alpha byte a particle is drawn with; a value that is not a number draws clear.
uint32_t AlphaByte(float alpha) {
  if (!(alpha > 0.0f)) return 0;
  if (alpha >= 1.0f) return 255;
  return static_cast<uint32_t>(std::lround(alpha * 255.0f));
}

}  // namespace

int ParticlePool::LiveCount() const {
  int live = 0;
  for (const Particle& p : particles_) live += p.dead ? 0 : 1;
  return live;
}

void ParticlePool::SetDrawRangeX(float minX, float maxX) {
  drawWindow_ = true;
  minX_ = minX;
  maxX_ = maxX;
}

bool ParticlePool::Emit(float x, float y, float velocityX, float velocityY, float randomX, float randomY) {
  const size_t count = particles_.size();
  size_t found = count;
  for (size_t step = 0; step < count; ++step) {
    const size_t i = (cursor_ + step) % count;
    if (particles_[i].dead) {
      found = i;
      break;
    }
  }
  if (found == count) return false;
  cursor_ = found;
  Particle& p = particles_[found];
  p.x = x;
  p.y = y;
  p.z = 0.0f;
  p.velocityX = velocityX + (Unit() * 2.0f * randomX - randomX);
  p.velocityY = velocityY + (Unit() * 2.0f * randomY - randomY);
  p.velocityZ = 0.0f;
  p.lifetime = InRange(type_.minAge, type_.maxAge);
  p.ageLeft = p.lifetime;
  p.alpha = type_.startAlpha;
  const float startSize = InRange(type_.minStartSize, type_.maxStartSize);
  const float endSize = InRange(type_.minEndSize, type_.maxEndSize);
  p.size = startSize;
  // A lifetime that is not positive dies at the next update; its rates stay 0
  // rather than infinite.
  const bool lives = p.lifetime > 0.0f;
  p.alphaRate = lives ? -p.alpha / p.lifetime : 0.0f;
  p.sizeRate = lives ? (endSize - startSize) / p.lifetime : 0.0f;
  p.colour = type_.colour;
  p.dead = false;
  return true;
}

void ParticlePool::Update(float dt) {
  for (Particle& p : particles_) {
    if (p.dead) continue;
    if (!(p.ageLeft > 0.0f)) {
      p.dead = true;
      continue;
    }
    p.x += p.velocityX * dt;
    p.y += p.velocityY * dt;
    p.z += p.velocityZ * dt;
    p.ageLeft -= dt;
    p.size += p.sizeRate * dt;
    p.alpha += p.alphaRate * dt;
    if (p.alpha < 0.0f) {
      p.dead = true;
      p.alpha = 0.0f;
      p.ageLeft = 0.0f;
    }
  }
}

void ParticlePool::Draw() const {
  if (!type_.texture) return;
  const uint32_t kept = GetDrawColour();
  BindTexture(type_.texture.get());
  for (const Particle& p : particles_) {
    if (p.dead) continue;
    if (drawWindow_ && !(p.x >= minX_ && p.x <= maxX_)) continue;
    SetDrawColour((p.colour & 0xFFFFFF00u) | AlphaByte(p.alpha));
    DrawQuadCentred(p.x, p.y, 0.0f, p.size, p.size);
  }
  SetDrawColour(kept);
}

ParticleSystem::ParticleSystem(int particleCount, int emitterCount)
    : emitters_(emitterCount > 0 ? static_cast<size_t>(emitterCount) : 0), pool_(particleCount) {}

void ParticleSystem::Update() { Update(GetFrameDelta()); }

void ParticleSystem::Update(float dt) {
  pool_.Update(dt);
  for (ParticleEmitter& e : emitters_) {
    if (e.flags & ParticleEmitter::kStopped) continue;
    e.accumulated += dt;
    if (!(e.accumulated >= e.interval)) continue;
    // Every emission uses up one interval, emitted or not. Once the pool is
    // full the rest of this frame's emissions would find no particle either,
    // so their time is dropped at once: a tiny interval never spins here.
    bool room = pool_.Emit(e.x, e.y, e.velocityX, e.velocityY, e.randomX, e.randomY);
    e.accumulated -= e.interval;
    while (room && e.accumulated > e.interval) {
      room = pool_.Emit(e.x, e.y, e.velocityX, e.velocityY, e.randomX, e.randomY);
      e.accumulated -= e.interval;
    }
    if (!room && e.accumulated > e.interval) e.accumulated = std::fmod(e.accumulated, e.interval);
  }
}

void ParticleSystem::Draw() const { pool_.Draw(); }

void ParticleSystem::StartEmitters() {
  for (ParticleEmitter& e : emitters_) e.flags &= ~ParticleEmitter::kStopped;
}

int ParticleSystem::StopEmitters() {
  for (ParticleEmitter& e : emitters_) e.flags |= ParticleEmitter::kStopped;
  return EmitterCount();
}

bool ParticleSystem::IsEmitting() const {
  for (const ParticleEmitter& e : emitters_)
    if (!(e.flags & ParticleEmitter::kStopped)) return true;
  return false;
}

namespace {

// Script numbers that are not finite read as 0, like missing ones.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

float Field(LuaTableReader& reader, const char* key) { return Finite(reader.GetFieldFloat(key)); }

enum ParticleBudgetItem : size_t { kParticleItem, kEmitterItem, kTextureNameItem };

// A truncated count, 0 unless positive, spent from the budget's item (which
// refuses a count past its limit: 0 then).
int Count(LuaTableReader& reader, const char* key, ReadBudget& budget, size_t item) {
  const float value = Finite(reader.GetGlobalFloat(key));
  if (!(value >= 1.0f)) return 0;
  const uint64_t asked = value >= 1.0e18f ? UINT64_MAX : static_cast<uint64_t>(value);
  if (!budget.Spend(item, asked)) return 0;
  return static_cast<int>(asked);
}

// Reads "x" and "y" of a table field; false (both left as they are) when the
// field is not a table.
bool ReadPair(LuaTableReader& reader, const char* key, float& x, float& y) {
  if (!reader.PushFieldTable(key)) return false;
  x = Field(reader, "x");
  y = Field(reader, "y");
  reader.Pop();
  return true;
}

}  // namespace

std::unique_ptr<ParticleSystem> ReadParticleSystem(LuaTableReader& reader, const std::string& name) {
  ReadBudget budget(name, {{"particles", kMaxParticles},
                           {"emitters", kMaxParticleEmitters},
                           {"bytes of texture name", kMaxParticleTextureName}});
  const int particleCount = Count(reader, "num_particles", budget, kParticleItem);
  const int emitterCount = Count(reader, "num_emitters", budget, kEmitterItem);
  reader.PushGlobal("particle_type");
  const char* textureName = reader.GetFieldString("texture_name");
  budget.Spend(kTextureNameItem, textureName ? std::strlen(textureName) : 0);
  if (budget.IsRefused()) {
    reader.Pop();
    budget.Report();
    return std::make_unique<ParticleSystem>(0, 0);
  }
  auto system = std::make_unique<ParticleSystem>(particleCount, emitterCount);

  ParticleType& type = system->Pool().Type();
  type.minAge = Field(reader, "min_age");
  type.maxAge = Field(reader, "max_age");
  type.minStartSize = Field(reader, "min_start_size");
  type.maxStartSize = Field(reader, "max_start_size");
  type.minEndSize = Field(reader, "min_end_size");
  type.maxEndSize = Field(reader, "max_end_size");
  if (textureName) {
    const std::string texture = textureName;  // the text belongs to the Lua state
    type.texture.reset(LoadTexture(texture.c_str()));
  } else {
    std::printf("Particle script %s names no texture\n", platform::NameInMessage(name).c_str());
  }
  reader.Pop();

  reader.PushGlobal("particle_emitters");
  for (int i = 0; i < emitterCount; ++i) {
    ParticleEmitter& e = system->Emitter(i);
    e.interval = kNever;  // an entry that is missing never emits
    if (!reader.PushIndexTable(i)) continue;
    ReadPair(reader, "pos", e.x, e.y);
    ReadPair(reader, "vel", e.velocityX, e.velocityY);
    ReadPair(reader, "vel_rand", e.randomX, e.randomY);
    const float rate = Field(reader, "emission_rate");  // particles per second
    if (rate < 0.0f)
      std::printf("Particle script %s: emitter %d has a negative emission rate\n",
                  platform::NameInMessage(name).c_str(), i + 1);
    e.interval = rate > 0.0f ? 1.0f / rate : kNever;
    reader.Pop();
  }
  reader.Pop();
  return system;
}

std::unique_ptr<ParticleSystem> LoadParticleSystem(const std::string& fileName) {
  LuaTableReader reader;
  LoadLuaFile(reader, fileName);
  return ReadParticleSystem(reader, fileName);
}
