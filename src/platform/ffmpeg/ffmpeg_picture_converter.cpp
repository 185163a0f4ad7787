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

// A Yuv420 picture of a size the game draws, with whole planes.
bool Convertible(const MoviePicture& picture) {
  if (picture.format != PictureFormat::Yuv420 || !IsDrawableMovieSize(picture.width, picture.height)) return false;
  const size_t lumaBytes = static_cast<size_t>(picture.width) * picture.height;
  const size_t chromaBytes =
      static_cast<size_t>(MoviePicture::ChromaWidth(picture.width)) * MoviePicture::ChromaHeight(picture.height);
  return picture.planes[0].size() >= lumaBytes && picture.planes[1].size() >= chromaBytes &&
         picture.planes[2].size() >= chromaBytes;
}

// A conversion context for bands of one height. Bands of a picture come in
// two heights (the full band and what is left at the bottom), so two are kept
// and neither is made again each picture.
struct BandContext {
  SwsContext* sws = nullptr;
  int width = 0, rows = 0;
  YuvMatrix matrix;  // the matrix `sws` was last set to
  bool matrixSet = false;
};

}  // namespace

struct PictureConverter::Context {
  BandContext bands[2];
  int lastUsed = 0;
  std::vector<uint8_t> planes[3], rgba;  // padded copies of a band, for pictures that need them
};

PictureConverter::PictureConverter() : context_(std::make_unique<Context>()) {}

PictureConverter::~PictureConverter() {
  for (BandContext& band : context_->bands) sws_freeContext(band.sws);
}

bool PictureConverter::ToRgba(const MoviePicture& picture, std::vector<uint8_t>* rgba) {
  if (!Convertible(picture)) return false;
  rgba->resize(static_cast<size_t>(picture.width) * picture.height * 4);
  return ToRgbaRows(picture, 0, picture.height, rgba->data());
}

bool PictureConverter::ToRgbaRows(const MoviePicture& picture, int firstRow, int rowCount, uint8_t* rgba) {
  if (!Convertible(picture)) return false;
  const int width = picture.width, height = picture.height;
  if (!rgba || firstRow < 0 || firstRow % 2 != 0 || rowCount <= 0 || rowCount > height - firstRow) return false;
  const int chromaWidth = MoviePicture::ChromaWidth(width), chromaHeight = MoviePicture::ChromaHeight(height);
  Context& c = *context_;
  // An odd band (the last of an odd picture) is converted with its last luma
  // row twice (its last chroma row covers both), the extra row dropped.
  const int rows = rowCount + rowCount % 2;
  int slot = c.bands[0].rows == rows && c.bands[0].width == width ? 0 : 1;
  if (c.bands[slot].rows != rows || c.bands[slot].width != width) slot = 1 - c.lastUsed;
  c.lastUsed = slot;
  BandContext& band = c.bands[slot];
  SwsContext* sws = sws_getCachedContext(band.sws, width, rows, AV_PIX_FMT_YUV420P, width, rows, AV_PIX_FMT_RGBA,
                                         SWS_POINT, nullptr, nullptr, nullptr);
  if (!sws) {
    band = BandContext{};  // swscale freed the old context
    return false;
  }
  if (sws != band.sws) band.matrixSet = false;  // a new context starts from swscale's defaults
  band.sws = sws;
  band.width = width;
  band.rows = rows;
  if (!band.matrixSet || band.matrix.bt709 != picture.matrix.bt709 ||
      band.matrix.fullRange != picture.matrix.fullRange) {
    const int* coefficients = sws_getCoefficients(picture.matrix.bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    constexpr int kUnit = 1 << 16;  // brightness 0, contrast and saturation 1, in swscale's 16.16
    sws_setColorspaceDetails(sws, coefficients, picture.matrix.fullRange ? 1 : 0, coefficients, 1, 0, kUnit, kUnit);
    band.matrix = picture.matrix;
    band.matrixSet = true;
  }

  const int firstChromaRow = firstRow / 2;
  const bool inPlace = width % kBlockPixels == 0 && rows == rowCount;
  const uint8_t* source[4] = {picture.planes[0].data() + static_cast<size_t>(firstRow) * width,
                              picture.planes[1].data() + static_cast<size_t>(firstChromaRow) * chromaWidth,
                              picture.planes[2].data() + static_cast<size_t>(firstChromaRow) * chromaWidth, nullptr};
  int sourceStrides[4] = {width, chromaWidth, chromaWidth, 0};
  int targetStride = width * 4;
  if (!inPlace) {
    const int planeWidths[3] = {width, chromaWidth, chromaWidth};
    const int planeRows[3] = {height - firstRow, chromaHeight - firstChromaRow, chromaHeight - firstChromaRow};
    for (int p = 0; p < 3; ++p) {
      sourceStrides[p] = PaddedWidth(planeWidths[p]);
      CopyRows(source[p], planeWidths[p], planeRows[p], p == 0 ? rows : rows / 2, sourceStrides[p], &c.planes[p]);
      source[p] = c.planes[p].data();
    }
    targetStride = PaddedWidth(width) * 4;
    c.rgba.resize(static_cast<size_t>(targetStride) * rows);
  }
  uint8_t* target[4] = {inPlace ? rgba : c.rgba.data(), nullptr, nullptr, nullptr};
  const int targetStrides[4] = {targetStride, 0, 0, 0};
  if (sws_scale(sws, source, sourceStrides, 0, rows, target, targetStrides) != rows) return false;
  if (!inPlace) {
    for (int y = 0; y < rowCount; ++y)
      std::memcpy(rgba + static_cast<size_t>(y) * width * 4, c.rgba.data() + static_cast<size_t>(y) * targetStride,
                  static_cast<size_t>(width) * 4);
  }
  return true;
}

}  // namespace platform
