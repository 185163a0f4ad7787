#include "app/frame_scratch.h"

namespace {

uint8_t* g_buffers[2] = {};
uint32_t g_current = 0;

}  // namespace

void AllocateFrameScratchBuffers() {
  if (g_buffers[0] != nullptr) return;
  g_buffers[0] = new uint8_t[kFrameScratchSize]();
  g_buffers[1] = new uint8_t[kFrameScratchSize]();
  g_current = 0;
}

uint8_t* GetFrameScratchBuffer() { return g_buffers[g_current]; }

size_t GetFrameScratchSize() { return kFrameScratchSize; }

void FlipFrameScratchBuffers() { g_current = 1 - g_current; }

uint32_t GetFrameScratchIndex() { return g_current; }
