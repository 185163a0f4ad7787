#include <cmath>

#include "platform/capture.h"

namespace platform {

float GainOfHundredthsDb(int32_t hundredthsOfDb) {
  // The playback volume's floor is silence, not merely -100 dB.
  if (hundredthsOfDb <= -10000) return 0.0f;
  if (hundredthsOfDb >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0));
}

}  // namespace platform
