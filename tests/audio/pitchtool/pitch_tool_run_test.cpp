// The pitch tool run on generated recordings: one line per frame, the frame's
// samples cut from the exact rate, the target held after an onset.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Half a second of silence, then half a second of A4.
std::vector<int16_t> SilenceThenA4() {
  std::vector<int16_t> samples(44100, 0);
  for (size_t i = 22050; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(0.3 * 32767.0 * std::sin(2.0 * kPi * 440.0 * i / 44100.0));
  }
  return samples;
}

void Put(std::string* b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  return std::fclose(f) == 0;
}

std::string Pcm(const std::vector<int16_t>& samples) {
  std::string b;
  for (int16_t s : samples) Put(&b, static_cast<uint16_t>(s), 2);
  return b;
}

std::string Wav(const std::vector<int16_t>& samples) {
  const std::string data = Pcm(samples);
  std::string b = "RIFF";
  Put(&b, static_cast<uint32_t>(36 + data.size()), 4);
  b += "WAVEfmt ";
  Put(&b, 16, 4);
  Put(&b, 1, 2);  // PCM
  Put(&b, 1, 2);  // mono
  Put(&b, 44100, 4);
  Put(&b, 88200, 4);
  Put(&b, 2, 2);
  Put(&b, 16, 2);
  b += "data";
  Put(&b, static_cast<uint32_t>(data.size()), 4);
  return b + data;
}

struct Line {
  int frame;
  double time, hz, midi;
};

struct ToolRun {
  int status = -1;
  std::string out;
  std::vector<Line> lines;
};

ToolRun RunTool(const std::string& args) {
  ToolRun run;
  FILE* p = popen((std::string(LYRVAN_PITCH_TOOL) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return run;
  char buffer[256];
  while (std::fgets(buffer, sizeof(buffer), p)) {
    run.out += buffer;
    Line l;
    if (std::sscanf(buffer, "%d %lf %lf %lf", &l.frame, &l.time, &l.hz, &l.midi) == 4) run.lines.push_back(l);
  }
  const int status = pclose(p);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(PitchTool, PrintsEveryFrameAndHoldsTheTargetAfterAnOnset) {
  testing_support::TempDir dir;
  const std::string wav = dir.File("voice.wav");
  const std::string raw = dir.File("voice.raw");
  ASSERT_TRUE(WriteFile(wav, Wav(SilenceThenA4())));
  ASSERT_TRUE(WriteFile(raw, Pcm(SilenceThenA4())));

  const ToolRun run = RunTool(wav + " --target 72");
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_EQ(run.lines.size(), 60u) << run.out;  // 735 samples a frame
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(run.lines[i].frame, i);
    EXPECT_NEAR(run.lines[i].time, (i + 1) * 735.0 / 44100.0, 0.00006) << i;
  }
  // Silence reads as the lowest bin, below the note table.
  EXPECT_NEAR(run.lines[29].hz, 10.77, 0.006);
  EXPECT_DOUBLE_EQ(run.lines[29].midi, 21.0);
  // The tone starts exactly with frame 30, after 0.5 s of quiet: the target
  // note (C5) is held for a tenth of a second.
  for (int i = 30; i < 36; ++i) {
    EXPECT_NEAR(run.lines[i].hz, 523.25, 0.006) << i;
    EXPECT_DOUBLE_EQ(run.lines[i].midi, 72.0) << i;
  }
  // Then the voice itself, once the window has filled.
  for (int i = 45; i < 60; ++i) EXPECT_NEAR(run.lines[i].midi, 69.0, 0.15) << i;

  // Without a target the held pitch is 440 Hz; a raw file reads as the WAV.
  const ToolRun plain = RunTool(raw);
  ASSERT_EQ(plain.status, 0) << plain.out;
  ASSERT_EQ(plain.lines.size(), 60u);
  EXPECT_NEAR(plain.lines[30].hz, 440.0, 0.006);
  for (int i = 40; i < 60; ++i) EXPECT_EQ(plain.lines[i].hz, run.lines[i].hz) << i;

  // Another frame rate: half as many frames of twice the samples.
  const ToolRun slow = RunTool(wav + " --fps 30");
  ASSERT_EQ(slow.status, 0) << slow.out;
  ASSERT_EQ(slow.lines.size(), 30u);
  EXPECT_NEAR(slow.lines[0].time, 1470.0 / 44100.0, 0.00006);
}

TEST(PitchTool, RefusesBadArgumentsAndMissingFiles) {
  struct Case {
    const char* what;
    std::string args;
    int status;
  };
  const Case cases[] = {
      {"no file", "", 2},
      {"an unknown switch", "x.wav --loud", 2},
      {"a frame rate that is not a number", "x.wav --fps fast", 2},
      {"a frame rate of 0", "x.wav --fps 0", 2},
      {"a target past 255", "x.wav --target 300", 2},
      {"a missing file", "/nonexistent/voice.wav", 1},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, c.status) << c.what << ": " << run.out;
    EXPECT_TRUE(run.lines.empty()) << c.what;
  }
}

}  // namespace
