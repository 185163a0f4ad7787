// How much one input makes a reader hold: every block of the process is
// counted (through AddressSanitizer's allocation hooks), so a small input that
// makes the game hold gigabytes is found like a crash, whichever way the
// memory is taken (one huge block or a million small ones) and however short
// the time it is held.
//
// Both the fuzz programs and the replay in `make test` watch each input:
// growth is the most the process held above its holding when the watch began.
// Past the abort limit the process stops at once with a message naming the
// input (libFuzzer then keeps the input as a finding), before the memory is
// actually taken from the machine.
//
// Without AddressSanitizer nothing is counted (CountsMemory is false).
#pragma once

#include <cstdint>
#include <string>

namespace fuzz {

// True when this build counts blocks.
bool CountsMemory();

class MemoryWatch {
 public:
  // Watches from now on; `abortAbove` bytes of growth stop the process.
  MemoryWatch(const std::string& input, int64_t abortAbove);
  ~MemoryWatch();
  MemoryWatch(const MemoryWatch&) = delete;
  MemoryWatch& operator=(const MemoryWatch&) = delete;

  int64_t Growth() const;  // bytes
};

}  // namespace fuzz
