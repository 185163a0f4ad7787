#include "app/frame_scratch.h"

#include <cstdlib>

namespace {

uint8_t* g_buffers[2] = {};
uint32_t g_current = 0;

}  // namespace

void AllocateFrameScratchBuffers() {
  if (g_buffers[0] != nullptr) return;
  // Zeroed by the system as each page is first touched: a page the 2D layer
  // never writes costs no memory (filling them here held 1.1 MB for good).
  g_buffers[0] = static_cast<uint8_t*>(std::calloc(1, kFrameScratchSize));
  g_buffers[1] = static_cast<uint8_t*>(std::calloc(1, kFrameScratchSize));
  g_current = 0;
}

uint8_t* GetFrameScratchBuffer() { return g_buffers[g_current]; }

size_t GetFrameScratchSize() { return kFrameScratchSize; }

void FlipFrameScratchBuffers() { g_current = 1 - g_current; }

uint32_t GetFrameScratchIndex() { return g_current; }
