// PictureConverter on libswscale. For 4:2:0 at the picture's own size it takes
// swscale's SIMD path, which repeats each chroma sample over its 2 x 2 block.
// That path works on whole blocks of pixels and rows in pairs, reading and
// writing past a row's end up to the next block: a picture of such a width and
// an even height converts in place, any other goes through padded copies.
extern "C" {
#include <libswscale/swscale.h>
}
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/movie_source.h"

namespace platform {
namespace {

constexpr int kBlockPixels = 16;  // a row in whole blocks of this many pixels is safe

int PaddedWidth(int width) { return (width + 2 * kBlockPixels - 1) / kBlockPixels * kBlockPixels; }

// Copies `rows` rows of `width` bytes into a buffer of `stride`-byte rows,
// repeating the last one for rows past `sourceRows`.
void CopyRows(const uint8_t* source, int width, int sourceRows, int rows, int stride, std::vector<uint8_t>* padded) {
  padded->resize(static_cast<size_t>(stride) * rows);
  for (int y = 0; y < rows; ++y)
    std::memcpy(padded->data() + static_cast<size_t>(y) * stride,
                source + static_cast<size_t>(std::min(y, sourceRows - 1)) * width, width);
}

}  // namespace

struct PictureConverter::Context {
  SwsContext* sws = nullptr;
  YuvMatrix matrix;  // the matrix `sws` was last set to
  bool matrixSet = false;
  std::vector<uint8_t> planes[3], rgba;  // padded copies, for pictures that need them
};

PictureConverter::PictureConverter() : context_(std::make_unique<Context>()) {}

PictureConverter::~PictureConverter() { sws_freeContext(context_->sws); }

bool PictureConverter::ToRgba(const MoviePicture& picture, std::vector<uint8_t>* rgba) {
  if (picture.format != PictureFormat::Yuv420 || !IsDrawableMovieSize(picture.width, picture.height)) return false;
  const int width = picture.width, height = picture.height;
  const int chromaWidth = MoviePicture::ChromaWidth(width), chromaHeight = MoviePicture::ChromaHeight(height);
  const size_t lumaBytes = static_cast<size_t>(width) * height;
  const size_t chromaBytes = static_cast<size_t>(chromaWidth) * chromaHeight;
  if (picture.planes[0].size() < lumaBytes || picture.planes[1].size() < chromaBytes ||
      picture.planes[2].size() < chromaBytes) {
    return false;
  }
  Context& c = *context_;
  // An odd height is converted with its last luma row twice (its last chroma
  // row covers both), the extra row dropped.
  const int rows = height + height % 2;
  SwsContext* sws = sws_getCachedContext(c.sws, width, rows, AV_PIX_FMT_YUV420P, width, rows, AV_PIX_FMT_RGBA,
                                         SWS_POINT, nullptr, nullptr, nullptr);
  if (!sws) return false;
  if (sws != c.sws) c.matrixSet = false;  // a new context starts from swscale's defaults
  c.sws = sws;
  if (!c.matrixSet || c.matrix.bt709 != picture.matrix.bt709 || c.matrix.fullRange != picture.matrix.fullRange) {
    const int* coefficients = sws_getCoefficients(picture.matrix.bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    constexpr int kUnit = 1 << 16;  // brightness 0, contrast and saturation 1, in swscale's 16.16
    sws_setColorspaceDetails(sws, coefficients, picture.matrix.fullRange ? 1 : 0, coefficients, 1, 0, kUnit, kUnit);
    c.matrix = picture.matrix;
    c.matrixSet = true;
  }

  const bool inPlace = width % kBlockPixels == 0 && rows == height;
  const uint8_t* source[4] = {picture.planes[0].data(), picture.planes[1].data(), picture.planes[2].data(), nullptr};
  int sourceStrides[4] = {width, chromaWidth, chromaWidth, 0};
  int targetStride = width * 4;
  if (!inPlace) {
    const int planeWidths[3] = {width, chromaWidth, chromaWidth};
    const int planeRows[3] = {height, chromaHeight, chromaHeight};
    for (int p = 0; p < 3; ++p) {
      sourceStrides[p] = PaddedWidth(planeWidths[p]);
      CopyRows(picture.planes[p].data(), planeWidths[p], planeRows[p], p == 0 ? rows : rows / 2, sourceStrides[p],
               &c.planes[p]);
      source[p] = c.planes[p].data();
    }
    targetStride = PaddedWidth(width) * 4;
    c.rgba.resize(static_cast<size_t>(targetStride) * rows);
  }
  rgba->resize(lumaBytes * 4);
  uint8_t* target[4] = {inPlace ? rgba->data() : c.rgba.data(), nullptr, nullptr, nullptr};
  const int targetStrides[4] = {targetStride, 0, 0, 0};
  if (sws_scale(sws, source, sourceStrides, 0, rows, target, targetStrides) != rows) return false;
  if (!inPlace) {
    for (int y = 0; y < height; ++y)
      std::memcpy(rgba->data() + static_cast<size_t>(y) * width * 4,
                  c.rgba.data() + static_cast<size_t>(y) * targetStride, static_cast<size_t>(width) * 4);
  }
  return true;
}

}  // namespace platform
