#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "audio/block_queue.h"
#include "audio/capture_devices.h"
#include "audio/capture_thread.h"
#include "audio/mic_device.h"
#include "audio/mic_factory.h"
#include "audio/mic_monitor.h"
#include "platform/fake/fake_capture.h"
#include "support/fake_microphones.h"
#include "support/temp_dir.h"

namespace {

using Audio::MicDevice;
using platform::fake::FakeDuplexStream;

// Two fake devices bound to microphones 0 and 1, opened and started.
class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::SetEnv("XDG_DATA_HOME", home_.path());
    mics_.Plug({"Mic A", "Mic B"}, false);
  }
  // Opens microphone i with its capture cursor at `cursor` first.
  FakeDuplexStream* OpenAt(int i, uint32_t cursor) {
    MicDevice& mic = Audio::GetMicDevice(i);
    EXPECT_TRUE(mic.Open());
    FakeDuplexStream* s = mics_.backend.Stream(i == 0 ? "Mic A" : "Mic B");
    s->SetCapturePosition(cursor);
    mic.Start();
    return s;
  }
  static std::vector<int16_t> Counting(int16_t first, uint32_t n) {
    std::vector<int16_t> v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = static_cast<int16_t>(first + static_cast<int16_t>(i));
    return v;
  }
  static std::vector<int16_t> ReadBlock(MicDevice& mic) {
    std::vector<uint8_t> bytes(MicDevice::kBlockCapacity);
    const uint32_t n = mic.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    std::vector<int16_t> samples(n / 2);
    std::memcpy(samples.data(), bytes.data(), n);
    return samples;
  }

  testing_support::TempDir home_;
  testing_support::FakeMicrophones mics_;
};

TEST_F(CaptureTest, StartPlacesTheCursors) {
  FakeDuplexStream* s = OpenAt(0, 5000);
  MicDevice& mic = Audio::GetMicDevice(0);
  EXPECT_EQ(mic.GetReadOffset(), 4096u);  // rounded down to the 4096 grain
  EXPECT_EQ(mic.GetWriteOffset(), 0u);
  uint32_t play = 0;
  s->GetPlayPosition(&play);
  EXPECT_EQ(play, 8192u);
  EXPECT_TRUE(s->CaptureRunning());
  EXPECT_TRUE(s->Playing());
  EXPECT_EQ(s->SilenceFills(), 1);
}

TEST_F(CaptureTest, PollCopiesWhatArrivedAcrossTheRingsWrap) {
  constexpr uint32_t kRing = MicDevice::kCaptureRingBytes;
  FakeDuplexStream* s = OpenAt(0, kRing - 1384);  // read offset kRing - 4096
  MicDevice& mic = Audio::GetMicDevice(0);
  ASSERT_EQ(mic.GetReadOffset(), kRing - 4096u);
  const auto samples = Counting(100, 3000);  // 6000 bytes from kRing - 1384 on: wraps to 4616
  s->Deliver(samples.data(), 3000);
  ASSERT_TRUE(mic.Poll(0));
  EXPECT_EQ(mic.GetBlockBytes(), 4096u + 4616u);
  EXPECT_EQ(mic.GetWriteOffset(), kRing - 4096u);  // where the block was captured
  EXPECT_EQ(mic.GetReadOffset(), 4616u);
  const auto block = ReadBlock(mic);
  ASSERT_EQ(block.size(), (4096u + 4616u) / 2u);
  // The ring before the first delivery was silent; then the samples in order.
  const size_t lead = (4096u - 1384u) / 2u;
  for (size_t i = 0; i < lead; ++i) ASSERT_EQ(block[i], 0) << i;
  for (size_t i = 0; i < 3000; ++i) ASSERT_EQ(block[lead + i], samples[i]) << i;

  // Nothing new: the previous block stays.
  ASSERT_TRUE(mic.Poll(0));
  EXPECT_EQ(mic.GetBlockBytes(), 4096u + 4616u);
  EXPECT_EQ(mic.GetWriteOffset(), kRing - 4096u);
  // A short delivery replaces it.
  const auto more = Counting(-7, 10);
  s->Deliver(more.data(), 10);
  ASSERT_TRUE(mic.Poll(0));
  EXPECT_EQ(ReadBlock(mic), more);
  EXPECT_EQ(mic.GetWriteOffset(), 4616u);
}

