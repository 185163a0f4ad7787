// Image files from memory: PNG only, recognised by its signature, decoded by
// libpng (maintained and fuzzed continuously upstream; it checks every chunk's
// CRC and stops at the first damage). The game's ".tex" files are PNG; other
// formats are refused rather than handed to a decoder that would take any
// bytes it recognises. Resizing stays with stb's resizer, which reads only
// pixels we decoded ourselves.
//
// libpng believes a chunk's declared length before it reads the chunk: for
// text and other ancillary chunks it allocates and clears a buffer of that
// length first, and only then finds the data missing (a 41-byte file that
// declares a 2 GB chunk costs 2 GB). So every chunk is checked against the
// bytes left in the file before libpng sees any of them.
#include <png.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/render_device.h"

namespace platform {

namespace {

constexpr size_t kChunkHead = 8;                   // bytes: length and type
constexpr size_t kChunkCrc = 4;                    // bytes after the data
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;  // bytes; the format's own bound

uint32_t BigEndian32(const uint8_t* at) {
  return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
}

// False when a chunk declares more data than the file holds after its head
// (its CRC included). The walk goes from the signature up to IEND, or, for a
// read of the header only, up to the first image-data chunk (where libpng's
// header read stops). Bytes that end between two chunks, or inside a chunk's
// head, are left to libpng, which stops there without allocating for them.
bool ChunksFitTheFile(const uint8_t* bytes, size_t size, bool headerOnly) {
  size_t at = kPngSignatureSize;
  while (size - at >= kChunkHead) {
    const uint32_t length = BigEndian32(bytes + at);
    const uint8_t* type = bytes + at + 4;
    if (headerOnly && std::memcmp(type, "IDAT", 4) == 0) return true;
    if (length > kMaxChunkLength) return false;
    const size_t left = size - at - kChunkHead;
    if (left < kChunkCrc || length > left - kChunkCrc) return false;
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    at += kChunkHead + length + kChunkCrc;
  }
  return true;
}

// Starts a read from memory; false (with the image freed) when the header is
// damaged, a chunk runs past the end (up to the first image data for a read
// of the header only, else all of them), or the image is not one libpng reads.
bool BeginPng(const uint8_t* bytes, size_t size, bool headerOnly, png_image* image) {
  std::memset(image, 0, sizeof *image);
  image->version = PNG_IMAGE_VERSION;
  if (!IsPngImage(bytes, size) || !ChunksFitTheFile(bytes, size, headerOnly)) return false;
  if (!png_image_begin_read_from_memory(image, bytes, size)) {
    png_image_free(image);
    return false;
  }
  if (image->width == 0 || image->height == 0 || image->width > kMaxImageSide || image->height > kMaxImageSide) {
    png_image_free(image);
    return false;
  }
  return true;
}

}  // namespace

bool IsPngImage(const uint8_t* bytes, size_t size) {
  return bytes && size >= kPngSignatureSize && png_sig_cmp(bytes, 0, kPngSignatureSize) == 0;
}

bool ReadImageInfo(const uint8_t* bytes, size_t size, ImageInfo* info) {
  png_image image;
  if (!BeginPng(bytes, size, true, &image)) return false;
  info->width = static_cast<int>(image.width);
  info->height = static_cast<int>(image.height);
  info->channels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(image.format));
  png_image_free(&image);
  return true;
}

bool DecodeImageRgba(const uint8_t* bytes, size_t size, ImageInfo* info, std::vector<uint8_t>* rgba) {
  png_image image;
  if (!BeginPng(bytes, size, false, &image)) return false;
  if (uint64_t{image.width} * image.height > kMaxImagePixels) {
    png_image_free(&image);
    return false;
  }
  const int channels = static_cast<int>(PNG_IMAGE_SAMPLE_CHANNELS(image.format));
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  info->width = static_cast<int>(image.width);
  info->height = static_cast<int>(image.height);
  info->channels = channels;
  *rgba = std::move(pixels);
  return true;
}

namespace {

// Halves RGBA pixels, each a 2 x 2 box of the source (an odd last row or
// column is left out): a large picture made much smaller goes through these
// first, as the general resizer takes seconds over 16 M pixels.
void HalveRgba(const uint8_t* source, int sourceWidth, int sourceHeight, std::vector<uint8_t>* half) {
  const int width = sourceWidth / 2, height = sourceHeight / 2;
  half->resize(static_cast<size_t>(width) * height * 4);
  const size_t stride = static_cast<size_t>(sourceWidth) * 4;
  for (int y = 0; y < height; ++y) {
    const uint8_t* top = source + static_cast<size_t>(2 * y) * stride;
    const uint8_t* bottom = top + stride;
    uint8_t* out = half->data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, top += 8, bottom += 8, out += 4) {
      for (int c = 0; c < 4; ++c)
        out[c] = static_cast<uint8_t>((top[c] + top[c + 4] + bottom[c] + bottom[c + 4] + 2) / 4);
    }
  }
}

// Reads a PNG from memory for libpng's row-by-row reader.
struct MemoryReader {
  const uint8_t* bytes;
  size_t size;
  size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > reader->size - reader->at) png_error(png, "truncated");
  std::memcpy(out, reader->bytes + reader->at, count);
  reader->at += count;
}

void StopOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// What the row-by-row read keeps: one source row and the sums of the output
// row being built. Made before the read so nothing with a destructor lives
// across libpng's longjmp.
struct ReducedRead {
  int width = 0, height = 0;  // of the image
  int factor = 1;             // source pixels a side per output pixel
  std::vector<uint8_t> row;
  std::vector<uint32_t> sums;
  std::vector<uint8_t>* out = nullptr;  // (width / factor) x (height / factor) x 4
};

// Reads a non-interlaced PNG a row at a time into RGBA8, each output pixel
// the mean of a factor x factor box (rows and columns past the last whole box
// are left out); false on any damage.
bool ReadRowsReduced(const uint8_t* bytes, size_t size, ReducedRead* read) {
  MemoryReader reader{bytes, size, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopOnError, IgnoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ||
      static_cast<int>(png_get_image_width(png, info)) != read->width ||
      static_cast<int>(png_get_image_height(png, info)) != read->height)
    png_error(png, "unexpected");
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(read->width) * 4) png_error(png, "unexpected");
  const int factor = read->factor;
  const int outWidth = read->width / factor, outHeight = read->height / factor;
  const uint32_t box = static_cast<uint32_t>(factor) * factor;
  for (int y = 0; y < read->height; ++y) {
    png_read_row(png, read->row.data(), nullptr);
    const int outY = y / factor;
    if (outY >= outHeight) continue;  // past the last whole box: read, not kept
    const uint8_t* in = read->row.data();
    for (int x = 0; x < outWidth * factor; ++x)
      for (int c = 0; c < 4; ++c) read->sums[static_cast<size_t>(x / factor) * 4 + c] += in[x * 4 + c];
    if (y % factor != factor - 1) continue;
    uint8_t* out = read->out->data() + static_cast<size_t>(outY) * outWidth * 4;
    for (size_t i = 0; i < static_cast<size_t>(outWidth) * 4; ++i) {
      out[i] = static_cast<uint8_t>((read->sums[i] + box / 2) / box);
      read->sums[i] = 0;
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
}  // namespace

bool DecodeImageRgbaReduced(const uint8_t* bytes, size_t size, int atLeastWidth, int atLeastHeight, ImageInfo* info,
                            std::vector<uint8_t>* rgba, int* width, int* height) {
  ImageInfo image;
  if (!ReadImageInfo(bytes, size, &image)) return false;
  int factor = 1;
  while (factor < (1 << 14) && image.width / (2 * factor) >= std::max(atLeastWidth, 1) &&
         image.height / (2 * factor) >= std::max(atLeastHeight, 1))
    factor *= 2;
  if (factor > 1 && uint64_t(image.width) * image.height <= kMaxImagePixels) {
    png_image header;
    if (!BeginPng(bytes, size, false, &header)) return false;
    png_image_free(&header);
    ReducedRead read;
    read.width = image.width;
    read.height = image.height;
    read.factor = factor;
    read.row.resize(static_cast<size_t>(image.width) * 4);
    read.sums.resize(static_cast<size_t>(image.width / factor) * 4);
    std::vector<uint8_t> out(static_cast<size_t>(image.width / factor) * (image.height / factor) * 4);
    read.out = &out;
    if (ReadRowsReduced(bytes, size, &read)) {
      *info = image;
      *rgba = std::move(out);
      *width = image.width / factor;
      *height = image.height / factor;
      return true;
    }
    // An interlaced image needs all of its rows at once: read whole below.
  }
  std::vector<uint8_t> whole;
  if (!DecodeImageRgba(bytes, size, info, &whole)) return false;
  int w = info->width, h = info->height;
  std::vector<uint8_t> half;
  while (w / 2 >= std::max(atLeastWidth, 1) && h / 2 >= std::max(atLeastHeight, 1)) {
    HalveRgba(whole.data(), w, h, &half);
    whole.swap(half);
    w /= 2;
    h /= 2;
  }
  *rgba = std::move(whole);
  *width = w;
  *height = h;
  return true;
}

void ResizeRgba(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination, int destinationWidth,
                int destinationHeight) {
  if (destinationWidth <= 0 || destinationHeight <= 0) return;
  std::vector<uint8_t> halves[2];
  int turn = 0;
  while (sourceWidth >= 2 * destinationWidth && sourceHeight >= 2 * destinationHeight) {
    HalveRgba(source, sourceWidth, sourceHeight, &halves[turn]);
    source = halves[turn].data();
    sourceWidth /= 2;
    sourceHeight /= 2;
    turn ^= 1;
  }
  if (sourceWidth == destinationWidth && sourceHeight == destinationHeight) {
    std::memcpy(destination, source, static_cast<size_t>(destinationWidth) * destinationHeight * 4);
    return;
  }
  if (!stbir_resize_uint8(source, sourceWidth, sourceHeight, 0, destination, destinationWidth, destinationHeight, 0,
                          4)) {
    std::memset(destination, 0, static_cast<size_t>(destinationWidth) * destinationHeight * 4);
  }
}

BlendFactors BlendFactorsForMode(int mode) {
  switch (mode) {
    case 0:
      return {false, kBlendOne, kBlendZero};
    case 2:
    case 3:
      return {true, kBlendOne, kBlendOne};
    case 4:
      return {true, kBlendOne, kBlendZero};
    case 5:
      return {true, kBlendDestAlpha, kBlendInvDestAlpha};
    case 6:
      return {true, kBlendDestAlpha, kBlendZero};
    default:
      return {true, kBlendSrcAlpha, kBlendInvSrcAlpha};
  }
}

}  // namespace platform
