// Pictures in planes turned into RGBA on the CPU: each matrix and range gives
// the colours the standards write, one converter serves pictures of every kind
// one after another, and what it cannot convert is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/movie_source.h"
#include "support/yuv_standards.h"

namespace {

using platform::MoviePicture;
using platform::PictureConverter;
using platform::PictureFormat;

// A picture whose luma runs through `luma` pixel by pixel and whose chroma is
// one Cb, Cr pair everywhere.
MoviePicture Planes(int width, int height, const std::vector<uint8_t>& luma, uint8_t cb, uint8_t cr) {
  MoviePicture picture;
  picture.width = width;
  picture.height = height;
  picture.frame = 1;
  picture.format = PictureFormat::Yuv420;
  picture.planes[0].resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < picture.planes[0].size(); ++i) picture.planes[0][i] = luma[i % luma.size()];
  const size_t chroma = static_cast<size_t>(MoviePicture::ChromaWidth(width)) * MoviePicture::ChromaHeight(height);
  picture.planes[1].assign(chroma, cb);
  picture.planes[2].assign(chroma, cr);
  return picture;
}

TEST(PictureConverter, GivesTheStandardsColoursForEachMatrixAndRange) {
  const std::vector<uint8_t> luma = {16, 40, 120, 180, 235, 255, 0, 90};
  const uint8_t cb = 100, cr = 170;
  PictureConverter converter;  // one for all: the matrix changes between pictures
  for (const testing_support::YuvStandard& c : testing_support::kYuvStandards) {
    // Converted in place, and through the padded copies an odd height takes.
    for (const int height : {4, 3}) {
      SCOPED_TRACE(c.Name() + ", height " + std::to_string(height));
      MoviePicture picture = Planes(16, height, luma, cb, cr);
      picture.matrix.bt709 = c.bt709;
      picture.matrix.fullRange = c.fullRange;
      std::vector<uint8_t> rgba;
      ASSERT_TRUE(converter.ToRgba(picture, &rgba));
      ASSERT_EQ(rgba.size(), 16u * height * 4);
      for (int i = 0; i < 16 * height; ++i) {
        const std::array<int, 3> rgb = c.Rgb(luma[i % luma.size()], cb, cr);
        const int want[4] = {rgb[0], rgb[1], rgb[2], 255};
        for (int channel = 0; channel < 4; ++channel)
          EXPECT_NEAR(rgba[i * 4 + channel], want[channel], 3) << "pixel " << i << " channel " << channel;
      }
    }
  }
}

TEST(PictureConverter, EachChromaSampleCoversItsBlockUpToAnOddEdge) {
  struct Case {
    int width, height;
  } cases[] = {{32, 4}, {16, 6}, {8, 4}, {5, 4}, {5, 3}, {13, 7}, {16, 5}, {854, 2}};
  PictureConverter converter;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    MoviePicture picture = Planes(c.width, c.height, {128}, 128, 128);
    picture.matrix.fullRange = true;
    // Cr high (red) in a chessboard of chroma samples, the last ones included.
    const int chromaWidth = MoviePicture::ChromaWidth(c.width);
    for (size_t i = 0; i < picture.planes[2].size(); ++i)
      picture.planes[2][i] = (i % chromaWidth + i / chromaWidth) % 2 ? 255 : 128;
    // Nothing is written past the picture's last byte: the storage beyond it
    // keeps its marks.
    const size_t bytes = static_cast<size_t>(c.width) * c.height * 4;
    constexpr size_t kGuardBytes = 256;
    std::vector<uint8_t> rgba(bytes + kGuardBytes, 0xA5);
    rgba.resize(bytes);
    ASSERT_TRUE(converter.ToRgba(picture, &rgba));
    ASSERT_EQ(rgba.size(), bytes);
    EXPECT_EQ(std::count(rgba.data() + bytes, rgba.data() + bytes + kGuardBytes, 0xA5), kGuardBytes);
    std::string reds, want;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        reds += rgba[(y * c.width + x) * 4] > 200 ? 'R' : '.';
        want += (x / 2 + y / 2) % 2 ? 'R' : '.';
      }
      reds += '\n';
      want += '\n';
    }
    EXPECT_EQ(reds, want);
  }
}

// A picture converted a band at a time (a software rasteriser's upload, which
// never holds the whole RGBA picture) is the very picture converted whole,
// bands of any even height and an odd last band included, one converter
// going from band height to band height.
TEST(PictureConverter, BandsMakeThePicturesWholeConversion) {
  struct Case {
    int width, height, bandRows;
  } cases[] = {{32, 12, 4}, {32, 12, 12}, {32, 13, 4}, {13, 7, 2}, {16, 10, 6}, {854, 6, 32}};
  PictureConverter converter;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " in bands of " +
                 std::to_string(c.bandRows));
    MoviePicture picture = Planes(c.width, c.height, {16, 90, 200, 235, 60}, 128, 128);
    for (size_t i = 0; i < picture.planes[1].size(); ++i) picture.planes[1][i] = static_cast<uint8_t>(40 + i * 7);
    for (size_t i = 0; i < picture.planes[2].size(); ++i) picture.planes[2][i] = static_cast<uint8_t>(220 - i * 5);
    std::vector<uint8_t> whole;
    ASSERT_TRUE(PictureConverter().ToRgba(picture, &whole));
    const size_t rowBytes = static_cast<size_t>(c.width) * 4;
    std::vector<uint8_t> banded(whole.size(), 0);
    for (int row = 0; row < c.height; row += c.bandRows) {
      const int rows = std::min(c.bandRows, c.height - row);
      ASSERT_TRUE(converter.ToRgbaRows(picture, row, rows, banded.data() + row * rowBytes)) << "band at " << row;
    }
    EXPECT_EQ(banded, whole);
  }
  // A band must start on a row pair and lie inside the picture.
  MoviePicture picture = Planes(16, 8, {100}, 128, 128);
  std::vector<uint8_t> band(16 * 8 * 4);
  EXPECT_FALSE(converter.ToRgbaRows(picture, 1, 2, band.data()));
  EXPECT_FALSE(converter.ToRgbaRows(picture, 6, 4, band.data()));
  EXPECT_FALSE(converter.ToRgbaRows(picture, 0, 0, band.data()));
  EXPECT_TRUE(converter.ToRgbaRows(picture, 6, 2, band.data()));
}

TEST(PictureConverter, RefusesWhatItCannotConvert) {
  PictureConverter converter;
  std::vector<uint8_t> rgba;
  MoviePicture rgbaPicture;
  rgbaPicture.width = rgbaPicture.height = 2;
  rgbaPicture.rgba.assign(16, 7);
  EXPECT_FALSE(converter.ToRgba(rgbaPicture, &rgba));

  MoviePicture shortChroma = Planes(4, 4, {100}, 128, 128);
  shortChroma.planes[2].pop_back();
  EXPECT_FALSE(converter.ToRgba(shortChroma, &rgba));

  MoviePicture empty;
  empty.format = PictureFormat::Yuv420;
  EXPECT_FALSE(converter.ToRgba(empty, &rgba));
  EXPECT_TRUE(rgba.empty());

  // A refusal does not spoil the next picture.
  EXPECT_TRUE(converter.ToRgba(Planes(4, 4, {100}, 128, 128), &rgba));
  EXPECT_EQ(rgba.size(), 64u);
}

}  // namespace