// A capture thread the machine leaves unscheduled for seconds (a machine
// loaded to 50 on 8 cores held the game's threads for up to 3.9 s) finds
// every sample since its last poll, in order: a ring of a fifth of a second,
// then of 1.49 s, went round unnoticed, and the voice was lost.
TEST_F(CaptureTest, APollLateByFourSecondsLosesNoSound) {
  FakeDuplexStream* s = OpenAt(0, 0);
  MicDevice& mic = Audio::GetMicDevice(0);
  const auto first = Counting(1, 100);
  s->Deliver(first.data(), 100);
  ASSERT_TRUE(mic.Poll(0));
  constexpr uint32_t kLate = 44100 * 4;  // samples
  const auto samples = Counting(101, kLate);
  s->Deliver(samples.data(), kLate);
  ASSERT_TRUE(mic.Poll(0));
  EXPECT_EQ(ReadBlock(mic), samples);
}

// A late poll's sound reaches the main thread as blocks of about one capture
// period, in order, so each is judged at its own song time: before, a poll
// after a held-up capture thread was one block, one pitch for all of it. A
// poll of up to two periods stays whole.
TEST_F(CaptureTest, ALatePollIsHandedOnInBlocksOfACapturePeriod) {
  FakeDuplexStream* s = OpenAt(0, 0);
  Audio::StartMicMonitoring(1);
  Audio::NewMic* mic = mics_.factory->GetMic(0);
  // A poll of `samples` comes as `pieces` blocks of even length (up to one
  // sample apart), together all of it.
  struct Case {
    uint32_t samples;
    size_t pieces;
  };
  const Case cases[] = {{768, 1}, {1500, 1}, {1501, 3}, {44100, 59}, {44100 * 4, 236}};
  int16_t next = 0;
  for (const Case& c : cases) {
    const auto samples = Counting(next, c.samples);
    s->Deliver(samples.data(), c.samples);
    Audio::RunCapturePass();
    std::vector<unsigned> lengths;
    int16_t expected = next;
    while (mic->TakeNextBlock()) {
      lengths.push_back(mic->GetNumSamples());
      for (unsigned i = 0; i < mic->GetNumSamples(); ++i, ++expected)
        ASSERT_EQ(static_cast<int16_t>(mic->GetSamples()[i] * 32768.0f), expected) << c.samples;
    }
    next = static_cast<int16_t>(next + c.samples);
    ASSERT_EQ(lengths.size(), c.pieces) << c.samples;
    unsigned heard = 0;
    for (unsigned n : lengths) {
      EXPECT_GE(n, c.samples / c.pieces) << c.samples;
      EXPECT_LE(n, c.samples / c.pieces + 1) << c.samples;
      heard += n;
    }
    EXPECT_EQ(heard, c.samples);
  }
}

TEST_F(CaptureTest, ALostDeviceInUseIsReportedOtherwiseClosed) {
  struct Case {
    int mic;
    int monitors;
    bool pollResult;
    bool stillOpen;
  };
  const Case cases[] = {
      {0, 0, true, false}, {0, 1, false, true}, {0, 2, false, true},
      {1, 0, true, false}, {1, 1, true, false}, {1, 2, false, true},
  };
  for (const Case& c : cases) {
    FakeDuplexStream* s = OpenAt(c.mic, 0);
    s->SetLost(true);
    MicDevice& mic = Audio::GetMicDevice(c.mic);
    EXPECT_EQ(mic.Poll(c.monitors), c.pollResult) << "mic " << c.mic << " monitors " << c.monitors;
    EXPECT_EQ(mic.IsOpen(), c.stillOpen) << "mic " << c.mic << " monitors " << c.monitors;
    mic.Close();
  }
  // A closed device polls as fine.
  EXPECT_TRUE(Audio::GetMicDevice(0).Poll(2));
}

