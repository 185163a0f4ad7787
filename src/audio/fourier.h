// The process-wide 256-point spectrum transform (FFTW, single precision, one plan
// made once). Magnitudes only; no window function.
#pragma once

#include <fftw3.h>

class Fourier {
 public:
  static constexpr int kSize = 256;
  // Square roots below this come from the table.
  static constexpr int kSqrtTableSize = 10000;

  ~Fourier() { Shutdown(); }

  // Makes the plan and the table; idempotent. Main thread (FFTW planning is not
  // thread-safe).
  void Init();
  void Shutdown();
  bool IsInitialised() const { return initialised_; }

  // out256[k] = |X[k]| of the real transform of in256; bins 129..255 are 0.
  // Initialises on first use if start-up has not.
  void Transform(const float* in256, float* out256);

  // Square root through the table with linear interpolation between entries.
  float FastSqrt(float x) const;

 private:
  float* input_ = nullptr;           // fftwf_malloc, 256 floats
  fftwf_complex* output_ = nullptr;  // fftwf_malloc, 256 complex values
  float* scratch_ = nullptr;         // 2048 bytes
  float* magnitude_ = nullptr;       // 256 floats
  float* sqrtTable_ = nullptr;       // kSqrtTableSize + 1 floats
  fftwf_plan plan_ = nullptr;
  bool initialised_ = false;
};

Fourier& GetFourier();
