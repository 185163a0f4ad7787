// Particle systems: a fixed pool of textured square particles fed by point
// emitters. Each particle moves in a straight line, changes size linearly from
// its start to its end size and fades out linearly over its life. Systems are
// described by small Lua scripts ("num_particles", "num_emitters",
// "particle_type", "particle_emitters") and serve the trails behind the
// in-game pitch carets, whose owner moves the emitters between updates and may
// limit drawing to an x window of the screen.
//
// Random draws use the program's 15-bit generator (app/game_rand.h), so every
// random parameter stays inside the range its script gives.
//
// A script never makes a system that hangs or crashes: a pool size that is not
// a positive number gives an empty pool, an emission rate that is not positive
// never emits, a missing texture draws nothing, numbers that are not finite
// read as 0. One update emits at most as many particles as the pool has free.
// A script asking for more than kMaxParticles particles or
// kMaxParticleEmitters emitters, or naming a texture longer than
// kMaxParticleTextureName, is refused whole with one message: it gives an
// empty system, as a script that does not run does.
//
// Ownership: a system owns its emitters and its pool; the pool owns its
// particles and its texture (released with the system). Main thread only (the
// texture is created and drawn through the 2D layer).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/renderer2d.h"

class LuaTableReader;

// What one script may ask for: the game's trails (game/skins/Lyrvan/particle)
// use 192 particles, 4 emitters and a texture name of 46 bytes; the limits
// are 8x those.
constexpr int kMaxParticles = 1536;
constexpr int kMaxParticleEmitters = 32;
constexpr size_t kMaxParticleTextureName = 384;  // bytes

// The pool's parameters (seconds and layout units).
struct ParticleType {
  float minAge = 0.0f, maxAge = 0.0f;
  float minStartSize = 0.0f, maxStartSize = 0.0f;
  float minEndSize = 0.0f, maxEndSize = 0.0f;
  uint32_t colour = 0xFFFFFFFFu;  // 0xRRGGBBAA; the alpha byte is replaced when drawn
  float startAlpha = 1.0f;
  OwnedTexture texture;  // null: the system draws nothing
};

struct Particle {
  bool dead = true;
  float ageLeft = 0.0f;   // seconds
  float lifetime = 0.0f;  // seconds
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float velocityX = 0.0f, velocityY = 0.0f, velocityZ = 0.0f;  // units per second
  float size = 0.0f;
  float sizeRate = 0.0f;   // units per second
  float alpha = 1.0f;      // 0..1
  float alphaRate = 0.0f;  // per second
  uint32_t colour = 0xFFFFFFFFu;
};

class ParticlePool {
 public:
  explicit ParticlePool(int count) : particles_(count > 0 ? static_cast<size_t>(count) : 0) {}

  ParticleType& Type() { return type_; }
  const ParticleType& Type() const { return type_; }
  std::vector<Particle>& Particles() { return particles_; }
  const std::vector<Particle>& Particles() const { return particles_; }
  int LiveCount() const;

  // Draws only particles with minX <= x <= maxX from now on.
  void SetDrawRangeX(float minX, float maxX);

  // Brings one particle to life from an emitter; false when every particle is
  // alive (nothing is emitted).
  bool Emit(float x, float y, float velocityX, float velocityY, float randomX, float randomY);
  void Update(float dt);
  void Draw() const;

 private:
  ParticleType type_;
  std::vector<Particle> particles_;
  size_t cursor_ = 0;  // where the search for a dead particle starts
  bool drawWindow_ = false;
  float minX_ = 0.0f, maxX_ = 0.0f;
};

struct ParticleEmitter {
  static constexpr uint32_t kStopped = 1u << 0;

  float x = 0.0f, y = 0.0f, z = 0.0f;
  float velocityX = 0.0f, velocityY = 0.0f, velocityZ = 0.0f;  // units per second
  float randomX = 0.0f, randomY = 0.0f, randomZ = 0.0f;        // velocity spread, units per second
  float accumulated = 0.0f;                                    // seconds since the last emission
  // Seconds between emissions; infinite for an emitter that never emits.
  float interval = 1.0f;
  uint32_t flags = 0;
};

class ParticleSystem {
 public:
  ParticleSystem(int particleCount, int emitterCount);

  // One frame with the program's frame delta.
  void Update();
  void Update(float dt);
  // Binds the pool's texture and draws the live particles in the current
  // draw colour's place (restored afterwards); the caller sets the blend mode.
  void Draw() const;

  void StartEmitters();
  // Returns the emitter count.
  int StopEmitters();
  // False with no emitters.
  bool IsEmitting() const;

  ParticlePool& Pool() { return pool_; }
  const ParticlePool& Pool() const { return pool_; }
  int EmitterCount() const { return static_cast<int>(emitters_.size()); }
  ParticleEmitter& Emitter(int index) { return emitters_[static_cast<size_t>(index)]; }
  const ParticleEmitter& Emitter(int index) const { return emitters_[static_cast<size_t>(index)]; }

 private:
  std::vector<ParticleEmitter> emitters_;
  ParticlePool pool_;
};

// Reads a particle script through the file layer. Never null: a missing or
// broken script gives a system that emits and draws nothing (the Lua error is
// printed by the reader).
std::unique_ptr<ParticleSystem> LoadParticleSystem(const std::string& fileName);
// Builds a system from the globals of a script already run in `reader`;
// `name` names the script in messages. Loads the texture the script names.
std::unique_ptr<ParticleSystem> ReadParticleSystem(LuaTableReader& reader, const std::string& name);