TEST_F(CaptureTest, LostFlagMakesTheNextIsOpenReopenByName) {
  OpenAt(0, 0);
  OpenAt(1, 0);
  Audio::StartMicMonitoring(1);  // one monitor: a lost microphone 0 counts
  const int opensBefore = mics_.backend.opens;
  mics_.backend.Stream("Mic A")->SetLost(true);
  Audio::RunCapturePass();
  Audio::NewMic* mic0 = mics_.factory->GetMic(0);
  // The capture thread's own update already ran the recovery once it saw the flag.
  EXPECT_FALSE(Audio::TakeMicrophoneLost());
  EXPECT_EQ(mics_.backend.opens, opensBefore + 2);  // both closed and reopened
  EXPECT_TRUE(mic0->IsOpen());
  ASSERT_NE(mics_.backend.Stream("Mic A"), nullptr);
  EXPECT_TRUE(mics_.backend.Stream("Mic A")->CaptureRunning());

  // The flag is taken once: a second IsOpen does not refresh again.
  Audio::SetMicrophoneLost();
  mics_.backend.devices = {"Mic B"};  // microphone 0 unplugged for good
  EXPECT_FALSE(mic0->IsOpen());
  EXPECT_EQ(Audio::FindCaptureDevice("Mic A"), -1);
  const int opens = mics_.backend.opens;
  EXPECT_FALSE(mic0->IsOpen());
  EXPECT_EQ(mics_.backend.opens, opens);
  // Plugged back in: the next update finds it by name.
  mics_.backend.devices = {"Mic A", "Mic B"};
  Audio::RebuildCaptureDeviceList();
  mic0->Update(Audio::kCaptureStep);
  EXPECT_TRUE(mic0->IsOpen());
}

TEST_F(CaptureTest, ResyncKeepsThePlayCursorHalfARingAhead) {
  struct Case {
    uint32_t play;
    uint32_t capture;
    uint32_t want;
  };
  const Case cases[] = {
      {8192, 0, 8192},      // exactly half a ring ahead: left alone
      {12000, 0, 12000},    // further ahead: left alone
      {4000, 0, 8192},      // too close
      {100, 100, 8292},     // caught up
      {2000, 12000, 3808},  // 6384 ahead across the wrap: moved to capture + 8192, wrapped
      {7000, 15000, 7000},  // 8384 ahead across the wrap: left alone
  };
  for (const Case& c : cases) {
    FakeDuplexStream* s = OpenAt(0, 0);
    s->SetPlayPositionFromDevice(c.play);
    s->SetCapturePosition(c.capture);
    Audio::GetMicDevice(0).Resync();
    uint32_t play = 0;
    s->GetPlayPosition(&play);
    EXPECT_EQ(play, c.want) << c.play << " vs " << c.capture;
    Audio::GetMicDevice(0).Close();
  }
}

TEST_F(CaptureTest, PlaybackVolumeIsAnAttenuationWithinItsRange) {
  struct Case {
    float volume;
    int32_t hundredthsOfDb;
  };
  const Case cases[] = {
      {1.0f, 0},      {0.5f, -5000},    {0.34f, -6600},
      {0.0f, -10000}, {1.5f, 0},        {-0.2f, -10000},
      {1e12f, 0},     {-1e12f, -10000}, {std::numeric_limits<float>::quiet_NaN(), -10000},
  };
  FakeDuplexStream* s = OpenAt(0, 0);
  MicDevice& mic = Audio::GetMicDevice(0);
  for (const Case& c : cases) {
    mic.SetVolume(c.volume);
    EXPECT_NEAR(s->Volume(), c.hundredthsOfDb, 1) << c.volume;
  }
  // The volume itself is kept as given.
  mic.SetVolume(0.25f);
  EXPECT_EQ(mic.GetVolume(), 0.25f);
}

TEST_F(CaptureTest, ResyncRunsOnceSixtyStepsHavePassed) {
  FakeDuplexStream* s = OpenAt(0, 0);
  Audio::NewMic* mic = mics_.factory->GetMic(0);
  s->SetPlayPositionFromDevice(100);  // too close to the capture cursor at 0
  // 0.17 s steps: 352 of them make 59.84, the 353rd passes 60.
  for (int i = 0; i < 352; ++i) mic->Update(Audio::kCaptureStep);
  uint32_t play = 0;
  s->GetPlayPosition(&play);
  EXPECT_EQ(play, 100u);
  mic->Update(Audio::kCaptureStep);
  s->GetPlayPosition(&play);
  EXPECT_EQ(play, 8192u);
  EXPECT_EQ(static_cast<Audio::NewMicUniversal*>(mic)->GetResyncTimer(), 0.0f);
}

