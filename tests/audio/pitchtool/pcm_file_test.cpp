/*
 * Tests pitchtool's input readers: WAV files built byte by byte are either parsed into mono 16-bit
 * samples or refused with a nonempty error, raw bytes read as little-endian samples, and a missing
 * path fails to load. MakeWav assembles each file from a WavSpec, whose defaults give a 44.1 kHz
 * mono 16-bit PCM header, and each case changes one field.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pcm_file.h"

namespace {

// Low byte first, so 0x1234 is written as 0x34 then 0x12.
void Put16(std::vector<uint8_t>* b, uint16_t v) {
  b->push_back(static_cast<uint8_t>(v));
  b->push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>* b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v));
  Put16(b, static_cast<uint16_t>(v >> 16));
}
void PutTag(std::vector<uint8_t>* b, const char* tag) { b->insert(b->end(), tag, tag + 4); }

struct WavSpec {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  std::vector<int16_t> samples;
  bool extraChunk = false;   // an odd-sized chunk before the data
  uint32_t claimedData = 0;  // 0: the true size
};

std::vector<uint8_t> MakeWav(const WavSpec& w) {
  std::vector<uint8_t> b;
  PutTag(&b, "RIFF");
  // The RIFF size stays 0 in every case, so no result here can depend on the parser reading it.
  Put32(&b, 0);
  PutTag(&b, "WAVE");
  PutTag(&b, "fmt ");
  Put32(&b, 16);
  Put16(&b, w.tag);
  Put16(&b, w.channels);
  Put32(&b, w.rate);
  // Byte rate, e.g. 44100 * 2 * 16 / 8 = 176400 for the stereo case.
  Put32(&b, w.rate * w.channels * w.bits / 8);
  Put16(&b, static_cast<uint16_t>(w.channels * w.bits / 8));
  Put16(&b, w.bits);
  if (w.extraChunk) {
    PutTag(&b, "LIST");
    // An odd size: a parser that skipped only 3 bytes would land one byte short of the "data" tag.
    Put32(&b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // padded to even
  }
  PutTag(&b, "data");
  // Counts two bytes a sample whatever the channels or bits; a claimedData of 4000 claims far more
  // than the 4 bytes written.
  Put32(&b, w.claimedData ? w.claimedData : static_cast<uint32_t>(w.samples.size() * 2));
  for (int16_t s : w.samples) Put16(&b, static_cast<uint16_t>(s));
  return b;
}

TEST(PitchToolInput, WavFilesAreReadOrRefusedWithAReason) {
  struct Case {
    const char* what;
    WavSpec wav;
    bool ok;
    std::vector<int16_t> want;
  };
  // Stereo pairs average to one sample: (100 + 300) / 2 = 200, the odd sum -401 gives -200, and
  // 32767 + 32767 must not overflow.
  const Case cases[] = {
      {"mono", {.samples = {1, -2, 3}}, true, {1, -2, 3}},
      {"stereo is mixed to mono",
       {.channels = 2, .samples = {100, 300, -100, -301, 32767, 32767}},
       true,
       {200, -200, 32767}},
      {"a chunk before the data is skipped", {.samples = {7, 8}, .extraChunk = true}, true, {7, 8}},
      {"a data size past the end reads what is there", {.samples = {5, 6}, .claimedData = 4000}, true, {5, 6}},
      {"the extensible header", {.tag = 0xFFFE, .samples = {9}}, true, {9}},
      {"wrong rate", {.rate = 48000, .samples = {1}}, false, {}},
      {"8-bit", {.bits = 8, .samples = {1}}, false, {}},
      {"float", {.tag = 3, .bits = 32, .samples = {1}}, false, {}},
      {"three channels", {.channels = 3, .samples = {1, 2, 3}}, false, {}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> mono;
    std::string error;
    EXPECT_EQ(pitchtool::ParseWav(MakeWav(c.wav), &mono, &error), c.ok) << c.what << ": " << error;
    if (c.ok) {
      EXPECT_EQ(mono, c.want) << c.what;
    } else {
      EXPECT_FALSE(error.empty()) << c.what;
    }
  }
}

TEST(PitchToolInput, DamagedFilesAreRefused) {
  const std::vector<uint8_t> full = MakeWav({.samples = {1, 2}});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // full is 44 bytes: a cut at 24 falls inside the fmt body (bytes 20 to 35), and one at 36 ends
  // just before the "data" tag.
  const Case cases[] = {
      {"empty", {}},
      {"not RIFF", std::vector<uint8_t>(64, 'x')},
      {"cut inside the format chunk", std::vector<uint8_t>(full.begin(), full.begin() + 24)},
      {"no data chunk", std::vector<uint8_t>(full.begin(), full.begin() + 36)},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> mono;
    std::string error;
    EXPECT_FALSE(pitchtool::ParseWav(c.bytes, &mono, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(PitchToolInput, RawIsLittleEndianAndDropsAnOddByte) {
  std::vector<int16_t> mono;
  std::string error;
  // 0x01 0x00 reads as 1, 0xFF 0xFF as -1, and the lone 0x34 has no partner byte.
  ASSERT_TRUE(pitchtool::ParseRaw({0x01, 0x00, 0xFF, 0xFF, 0x34}, &mono, &error));
  EXPECT_EQ(mono, (std::vector<int16_t>{1, -1}));
  std::string missing;
  EXPECT_FALSE(pitchtool::LoadRecording("/nonexistent/voice.raw", &mono, &missing));
  EXPECT_FALSE(missing.empty());
}

}  // namespace
