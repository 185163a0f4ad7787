// The program's random generator: the classic 15-bit linear congruential
// generator (s = s * 214013 + 2531011; result (s >> 16) & 0x7FFF), which every
// formula that draws a random number is written for. Tests seed it.
#pragma once

#include <cstdint>

constexpr int kGameRandMax = 0x7FFF;

void GameSeed(uint32_t seed);
// 0 .. kGameRandMax. Safe to call from any thread (never tears the state).
int GameRand();