TEST_F(CaptureTest, PassesUpdateTheMicrophonesOnlyWhileMonitoring) {
  FakeDuplexStream* s = OpenAt(0, 0);
  const auto samples = Counting(1000, 735);
  s->Deliver(samples.data(), 735);
  Audio::RunCapturePass();
  Audio::NewMic* mic = mics_.factory->GetMic(0);
  EXPECT_FALSE(mic->TakeNextBlock());  // polled, but not handed on
  EXPECT_EQ(mic->GetNumSamples(), 0u);
  Audio::StartMicMonitoring(1);
  s->Deliver(samples.data(), 735);
  Audio::RunCapturePass();
  ASSERT_TRUE(mic->TakeNextBlock());
  ASSERT_EQ(mic->GetNumSamples(), 735u);
  EXPECT_FLOAT_EQ(mic->GetSamples()[0], 1000.0f / 32768.0f);
  EXPECT_FLOAT_EQ(mic->GetSamples()[734], 1734.0f / 32768.0f);
  // A refresh in progress holds the polls back, not the updates; the block
  // they convert again is not handed on again.
  ASSERT_TRUE(Audio::TryTakeCaptureBusy());
  s->Deliver(samples.data(), 100);
  Audio::RunCapturePass();
  EXPECT_EQ(Audio::GetMicDevice(0).GetBlockBytes(), 735u * 2u);
  EXPECT_FALSE(mic->TakeNextBlock());
  EXPECT_EQ(mic->GetNumSamples(), 735u);
  Audio::ReleaseCaptureBusy();
  Audio::RunCapturePass();
  ASSERT_TRUE(mic->TakeNextBlock());
  EXPECT_EQ(mic->GetNumSamples(), 100u);
}

// The main thread may come round once in several capture passes (a slow
// frame) or more often than they come (a fast one): it hears every block
// captured, each once, in order. Before, it read only the newest block, so a
// game at 20 frames a second never analysed two thirds of the voice.
TEST_F(CaptureTest, EveryNewBlockReachesTheMainThreadOnceAndInOrder) {
  FakeDuplexStream* s = OpenAt(0, 0);
  Audio::StartMicMonitoring(1);
  Audio::NewMic* mic = mics_.factory->GetMic(0);
  // Three passes bring three blocks, a fourth nothing new.
  int16_t next = 0;
  for (uint32_t length : {300u, 500u, 200u}) {
    const auto samples = Counting(next, length);
    next = static_cast<int16_t>(next + length);
    s->Deliver(samples.data(), length);
    Audio::RunCapturePass();
  }
  Audio::RunCapturePass();
  std::vector<unsigned> lengths;
  int16_t expected = 0;
  while (mic->TakeNextBlock()) {
    lengths.push_back(mic->GetNumSamples());
    for (unsigned i = 0; i < mic->GetNumSamples(); ++i, ++expected)
      ASSERT_EQ(static_cast<int16_t>(mic->GetSamples()[i] * 32768.0f), expected) << "block " << lengths.size();
  }
  EXPECT_EQ(lengths, (std::vector<unsigned>{300, 500, 200}));
  // With none waiting the last block stays readable.
  EXPECT_EQ(mic->GetNumSamples(), 200u);
  EXPECT_FLOAT_EQ(mic->GetSamples()[0], 800.0f / 32768.0f);

  // A reader that stops taking (a paused song) finds the newest second when
  // it comes back, still in order and without a gap.
  const uint32_t kBlock = 735;
  const int passes = static_cast<int>(Audio::NewMicUniversal::kQueueSamples / kBlock) + 20;
  for (int pass = 0; pass < passes; ++pass) {
    const auto samples = Counting(next, kBlock);
    next = static_cast<int16_t>(next + kBlock);
    s->Deliver(samples.data(), kBlock);
    Audio::RunCapturePass();
  }
  uint32_t heard = 0;
  bool first = true;
  while (mic->TakeNextBlock()) {
    ASSERT_EQ(mic->GetNumSamples(), kBlock);
    const int16_t start = static_cast<int16_t>(mic->GetSamples()[0] * 32768.0f);
    if (!first) EXPECT_EQ(start, expected);
    first = false;
    expected = static_cast<int16_t>(start + kBlock);
    heard += kBlock;
  }
  EXPECT_EQ(expected, next);  // the newest block came last
  EXPECT_LE(heard, Audio::NewMicUniversal::kQueueSamples);
  EXPECT_GT(heard, Audio::NewMicUniversal::kQueueSamples - kBlock);
}

