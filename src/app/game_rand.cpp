/*
 * GameRand advances one shared atomic state through a compare-and-swap loop, so concurrent callers
 * each take a distinct step.
 */
#include "app/game_rand.h"

#include <atomic>

namespace {
std::atomic<uint32_t> g_state{1};
}

void GameSeed(uint32_t seed) { g_state.store(seed, std::memory_order_relaxed); }

int GameRand() {
  uint32_t s = g_state.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    next = s * 214013u + 2531011u;
  } while (!g_state.compare_exchange_weak(s, next, std::memory_order_relaxed));
  return static_cast<int>((next >> 16) & 0x7FFF);
}
