/*
 * Computes 256-point magnitude spectra with one FFTW real-to-complex plan made once, and takes the
 * square roots from a table of whole numbers with linear interpolation. Init and Shutdown pair up
 * through the initialised flag, and Transform initialises on first use. Every buffer the plan
 * reads or writes is allocated before the plan is made.
 */
#include "audio/fourier.h"

#include <cmath>
#include <cstring>

void Fourier::Init() {
  if (initialised_) return;
  input_ = static_cast<float*>(fftwf_malloc(sizeof(float) * kSize));
  output_ = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * kSize));
  scratch_ = new float[2048 / sizeof(float)]();
  magnitude_ = new float[kSize]();
  std::memset(input_, 0, sizeof(float) * kSize);
  // The plan is bound to these two buffers, so Transform copies its input into input_ and reads
  // output_ rather than passing its own arrays.
  plan_ = fftwf_plan_dft_r2c_1d(kSize, input_, output_, FFTW_ESTIMATE);
  // One entry past the last whole number the table serves, so interpolating
  // between 9999 and 10000 never reads past the end.
  sqrtTable_ = new float[kSqrtTableSize + 1];
  for (int i = 0; i <= kSqrtTableSize; ++i) sqrtTable_[i] = std::sqrt(static_cast<float>(i));
  initialised_ = true;
}

void Fourier::Shutdown() {
  if (!initialised_) return;
  fftwf_destroy_plan(plan_);
  fftwf_free(input_);
  fftwf_free(output_);
  fftwf_cleanup();
  delete[] sqrtTable_;
  delete[] magnitude_;
  delete[] scratch_;
  plan_ = nullptr;
  input_ = nullptr;
  output_ = nullptr;
  sqrtTable_ = nullptr;
  magnitude_ = nullptr;
  scratch_ = nullptr;
  initialised_ = false;
}

float Fourier::FastSqrt(float x) const {
  // Powers below 1 give 0 rather than their root.
  if (!(x >= 1.0f)) return 0.0f;  // also NaN
  if (x == 1.0f) return 1.0f;
  if (x >= static_cast<float>(kSqrtTableSize)) return std::sqrt(x);
  if (x >= 9999.5f) return 100.0f;
  const int i = static_cast<int>(x);
  const float f = x - static_cast<float>(i);
  if (f == 0.0f) return sqrtTable_[i];
  // For x = 2.5 this is table[2] + (table[3] - table[2]) * 0.5, about 1.4142 + 0.1589 = 1.5731.
  return sqrtTable_[i] + (sqrtTable_[i + 1] - sqrtTable_[i]) * f;
}

void Fourier::Transform(const float* in256, float* out256) {
  if (!initialised_) Init();
  std::memcpy(input_, in256, sizeof(float) * kSize);
  // FFTW writes only bins 0..128 of a 256-point real transform; clearing first keeps bins 129..255
  // at 0.
  std::memset(output_, 0, sizeof(fftwf_complex) * kSize);
  fftwf_execute(plan_);
  for (int k = 0; k < kSize; ++k) {
    const float re = output_[k][0];
    const float im = output_[k][1];
    magnitude_[k] = FastSqrt(re * re + im * im);
  }
  std::memcpy(out256, magnitude_, sizeof(float) * kSize);
}

Fourier& GetFourier() {
  static Fourier fourier;
  return fourier;
}