TEST_F(CaptureTest, ADeviceThatWillNotOpenStaysClosedAndGivesNoSamples) {
  mics_.backend.refuse = {"Mic A"};
  Audio::NewMic* mic = mics_.factory->GetMic(0);
  testing::internal::CaptureStdout();
  mic->EnsureOpen();
  EXPECT_FALSE(mic->IsOpen());
  Audio::StartMicMonitoring(2);
  for (int pass = 0; pass < 5; ++pass) Audio::RunCapturePass();
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "every retry reported:\n" << said;
  EXPECT_FALSE(mic->TakeNextBlock());
  EXPECT_EQ(mic->GetNumSamples(), 0u);
  EXPECT_EQ(Audio::GetMicMonitorLevel(0), 0.0f);
  // Once the device opens again, the next update brings it back.
  mics_.backend.refuse.clear();
  Audio::RunCapturePass();
  EXPECT_TRUE(mic->IsOpen());
  // An unassigned microphone never opens and reads as silence.
  Audio::GetMicDevice(1).Close();
  Audio::GetMicDevice(1).SetUnassigned();
  Audio::RunCapturePass();
  EXPECT_FALSE(mics_.factory->GetMic(1)->IsOpen());
  EXPECT_FALSE(mics_.factory->GetMic(1)->TakeNextBlock());
  EXPECT_EQ(mics_.factory->GetMic(1)->GetNumSamples(), 0u);
}

