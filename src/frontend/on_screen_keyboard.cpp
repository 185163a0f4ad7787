/*
 * Pairs an open flag with a borrowed typed queue. Open clears the queue and opens it, Close shuts
 * it and clears it, and GetText pops one UTF-8 character per call.
 */
#include "frontend/on_screen_keyboard.h"

#include <cstring>

#include "app/shell.h"
#include "frontend/utf8_text.h"

namespace Frontend {

bool OnScreenKeyboard::Open() {
  if (open_) return false;
  open_ = true;
  if (typed_) {
    typed_->queue.clear();
    typed_->queueOpen = true;
  }
  return true;
}

void OnScreenKeyboard::Close() {
  open_ = false;
  if (!typed_) return;
  typed_->queueOpen = false;
  typed_->queue.clear();
}

bool OnScreenKeyboard::GetText(char* destination) {
  if (!destination) return false;
  destination[0] = '\0';
  if (!typed_) return false;
  std::string& queue = typed_->queue;
  // A length of 0 ends the call with nothing handed over and the destination left empty.
  const size_t length = Utf8CharacterLength(queue, 0);
  if (length == 0) return false;
  // The terminator needs a byte, so only characters of up to 3 bytes fit. A 4-byte character does
  // not fit in kTextBytes 4 and is erased without being copied.
  const bool fits = length < kTextBytes;
  if (fits) {
    std::memcpy(destination, queue.data(), length);
    destination[length] = '\0';
  }
  queue.erase(0, length);
  return fits;
}

bool OnScreenKeyboard::HasText(bool* hasText) {
  const bool has = typed_ && !typed_->queue.empty();
  if (hasText) *hasText = has;
  return has;
}

}  // namespace Frontend
