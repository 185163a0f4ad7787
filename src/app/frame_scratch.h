// Two scratch buffers that the 2D layer uses alternately, one per rendered frame.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kFrameScratchSize = 0x89000;  // bytes per buffer

// Allocates both buffers once (later calls do nothing); the current one is 0.
// They live until the process ends.
void AllocateFrameScratchBuffers();
// The current buffer; null before AllocateFrameScratchBuffers.
uint8_t* GetFrameScratchBuffer();
size_t GetFrameScratchSize();
// At the end of every rendered frame.
void FlipFrameScratchBuffers();
uint32_t GetFrameScratchIndex();