// The real capture thread over the fake devices while the main thread reads the
// microphones, refreshes them and marks them lost. Each device is fed a running
// count, so any block a reader sees must count up without a gap: a block torn
// between two captures, or read while it is being converted, would not.
TEST_F(CaptureTest, TheThreadHandsOverWholeBlocksWhileRefreshesRun) {
  const char* const names[2] = {"Mic A", "Mic B"};
  for (int i = 0; i < 2; ++i) OpenAt(i, 0);
  Audio::StartMicMonitoring(2);
  ASSERT_TRUE(Audio::StartCaptureThread());

  int16_t next[2] = {0, 0};
  int blocksSeen = 0;
  int torn = 0;
  // A while of refreshes, and on until a few blocks came through: a loaded
  // machine may leave the capture thread unscheduled through the whole while.
  const auto start = std::chrono::steady_clock::now();
  auto goOn = [&] {
    const auto spent = std::chrono::steady_clock::now() - start;
    return spent < std::chrono::milliseconds(300) || (blocksSeen <= 3 && spent < std::chrono::seconds(60));
  };
  for (int turn = 0; goOn(); ++turn) {
    for (int i = 0; i < 2; ++i) {
      // The device's own thread would deliver; the device lock keeps the fake's
      // ring and cursor consistent with the polls.
      Audio::LockMicDevices();
      if (FakeDuplexStream* s = mics_.backend.Stream(names[i])) {
        const auto samples = Counting(next[i], 64);
        s->Deliver(samples.data(), 64);
        next[i] = static_cast<int16_t>(next[i] + 64);
      }
      Audio::UnlockMicDevices();
    }
    // Read far more often than blocks arrive, so reads meet conversions.
    for (int read = 0; read < 10; ++read) {
      for (int i = 0; i < 2; ++i) {
        Audio::NewMic* mic = mics_.factory->GetMic(i);
        if (!mic->TakeNextBlock()) continue;
        const unsigned n = mic->GetNumSamples();
        const float* block = mic->GetSamples();
        if (n > 0) ++blocksSeen;
        for (unsigned k = 1; k < n; ++k) {
          const int16_t was = static_cast<int16_t>(block[k - 1] * 32768.0f);
          const int16_t now = static_cast<int16_t>(block[k] * 32768.0f);
          // Every (re)opened device starts reading where its cursor stands, so
          // no silence of a fresh ring comes first.
          if (now != static_cast<int16_t>(was + 1)) {
            ++torn;
            break;
          }
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    for (int i = 0; i < 2; ++i) {
      mics_.factory->GetMic(i)->IsOpen();
      Audio::GetMicMonitorLevel(i);
    }
    if (turn % 40 == 10) Audio::RefreshMicrophones(mics_.factory.get(), true);
    if (turn % 40 == 20) Audio::SetMicrophoneLost();
    if (turn % 40 == 30) Audio::StartMicRefreshThread();
  }
  // The last refresh's thread finishes when the machine lets it.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Audio::IsMicRefreshDone() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Audio::StopCaptureThread();
  EXPECT_TRUE(Audio::IsMicRefreshDone());
  EXPECT_FALSE(Audio::IsCaptureThreadRunning());
  EXPECT_EQ(torn, 0);
  EXPECT_GT(blocksSeen, 3);
  // Whatever the last refresh closed, the next update opens again by name.
  for (int i = 0; i < 2; ++i) {
    mics_.factory->GetMic(i)->Update(Audio::kCaptureStep);
    EXPECT_TRUE(mics_.factory->GetMic(i)->IsOpen()) << i;
  }
}

// The queue between the capture thread and the main thread, in a small room:
// blocks come out whole and in order across the ring's wrap, and when the
// samples or the block slots run out the oldest blocks make way.
TEST(BlockQueue, KeepsTheNewestBlocksWholeAndInOrder) {
  struct Case {
    const char* name;
    std::vector<uint32_t> pushed;  // lengths, each block counting on from the last
    std::vector<uint32_t> popped;  // lengths that come out
    int16_t firstOut;              // the first sample that comes out
  };
  // Room for 10 samples in 3 blocks.
  const Case cases[] = {
      {"fits", {4, 5}, {4, 5}, 0},
      {"samples run out", {4, 5, 3}, {5, 3}, 4},
      {"slots run out", {2, 2, 2, 2}, {2, 2, 2}, 2},
      {"longer than the room", {3, 14}, {10}, 7},
      {"empty blocks are not queued", {0, 3, 0}, {3}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Audio::BlockQueue queue(10, 3);
    std::vector<float> block;
    float next = 0.0f;
    // Start part-way round the ring, so blocks wrap.
    for (int warm = 0; warm < 7; ++warm) {
      const float one = -1.0f;
      queue.Push(&one, 1);
      float out[10];
      uint32_t n = 0;
      ASSERT_TRUE(queue.Pop(out, &n));
    }
    for (uint32_t length : c.pushed) {
      block.resize(length);
      for (float& v : block) v = next++;
      queue.Push(block.data(), length);
    }
    std::vector<uint32_t> popped;
    float out[10];
    uint32_t n = 0;
    float expected = c.firstOut;
    while (queue.Pop(out, &n)) {
      popped.push_back(n);
      for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(out[i], expected++) << "block " << popped.size();
    }
    EXPECT_EQ(popped, c.popped);
    EXPECT_EQ(queue.BlockCount(), 0u);
    EXPECT_EQ(queue.SampleCount(), 0u);
  }
}

TEST(CapturePacing, SleepsOutTheRestOfSeventeenMillisecondsAcrossTheClocksWrap) {
  struct Case {
    uint32_t t0;
    uint32_t now;
    uint32_t want;
  };
  const Case cases[] = {
      {0, 0, 17000},
      {1000, 6000, 12000},
      {0, 16999, 1},
      {0, 17000, 0},
      {0, 250000, 0},                               // an overrun does not sleep
      {0xFFFFF000u, 0x00000F00u, 17000 - 0x1F00u},  // a short pass across the wrap
      {0xFFFFFFFFu, 0x00004267u, 0},                // a long one across it
  };
  for (const Case& c : cases) EXPECT_EQ(Audio::CaptureSleepMicros(c.t0, c.now), c.want) << c.t0 << " " << c.now;
}

uint32_t g_fakeNow = 0;
std::vector<uint32_t> g_sleeps;
uint32_t FakeNow() {
  const uint32_t t = g_fakeNow;
  g_fakeNow += 2000;  // each reading is 2 ms after the last
  return t;
}
void FakeSleep(uint32_t micros) {
  g_sleeps.push_back(micros);
  g_fakeNow += micros;
}

TEST(CapturePacing, ThreadTurnsKeepTheirPeriodOverTheWrap) {
  g_fakeNow = 0xFFFFFFFFu - 40000u;
  g_sleeps.clear();
  const Audio::CaptureClock clock{&FakeNow, &FakeSleep};
  for (int i = 0; i < 6; ++i) Audio::RunCaptureThreadTurn(clock);
  ASSERT_EQ(g_sleeps.size(), 6u);
  for (uint32_t s : g_sleeps) EXPECT_EQ(s, 15000u);  // 17 ms less the 2 ms pass
}

}  // namespace
