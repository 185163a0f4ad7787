/*
 * Stateless helpers behind the movie sources: they check announced frame rates and picture sizes
 * against the limits in movie_source.h, shrink a picture size to a bound with its shape kept,
 * count the bytes a picture's buffers hold and turn clock seconds into frame numbers.
 */
#include "platform/movie_source.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Parts that are not positive, or that exceed UINT32_MAX, are refused first, so
// ChooseMovieFrameRate can cast an accepted rate to uint32_t exactly; only then is the quotient
// checked against the frame-rate range.
bool SaneRate(int64_t numerator, int64_t divisor) {
  if (numerator <= 0 || divisor <= 0 || numerator > UINT32_MAX || divisor > UINT32_MAX) return false;
  const double fps = static_cast<double>(numerator) / static_cast<double>(divisor);
  return fps >= kMinMovieFrameRate && fps <= kMaxMovieFrameRate;
}

}  // namespace

// The product is taken in int64_t only after both sides are known to be at most kMaxMovieSide, so
// it cannot overflow.
bool IsDrawableMovieSize(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxMovieSide && height <= kMaxMovieSide &&
         width * height <= kMaxMoviePixels;
}

MovieSize DecodedMovieSize(int width, int height) {
  return FitMovieSize(width, height, kMaxDecodedMovieWidth, kMaxDecodedMovieHeight);
}

// Example: 3840 x 1600 into 1920 x 1080 gives 3840 * 1080 = 4147200 against 1600 * 1920 = 3072000,
// so the width sets the scale: w = 1920 and h = 1600 * 1920 / 3840 = 800, which is already even.
MovieSize FitMovieSize(int width, int height, int maxWidth, int maxHeight) {
  if (width <= maxWidth && height <= maxHeight) return {width, height};
  maxWidth = std::max(maxWidth, 2);
  maxHeight = std::max(maxHeight, 2);
  // The side that overflows more sets the scale; the other follows, rounded
  // down to even so Y'CbCr planes halve exactly.
  const bool byWidth = int64_t{width} * maxHeight >= int64_t{height} * maxWidth;
  int64_t w = byWidth ? maxWidth : int64_t{width} * maxHeight / height;
  int64_t h = byWidth ? int64_t{height} * maxWidth / width : maxHeight;
  w = std::max<int64_t>(2, w & ~int64_t{1});
  h = std::max<int64_t>(2, h & ~int64_t{1});
  return {static_cast<int>(w), static_cast<int>(h)};
}

// Capacity rather than size is counted, because reused buffers keep their whole allocation.
size_t PictureBytes(const MoviePicture& picture) {
  return picture.rgba.capacity() + picture.planes[0].capacity() + picture.planes[1].capacity() +
         picture.planes[2].capacity();
}

MovieFrameRate ChooseMovieFrameRate(int64_t numerator, int64_t divisor, int64_t otherNumerator, int64_t otherDivisor) {
  if (SaneRate(numerator, divisor)) return {static_cast<uint32_t>(numerator), static_cast<uint32_t>(divisor)};
  if (SaneRate(otherNumerator, otherDivisor)) {
    return {static_cast<uint32_t>(otherNumerator), static_cast<uint32_t>(otherDivisor)};
  }
  return {};
}

// Example: 2.5 s at 25 fps is 62.5 frames, which gives 63 with kNearest (std::round rounds halves
// away from zero) and 62 with kDown.
uint32_t MovieFramesAt(double seconds, double fps, FrameRounding rounding) {
  const double frames = seconds * fps;
  if (!(frames > 0.0)) return 0;  // also NaN
  const double whole = rounding == FrameRounding::kNearest ? std::round(frames) : std::floor(frames);
  // The result saturates before the cast, because converting a double beyond the uint32_t range
  // would be undefined.
  if (whole >= static_cast<double>(kMaxMovieFrame)) return kMaxMovieFrame;
  return static_cast<uint32_t>(whole);
}

}  // namespace platform
